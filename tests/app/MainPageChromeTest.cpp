// The window's chrome and input: the top bar's layout, keys, mouse buttons, back requests, the
// command bar's overflow button and its flyout of secondary commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/FocusManager.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/SystemNavigationManager.h"
#include "platform/ui/views/Window.h"
#include "tests/support/ShellTest.h"
#include "webview/WebViewCore.h"

namespace {

namespace ui = platform::ui;
using platform::core::Uri;
using platform::headless::InputPaneCall;
using ui::VirtualKey;
using ui::VirtualKeyModifiers;

constexpr const char* FirstAddress = "https://example.com/";
constexpr const char* SecondAddress = "https://example.org/";

// Each test gets a new fixture object, so the page is opened afresh and the counter starts at
// zero. Tests act through the helpers below, as input would, and then read the page's own members.
// A helper lets pending work finish before it returns, so the checks after it see the final state.
class MainPageChromeTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The desktop's keyboard accelerators.
        AddFeatureType("Windows.UI.Xaml.Input.KeyboardAccelerator");
        // The feature type has to be there before this call, so that the page can find it while it
        // is being opened. A failed assertion in SetUp also keeps the test body from running, so
        // no test meets a missing page.
        ASSERT_TRUE(Open());
        AdvanceTime(std::chrono::milliseconds(250));  // past the arrival's waits
        // Tests count tabs from a known start: there is at least one, and the back request test
        // asserts exactly one.
        if (page->PivotMain->Items().Size() == 0) page->AddTab();
        AdvanceTime(std::chrono::milliseconds(250));
        // The cast gives null when the template has no such part or the part is not a button; the
        // assertion then stops the test before `more` is used.
        more = std::dynamic_pointer_cast<ui::Button>(page->MainCommandBar->GetTemplateChild("MoreButton"));
        ASSERT_TRUE(more);
        // Counts openings however they come about, by a click or by a direct ShowAt, so a flyout
        // shown twice can be told from one that merely stayed open.
        page->SecondaryCommands->Opening += [this](ui::FlyoutBase&) { ++flyoutOpenings; };
        WebEngine().AddPage(FirstAddress, {200, "First", "<p>first</p>", false});
        WebEngine().AddPage(SecondAddress, {200, "Second", "<p>second</p>", false});
    }

    // Runs what is ready, moves the clock so that waits of up to 250 ms come due, then runs
    // whatever those waits have queued. RunUntilIdle alone leaves the clock where it is.
    void Settle() {
        RunUntilIdle();
        AdvanceTime(std::chrono::milliseconds(250));
        RunUntilIdle();
    }
    void Show(const char* address) {
        // Navigates the web view that is current at the time of the call, so there must be one.
        // Two calls in a row leave one step of history to go back over.
        page->currentWebView->Navigate(Uri(address));
        Settle();
    }
    // A key as a person presses it: the window knows the modifiers held, and the press goes to
    // `target`, the element with the focus.
    void Press(const std::shared_ptr<ui::UIElement>& target, VirtualKey key,
               VirtualKeyModifiers modifiers = VirtualKeyModifiers::None) {
        // The window's key event carries no modifiers, so they are set as key states before the
        // key goes down. Only Control and Menu are set this way; another modifier would reach the
        // target's event but not the window's state.
        const auto window = ui::Window::Current()->CoreWindow();
        const auto hold = [&](VirtualKey modifier, bool down) {
            window->NotifyKeyState(modifier, down ? ui::CoreVirtualKeyStates::Down : ui::CoreVirtualKeyStates::None);
        };
        const bool control = ui::HasModifier(modifiers, VirtualKeyModifiers::Control);
        const bool alt = ui::HasModifier(modifiers, VirtualKeyModifiers::Menu);
        if (control) hold(VirtualKey::Control, true);
        if (alt) hold(VirtualKey::Menu, true);
        // The window is asked first, and the target gets the key only if the window did not take
        // it. Sending it to both regardless would let one press act twice.
        if (!window->RaiseKeyDown(key)) target->RaiseKeyDown(key, modifiers);
        // The modifiers are let go on every press, so that the next one does not start with
        // Control or Alt still held.
        if (control) hold(VirtualKey::Control, false);
        if (alt) hold(VirtualKey::Menu, false);
        Settle();
    }
    // A back request as the system raises it; whether the window took it.
    bool Back() {
        const bool handled = ui::SystemNavigationManager::GetForCurrentView()->RaiseBackRequested();
        Settle();
        return handled;
    }
    // A press of the mouse's back (X1) or forward (X2) button; whether the window took it.
    bool Mouse(bool back, bool forward = false) {
        // With both arguments false, this is a press with neither extra button down, which the
        // window is expected to leave alone.
        ui::PointerPoint point;
        point.Properties.IsXButton1Pressed = back;
        point.Properties.IsXButton2Pressed = forward;
        const bool handled = ui::Window::Current()->CoreWindow()->RaisePointerPressed(point);
        Settle();
        return handled;
    }
    // Gives an empty string while the web view has no source. The web view itself must exist, so
    // this cannot be called after currentWebView is reset.
    std::string Address() const {
        const auto source = page->currentWebView->Source();
        return source ? source->AbsoluteUri() : std::string();
    }
    std::size_t Tabs() const { return page->PivotMain->Items().Size(); }
    std::shared_ptr<ui::UIElement> AddressBox() const { return page->AddressAutoSuggestBox->TextBox; }

    // Counts over the whole record of calls, including those made during SetUp. A test therefore
    // takes the count beforehand and compares the difference.
    std::size_t HideRequests() {
        std::size_t count = 0;
        for (const auto call : UiServices().InputPaneCalls())
            count += call == InputPaneCall::TryHide;
        return count;
    }

    // A click of the pointer on the overflow button: pressed, then released on it.
    void ClickMore() {
        // Press and release are separate calls because one test has to dismiss the flyout between
        // them.
        more->PressFromUser();
        more->ReleaseFromUser(true);
        RunUntilIdle();
    }

    std::shared_ptr<ui::Button> more;
    int flyoutOpenings = 0;
};

TEST_F(MainPageChromeTest, TheOverflowButtonOpensTheSecondaryCommandsAtItselfAndClosesThemAgain) {
    const std::size_t hidesBefore = HideRequests();
    ClickMore();
    EXPECT_TRUE(page->MainCommandBar->IsOpen());
    ASSERT_TRUE(page->SecondaryCommands->IsOpen());
    EXPECT_EQ(page->SecondaryCommands->Target(), more);
    EXPECT_TRUE(page->CommandBarPanelOpened);
    EXPECT_EQ(HideRequests(), hidesBefore + 1) << "the soft keyboard was not asked to go";

    // The next click closes the bar, and the bar takes the flyout with it.
    ClickMore();
    EXPECT_FALSE(page->MainCommandBar->IsOpen());
    EXPECT_FALSE(page->SecondaryCommands->IsOpen());
    EXPECT_FALSE(page->CommandBarPanelOpened);
    // Two clicks but one opening: the click that closed the bar did not show the flyout again.
    EXPECT_EQ(flyoutOpenings, 1);
}

TEST_F(MainPageChromeTest, TheBarOpenedFromElsewhereShowsNoFlyout) {
    page->AddressAutoSuggestBox->TextSelectAll();  // the focus is in the address box
    page->MainCommandBar->IsOpen(true);
    RunUntilIdle();
    EXPECT_FALSE(page->SecondaryCommands->IsOpen());
    EXPECT_FALSE(page->CommandBarPanelOpened);
}

TEST_F(MainPageChromeTest, OpeningTheBarWhileTheFlyoutIsOpenDoesNothing) {
    // Shown directly, without the bar. The flag is set all the same, so it follows the flyout and
    // not the bar.
    page->SecondaryCommands->ShowAt(more);
    ASSERT_TRUE(page->CommandBarPanelOpened);
    // Taken after ShowAt, so a hide request made by that first showing is not counted against the
    // bar.
    const std::size_t hidesBefore = HideRequests();
    // With the focus on the overflow button, the bar's opening looks like one that came from it.
    // With the focus elsewhere no flyout is shown anyway, and the test would prove nothing about
    // one already open.
    ASSERT_TRUE(ui::FocusManager::TryFocus(more, ui::FocusState::Pointer));
    page->MainCommandBar->IsOpen(true);
    RunUntilIdle();
    EXPECT_EQ(flyoutOpenings, 1) << "the open flyout was shown again";
    EXPECT_EQ(HideRequests(), hidesBefore);
    EXPECT_TRUE(page->SecondaryCommands->IsOpen());
}

TEST_F(MainPageChromeTest, ThePressOnTheOverflowButtonThatDismissesTheFlyoutLeavesTheBarToItsClick) {
    ClickMore();
    ASSERT_TRUE(page->SecondaryCommands->IsOpen());
    // The press outside the flyout dismisses it while the button is held down.
    more->PressFromUser();
    page->SecondaryCommands->Hide();
    RunUntilIdle();
    EXPECT_FALSE(page->CommandBarPanelOpened);
    EXPECT_TRUE(page->MainCommandBar->IsOpen()) << "the bar closed under the held button";
    // Its release clicks the button, which closes the bar; the flyout stays closed.
    more->ReleaseFromUser(true);
    RunUntilIdle();
    EXPECT_FALSE(page->MainCommandBar->IsOpen());
    EXPECT_FALSE(page->SecondaryCommands->IsOpen());

    // Dismissed anywhere else, the flyout takes the bar with it.
    ClickMore();
    ASSERT_TRUE(page->SecondaryCommands->IsOpen());
    // No button is held this time, which is the only difference from the dismissal above, and so
    // the bar closes at once.
    page->SecondaryCommands->Hide();
    RunUntilIdle();
    EXPECT_FALSE(page->MainCommandBar->IsOpen());
}

TEST_F(MainPageChromeTest, ClosingTheBarInFullScreenGivesThePageTheFocus) {
    ClickMore();
    ASSERT_TRUE(page->SecondaryCommands->IsOpen());
    ASSERT_TRUE(page->appView->TryEnterFullScreenMode());
    RunUntilIdle();
    page->MainCommandBar->IsOpen(false);
    RunUntilIdle();
    EXPECT_FALSE(page->SecondaryCommands->IsOpen());
    // Without this check, a missing web view would equal a missing focused element and the
    // comparison below would pass.
    ASSERT_TRUE(page->currentWebView);
    EXPECT_EQ(ui::FocusManager::GetFocusedElement(), page->currentWebView);
}

TEST_F(MainPageChromeTest, TheTopBarFollowsTheTabBarPositionAndFullScreen) {
    struct Case {
        const char* position;
        bool fullScreen;
        bool show;
        ui::Visibility topBar;
        ui::Thickness strip;
        ui::Thickness bookmarks;
    };
    const auto shown = ui::Visibility::Visible;
    const auto hidden = ui::Visibility::Collapsed;
    // Margins run left, top, right, bottom. With the bar shown, "0" puts the strip's 34 at the top
    // and the other values put it at the bottom; the bookmarks get 34 + 46 = 80 on the same side.
    // With the bar hidden the strip gets nothing, and the bookmarks keep 46 at the top whatever
    // the position. Full screen hides the bar even when it is asked to show.
    const Case cases[] = {
        {"0", false, true, shown, {0, 34, 0, 0}, {0, 80, 0, 0}},
        {"1", false, true, shown, {0, 0, 0, 34}, {0, 0, 0, 80}},
        {"bottom", false, true, shown, {0, 0, 0, 34}, {0, 0, 0, 80}},
        {"", false, true, shown, {0, 0, 0, 34}, {0, 0, 0, 80}},
        {"0", false, false, hidden, {0, 0, 0, 0}, {0, 46, 0, 0}},
        {"1", false, false, hidden, {0, 0, 0, 0}, {0, 46, 0, 0}},
        {"0", true, true, hidden, {0, 0, 0, 0}, {0, 46, 0, 0}},
        {"1", true, true, hidden, {0, 0, 0, 0}, {0, 46, 0, 0}},
        {"1", true, false, hidden, {0, 0, 0, 0}, {0, 46, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + (c.fullScreen ? " full screen" : "") + (c.show ? " show" : " hide"));
        // Rows run on the same page, so each one first undoes the full screen of the row before.
        if (page->appView->IsFullScreenMode()) page->appView->ExitFullScreenMode();
        if (c.fullScreen) {
            ASSERT_TRUE(page->appView->TryEnterFullScreenMode());
        }
        // Entering or leaving full screen changes the top bar by itself. That has to be over
        // before ToggleTopBar is called, or it could overwrite the layout under test.
        Settle();
        Settings().Insert("TabBarPosition", c.position);
        const bool remembered = page->isTopBarShown;
        page->ToggleTopBar(c.show);
        EXPECT_EQ(page->TopBarGrid->Visibility(), c.topBar);
        EXPECT_EQ(page->PivotMain->Margin(), c.strip);
        EXPECT_EQ(page->Bookmarks->Margin(), c.bookmarks);
        EXPECT_EQ(page->isTopBarShown, remembered) << "the toggle never writes what the window remembers";
    }
}

TEST_F(MainPageChromeTest, FullScreenHidesTheTopBarAndLeavingItRestoresWhatTheWindowRemembers) {
    Settings().Insert("TabBarPosition", "0");
    ASSERT_TRUE(page->appView->TryEnterFullScreenMode());
    Settle();
    EXPECT_EQ(page->TopBarGrid->Visibility(), ui::Visibility::Collapsed);
    // The extra parentheses keep the preprocessor from splitting the braces at their commas into
    // more macro arguments.
    EXPECT_EQ(page->ContentGrid->Margin(), (ui::Thickness{0, -48, 0, 0})) << "the tab headers out of sight";
    EXPECT_TRUE(page->isTopBarShown);
    page->appView->ExitFullScreenMode();
    Settle();
    EXPECT_EQ(page->TopBarGrid->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(page->PivotMain->Margin(), (ui::Thickness{0, 34, 0, 0}));

    // Set directly because ToggleTopBar does not write it. Leaving full screen must now keep the
    // bar hidden, where the same steps brought it back above.
    page->isTopBarShown = false;
    ASSERT_TRUE(page->appView->TryEnterFullScreenMode());
    Settle();
    page->appView->ExitFullScreenMode();
    Settle();
    EXPECT_EQ(page->TopBarGrid->Visibility(), ui::Visibility::Collapsed);
}

TEST_F(MainPageChromeTest, ABackRequestLeavesFullScreenGoesBackInThePageClosesATabOrGoesToTheSystem) {
    // The order checked here is full screen first, then the page's history, then closing a tab if
    // there is more than one. When none applies, the request is left unhandled.
    ASSERT_EQ(Tabs(), 1u);
    EXPECT_FALSE(Back()) << "one tab without history: the system's turn";

    // Two visits leave one step back. The first request is spent on leaving full screen and the
    // second takes that step.
    Show(FirstAddress);
    Show(SecondAddress);
    ASSERT_TRUE(page->appView->TryEnterFullScreenMode());
    Settle();
    EXPECT_TRUE(Back());
    EXPECT_FALSE(page->appView->IsFullScreenMode());
    EXPECT_EQ(Address(), SecondAddress) << "in full screen a back request only leaves it";

    EXPECT_TRUE(Back());
    EXPECT_EQ(Address(), FirstAddress);

    // A new activation shows the window again: the frame keeps no earlier display of it, so a back
    // request still goes back in the page, and the frame brings no old parameter back.
    Show(SecondAddress);
    Open(std::string("again"));
    Settle();
    EXPECT_FALSE(frame->CanGoBack());
    EXPECT_TRUE(Back());
    EXPECT_EQ(Address(), FirstAddress);

    // Without history, a back request closes the selected tab while there are others.
    page->AddTab();
    Settle();
    ASSERT_EQ(Tabs(), 2u);
    EXPECT_TRUE(Back());
    EXPECT_EQ(Tabs(), 1u);
}

TEST_F(MainPageChromeTest, TheMouseBackAndForwardButtonsMoveInThePageHistory) {
    EXPECT_TRUE(Mouse(true)) << "taken even when the page cannot go back";
    EXPECT_TRUE(Mouse(false, true));
    EXPECT_FALSE(Mouse(false)) << "other buttons are the page's";

    Show(FirstAddress);
    Show(SecondAddress);
    EXPECT_TRUE(Mouse(true));
    EXPECT_EQ(Address(), FirstAddress);
    EXPECT_TRUE(Mouse(false, true));
    EXPECT_EQ(Address(), SecondAddress);

    // No web view yet: nothing to move in.
    page->PivotMain->CloseAllTabs();
    page->currentWebView.reset();
    Settle();
    EXPECT_TRUE(Mouse(true));
    EXPECT_TRUE(Mouse(false, true));
    EXPECT_FALSE(Back());
}

TEST_F(MainPageChromeTest, EachKeyActsOnceWhereverTheFocusIs) {
    Show(FirstAddress);
    // Kept because currentWebView changes as tabs open and close, while the reloads below are
    // counted for this view.
    const auto view = page->currentWebView;
    int saves = 0;
    page->SaveAsButton->Click += [&](ui::ButtonBase&, ui::RoutedEventArgs&) { ++saves; };
    // The Save check depends on this: the shortcut has to work while its button's flyout is
    // closed.
    ASSERT_FALSE(page->SecondaryCommands->IsOpen());

    for (const auto& focus : std::vector<std::shared_ptr<ui::UIElement>>{view, AddressBox()}) {
        SCOPED_TRACE(focus == view ? "the page" : "the address box");
        ASSERT_TRUE(focus);
        ASSERT_TRUE(ui::FocusManager::TryFocus(focus, ui::FocusState::Keyboard));
        // A press handled twice would enter full screen and leave it again, so checking after each
        // press catches it.
        Press(focus, VirtualKey::F11);
        EXPECT_TRUE(page->appView->IsFullScreenMode());
        Press(focus, VirtualKey::F11);
        EXPECT_FALSE(page->appView->IsFullScreenMode()) << "F11 in full screen left and came back";

        const std::size_t loads = WebEngine().Requests(*view).size();
        Press(focus, VirtualKey::F5);
        EXPECT_EQ(WebEngine().Requests(*view).size(), loads + 1);

        // The shown text and the web view's zoom are set separately, so both are put at 100%
        // before a step is measured.
        page->ShowZoom("100%");
        page->PivotMain->SelectedWebViewItem()->WebViewCore()->PageZoom("100%");
        Press(focus, VirtualKey::Add, VirtualKeyModifiers::Control);
        EXPECT_EQ(page->ZoomPercentTextBlock->Text(), "200%") << "the number pad's plus, one step";
        Press(focus, VirtualKey::Subtract, VirtualKeyModifiers::Control);
        EXPECT_EQ(page->ZoomPercentTextBlock->Text(), "100%");
        Press(focus, VirtualKey::OemPlus, VirtualKeyModifiers::Control);
        // Neither this key without Control nor the main row's plus with it may zoom, so the two
        // are pressed together and checked once.
        Press(focus, VirtualKey::Add);
        EXPECT_EQ(page->ZoomPercentTextBlock->Text(), "100%") << "the main row's plus or no Control";

        const int savesBefore = saves;
        Press(focus, VirtualKey::S, VirtualKeyModifiers::Control);
        EXPECT_EQ(saves, savesBefore + 1) << "Save lies in the closed flyout of secondary commands";
        Settle();
        EXPECT_TRUE(Pickers().IsSavePickerOpen());
        // The picker must be closed before the next round opens its own. The guard is there
        // because a failed EXPECT does not stop the test.
        if (Pickers().IsSavePickerOpen()) Pickers().CancelSavePicker();
        Settle();

        const std::size_t tabs = Tabs();
        Press(focus, VirtualKey::T, VirtualKeyModifiers::Control);
        EXPECT_EQ(Tabs(), tabs + 1);
        // Goes to the new tab's web view, since `focus` may belong to the tab left behind.
        Press(page->currentWebView, VirtualKey::W, VirtualKeyModifiers::Control);
        EXPECT_EQ(Tabs(), tabs);
        // Selects the first tab again, so that `view` is the one on show when the next round
        // presses F5.
        page->PivotMain->SelectedItem(page->PivotMain->Items().GetAt(0));
        Settle();
    }

    Show(SecondAddress);
    // Going back by a direct call leaves a forward entry for Alt+Right without relying on a key.
    page->currentWebView->GoBack();
    Settle();
    ASSERT_EQ(Address(), FirstAddress);
    Press(AddressBox(), VirtualKey::Right, VirtualKeyModifiers::Menu);
    EXPECT_EQ(Address(), SecondAddress) << "Alt+Right goes forward";

    // From inside the open flyout the window's keys work, each once.
    ClickMore();
    ASSERT_TRUE(page->SecondaryCommands->IsOpen());
    const std::size_t tabs = Tabs();
    Press(page->ZoomInButton, VirtualKey::T, VirtualKeyModifiers::Control);
    EXPECT_EQ(Tabs(), tabs + 1);
}

TEST_F(MainPageChromeTest, TheSettingsButtonOpensOneSettingsPageAndWaitsForTheWindowToReturn) {
    // Without the settings page the button does nothing.
    ui::Frame::RegisterPageType("SettingsPage", nullptr);
    page->SettingsButton->RaiseClick();
    Settle();
    EXPECT_EQ(frame->CurrentSourcePageType(), "MainPage");
    EXPECT_TRUE(page->SettingsButton->IsEnabled());

    int made = 0;
    ui::Frame::RegisterPageType("SettingsPage", [&made] {
        ++made;
        return ui::Make<ui::Page>();
    });
    page->SettingsButton->RaiseClick();
    // No Settle comes between the clicks, so the second arrives before the work queued by the
    // first has run.
    page->SettingsButton->RaiseClick();
    Settle();
    EXPECT_EQ(frame->CurrentSourcePageType(), "SettingsPage");
    EXPECT_EQ(made, 1) << "two quick clicks stacked two settings pages";
    EXPECT_FALSE(page->SettingsButton->IsEnabled());
    frame->GoBack();
    Settle();
    EXPECT_EQ(frame->CurrentSourcePageType(), "MainPage");
    EXPECT_TRUE(page->SettingsButton->IsEnabled());
    // The registration is shared beyond this test, and the factory refers to the local `made`, so
    // it must be gone before the test returns.
    ui::Frame::RegisterPageType("SettingsPage", nullptr);
}

}  // namespace
