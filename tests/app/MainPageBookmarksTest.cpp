// The main window's bookmarks, its site-information flyout and the certificate dialog, on the
// headless backend; https sites are served by loopback TLS servers with a certificate made here.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/BookmarkStore.h"
#include "app/Item.h"
#include "app/MainPage.h"
#include "app/WebViewPivotItem.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/ApplicationData.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/Window.h"
#include "platform/web/WebView.h"
#include "tests/support/ElementSearch.h"
#include "tests/support/Files.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ShellTest.h"
#include "tests/support/TestCertificate.h"
#include "webview/WebViewCore.h"

namespace {

using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;

namespace fs = std::filesystem;
namespace ui = platform::ui;
using namespace std::chrono_literals;
using brivel::MainPage;
using brivel::testing::Find;
using brivel::WebViewPivotItem;
using brivel::testing::CertificateFields;
using brivel::testing::CertificateFiles;
using brivel::testing::LoopbackServer;
using platform::core::Uri;

// The glyph shown while the selected page is bookmarked. The semicolon after the code point is
// part of the text that is compared.
const std::string Filled = "\uE735;";
const std::string Outlined = "\uE734;";
// The package's texts of the resource strings.
const std::string AddText = "Add to bookmarks";
// The command names what the next click will do, so this text goes with the filled glyph and the
// adding text with the outlined one.
const std::string RemoveText = "Remove from bookmarks";
// In the flyout a space and the name of the certificate's issuer follow this text, so tests append
// them before comparing.
const std::string Trusted = "Secure connection, certificate issued by";
const std::string Internal = "This is a built-in page of Brivel";
// Also the answer for whatever is neither a built-in page in its identity form nor an https site
// that answered with success, including about:blank and local files.
const std::string Untrusted = "The connection to this site is not secure";

// One bookmark as the store writes it, in the same field order and without spaces, since the tests
// compare the file byte by byte. Nothing is escaped here, so the arguments must hold no quotes or
// backslashes.
std::string Entry(std::string_view url, std::string_view title) {
    return "{\"SiteURL\":\"" + std::string(url) + "\",\"Title\":\"" + std::string(title) + "\"}";
}

// Turns a UTC calendar time into the form the certificate fields need. The process time zone,
// which this suite changes, does not enter into it.
std::time_t UtcTime(std::chrono::sys_seconds when) { return std::chrono::system_clock::to_time_t(when); }

// A self-signed certificate for 127.0.0.1 with fixed dates, trusted for the length of a test.
class TrustedServerCertificate {
public:
    // Builds the certificate, writes it with its key to the folder and only then has the client
    // trust it, because the trust is given by the path of the written file.
    explicit TrustedServerCertificate(const fs::path& folder) {
        using namespace std::chrono;
        CertificateFields fields;
        // The certificate is signed by itself, so this subject is its issuer too. That is why
        // Brivel Loopback appears in the dialog both as the heading and after "Issued by".
        fields.subject = {{"O", "Brivel Tests"}, {"CN", "Brivel Loopback"}};
        // 03:04:05 UTC on 2 January 2020, which the dialog shows as 08:04:05 in the suite's UTC+5
        // zone.
        fields.notBefore = UtcTime(sys_days{2020y / 1 / 2} + 3h + 4min + 5s);
        // 20:00 UTC on 30 June 2099. Five hours later is 01:00 on 1 July, so the expected line
        // also proves that the date rolls over with the zone and not just the hour.
        fields.notAfter = UtcTime(sys_days{2099y / 6 / 30} + 20h);
        files = brivel::testing::WriteCertificate(brivel::testing::MakeCertificate(fields), folder);
        platform::net::SetAdditionalTrustedCertificate(files.certificate);
    }
    // The trust applies to the whole process and not to one client, so it ends with this object. A
    // test keeps the object alive for as long as its server has to be accepted.
    ~TrustedServerCertificate() { platform::net::SetAdditionalTrustedCertificate(""); }
    CertificateFiles files;
};

// Adds what the bookmark and certificate tests share: the bookmarks file, a window with its list
// loaded, a page shown in the selected tab, and the clicks a user would make.
class MainPageBookmarksTest : public brivel::testing::ShellTest {
protected:
    // Runs once before the first test of the suite, so the variables are in place before a request
    // is made or a date is formatted.
    static void SetUpTestSuite() {
        // Loopback requests must not go to a proxy of the environment.
        setenv("NO_PROXY", "127.0.0.1", 1);
        // Both spellings are set because programs differ in which of them they read.
        setenv("no_proxy", "127.0.0.1", 1);
        // Five hours east of UTC all year, without a time zone database.
        setenv("TZ", "XST-5", 1);
        // Makes the C library take over the new zone. In this POSIX notation the offset counts
        // hours west of UTC, so minus five means five hours east.
        tzset();
    }

    // Tests write this file before a window opens to decide what it loads, and read it afterwards
    // to see what was really stored.
    fs::path File() const {
        return platform::storage::ApplicationData::Current().Paths().localFolder / "favorites.json";
    }

    // The window as a plain launch opens it, with its bookmarks loaded from the file.
    std::shared_ptr<MainPage> OpenWindow() {
        // An arrival already reads the bookmarks, and the explicit load below is then run to its
        // end, so the list is complete when a test begins. A window that did not open is passed on
        // as null for the caller's assertion.
        const auto window = Open(std::string());
        if (!window) return window;
        Finish(window->LoadFavorites());
        return window;
    }

    // The selected tab of `window` (a new one when there is none) shows `address`.
    std::shared_ptr<WebViewPivotItem> Show(MainPage& window, const std::string& address, std::string title = "Page") {
        // Pages are scripted for http and https addresses, as both begin with these four letters.
        // Other addresses go to the view without a scripted page.
        if (address.starts_with("http")) WebEngine().AddPage(address, {200, std::move(title), "<p>page</p>"});
        if (!window.PivotMain->SelectedWebViewItem()) window.AddTab();
        const auto tab = window.PivotMain->SelectedWebViewItem();
        tab->WebView()->Navigate(Uri(address));
        // Lets the navigation finish, so that the tab's recorded address and the star belong to
        // the new page when the function returns.
        RunUntilIdle();
        return tab;
    }

    void ClickStar(MainPage& window) { window.BookmarkButton->RaiseClick(); }

    // The remove button of the pane's row `index`.
    std::shared_ptr<ui::ButtonBase> RemoveButtonOfRow(MainPage& window, int index) {
        // A row without a container gives null instead of failing here, so the caller can assert
        // on it and name the step.
        const auto row = window.BookmarksList->ContainerFromIndex(index);
        return row ? Find<ui::AppBarButton>(row) : nullptr;
    }

    // The flyout opens as a tap on the site icon opens it, and the loop runs dry.
    void OpenSiteInfo(MainPage& window) {
        // Hidden first, so that each call is a fresh opening even when the flyout is still open
        // from the case before. The loop afterwards also lets the request to the server be
        // answered before the texts are read.
        window.SiteInfoFlyout->Hide();
        window.SiteInfoPresenter->RaiseTapped();
        RunUntilIdle();
    }
};

TEST_F(MainPageBookmarksTest, TheStarAddsTheShownPageAndThenRemovesIt) {
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(ReadBytes(File()), "[]") << "a missing file is created empty";
    Show(*window, "http://a.example/page?q=1", "Page A");
    // The star's state is taken from the loaded list, so a page that is shown but not stored
    // counts as not bookmarked.
    EXPECT_FALSE(window->IsBookmarkExist());

    ClickStar(*window);
    RunUntilIdle();
    // The title comes from the shown page and the address keeps its query, so two addresses that
    // differ only in the query are different bookmarks.
    EXPECT_EQ(ReadBytes(File()), "[" + Entry("http://a.example/page?q=1", "Page A") + "]");
    ASSERT_EQ(window->favs->Size(), 1u);
    EXPECT_EQ(window->favs->GetAt(0)->Title, "Page A");
    EXPECT_TRUE(window->IsBookmarkExist());
    // Glyph, command text and enabled state are three separate controls, and all of them have to
    // follow one click.
    EXPECT_EQ(window->BookamrkState->Glyph(), Filled);
    EXPECT_EQ(ui::ValueText(window->BookmarkHyperlinkButton->Content()), RemoveText);
    EXPECT_TRUE(window->BookmarkButton->IsEnabled());

    // The text command does the same.
    EXPECT_EQ(window->BookmarkHyperlinkButton->Visibility(), ui::Visibility::Visible);
    window->BookmarkHyperlinkButton->RaiseClick();
    RunUntilIdle();
    // Removing the last entry leaves an empty array behind and not a missing or empty file.
    EXPECT_EQ(ReadBytes(File()), "[]");
    EXPECT_EQ(window->favs->Size(), 0u);
    EXPECT_FALSE(window->IsBookmarkExist());
    EXPECT_EQ(window->BookamrkState->Glyph(), Outlined);
    EXPECT_EQ(ui::ValueText(window->BookmarkHyperlinkButton->Content()), AddText);
}

TEST_F(MainPageBookmarksTest, AStarClickedAgainBeforeTheFileAnsweredWaitsForIt) {
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    Show(*window, "http://a.example/", "A");
    ClickStar(*window);
    // Checked before the loop runs, so the file has not been written yet. The button is disabled
    // right away in the click and not when the answer arrives.
    EXPECT_FALSE(window->BookmarkButton->IsEnabled()) << "the change is on its way";
    // Comes while the first change is still under way. Were it accepted, it could store the page
    // twice or remove it again, and the file would not hold exactly one entry.
    ClickStar(*window);
    RunUntilIdle();
    EXPECT_EQ(ReadBytes(File()), "[" + Entry("http://a.example/", "A") + "]") << "one click, one entry";
    EXPECT_TRUE(window->BookmarkButton->IsEnabled());
    EXPECT_TRUE(window->BookmarkHyperlinkButton->IsEnabled());
}

TEST_F(MainPageBookmarksTest, AnAddressBookmarkedTwiceCountsAndTheStarRemovesEveryEntry) {
    // The same address stands first and last with different titles and another one between them.
    // This shows that entries are matched by address and that the one in the middle survives the
    // removal.
    WriteBytes(File(), "[" + Entry("http://d.example/", "D1") + "," + Entry("http://o.example/", "O") + "," +
                           Entry("http://d.example/", "D2") + "]");
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->favs->Size(), 3u);
    // The shown title is D, which neither entry has, so only the address can make this page count
    // as bookmarked.
    Show(*window, "http://d.example/", "D");
    EXPECT_TRUE(window->IsBookmarkExist());

    ClickStar(*window);
    RunUntilIdle();
    EXPECT_EQ(ReadBytes(File()), "[" + Entry("http://o.example/", "O") + "]");
    EXPECT_EQ(window->favs->Size(), 1u);
    EXPECT_EQ(window->BookamrkState->Glyph(), Outlined);
}

TEST_F(MainPageBookmarksTest, LoadingShowsTheStarOfTheSelectedPage) {
    // Opened without a bookmark in the file, so the star starts outlined. The entry is written
    // afterwards, which leaves the explicit load as the one thing that can fill the star.
    const auto window = Open();
    ASSERT_TRUE(window);
    Show(*window, "http://a.example/", "A");
    WriteBytes(File(), "[" + Entry("http://a.example/", "A") + "]");
    Finish(window->LoadFavorites());
    EXPECT_EQ(window->BookamrkState->Glyph(), Filled);
    EXPECT_EQ(ui::ValueText(window->BookmarkHyperlinkButton->Content()), RemoveText);
}

TEST_F(MainPageBookmarksTest, ADamagedFileIsKeptAsideAndTheWindowGoesOnWithNoBookmarks) {
    // JSON that breaks off in the middle of an entry, as an interrupted write would leave it.
    WriteBytes(File(), "[{\"SiteURL\":");
    const auto window = Open();
    ASSERT_TRUE(window);
    const auto load = window->LoadFavorites();
    Finish(load);
    // The status is read from the finished operation, since a failed load would otherwise go
    // unnoticed as long as the list is empty.
    EXPECT_EQ(load.Status(), platform::core::AsyncStatus::Completed) << "loading never fails the arrival";
    EXPECT_EQ(window->favs->Size(), 0u);
    EXPECT_EQ(ReadBytes(File()), "[]");
    // Two loads have run, the one of the arrival and the explicit one, but just one copy may
    // exist. The first load sets the damaged file aside and writes an empty array in its place, so
    // the second finds a readable file.
    std::size_t keptAside = 0;
    for (const auto& item : fs::directory_iterator(File().parent_path()))
        if (item.path().filename().string().starts_with("favorites.json.damaged-")) {
            ++keptAside;
            // The copy keeps the damaged bytes unchanged, so the bookmarks in it can still be
            // recovered by hand.
            EXPECT_EQ(ReadBytes(item.path()), "[{\"SiteURL\":");
        }
    EXPECT_EQ(keptAside, 1u);
}

TEST_F(MainPageBookmarksTest, TheArrivalLoadsTheFileIntoANewList) {
    WriteBytes(File(), "[" + Entry("http://a.example/", "A") + "," + Entry("http://b.example/", "B") + "]");
    const auto window = Open();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->favs->Size(), 2u) << "the arrival reads the file";
    EXPECT_EQ(window->favs->GetAt(1)->SiteURL, "http://b.example/");
    // Holding on to the old list keeps it alive, so the new list cannot be placed at the same
    // address and the comparison of pointers below is reliable.
    const auto before = window->favs;
    Open();
    EXPECT_NE(window->favs, before) << "every arrival makes a new list";
    EXPECT_EQ(window->favs->Size(), 2u);
    // Loading must leave the file as it is. Only a change, or a missing or damaged file, leads to
    // a write.
    EXPECT_EQ(ReadBytes(File()), "[" + Entry("http://a.example/", "A") + "," + Entry("http://b.example/", "B") + "]")
        << "read, not rewritten";
}

// Guards against lost updates. Each window has its own list, and if a window stored that list as
// it stands, the later write would wipe out the bookmark of the other window.
TEST_F(MainPageBookmarksTest, TwoWindowsAddingAtOnceKeepBothBookmarks) {
    const auto first = OpenWindow();
    ASSERT_TRUE(first);
    Show(*first, "http://one.example/", "One");

    auto view = ui::CoreApplication::CreateNewView();
    std::shared_ptr<MainPage> second;
    // The window's content has to be made on its own view, because Window::Current() depends on
    // where the code runs. The lambda captures by reference, which holds because the loop is run
    // before these locals go away.
    view->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&] {
        auto secondFrame = ui::Make<ui::Frame>();
        ui::Window::Current()->Content(secondFrame);
        // This text is no address, so the page opens its usual first tab, which the navigation
        // below then uses.
        secondFrame->Navigate("MainPage", std::string("NewWindow"));
        second = std::dynamic_pointer_cast<MainPage>(secondFrame->CurrentPage());
    });
    RunUntilIdle();
    ASSERT_TRUE(second);
    WebEngine().AddPage("http://two.example/", {200, "Two", "<p>two</p>"});
    view->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&] {
        second->PivotMain->SelectedWebViewItem()->WebView()->Navigate(Uri("http://two.example/"));
    });
    RunUntilIdle();
    // Nothing is stored yet and the first window has only shown its page, so the second window
    // starts from an empty list.
    EXPECT_EQ(second->favs->Size(), 0u);

    // Both windows start their change before either has been written.
    ClickStar(*first);
    // Just queued at this point, while the click in the first window has already begun its change.
    // Running the loop afterwards lets both go through the store.
    view->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&] { ClickStar(*second); });
    RunUntilIdle();
    // Both entries are there in the order of the clicks, so the second change was applied to what
    // the file held by then and not to the empty list its window started with.
    EXPECT_EQ(ReadBytes(File()), "[" + Entry("http://one.example/", "One") + "," + Entry("http://two.example/", "Two") + "]");
    EXPECT_EQ(second->favs->Size(), 2u) << "the window shows what the file holds after its change";
    EXPECT_TRUE(second->IsBookmarkExist());

    // A removal in one window leaves the other window's bookmark in the file.
    ClickStar(*first);
    RunUntilIdle();
    // The removal takes out one address and leaves the rest of the file, although the entry of the
    // other window was added after the first window had clicked.
    EXPECT_EQ(ReadBytes(File()), "[" + Entry("http://two.example/", "Two") + "]");
    EXPECT_FALSE(first->IsBookmarkExist());

    // The windows' pending waits end before the second window closes.
    AdvanceTime(1s);
    const std::weak_ptr<MainPage> secondPage = second;
    // The test's own pointer has to go before the view closes, or it would keep the page alive and
    // the expiry check would fail for the wrong reason.
    second.reset();
    Views().Close(view);
    view.reset();
    RunUntilIdle();
    EXPECT_TRUE(secondPage.expired()) << "a closed window's page goes";
}

TEST_F(MainPageBookmarksTest, TheFavoritesCommandOpensThePaneWithTheList) {
    WriteBytes(File(), "[" + Entry("http://a.example/", "A") + "," + Entry("http://b.example/", "B") + "]");
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    // The command sits in this flyout, so it is opened first; the later check that it is closed
    // would mean nothing otherwise.
    window->SecondaryCommands->ShowAt(window->MainCommandBar);
    ASSERT_TRUE(window->SecondaryCommands->IsOpen());
    EXPECT_FALSE(window->Bookmarks->IsPaneOpen());

    window->FavoritesButton->RaiseClick();
    RunUntilIdle();
    EXPECT_TRUE(window->Bookmarks->IsPaneOpen());
    EXPECT_FALSE(window->SecondaryCommands->IsOpen());
    ASSERT_EQ(window->BookmarksList->Items().Size(), 2u);
    // The row holds the same object as the list and not an equal copy, so a removal started from a
    // row can be traced to its own entry.
    EXPECT_EQ(ui::UnboxValue<std::shared_ptr<brivel::Bookmark>>(window->BookmarksList->Items().GetAt(1)),
              window->favs->GetAt(1));
}

TEST_F(MainPageBookmarksTest, ChoosingARowOpensItInTheCurrentTabAndLeavesNoRowSelected) {
    WriteBytes(File(), "[" + Entry("http://a.example/", "A") + "," + Entry("http://b.example/", "B") + "]");
    // Both targets are scripted up front, because choosing a row navigates at once and does not
    // pass through Show.
    WebEngine().AddPage("http://a.example/", {200, "A", "<p>a</p>"});
    WebEngine().AddPage("http://b.example/", {200, "B", "<p>b</p>"});
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    const auto tab = Show(*window, "http://start.example/");
    // Counted before the choice, so the check below notices a bookmark that opens in a new tab.
    const auto tabs = window->PivotMain->Tabs().size();
    window->FavoritesButton->RaiseClick();
    RunUntilIdle();

    window->BookmarksList->SelectFromUser(1);
    RunUntilIdle();
    // The selection is cleared after the navigation. A list reports a change only when the
    // selection differs, so a row left selected could not be chosen a second time.
    EXPECT_EQ(window->BookmarksList->SelectedIndex(), -1);
    EXPECT_TRUE(window->Bookmarks->IsPaneOpen()) << "the pane stays open";
    EXPECT_EQ(window->PivotMain->Tabs().size(), tabs) << "no new tab";
    ASSERT_TRUE(tab->WebView()->Source());
    EXPECT_EQ(tab->WebView()->Source()->AbsoluteUri(), "http://b.example/");

    // The same row can be chosen again.
    tab->WebView()->Navigate(Uri("http://start.example/"));
    RunUntilIdle();
    // Chooses the same row after the tab has moved elsewhere. The tab reaches b.example again only
    // if the first choice left nothing selected.
    window->BookmarksList->SelectFromUser(1);
    RunUntilIdle();
    EXPECT_EQ(tab->WebView()->Source()->AbsoluteUri(), "http://b.example/");
    EXPECT_EQ(window->BookmarksList->SelectedIndex(), -1);
}

TEST_F(MainPageBookmarksTest, RemovingARowFromThePaneRemovesThatEntryAndSetsTheStar) {
    // The shown page stands in the file twice, with another entry before, between and after
    // nothing else. This lets the steps below remove its entries one at a time and watch the star.
    WriteBytes(File(), "[" + Entry("http://a.example/", "A") + "," + Entry("http://shown.example/", "S1") + "," +
                           Entry("http://b.example/", "B") + "," + Entry("http://shown.example/", "S2") + "]");
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    Show(*window, "http://shown.example/", "Shown");
    EXPECT_EQ(window->BookamrkState->Glyph(), Filled);
    window->FavoritesButton->RaiseClick();
    RunUntilIdle();

    // The steps build on each other, and a row index counts in the list as the step before left
    // it. From A, S1, B, S2 the rows 0, 0, 1, 0 remove A, S1, S2 and B. The star stays filled
    // while S2 remains and is outlined from the third step on.
    const struct {
        const char* name;
        int row;
        std::string file;
        std::string glyph;
    } steps[] = {
        {"another page's bookmark: the star stays", 0,
         "[" + Entry("http://shown.example/", "S1") + "," + Entry("http://b.example/", "B") + "," +
             Entry("http://shown.example/", "S2") + "]",
         Filled},
        {"one of two entries of the shown page: still bookmarked", 0,
         "[" + Entry("http://b.example/", "B") + "," + Entry("http://shown.example/", "S2") + "]", Filled},
        {"the last entry of the shown page", 1, "[" + Entry("http://b.example/", "B") + "]", Outlined},
        {"the last bookmark", 0, "[]", Outlined},
    };
    for (const auto& step : steps) {
        // Looked up anew in each step, because the rows move up after a removal and a button kept
        // from before would belong to another entry.
        const auto button = RemoveButtonOfRow(*window, step.row);
        ASSERT_TRUE(button) << step.name;
        button->RaiseClick();
        RunUntilIdle();
        EXPECT_EQ(ReadBytes(File()), step.file) << step.name;
        EXPECT_EQ(window->BookamrkState->Glyph(), step.glyph) << step.name;
        // The pane and the window's list have to shrink together, or the index of the next step
        // would point to the wrong row.
        EXPECT_EQ(window->BookmarksList->Items().Size(), window->favs->Size()) << step.name;
    }
}

TEST_F(MainPageBookmarksTest, TheSiteInformationSaysHowThePageIsReached) {
    LoopbackServer server;
    server.Routes().Get("/plain", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("plain", "text/plain");
    });
    server.Start();
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    const auto tab = Show(*window, server.At("/plain").AbsoluteUri());

    // The address alone decides these cases, and none is https, so the certificate button stays
    // hidden throughout. Two of them name the same built-in page and differ in form: only the
    // identity form is recognised as internal, while the form without a host is treated like a
    // foreign address.
    const struct {
        const char* name;
        std::string address;
        std::string text;
    } cases[] = {
        {"http", server.At("/plain").AbsoluteUri(), Untrusted},
        {"built-in page, identity form",
         platform::web::ToIdentityForm(Uri("ms-appx-web:///PagesHTML/NotFound.html#http://x.example/")).AbsoluteUri(),
         Internal},
        {"start page, identity form",
         platform::web::ToIdentityForm(Uri("ms-appx-web:///PagesHTML/StartPage.html")).AbsoluteUri(), Internal},
        {"built-in page, host-less form", "ms-appx-web:///PagesHTML/NotFound.html#http://x.example/", Untrusted},
        {"other package content", "ms-appdata:///temp/LocalFiles/a.html", Untrusted},
        {"about:blank", "about:blank", Untrusted},
    };
    for (const auto& c : cases) {
        // The flyout reads the tab's recorded address.
        tab->WebViewCore()->URL = Uri(c.address);
        OpenSiteInfo(*window);
        EXPECT_TRUE(window->SiteInfoFlyout->IsOpen()) << c.name;
        EXPECT_EQ(window->TrustTextBlock->Text(), c.text) << c.name;
        EXPECT_EQ(window->ViewCertButton->Visibility(), ui::Visibility::Collapsed) << c.name;
    }
}

TEST_F(MainPageBookmarksTest, AnHttpsSiteShowsItsCertificatesIssuerOnlyWhenItAnswersWithSuccess) {
    // Made before the server because the server reads its certificate and key from these files.
    // Being declared first, it is also destroyed last, so the trust lasts as long as the server
    // does.
    const TrustedServerCertificate trust(DataRoot());
    LoopbackServer server(trust.files.certificate, trust.files.key);
    server.Routes().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fine", "text/plain");
    });
    server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        // The connection is as well certified as for the other route and only the status differs,
        // so this route separates a good certificate from a good answer.
        response.status = 404;
        response.set_content("no", "text/plain");
    });
    server.Start();
    const auto window = OpenWindow();
    ASSERT_TRUE(window);

    // The failing case stands between two good ones. It shows that the issuer and the button of
    // the first site are cleared, and that a failure does not stop them from coming back.
    const struct {
        const char* name;
        std::string path;
        std::string text;
        ui::Visibility button;
    } cases[] = {
        {"success", "/ok", Trusted + " Brivel Loopback", ui::Visibility::Visible},
        {"404 over a certified connection", "/missing", Untrusted, ui::Visibility::Collapsed},
        {"success again", "/ok", Trusted + " Brivel Loopback", ui::Visibility::Visible},
    };
    for (const auto& c : cases) {
        // The web view shows the page; the flyout asks the server itself.
        Show(*window, server.At(c.path).AbsoluteUri());
        OpenSiteInfo(*window);
        EXPECT_EQ(window->TrustTextBlock->Text(), c.text) << c.name;
        EXPECT_EQ(window->ViewCertButton->Visibility(), c.button) << c.name;
    }
}

TEST_F(MainPageBookmarksTest, AnHttpsSiteThatCannotBeReachedStaysUntrusted) {
    const TrustedServerCertificate trust(DataRoot());
    // Declared outside the block so that the address, with the port the server was given, outlives
    // the server. The request then goes to a port where nobody answers.
    std::string address;
    {
        LoopbackServer server(trust.files.certificate, trust.files.key);
        server.Start();
        address = server.At("/gone").AbsoluteUri();
    }
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    Show(*window, address);
    OpenSiteInfo(*window);
    EXPECT_EQ(window->TrustTextBlock->Text(), Untrusted);
    EXPECT_EQ(window->ViewCertButton->Visibility(), ui::Visibility::Collapsed);
}

TEST_F(MainPageBookmarksTest, AnHttpsSiteWithAnUntrustedCertificateStaysUntrusted) {
    const TrustedServerCertificate trust(DataRoot());
    LoopbackServer server(trust.files.certificate, trust.files.key);
    server.Routes().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fine", "text/plain");
    });
    server.Start();
    // Withdraws the trust while the files and the running server stay in use. The site still
    // answers with success, so the rejected certificate is the only thing that can make the result
    // untrusted.
    platform::net::SetAdditionalTrustedCertificate("");
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    Show(*window, server.At("/ok").AbsoluteUri());
    OpenSiteInfo(*window);
    EXPECT_EQ(window->TrustTextBlock->Text(), Untrusted);
    EXPECT_EQ(window->ViewCertButton->Visibility(), ui::Visibility::Collapsed);
}

TEST_F(MainPageBookmarksTest, TheCertificateDialogShowsTheMainFieldsOfTheCertificate) {
    const TrustedServerCertificate trust(DataRoot());
    LoopbackServer server(trust.files.certificate, trust.files.key);
    server.Routes().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fine", "text/plain");
    });
    server.Start();
    const auto window = OpenWindow();
    ASSERT_TRUE(window);
    Show(*window, server.At("/ok").AbsoluteUri());
    OpenSiteInfo(*window);
    ASSERT_EQ(window->ViewCertButton->Visibility(), ui::Visibility::Visible);

    // The dialog makes a request of its own and is shown when the answer arrives, so the loop has
    // to run before it can be found.
    window->ViewCertButton->RaiseClick();
    RunUntilIdle();
    const auto shown = Dialogs().ShownContentDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, "Certficate Information");
    EXPECT_EQ(shown[0].PrimaryButtonText, "OK");
    // The other two button texts are empty, which leaves OK as the single way to answer.
    EXPECT_EQ(shown[0].SecondaryButtonText, "");
    EXPECT_EQ(shown[0].CloseButtonText, "");
    // The button stays disabled from the click until the dialog is closed, so a second click
    // cannot ask for another dialog while one is open.
    EXPECT_FALSE(window->ViewCertButton->IsEnabled()) << "while the dialog is open";

    const auto panel = ui::UnboxValue<std::shared_ptr<ui::StackPanel>>(shown[0].Dialog->Content());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Orientation(), ui::Orientation::Vertical);
    std::vector<std::string> lines;
    std::vector<double> sizes;
    for (const auto& child : panel->Children()) {
        // A child that is no text block ends the test here, before its text is read through a null
        // pointer. Texts and sizes are collected side by side, so the same index means the same
        // line in both.
        const auto line = std::dynamic_pointer_cast<ui::TextBlock>(child);
        ASSERT_TRUE(line);
        lines.push_back(line->Text());
        sizes.push_back(line->FontSize());
    }
    // The dates in the local time zone (UTC+5 here).
    EXPECT_EQ(lines, (std::vector<std::string>{"Brivel Loopback", "Issued by: Brivel Loopback",
                                                "Valid from: 2020-01-02 08:04:05", "Valid to: 2099-07-01 01:00:00",
                                                "Algorithm: sha256ECDSA"}));
    // An assertion, because the next two checks read by index and need the lines to be there.
    ASSERT_EQ(sizes.size(), 5u);
    EXPECT_EQ(sizes[0], 17);
    EXPECT_NE(sizes[1], 17) << "only the subject is large";

    // True means that a primary button was there to press. The loop then lets the waiting click
    // handler go on and enable the button again.
    EXPECT_TRUE(Dialogs().PressPrimary());
    RunUntilIdle();
    EXPECT_TRUE(window->ViewCertButton->IsEnabled());
}

TEST_F(MainPageBookmarksTest, TheCertificateButtonWorksAgainWhateverCameOfItsRequest) {
    const TrustedServerCertificate trust(DataRoot());
    // One way in which the request behind the button can end. Whichever it is, the button must be
    // usable afterwards, so the last check is the same for all rows.
    struct Outcome {
        const char* name;
        // What the server answers the dialog's request; the flyout's request always succeeds.
        int status;
        // The server is stopped between the two requests, which makes the dialog's request fail
        // altogether instead of returning a bad status.
        bool stopServer;
        bool otherDialogOpen;
        bool expectDialog;
    };
    const Outcome outcomes[] = {
        {"no dialog: status outside the success range", 500, false, false, false},
        {"no dialog: the request fails", 200, true, false, false},
        {"no dialog: another dialog is open", 200, false, true, false},
        {"the dialog was closed", 200, false, false, true},
    };
    for (const auto& outcome : outcomes) {
        // Held by pointer so that a row can end the server in the middle of its run, after the
        // flyout has had its answer.
        auto server = std::make_unique<LoopbackServer>(trust.files.certificate, trust.files.key);
        // The handler runs apart from the test code, hence the atomic. It owns a share of the
        // counter and copies the status, so it depends on no local of this loop.
        auto requests = std::make_shared<std::atomic<int>>(0);
        const int status = outcome.status;
        server->Routes().Get("/site", [requests, status](const httplib::Request&, httplib::Response& response) {
            // The counter is raised before the comparison, so the first request, the flyout's,
            // gets 200 and later ones get the row's status. In the first row the answers are 200
            // and then 500. Without the good first answer the button would never appear.
            response.status = ++*requests == 1 ? 200 : status;
            response.set_content("site", "text/plain");
        });
        server->Start();
        const auto window = OpenWindow();
        ASSERT_TRUE(window) << outcome.name;
        Show(*window, server->At("/site").AbsoluteUri());
        OpenSiteInfo(*window);
        ASSERT_EQ(window->ViewCertButton->Visibility(), ui::Visibility::Visible) << outcome.name;

        // Has to come after the button is visible, since the flyout needs the running server to
        // show it.
        if (outcome.stopServer) server.reset();
        std::shared_ptr<ui::ContentDialog> other;
        if (outcome.otherDialogOpen) {
            other = ui::Make<ui::ContentDialog>();
            other->CloseButtonText("Close");
            // Shown without waiting for its result, so it is still open when the certificate
            // button is clicked.
            auto showOther = other->ShowAsync();
        }
        // Taken after the other dialog is shown. The record also keeps the dialogs of earlier
        // rows, so only growth beyond this number means that the click brought one up.
        const auto before = Dialogs().ShownContentDialogs().size();
        window->ViewCertButton->RaiseClick();
        RunUntilIdle();
        EXPECT_EQ(Dialogs().ShownContentDialogs().size() > before, outcome.expectDialog) << outcome.name;
        if (outcome.expectDialog || outcome.otherDialogOpen) {
            // The other dialog has a close button and the certificate dialog just its primary one.
            // Trying close first and primary second answers whichever is open, and the row fails
            // if neither can be pressed.
            EXPECT_TRUE(Dialogs().PressClose() || Dialogs().PressPrimary()) << outcome.name;
            RunUntilIdle();
        }
        EXPECT_TRUE(window->ViewCertButton->IsEnabled()) << outcome.name;
        // Closes the flyout so that the next row starts with its own server and its own first
        // request.
        window->SiteInfoFlyout->Hide();
    }
}

TEST_F(MainPageBookmarksTest, AnEntryWithoutItsTabShowsNoDialog) {
    // An item made on its own belongs to no tab, so there is no address to ask for a certificate.
    const auto entry = std::make_shared<brivel::Item>();
    // The operation has to finish with false instead of failing or waiting for a dialog that is
    // never shown.
    const auto result = Finish(entry->ShowCertInfoDialog());
    EXPECT_FALSE(result);
    EXPECT_TRUE(Dialogs().ShownContentDialogs().empty());
}

}  // namespace
