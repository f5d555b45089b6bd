/*
 * Checks with lists of addresses who may be served which resource and where a document may
 * navigate. RequesterOf sorts an origin into the program, a built-in page or anyone else, and
 * MayServe and MayNavigate answer for such a requester and an address. The two differ on opened
 * files: the program may be served them, yet none of the requesters may navigate to them.
 */
#include "platform/web/PageAccess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::core::Uri;
using platform::web::MayNavigate;
using platform::web::MayServe;
using platform::web::Requester;
using platform::web::RequesterOf;

struct ServeCase {
    const char* address;
    bool program;
    bool builtInPage;
    bool otherPage;
};

TEST(PageAccessTest, OnlyTheProgramIsServedOpenedFilesAndNobodyTheRestOfItsData) {
    // An empty host and the package's own name count alike. Another host is refused to all three
    // requesters, even with the same path.
    const ServeCase cases[] = {
        {"https://example.com/x.js", true, true, true},
        {"ms-appx-web:///PagesHTML/Home.html", true, true, false},
        {"ms-appx-web://brivel.browser/PagesHTML/NotFound.html#http://x.example/", true, true, false},
        {"ms-appx-web://other.package/PagesHTML/Home.html", false, false, false},
        {"ms-appdata:///temp/LocalFiles/page.html", true, false, false},
        {"ms-appdata://brivel.browser/temp/LocalFiles/page%20one.html?x#y", true, false, false},
        // The program's own files, and anything beside or below the opened files.
        {"ms-appdata:///local/favorites.json", false, false, false},
        {"ms-appdata:///local/settings.json", false, false, false},
        {"ms-appdata:///local/.favorites.json.tmp-abc123", false, false, false},
        {"ms-appdata:///temp/LocalFiles/", false, false, false},
        {"ms-appdata:///temp/LocalFiles/sub/page.html", false, false, false},
        {"ms-appdata:///temp/LocalFiles/../../local/favorites.json", false, false, false},
        {"ms-appdata:///temp/other.html", false, false, false},
        {"ms-appdata:///temp/localfiles/page.html", false, false, false},
        {"ms-appdata://user@brivel.browser/temp/LocalFiles/page.html", false, false, false},
        {"ms-appdata://elsewhere/temp/LocalFiles/page.html", false, false, false},
    };
    // Most of the refused rows at the end change one thing in an allowed address: a folder instead
    // of a file, a subfolder, a climb out with "..", letter case, user info or the host. A query,
    // a fragment or an escaped space does not spoil an allowed one.
    for (const ServeCase& c : cases) {
        const Uri address(c.address);
        EXPECT_EQ(MayServe(address, Requester::Program), c.program) << c.address;
        EXPECT_EQ(MayServe(address, Requester::BuiltInPage), c.builtInPage) << c.address;
        EXPECT_EQ(MayServe(address, Requester::OtherPage), c.otherPage) << c.address;
    }
}

TEST(PageAccessTest, RequestersAreTheProgramBuiltInPagesOrAnyoneElse) {
    // Having no origin at all stands for the program itself.
    EXPECT_EQ(RequesterOf(std::nullopt), Requester::Program);
    EXPECT_EQ(RequesterOf(Uri("ms-appx-web://brivel.browser")), Requester::BuiltInPage);
    EXPECT_EQ(RequesterOf(Uri("ms-appx-web:///PagesHTML/Home.html")), Requester::BuiltInPage);
    // The package's name counts only together with the package scheme: over https it is anyone
    // else, and so is an opened file.
    for (const char* other : {"ms-appx-web://evil.example/", "ms-appdata:///temp/LocalFiles/a.html", "http://127.0.0.1:80",
                              "https://brivel.browser/", "data:text/html,x", "about:blank"})
        EXPECT_EQ(RequesterOf(Uri(other)), Requester::OtherPage) << other;
}

TEST(PageAccessTest, DocumentsGoIntoThePackageFromBuiltInPagesAndIntoDataNever) {
    for (const Requester document : {Requester::Program, Requester::BuiltInPage, Requester::OtherPage}) {
        EXPECT_TRUE(MayNavigate(document, Uri("https://example.com/")));
        EXPECT_TRUE(MayNavigate(document, Uri("about:blank")));
        EXPECT_FALSE(MayNavigate(document, Uri("ms-appdata:///temp/LocalFiles/page.html")));
        EXPECT_FALSE(MayNavigate(document, Uri("ms-appdata:///local/favorites.json")));
        // The program is refused here as a document, although MayServe grants it the same address.
        EXPECT_EQ(MayNavigate(document, Uri("ms-appx-web:///PagesHTML/Home.html")), document == Requester::BuiltInPage);
    }
    EXPECT_FALSE(MayNavigate(Requester::BuiltInPage, Uri("ms-appx-web://other.package/PagesHTML/Home.html")));
}

}  // namespace
