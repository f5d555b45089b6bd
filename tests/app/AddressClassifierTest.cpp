#include "app/AddressClassifier.h"

#include <gtest/gtest.h>

#include "platform/core/Text.h"
#include "platform/core/Uri.h"

#include <string>
#include <vector>

namespace brivel {
namespace {

struct Case {
    std::string typed;
    std::optional<std::string> engine;
    AddressClassification expected;
};

AddressClassification Go(std::string text) { return {AddressAction::Navigate, std::move(text)}; }
AddressClassification Launch(std::string text) { return {AddressAction::Launch, std::move(text)}; }
AddressClassification Bing(std::string query) { return Go("https://www.bing.com/search?q=" + query); }

const std::optional<std::string> kBing = "Bing";

void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyAddress(c.typed, c.engine), c.expected)
            << "typed \"" << c.typed << "\" with engine " << c.engine.value_or("(none)");
}

TEST(AddressClassifierTest, AddressesOfKnownSchemesAreUsedUnchanged) {
    ExpectAll({
        {"http://example.com", kBing, Go("http://example.com")},
        {"HTTPS://Example.COM/", kBing, Go("HTTPS://Example.COM/")},
        {"https://www.example.com/path/page.html?x=1&y=2#top", kBing,
         Go("https://www.example.com/path/page.html?x=1&y=2#top")},
        {"http://localhost:8080/app/", kBing, Go("http://localhost:8080/app/")},
        {"http://example.com/a b", kBing, Go("http://example.com/a b")},
        // White space of any kind may stand in a path.
        {"http://example.com/a\u00a0b", kBing, Go("http://example.com/a\u00a0b")},
        {"about:blank", kBing, Go("about:blank")},
        {"about:home", kBing, Go("about:home")},
        {"About:", kBing, Go("About:")},
        {"about:anything at all", kBing, Go("about:anything at all")},
        {"ms-appx-web:///PagesHTML/Home.html", kBing, Go("ms-appx-web:///PagesHTML/Home.html")},
        {"ms-appdata:///temp/LocalFiles/page.html", kBing, Go("ms-appdata:///temp/LocalFiles/page.html")},
        // Unknown engines do not matter to an address.
        {"http://example.com", std::nullopt, Go("http://example.com")},
    });
}

TEST(AddressClassifierTest, TextIsTrimmedAndBackslashesBecomeSlashesFirst) {
    ExpectAll({
        {"  http://example.com \t\n", kBing, Go("http://example.com")},
        {"http:\\\\example.com\\docs\\a.html", kBing, Go("http://example.com/docs/a.html")},
        {"\u3000example.com\\docs\u00a0", kBing, Go("http://example.com/docs")},
        {"ms-appdata:\\\\\\local\\a.html", kBing, Go("ms-appdata:///local/a.html")},
    });
}

TEST(AddressClassifierTest, HostLikeAndLocalTextsAreMadeAbsolute) {
    ExpectAll({
        {"example.com", kBing, Go("http://example.com/")},
        {"Example.COM/Path", kBing, Go("http://example.com/Path")},
        {"www.example.co.uk/a?b=c#d", kBing, Go("http://www.example.co.uk/a?b=c#d")},
        {"localhost", kBing, Go("http://localhost/")},
        {"LOCALHOST/app", kBing, Go("http://localhost/app")},
        {"localhost:3000/app/index.html", kBing, Go("http://localhost:3000/app/index.html")},
        // A host and a port are not a scheme and a path.
        {"localhost:3000", kBing, Go("http://localhost:3000/")},
        {"www.example.com:8080", kBing, Go("http://www.example.com:8080/")},
        {"example.com:8080/x?y", kBing, Go("http://example.com:8080/x?y")},
        {"example.com:80", kBing, Go("http://example.com/")},
        {"my_site.example", kBing, Go("http://my_site.example/")},
        // The same without an engine: making an address does not search.
        {"example.com", std::nullopt, Go("http://example.com/")},
    });
}

TEST(AddressClassifierTest, HostOfLettersOfAnyScriptIsMadeAbsolute) {
    // How the host is escaped is the address parser's business.
    const AddressClassification result = ClassifyAddress("bücher.de", kBing);
    EXPECT_EQ(result.Action, AddressAction::Navigate);
    EXPECT_TRUE(platform::core::EqualsIgnoreCase(result.Text, "http://b%C3%BCcher.de/")) << result.Text;
}

TEST(AddressClassifierTest, HostLikeTextThatIsNoAddressIsSearched) {
    ExpectAll({
        {"localhost:99999", kBing, Bing("localhost%3A99999")},
        {"example.com:123456/x", kBing, Bing("example.com%3A123456%2Fx")},
        {"a.b[c", kBing, Bing("a.b%5Bc")},
        // Host-like text that names a scheme of its own is no web address.
        {"file.x:/etc/passwd", kBing, Bing("file.x%3A%2Fetc%2Fpasswd")},
        {"a.b:c", kBing, Bing("a.b%3Ac")},
    });
}

TEST(AddressClassifierTest, OtherApplicationsSchemesGoToTheLauncher) {
    ExpectAll({
        {"mailto:someone@example.com", kBing, Launch("mailto:someone@example.com")},
        {"tel:+44123456789", kBing, Launch("tel:+44123456789")},
        {"sms:123", kBing, Launch("sms:123")},
        {"magnet:?xt=urn:btih:abcdef", kBing, Launch("magnet:?xt=urn:btih:abcdef")},
        {"MS-SETTINGS:privacy-location", kBing, Launch("MS-SETTINGS:privacy-location")},
        {"windowsdefender://threat", kBing, Launch("windowsdefender://threat")},
        {"javascript:alert(1)", kBing, Launch("javascript:alert(1)")},
        {"data:text/plain,hi", kBing, Launch("data:text/plain,hi")},
        {"brivel:Go=https://example.com/a?b=c", kBing, Launch("brivel:Go=https://example.com/a?b=c")},
        {"brivel:Go=what", kBing, Launch("brivel:Go=what")},
        // Only text without white space after the scheme is for another application.
        {"brivel:Go=what is this", kBing, Bing("brivel%3AGo%3Dwhat%20is%20this")},
        {" callto:someone ", std::nullopt, Launch("callto:someone")},
    });
}

TEST(AddressClassifierTest, WordsThatBeginWithALauncherSchemeAreSearched) {
    ExpectAll({
        {"television", kBing, Bing("television")},
        {"database", kBing, Bing("database")},
        {"telegram", kBing, Bing("telegram")},
        {"brivelx", kBing, Bing("brivelx")},
        {"magnetic", kBing, Bing("magnetic")},
        {"chrome", kBing, Bing("chrome")},
        // A scheme with nothing, or white space, after its colon.
        {"tel:", kBing, Bing("tel%3A")},
        {"tel: 123", kBing, Bing("tel%3A%20123")},
        {"tel:\u00a0123", kBing, Bing("tel%3A%C2%A0123")},
        // Nor is a host followed by white space of any kind.
        {"example.com/a\u2003b", kBing, Bing("example.com%2Fa%E2%80%83b")},
    });
}

TEST(AddressClassifierTest, SearchesUseTheEngineOfTheSettingWithItsKey) {
    ExpectAll({
        {"what is brivel", kBing, Go("https://www.bing.com/search?q=what%20is%20brivel")},
        {"what is brivel", "Google", Go("https://www.google.co.uk/search?q=what%20is%20brivel")},
        {"what is brivel", "Yahoo", Go("https://search.yahoo.com/search?p=what%20is%20brivel")},
        // The query is one value: "&", "#" and "+" cannot start another variable or a fragment.
        {"a&b=c#d+e", kBing, Bing("a%26b%3Dc%23d%2Be")},
        {"straße", kBing, Bing("stra%C3%9Fe")},
        {"日本語 検索", "Yahoo", Go("https://search.yahoo.com/search?p=%E6%97%A5%E6%9C%AC%E8%AA%9E%20%E6%A4%9C%E7%B4%A2")},
        {"ftp://example.com/~x", kBing, Bing("ftp%3A%2F%2Fexample.com%2F~x")},
        {"   ", kBing, Bing("")},
        {"\xff\xfe", kBing, Bing("%FF%FE")},
    });
}

TEST(AddressClassifierTest, AMissingOrUnknownEngineSearchesWithTheDefaultOne) {
    for (const std::optional<std::string>& engine :
         std::vector<std::optional<std::string>>{std::nullopt, "bing", "DuckDuckGo", ""}) {
        ExpectAll({
            {"what is brivel", engine, Bing("what%20is%20brivel")},
            {"localhost:99999", engine, Bing("localhost%3A99999")},
            // Absolute texts of other schemes are searched too, never opened.
            {"ftp://example.com/~x", engine, Bing("ftp%3A%2F%2Fexample.com%2F~x")},
            {"file:///etc/passwd", engine, Bing("file%3A%2F%2F%2Fetc%2Fpasswd")},
            {"javascript:alert(1) //x", engine, Bing("javascript%3Aalert%281%29%20%2F%2Fx")},
            {"data:text/html,<b>hi there</b>", engine, Bing("data%3Atext%2Fhtml%2C%3Cb%3Ehi%20there%3C%2Fb%3E")},
        });
    }
}

TEST(AddressClassifierTest, WellFormedWebAddressesThatThePatternMissesAreNotSearched) {
    ExpectAll({
        {"http://example.com/~user/", kBing, Go("http://example.com/~user/")},
        {"https://user@example.com/", kBing, Go("https://user@example.com/")},
        {"https://user:secret@example.com/", kBing, Go("https://user:secret@example.com/")},
        {"http://example.com/a,b", kBing, Go("http://example.com/a,b")},
        {"http://example.com/it's", kBing, Go("http://example.com/it's")},
        {"https://example.com?q=1", kBing, Go("https://example.com?q=1")},
        {"https://example.com/*", std::nullopt, Go("https://example.com/*")},
        // Not well formed (a space in the host): still a search.
        {"http://what is this", kBing, Bing("http%3A%2F%2Fwhat%20is%20this")},
    });
}

TEST(AddressClassifierTest, LongTextsAreClassified) {
    std::string path;
    for (int i = 0; i < 50'000; ++i) path += "/a";
    ExpectAll({
        {"http://example.com" + path, kBing, Go("http://example.com" + path)},
        // Matches nothing, so it is searched.
        {"http://example.com" + path + "\"", std::nullopt,
         Bing(platform::core::Uri::EscapeComponent("http://example.com" + path + "\""))},
        {std::string(100'000, 'x'), std::nullopt, Bing(std::string(100'000, 'x'))},
    });
}

}  // namespace
}  // namespace brivel
