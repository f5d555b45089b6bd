// The window's bridge messages, the zoom ladder and full screen, sent as pages send them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/MainPage.h"
#include "platform/ui/FocusManager.h"
#include "platform/web/WebEngine.h"
#include "tests/support/HeldScripts.h"
#include "tests/support/ShellTest.h"
#include "webview/WebViewCore.h"
#include "webview/ZoomLadder.h"

using namespace std::chrono_literals;
using brivel::MainPage;
using brivel::WebViewPivotItem;
using brivel::testing::HeldScripts;
using platform::core::Uri;
namespace ui = platform::ui;
namespace web = platform::web;
namespace ZoomLadder = webview::ZoomLadder;

namespace {

constexpr const char* PageAddress = "https://example.com/";
constexpr const char* OtherAddress = "https://example.org/";

// Scripts() compares whole texts, so the line breaks and the indentation have to match what the
// window runs, character for character.
const std::string SelectAllScript =
    "\r\n                            window.getSelection().removeAllRanges();"
    "\r\n                            document.execCommand('selectAll', false, null);"
    "\r\n                        ";

// Serves both as the expected script and as the text of a script rule, so it has to equal the
// window's own script exactly.
std::string ZoomScript(const std::string& zoom) { return "document.body.style.zoom = '" + zoom + "';"; }

// Messages go in through Send(), and Seen() folds the visible state into one string. A table of
// messages can thus check the wanted effect and the absence of the others in a single comparison,
// with Reset() restoring the start between cases.
class MainPageMessagesTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WebEngine().AddPage(PageAddress, {200, "Example", "<p>example</p>", false});
        WebEngine().AddPage(OtherAddress, {200, "Other", "<p>other</p>", false});
        RunUntilIdle();
    }
    void TearDown() override {
        if (held) web::UninstallWebEngineFactory(held);
        ShellTest::TearDown();
    }

    // The window with one selected tab that shows a page; the page has the window's bridge.
    std::shared_ptr<MainPage> Window() {
        Open();
        Settle();
        // Tabs are counted first because these tests expect exactly one; an unconditional AddTab()
        // could leave two.
        if (page && page->PivotMain->Items().Size() == 0) page->AddTab();
        if (page) Show(page->currentWebView, PageAddress);
        return page;
    }
    // Queued work runs, delays of up to 250 ms come due, and what they queued runs too, so a check
    // after this sees the finished effect.
    void Settle() {
        RunUntilIdle();
        AdvanceTime(250ms);
        RunUntilIdle();
    }
    void Show(const std::shared_ptr<web::WebView>& view, const char* address) {
        view->Navigate(Uri(address));
        Settle();
    }
    std::shared_ptr<WebViewPivotItem> Selected() const { return page->PivotMain->SelectedWebViewItem(); }
    void Select(const std::shared_ptr<WebViewPivotItem>& tab) {
        page->PivotMain->SelectedItem(tab);
        Settle();
    }
    // What a page's script does: a text message through "HandlerUI". The engine does not reach
    // the pages of held web views; their bridge is called as pages call it.
    void Send(const std::string& message) {
        // A failed ASSERT in the other branch leaves only this helper, so the calling test
        // continues without having settled.
        if (held)
            page->murrelHandlerUI->sendData(message);
        else
            ASSERT_TRUE(WebEngine().CallExposedObject(*page->currentWebView, "HandlerUI", "sendData",
                                                      {web::ScriptValue{message}}));
        Settle();
    }
    // Scripts are held from now on for the web views made from now on.
    void HoldScripts() {
        // Wraps the factory installed so far, which must be read before it is replaced. Views made
        // earlier are not affected, so this comes before Window().
        held = std::make_shared<HeldScripts>(web::InstalledWebEngineFactory());
        web::InstallWebEngineFactory(held);
    }
    // Counts evaluations of exactly this text in the current web view. Runs add up over a test, so
    // callers compare with a count taken earlier.
    std::size_t Scripts(const std::string& script) {
        std::size_t count = 0;
        for (const auto& run : WebEngine().ScriptsRun(*page->currentWebView))
            count += run.functionName == "eval" && run.arguments.size() == 1 && run.arguments[0] == script;
        return count;
    }
    // The zoom the window shows: the text, then "-" and "+" for the buttons that are enabled.
    std::string ShownZoom() const {
        // In the middle of the ladder this gives "100% - +", at the top "500% -" and at the bottom
        // "10% +".
        return page->ZoomPercentTextBlock->Text() + (page->ZoomOutButton->IsEnabled() ? " -" : "") +
               (page->ZoomInButton->IsEnabled() ? " +" : "");
    }
    // The selected tab at `zoom`, as the window shows it after a tab switch.
    void StartAt(const std::string& zoom) {
        // The tab's text and the window's display are separate state, and both are set so that
        // they agree. Any text is taken, including "150%" and "", which are not on the ladder.
        Selected()->WebViewCore()->PageZoom(zoom);
        page->ShowZoom(zoom);
    }

    // What a person sees change: the zoom, an alert, full screen, the top bar, a reload, the
    // address box's focus, a select-all of the page.
    std::string Seen() {
        // The zoom is always named, the other parts appear only when they differ from the state
        // after Reset(). Expected strings depend on this order of the parts.
        std::string seen = "zoom " + Selected()->WebViewCore()->PageZoom() + " shown " + ShownZoom();
        if (const auto dialog = Dialogs().OpenContentDialog())
            seen += " | " + dialog->TitleText() + " [" + dialog->ContentText() + "]";
        if (page->appView->IsFullScreenMode()) seen += " | full screen";
        if (page->TopBarGrid->Visibility() != ui::Visibility::Visible) seen += " | no top bar";
        if (!page->isTopBarShown) seen += " | top bar stays hidden";
        // A reload shows no other trace here, so it is read from the number of requests the view
        // has made since Reset().
        const std::size_t loads = WebEngine().Requests(*page->currentWebView).size();
        if (loads != loadsBefore) seen += " | reloaded";
        const auto box = page->AddressAutoSuggestBox->TextBox;
        // Focus alone is not enough, the selection must span the whole text. With an empty box 0
        // equals 0 and focus would pass as a selection, which is why the test fills the box first.
        if (box && ui::FocusManager::GetFocusedElement() == box &&
            box->SelectionLength() == static_cast<std::int32_t>(box->Text().size()))
            seen += " | address box selected";
        if (Scripts(SelectAllScript) != selectAllsBefore) seen += " | page selected";
        if (Pickers().IsSavePickerOpen()) seen += " | save picker";
        return seen;
    }
    // Back to the page as it was: nothing open, nothing selected, the zoom at 100 %.
    void Reset() {
        // Whatever the last message opened is closed first, since an open dialog or picker would
        // show up in the next case's result.
        if (Dialogs().OpenContentDialog()) Dialogs().PressPrimary();
        if (Pickers().IsSavePickerOpen()) Pickers().CancelSavePicker();
        if (page->appView->IsFullScreenMode()) page->appView->ExitFullScreenMode();
        Settle();
        // The flag goes first because leaving full screen does not bring back a bar that a page
        // has hidden; the call after it then shows the bar itself.
        page->isTopBarShown = true;
        page->ToggleTopBar(true);
        StartAt("100%");
        // Takes the focus away from the address box, or the case after "FocusOnAddressBar" would
        // still report it as selected.
        page->currentWebView->Focus(ui::FocusState::Programmatic);
        // The baselines are taken last, so that loads and scripts caused by the cleanup are not
        // counted against the next message.
        loadsBefore = WebEngine().Requests(*page->currentWebView).size();
        selectAllsBefore = Scripts(SelectAllScript);
    }

    std::shared_ptr<HeldScripts> held;
    // Baselines for Seen(), which reports a reload or a select-all when the current count differs
    // from them.
    std::size_t loadsBefore = 0;
    std::size_t selectAllsBefore = 0;
};

}  // namespace

TEST_F(MainPageMessagesTest, EachWordOfTheVocabularyDoesItsOneThingAndEveryOtherTextNothing) {
    ASSERT_TRUE(Window());
    // The box needs some text for a select-all in it to be told from mere focus.
    page->AddressAutoSuggestBox->Text("https://example.com/");
    const std::string nothing = "zoom 100% shown 100% - +";
    struct Case {
        std::string message;
        std::string seen;
    };
    // An alert takes everything after the first colon, so "typeAlert:Time: 10:30" shows "Time:
    // 10:30", while a zoom event ignores what follows a second colon. The plain words must match
    // in full, including case and spaces. The last message gives its length, 7 + 1 + 4 = 12,
    // because a plain literal would end at the zero byte and become "Refresh".
    const Case cases[] = {
        {"typeAlert:hello", nothing + " | Alert [hello]"},
        {"typeAlert:Time: 10:30", nothing + " | Alert [Time: 10:30]"},
        {"typeAlert:", nothing + " | Alert []"},
        {"typeAlert:<b>bold</b> & \"quoted\"", nothing + " | Alert [<b>bold</b> & \"quoted\"]"},
        {"typeAlert", nothing},
        {"TypeAlert:hello", nothing},
        {"eventType:ZP", "zoom 200% shown 200% - +"},
        {"eventType:ZM", "zoom 50% shown 50% - +"},
        {"eventType:TZ", "zoom 200% shown 200% - +"},
        {"eventType:ZP:more", "zoom 200% shown 200% - +"},
        {"eventType:zp", nothing},
        {"eventType: ZP", nothing},
        {"eventType", nothing},
        {"RefreshPage", nothing + " | reloaded"},
        {"ShowFullScreen", nothing + " | full screen | no top bar"},
        {"FocusOnAddressBar", nothing + " | address box selected"},
        {"SavePageAs", nothing + " | save picker"},
        {"SelectAll", nothing + " | page selected"},
        {"HideTopBar", nothing + " | no top bar | top bar stays hidden"},
        {"ShowTopBar", nothing},
        {"refreshpage", nothing},
        {"RefreshPage ", nothing},
        {" ShowFullScreen", nothing},
        {"SelectAll:now", nothing},
        {"savepageas", nothing},
        {"HideTopBar:", nothing},
        {":RefreshPage", nothing},
        {"", nothing},
        {":", nothing},
        {"::::", nothing},
        {"Hello", nothing},
        {std::string("Refresh\0Page", 12), nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.message + "\"");
        Reset();
        Send(c.message);
        EXPECT_EQ(Seen(), c.seen);
    }
}

TEST_F(MainPageMessagesTest, TheTopBarComesBackAfterFullScreenOnlyWhenThePageLeftItShown) {
    ASSERT_TRUE(Window());
    // Hiding by message is remembered in isTopBarShown, and leaving full screen consults that flag
    // instead of simply showing the bar.
    Send("HideTopBar");
    Send("ShowFullScreen");
    ASSERT_TRUE(page->appView->IsFullScreenMode());
    Send("ShowFullScreen");
    ASSERT_FALSE(page->appView->IsFullScreenMode()) << "sent twice, it leaves full screen";
    EXPECT_EQ(page->TopBarGrid->Visibility(), ui::Visibility::Collapsed);
    // Now the page allows the bar again, so the same round trip through full screen ends with it
    // visible.
    Send("ShowTopBar");
    Send("ShowFullScreen");
    Send("ShowFullScreen");
    EXPECT_EQ(page->TopBarGrid->Visibility(), ui::Visibility::Visible);
}

TEST_F(MainPageMessagesTest, TheLadderStepsFromEachTextAndTheTabKeepsTheLaddersTextWhateverThePageAnswers) {
    ASSERT_TRUE(Window());
    // The page answers every zoom script with a text of its own choosing.
    WebEngine().AddScriptRule({"document.body.style.zoom", true, std::string("'); alert('owned"), {}});
    struct Case {
        const char* from;
        const char* message;
        std::string seen;  // the tab's text, then what the window shows; "" when nothing moves
    };
    // TZ goes up one step below 200% and down one step from 200% on: 100% becomes 200%, 200%
    // becomes 100% and 500% becomes 400%. The ends do not wrap around, and a text that is not a
    // step, such as "150%", moves nowhere.
    const Case cases[] = {
        {"10%", "eventType:ZP", "25% shown 25% - +"},   {"10%", "eventType:ZM", ""},
        {"10%", "eventType:TZ", "25% shown 25% - +"},   {"25%", "eventType:ZP", "50% shown 50% - +"},
        {"25%", "eventType:ZM", "10% shown 10% +"},     {"25%", "eventType:TZ", "50% shown 50% - +"},
        {"50%", "eventType:ZP", "100% shown 100% - +"}, {"50%", "eventType:ZM", "25% shown 25% - +"},
        {"50%", "eventType:TZ", "100% shown 100% - +"}, {"100%", "eventType:ZP", "200% shown 200% - +"},
        {"100%", "eventType:ZM", "50% shown 50% - +"},  {"100%", "eventType:TZ", "200% shown 200% - +"},
        {"200%", "eventType:ZP", "300% shown 300% - +"}, {"200%", "eventType:ZM", "100% shown 100% - +"},
        {"200%", "eventType:TZ", "100% shown 100% - +"}, {"300%", "eventType:ZP", "400% shown 400% - +"},
        {"300%", "eventType:ZM", "200% shown 200% - +"}, {"300%", "eventType:TZ", "200% shown 200% - +"},
        {"400%", "eventType:ZP", "500% shown 500% -"},  {"400%", "eventType:ZM", "300% shown 300% - +"},
        {"400%", "eventType:TZ", "300% shown 300% - +"}, {"500%", "eventType:ZP", ""},
        {"500%", "eventType:ZM", "400% shown 400% - +"}, {"500%", "eventType:TZ", "400% shown 400% - +"},
        {"150%", "eventType:ZP", ""},                    {"150%", "eventType:TZ", ""},
        {"", "eventType:ZM", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.message);
        StartAt(c.from);
        // A marker in place of the real text shows whether the window was refreshed: a step must
        // overwrite it, and a message that moves nothing must leave it.
        page->ZoomPercentTextBlock->Text("before");
        const std::string before = Selected()->WebViewCore()->PageZoom() + " shown " + ShownZoom();
        // Taken after StartAt(), so that only scripts caused by the message count.
        const auto scriptsBefore = WebEngine().ScriptsRun(*page->currentWebView).size();
        Send(c.message);
        const std::string seen = Selected()->WebViewCore()->PageZoom() + " shown " + ShownZoom();
        const auto scripts = WebEngine().ScriptsRun(*page->currentWebView);
        if (c.seen.empty()) {
            EXPECT_EQ(seen, before) << "nothing moves";
            EXPECT_EQ(scripts.size(), scriptsBefore) << "no script runs";
            continue;
        }
        EXPECT_EQ(seen, c.seen);
        // An ASSERT, because the next line looks at the last script and would otherwise judge one
        // from an earlier case.
        ASSERT_EQ(scripts.size(), scriptsBefore + 1);
        // The script is built from the text the tab now holds, so the tab and its page can't
        // differ on the zoom.
        EXPECT_EQ(scripts.back().arguments, std::vector<std::string>{ZoomScript(Selected()->WebViewCore()->PageZoom())});
    }

    // The next page the tab loads gets the ladder's script, never the page's answer.
    StartAt("300%");
    // Counted before the navigation, because an earlier case of the table has already run this
    // same script.
    const std::size_t applied = Scripts(ZoomScript("300%"));
    Show(page->currentWebView, OtherAddress);
    EXPECT_EQ(Scripts(ZoomScript("300%")), applied + 1);
    for (const auto& run : WebEngine().ScriptsRun(*page->currentWebView))
        for (const auto& argument : run.arguments) EXPECT_EQ(argument.find("owned"), std::string::npos) << argument;
}

TEST_F(MainPageMessagesTest, TheZoomButtonsAndTheirKeysStepTheLadder) {
    ASSERT_TRUE(Window());
    page->ZoomInButton->RaiseClick();
    Settle();
    EXPECT_EQ(ShownZoom(), "200% - +");
    // Both clicks come before any settling. From 200% they must reach 50% by way of 100%; if the
    // second also started from 200%, the result would be 100%.
    page->ZoomOutButton->RaiseClick();
    page->ZoomOutButton->RaiseClick();
    Settle();
    EXPECT_EQ(ShownZoom(), "50% - +") << "two clicks, two steps";
}

TEST_F(MainPageMessagesTest, AZoomThatThePageRefusesChangesNothing) {
    ASSERT_TRUE(Window());
    StartAt("400%");
    // With JavaScript off the zoom script can't run, and the tab must keep 400% instead of
    // recording a step the page never took.
    page->currentWebView->Settings().IsJavaScriptEnabled(false);
    page->ZoomInButton->RaiseClick();
    Settle();
    EXPECT_EQ(Selected()->WebViewCore()->PageZoom(), "400%");
    EXPECT_EQ(ShownZoom(), "400% - +");

    page->currentWebView->Settings().IsJavaScriptEnabled(true);
    // This is the script that a step down from 400% runs, so the failure hits exactly the message
    // sent next.
    WebEngine().AddScriptRule({ZoomScript("300%"), false, std::nullopt, platform::core::E_Fail});
    Send("eventType:ZM");
    EXPECT_EQ(Selected()->WebViewCore()->PageZoom(), "400%") << "a page without a body";
    EXPECT_EQ(ShownZoom(), "400% - +");
}

TEST_F(MainPageMessagesTest, AfterAPendingZoomTheWindowShowsTheTabSelectedByThen) {
    HoldScripts();
    ASSERT_TRUE(Window());
    const auto first = Selected();
    page->AddTab();
    Settle();
    Show(page->currentWebView, OtherAddress);
    const auto second = Selected();
    // 500% differs from the first tab in the text and in the buttons, as "+" is disabled at the
    // top, so a display taken from the wrong tab is noticed.
    second->WebViewCore()->PageZoom("500%");
    Select(first);
    ASSERT_EQ(ShownZoom(), "100% - +");

    // Set only now, so that the scripts of loading the two tabs are answered and the held one is
    // the zoom.
    held->holding = true;
    page->ZoomInButton->RaiseClick();
    Settle();
    ASSERT_EQ(held->Held(), 1u) << "the zoom script waits for the page";
    Select(second);
    EXPECT_EQ(ShownZoom(), "500% -");
    // The answer comes while the other tab is selected: the new zoom belongs to the tab that
    // asked, but the display is taken from the tab selected at this moment.
    held->Release("200%");
    Settle();
    EXPECT_EQ(first->WebViewCore()->PageZoom(), "200%") << "the tab that asked is zoomed";
    EXPECT_EQ(second->WebViewCore()->PageZoom(), "500%");
    EXPECT_EQ(ShownZoom(), "500% -") << "the window still shows the selected tab's zoom";
}

TEST_F(MainPageMessagesTest, WithNoTabTheZoomSaveAndSelectAllMessagesDoNothing) {
    Open();
    Settle();
    page->PivotMain->CloseAllTabs();
    // The page keeps its own pointer to the current view beside the pivot's tabs, so it is cleared
    // as well to leave the handlers with no view at all.
    page->currentWebView.reset();
    Settle();
    // The handler is called directly because Send() goes through the current web view, and there
    // is none.
    for (const char* message : {"eventType:ZP", "eventType:ZM", "eventType:TZ", "SelectAll", "SavePageAs"})
        page->MurrelHandlerUI_ReceivedData(message);
    page->ZoomInButton->RaiseClick();
    Settle();
    EXPECT_EQ(page->ZoomPercentTextBlock->Text(), "100%");
}

TEST_F(MainPageMessagesTest, APageElementInFullScreenTakesTheWindowAlongOnlyWhenItBroughtIt) {
    ASSERT_TRUE(Window());
    const auto view = page->currentWebView;
    // Bound to the first tab's view and not to the current one, so the last part of the test can
    // use it while that tab is in the background.
    const auto pageFullScreen = [&](bool value) {
        WebEngine().SetContainsFullScreenElement(*view, value);
        Settle();
    };
    pageFullScreen(true);
    EXPECT_TRUE(page->appView->IsFullScreenMode());
    EXPECT_TRUE(Views().IsFullScreen());
    pageFullScreen(false);
    EXPECT_FALSE(page->appView->IsFullScreenMode()) << "the page took the window along and brings it back";

    // Full screen by the key first: the page's element comes and goes inside it.
    view->RaiseKeyDown(ui::VirtualKey::F11);
    Settle();
    ASSERT_TRUE(page->appView->IsFullScreenMode());
    pageFullScreen(true);
    pageFullScreen(false);
    EXPECT_TRUE(page->appView->IsFullScreenMode()) << "the window left the full screen it was in before";

    // Leaving the window's full screen tells a page element still in full screen to leave it.
    pageFullScreen(true);
    const std::string exit = "if (document.webkitExitFullscreen) { document.webkitExitFullscreen(); }";
    // The script is counted around the key press, which has to run it exactly once.
    const auto exitsBefore = Scripts(exit);
    view->RaiseKeyDown(ui::VirtualKey::F11);
    Settle();
    EXPECT_FALSE(page->appView->IsFullScreenMode());
    EXPECT_EQ(Scripts(exit), exitsBefore + 1);
    // The element reports its leaving after the window has already left, and this late report must
    // not put the window back into full screen.
    pageFullScreen(false);
    EXPECT_FALSE(page->appView->IsFullScreenMode());

    // A background tab's element is followed the same way.
    page->AddTab();
    Settle();
    Show(page->currentWebView, OtherAddress);
    ASSERT_NE(page->currentWebView, view);
    pageFullScreen(true);
    EXPECT_TRUE(page->appView->IsFullScreenMode());
    pageFullScreen(false);
    EXPECT_FALSE(page->appView->IsFullScreenMode());
}

TEST_F(MainPageMessagesTest, AFullScreenTheSystemRefusesOnlyClosesTheSecondaryCommands) {
    ASSERT_TRUE(Window());
    Views().SetFullScreenAllowed(false);
    // The commands are opened first because their closing is the one effect the refused click
    // should have.
    page->SecondaryCommands->ShowAt(page->MainCommandBar);
    Settle();
    ASSERT_TRUE(page->SecondaryCommands->IsOpen());
    page->FullScreenButton->RaiseClick();
    Settle();
    EXPECT_FALSE(page->SecondaryCommands->IsOpen());
    EXPECT_FALSE(page->appView->IsFullScreenMode());
    // The bar is hidden only when full screen is really entered, so a refusal must leave it
    // visible.
    EXPECT_EQ(page->TopBarGrid->Visibility(), ui::Visibility::Visible);

    // The page's element asks in vain too; its leaving later changes nothing.
    WebEngine().SetContainsFullScreenElement(*page->currentWebView, true);
    Settle();
    Views().SetFullScreenAllowed(true);
    page->FullScreenButton->RaiseClick();
    Settle();
    ASSERT_TRUE(page->appView->IsFullScreenMode());
    WebEngine().SetContainsFullScreenElement(*page->currentWebView, false);
    Settle();
    EXPECT_TRUE(page->appView->IsFullScreenMode()) << "the window went full screen by the button, not for the page";
}
