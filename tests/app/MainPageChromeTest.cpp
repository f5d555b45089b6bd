// The command bar's overflow button and its flyout of secondary commands.
#include <gtest/gtest.h>

#include "platform/ui/FocusManager.h"
#include "tests/support/ShellTest.h"

namespace {

namespace ui = platform::ui;
using platform::headless::InputPaneCall;

class MainPageChromeTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(Open());
        AdvanceTime(std::chrono::milliseconds(250));  // past the arrival's waits
        if (page->PivotMain->Items().Size() == 0) page->AddTab();
        AdvanceTime(std::chrono::milliseconds(250));
        more = std::dynamic_pointer_cast<ui::Button>(page->MainCommandBar->GetTemplateChild("MoreButton"));
        ASSERT_TRUE(more);
        page->SecondaryCommands->Opening += [this](ui::FlyoutBase&) { ++flyoutOpenings; };
    }

    std::size_t HideRequests() {
        std::size_t count = 0;
        for (const auto call : UiServices().InputPaneCalls())
            count += call == InputPaneCall::TryHide;
        return count;
    }

    // A click of the pointer on the overflow button: pressed, then released on it.
    void ClickMore() {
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
    page->SecondaryCommands->ShowAt(more);
    ASSERT_TRUE(page->CommandBarPanelOpened);
    const std::size_t hidesBefore = HideRequests();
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
    ASSERT_TRUE(page->currentWebView);
    EXPECT_EQ(ui::FocusManager::GetFocusedElement(), page->currentWebView);
}

}  // namespace
