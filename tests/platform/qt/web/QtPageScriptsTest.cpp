// The page scripts of the menus and their answers, in the desktop backend's real engine: the
// window runs on the headless backend, its web views on Qt WebEngine, offscreen, showing a page
// of a loopback server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/web/QtWebEngine.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/web/WebView.h"
#include "tests/platform/qt/web/RealEngineWindowTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MenuEntries.h"
#include "webview/WebViewCore.h"
#include "webview/WebViewExtensions.h"
#include "webview/WebViewMenu.h"

namespace {

using namespace std::chrono_literals;
using platform::core::Uri;
using webview::WebViewExtensions;
using Events = webview::WebViewMenu::WebViewMenuEvents;

constexpr const char* PageHtml =
    "<!DOCTYPE html><html><head><title>Notes</title></head><body>"
    "<p id=\"text\">Northern Ridge trail notes</p>"
    "<input id=\"field\" value=\"Editable notes here\">"
    "<input id=\"secret\" type=\"password\" value=\"hidden\">"
    "<textarea id=\"area\"></textarea>"
    "<a id=\"link\" href=\"/next?a=1&amp;b=2\">next</a>"
    "</body></html>";

class QtPageScriptsTest : public brivel::testing::RealEngineWindowTest {
protected:
    void SetUp() override {
        RealEngineWindowTest::SetUp();
        server_.Routes().set_keep_alive_max_count(1);
        server_.Routes().Get("/notes", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(PageHtml, "text/html");
        });
        server_.Start();
    }
    void TearDown() override {
        if (page) page->EditMenu->ContextFlyout()->Hide();
        RealEngineWindowTest::TearDown();
    }

    // The window with the page in its selected tab, its scripts in place.
    bool ShowNotes() {
        // A plain launch: the home page opens in the first tab.
        if (!Open(std::string())) return false;
        if (!Pump([&] { return page->currentWebView && page->PivotMain->SelectedWebViewItem()->WebViewCore()->IsPageLoaded; }))
            return false;
        page->currentWebView->Navigate(server_.At("/notes"));
        return Pump([&] {
            const auto core = page->PivotMain->SelectedWebViewItem()->WebViewCore();
            return core->IsPageLoaded && core->URL && core->URL->Path() == "/notes";
        }) && Pump([&] { return Eval("String(window.__brivelContextMenu === true)") == "true"; });
    }

    // The page asks for the menu from the element `id`, as a right-click on it does.
    bool RightClick(const std::string& id) {
        auto& menu = *page->EditMenu->ContextFlyout();
        if (menu.IsOpen()) menu.Hide();
        menu.SearchButton->Text("[search]");
        if (!Eval("document.getElementById('" + id +
                  "').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true, clientX: 20, "
                  "clientY: 20})); ''"))
            return false;
        // Open, and the search label read from the page (or given up on, when nothing is selected).
        return Pump([&] { return menu.IsOpen(); }) &&
               (Pump([&] { return menu.SearchButton->Text() != "[search]"; }, 3s) || true);
    }
    std::string Entries() const { return brivel::testing::MenuEntries(*page->EditMenu->ContextFlyout()); }
    std::string SearchLabel() const { return page->EditMenu->ContextFlyout()->SearchButton->Text(); }
    void ClipboardHolds(std::string text) {
        platform::ui::DataPackage package;
        package.SetText(std::move(text));
        UiServices().SetClipboardContent(package.GetView());
    }

    brivel::testing::LoopbackServer server_;
};

}  // namespace

TEST_F(QtPageScriptsTest, TheQueriesAnswerForASelectionAFocusedFieldAndAFocusedLink) {
    ASSERT_TRUE(ShowNotes());
    auto& view = *page->currentWebView;

    // Text selected in the page.
    ASSERT_TRUE(Eval("var range = document.createRange(); range.selectNodeContents(document.getElementById('text'));"
                     "getSelection().removeAllRanges(); getSelection().addRange(range); ''"));
    EXPECT_EQ(Await(WebViewExtensions::IsFocusedElementEditiable(view)), false);
    EXPECT_EQ(Await(WebViewExtensions::SelectionText(view)), "Northern Ridge trail notes");
    const auto noLink = Await(WebViewExtensions::ActiveElementLink(view));
    ASSERT_TRUE(noLink);
    EXPECT_EQ(*noLink, std::nullopt);

    // Part of a focused field's text.
    ASSERT_TRUE(Eval("var f = document.getElementById('field'); f.focus(); f.setSelectionRange(0, 8); ''"));
    EXPECT_EQ(Await(WebViewExtensions::IsFocusedElementEditiable(view)), true);
    EXPECT_EQ(Await(WebViewExtensions::SelectionText(view)), "Editable");

    // A password field is no editable field: the page's selection counts.
    ASSERT_TRUE(Eval("getSelection().removeAllRanges(); document.getElementById('secret').focus(); ''"));
    EXPECT_EQ(Await(WebViewExtensions::IsFocusedElementEditiable(view)), false);
    EXPECT_EQ(Await(WebViewExtensions::SelectionText(view)), "");

    // A focused link.
    ASSERT_TRUE(Eval("document.getElementById('link').focus(); ''"));
    EXPECT_EQ(Await(WebViewExtensions::ActiveElementTagName(view)), "A");
    const auto link = Await(WebViewExtensions::ActiveElementLink(view));
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, server_.At("/next?a=1&b=2").AbsoluteUri());
}

TEST_F(QtPageScriptsTest, TheAnswersReachTheMenuAndItsSearchLabel) {
    ASSERT_TRUE(ShowNotes());
    ClipboardHolds("pasted");

    ASSERT_TRUE(Eval("var range = document.createRange(); range.selectNodeContents(document.getElementById('text'));"
                     "getSelection().removeAllRanges(); getSelection().addRange(range); ''"));
    ASSERT_TRUE(RightClick("text"));
    EXPECT_EQ(Entries(), "Copy | SelectAll | Search");
    EXPECT_EQ(SearchLabel(), "Search \"Northern Ridge trail...\" in The Web");

    ASSERT_TRUE(Eval("var f = document.getElementById('field'); f.focus(); f.setSelectionRange(0, 8); ''"));
    ASSERT_TRUE(RightClick("field"));
    EXPECT_EQ(Entries(), "Cut Copy Paste | SelectAll | Search");
    EXPECT_EQ(SearchLabel(), "Search \"Editable\" in The Web");

    ASSERT_TRUE(Eval("getSelection().removeAllRanges(); document.getElementById('link').focus(); ''"));
    ASSERT_TRUE(RightClick("link"));
    EXPECT_EQ(Entries(), "OpenLink | SelectAll");
}

TEST_F(QtPageScriptsTest, PasteSelectAllAndSearchActOnThePage) {
    ASSERT_TRUE(ShowNotes());
    const auto view = page->currentWebView;

    // The clipboard's text arrives as it stands, quotes and entities included; each line break
    // becomes one carriage return.
    ASSERT_TRUE(Eval("document.getElementById('area').focus(); ''"));
    ClipboardHolds("it's \"quoted\" & \\ back\r\nslash &amp; (a+b)*[c]$");
    Events::Paste(view);
    EXPECT_TRUE(Pump([&] { return Eval("document.getElementById('area').value") != ""; }));
    EXPECT_EQ(Eval("document.getElementById('area').value"), "it's \"quoted\" & \\ back\rslash &amp; (a+b)*[c]$");

    // Select all takes the page's whole text.
    ASSERT_TRUE(Eval("document.activeElement.blur(); ''"));
    Events::SelectAll(view);
    EXPECT_TRUE(Pump([&] { return Eval("getSelection().toString()") != ""; }));
    const auto selected = Eval("getSelection().toString()");
    ASSERT_TRUE(selected);
    EXPECT_NE(selected->find("Northern Ridge trail notes"), std::string::npos) << *selected;
    EXPECT_NE(selected->find("next"), std::string::npos) << *selected;

    // Search hands the selection to the launcher.
    ASSERT_TRUE(Eval("var range = document.createRange(); range.selectNodeContents(document.getElementById('text'));"
                     "getSelection().removeAllRanges(); getSelection().addRange(range); ''"));
    Events::Search(view);
    EXPECT_TRUE(Pump([&] { return !System().LaunchedUris().empty(); }));
    EXPECT_EQ(System().LaunchedUris(),
              std::vector<std::string>{"brivel:Go=https://www.bing.com/search?q=Northern%2520Ridge%2520trail%2520notes"});
}
