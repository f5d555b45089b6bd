#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/ApplicationData.h"
#include "tests/webview/MenuFixture.h"

using namespace platform::ui;
using webview::WebViewMenu;
using Events = webview::WebViewMenu::WebViewMenuEvents;
using platform::web::WebView;

namespace {

const std::string Line = "\r\n" + std::string(36, ' ');

std::string PasteScriptFor(const std::string& escaped) {
    return Line + "document.execCommand('removeformat', false, null);" + Line +
           "document.execCommand('insertText', false, '" + escaped +
           "'.replace(/\\r?\\n/g, '\\r').replace(/&#39;/g, String.fromCharCode(39))"
           ".replace(/&quot;/g,String.fromCharCode(34)).replace(/&amp;/g,String.fromCharCode(38)));" +
           Line + "document.activeElement.focus(); ";
}

class WebViewMenuEventsTest : public brivel::testing::MenuFixture {
protected:
    void SearchEngine(std::optional<std::string> value) {
        auto& settings = platform::storage::ApplicationData::Current().LocalSettings();
        if (value)
            settings.Insert("SearchEngine", *value);
        else
            settings.Remove("SearchEngine");
    }
    std::vector<std::string> Launched() {
        RunUntilIdle();
        return System().LaunchedUris();
    }
};

}  // namespace

TEST_F(WebViewMenuEventsTest, FixedScripts) {
    EXPECT_EQ(Events::DeleteScript, " document.execCommand('delete'); ");
    EXPECT_EQ(Events::SelectAllScript(), "\r\n" + std::string(24, ' ') + "window.getSelection().removeAllRanges();" +
                                             "\r\n" + std::string(24, ' ') +
                                             "document.execCommand('selectAll', false, null);" + "\r\n" +
                                             std::string(20, ' '));
}

TEST_F(WebViewMenuEventsTest, CutAndCopyPutThePageSelectionOnTheClipboard) {
    PageSelects("selected words", true);
    Events::Copy(view);
    RunUntilIdle();
    EXPECT_EQ(ClipboardText(), "selected words");
    EXPECT_NE(Scripts().back(), Events::DeleteScript);

    WebEngine().ClearScriptRules();
    PageSelects("from the page");
    Events::Cut(view);
    RunUntilIdle();
    EXPECT_EQ(ClipboardText(), "from the page");
    EXPECT_EQ(Scripts().back(), Events::DeleteScript) << "the page deletes the selection after the copy";
}

TEST_F(WebViewMenuEventsTest, SelectAllRunsItsScript) {
    Events::SelectAll(view);
    RunUntilIdle();
    EXPECT_EQ(WebEngine().LastScript(*view), Events::SelectAllScript());
}

TEST_F(WebViewMenuEventsTest, PasteEscapesTheClipboardTextIntoItsScript) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"it's", "it&\\#39;s"},
        {"say \"hi\"", "say\\ &quot;hi&quot;"},
        {"AT&T", "AT&amp;T"},
        {"&amp;", "&amp;amp;"},
        {"&#39;", "&amp;\\#39;"},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"a.b*c+d?e|f{g}h[i]j(k)l^m$n#o", "a\\.b\\*c\\+d\\?e\\|f\\{g}h\\[i]j\\(k\\)l\\^m\\$n\\#o"},
        {"one\r\ntwo\nthree", "one\\r\\ntwo\\nthree"},
        {"tab\tfeed\fvertical\v", "tab\\tfeed\\fvertical\v"},
        {"line\xE2\x80\xA8para\xE2\x80\xA9", "line\\u2028para\\u2029"},
        {std::string("nul\0bell\a\x1b", 10), "nul\\u0000bell\\u0007\\u001b"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9\\ \xF0\x9F\x98\x80"},
    };
    for (const auto& [text, escaped] : cases) {
        SCOPED_TRACE(text);
        ClipboardHolds(text);
        Events::Paste(view);
        RunUntilIdle();
        EXPECT_EQ(WebEngine().LastScript(*view), PasteScriptFor(escaped));
    }
}

TEST_F(WebViewMenuEventsTest, PasteIgnoresEveryFailure) {
    const auto before = Scripts().size();
    ClipboardHoldsImage();
    Events::Paste(view);
    RunUntilIdle();
    EXPECT_EQ(Scripts().size(), before) << "no text, no script";

    ClipboardHolds("text");
    WebEngine().AddScriptRule({"insertText", true, std::nullopt});
    Events::Paste(view);
    RunUntilIdle();
    EXPECT_EQ(Scripts().size(), before + 1);

    UninstallUiServices();
    Events::Paste(view);
    RunUntilIdle();
    // No failure reaches the runtime (checked at tear-down).
}

TEST_F(WebViewMenuEventsTest, OtherActionsLetTheirFailuresReachTheRuntime) {
    FailScript(std::string(Events::DeleteScript));
    FailScript(Events::SelectAllScript());
    Events::Cut(view);
    Events::SelectAll(view);
    RunUntilIdle();
    ExpectUnhandledFailures(2);
}

TEST_F(WebViewMenuEventsTest, ACoreOfAnotherKindDoesNothing) {
    ClipboardHolds("kept");
    for (const std::shared_ptr<FrameworkElement>& core :
         {std::shared_ptr<FrameworkElement>(), std::shared_ptr<FrameworkElement>(elsewhere)}) {
        Events::Cut(core);
        Events::Copy(core);
        Events::Paste(core);
        Events::SelectAll(core);
    }
    Events::PastenGo(nullptr);
    Events::OpenLinkNewTab(nullptr);
    Events::Search(nullptr);
    EXPECT_EQ(ClipboardText(), "kept");
    EXPECT_TRUE(Launched().empty());
}

// The program decodes what follows "brivel:Go=" once, so each escape of the address is escaped again.
TEST_F(WebViewMenuEventsTest, SearchBuildsTheEnginesAddressWithTheTextEncoded) {
    struct Case {
        std::optional<std::string> engine;
        std::string selection;
        std::optional<std::string> launched;
    };
    const std::vector<Case> cases = {
        {"Bing", "AT&T", "brivel:Go=https://www.bing.com/search?q=AT%2526T"},
        {"Google", "C# tips", "brivel:Go=https://www.google.com/search?q=C%2523%2520tips"},
        {"Yahoo", "50%", "brivel:Go=https://search.yahoo.com/search?p=50%2525"},
        {"Bing", "example.com", "brivel:Go=https://www.bing.com/search?q=example.com"},
        {"Bing", "caf\xC3\xA9", "brivel:Go=https://www.bing.com/search?q=caf%25C3%25A9"},
        {"bing", "cats", std::nullopt},
        {"Other", "cats", std::nullopt},
        {std::nullopt, "cats", std::nullopt},
        // An address opens as it is, whatever the engine.
        {"Yahoo", "https://example.com/a?b=c#d", "brivel:Go=https://example.com/a?b=c#d"},
        {"nothing", "http://example.com", "brivel:Go=http://example.com"},
        // Only a well-formed web address; anything else is searched.
        {"Bing", "https://exa mple.com/", "brivel:Go=https://www.bing.com/search?q=https%253A%252F%252Fexa%2520mple.com%252F"},
        {"Bing", "https://localhost/", "brivel:Go=https://www.bing.com/search?q=https%253A%252F%252Flocalhost%252F"},
        {"Bing", "HTTPS://example.com", "brivel:Go=https://www.bing.com/search?q=HTTPS%253A%252F%252Fexample.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection + " with " + c.engine.value_or("<no setting>"));
        SearchEngine(c.engine);
        WebEngine().ClearScriptRules();
        PageSelects(c.selection);
        const auto before = Launched().size();
        Events::Search(view);
        const auto launched = Launched();
        if (!c.launched) {
            EXPECT_EQ(launched.size(), before);
            continue;
        }
        ASSERT_EQ(launched.size(), before + 1);
        EXPECT_EQ(launched.back(), *c.launched);
    }
}

TEST_F(WebViewMenuEventsTest, OpenLinkNewTabOpensOnlyWebAddressesReadAtTheClick) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"https://example.com/next?a=1&b=2", "brivel:Go=https://example.com/next?a=1&b=2"},
        {"http://example.org/", "brivel:Go=http://example.org/"},
        {"https://example.com/a%20b?q=x%26y", "brivel:Go=https://example.com/a%2520b?q=x%2526y"},
        {"javascript:alert(document.cookie)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"ms-settings:privacy", std::nullopt},
        {"brivel:Go=javascript:alert(1)", std::nullopt},
        {"https://example.com/a b", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [link, launched] : cases) {
        SCOPED_TRACE(link);
        WebEngine().ClearScriptRules();
        PageFocusesLink(link);
        const auto before = Launched().size();
        Events::OpenLinkNewTab(view);
        const auto after = Launched();
        if (!launched) {
            EXPECT_EQ(after.size(), before);
            continue;
        }
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back(), *launched);
    }

    WebEngine().ClearScriptRules();
    const auto before = Launched().size();
    Events::OpenLinkNewTab(view);
    EXPECT_EQ(Launched().size(), before) << "no focused link";
}

// The address box side.

TEST_F(WebViewMenuEventsTest, OnTheAddressBoxTheActionsEditItsText) {
    const auto box = AddressBox("axyb");
    box->TextSelect(1, 2);
    Events::Copy(box);
    RunUntilIdle();
    EXPECT_EQ(ClipboardText(), "xy");
    EXPECT_EQ(box->Text(), "axyb");

    ClipboardHolds("other");
    Events::Cut(box);
    RunUntilIdle();
    EXPECT_EQ(ClipboardText(), "xy");
    EXPECT_EQ(box->Text(), "ab");

    box->TextSelect(1, 0);
    Events::Paste(box);
    RunUntilIdle();
    EXPECT_EQ(box->Text(), "axyb");

    Events::SelectAll(box);
    RunUntilIdle();
    EXPECT_EQ(box->SelectedText(), "axyb");
    EXPECT_TRUE(WebEngine().ScriptsRun(*view).empty()) << "nothing reaches the page";
}

TEST_F(WebViewMenuEventsTest, PastenGoReplacesTheBoxTextAndSubmitsIt) {
    const auto box = AddressBox("old text");
    std::vector<std::string> submitted;
    box->QuerySubmitted() += [&](AutoSuggestBox&, AutoSuggestBoxQuerySubmittedEventArgs& args) {
        submitted.push_back(args.QueryText);
    };
    box->TextSelect(0, 3);

    ClipboardHoldsImage();
    Events::PastenGo(box);
    RunUntilIdle();
    EXPECT_EQ(box->Text(), "old text");
    EXPECT_TRUE(submitted.empty());

    ClipboardHolds("example.org/page");
    Events::PastenGo(box);
    RunUntilIdle();
    EXPECT_EQ(box->Text(), "example.org/page");
    EXPECT_EQ(submitted, std::vector<std::string>{"example.org/page"});
}

TEST_F(WebViewMenuEventsTest, PastenGoFromTheMenu) {
    menu = std::make_unique<WebViewMenu>();
    const auto box = AddressBox("old");
    std::vector<std::string> submitted;
    box->QuerySubmitted() += [&](AutoSuggestBox&, AutoSuggestBoxQuerySubmittedEventArgs& args) {
        submitted.push_back(args.QueryText);
    };
    ClipboardHolds("https://example.com/");
    menu->Core(box);
    auto& flyout = *menu->ContextFlyout();
    flyout.ShowAt(box->TextBox, Point{1, 1});
    RunUntilIdle();
    ASSERT_TRUE(flyout.Items().Contains(flyout.PastenGoButton));
    flyout.PastenGoButton->Invoke();
    RunUntilIdle();
    EXPECT_FALSE(flyout.IsOpen());
    EXPECT_EQ(submitted, std::vector<std::string>{"https://example.com/"});
}
