/*
 * Checks that dialogs given to ShowDialogInTurn wait while another content dialog is open, then
 * show one after the other in the order they were asked for. The fixture builds the dialogs and
 * reads which one is open. The tests press buttons through the headless dialog host and run the
 * event loop between steps, so that each status is read at a settled point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DialogTurn.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using platform::core::AsyncStatus;

namespace {

class DialogTurnTest : public brivel::testing::HeadlessTest {
protected:
    static std::shared_ptr<ContentDialog> Dialog(const std::string& title) {
        auto dialog = Make<ContentDialog>();
        dialog->Title(title);
        dialog->PrimaryButtonText("Yes");
        dialog->SecondaryButtonText("No");
        return dialog;
    }
    // Gives an empty string when no dialog is open, so comparing with "" checks that nothing is
    // left to show.
    std::string OpenTitle() {
        const auto open = Dialogs().OpenContentDialog();
        return open ? open->TitleText() : "";
    }
};

}  // namespace

TEST_F(DialogTurnTest, WithNoDialogOpenItShowsAtOnceAndAnswersWithTheButton) {
    auto shown = brivel::ShowDialogInTurn(Dialog("Permissions"));
    RunUntilIdle();
    EXPECT_EQ(OpenTitle(), "Permissions");
    Dialogs().PressSecondary();
    EXPECT_EQ(Finish(shown), ContentDialogResult::Secondary);
}

TEST_F(DialogTurnTest, DialogsWaitForTheOpenOneAndThenShowOneAfterTheOther) {
    // A dialog that is not the shell's own is open; however it closes, ours follow in their order.
    for (const bool closedByCode : {false, true}) {
        SCOPED_TRACE(closedByCode ? "hidden by code" : "closed by the user");
        auto other = Dialog("Alert");
        auto otherShown = other->ShowAsync();
        auto first = brivel::ShowDialogInTurn(Dialog("Printing error"));
        auto second = brivel::ShowDialogInTurn(Dialog("What to do with \"a.zip\"?"));
        RunUntilIdle();
        EXPECT_EQ(first.Status(), AsyncStatus::Started);
        EXPECT_EQ(second.Status(), AsyncStatus::Started);
        EXPECT_EQ(OpenTitle(), "Alert");

        if (closedByCode)
            other->Hide();
        else
            Dialogs().PressPrimary();
        RunUntilIdle();
        EXPECT_EQ(otherShown.Status(), AsyncStatus::Completed);
        EXPECT_EQ(OpenTitle(), "Printing error");
        EXPECT_EQ(second.Status(), AsyncStatus::Started);

        Dialogs().PressPrimary();
        // Finish must leave the second dialog already open, since the next line reads its title
        // without running the loop again.
        EXPECT_EQ(Finish(first), ContentDialogResult::Primary);
        EXPECT_EQ(OpenTitle(), "What to do with \"a.zip\"?");
        Dialogs().PressClose();
        EXPECT_EQ(Finish(second), ContentDialogResult::None);
        EXPECT_EQ(OpenTitle(), "");
    }
}

TEST_F(DialogTurnTest, AFailureOtherThanABusyScreenIsTheCallersToSee) {
    // With no dialog host installed the show fails for a reason that waiting cannot cure, so the
    // operation has to end in Error with its code kept, not stay in the queue.
    UninstallDialogs();
    auto shown = brivel::ShowDialogInTurn(Dialog("Permissions"));
    RunUntilIdle();
    EXPECT_EQ(shown.Status(), AsyncStatus::Error);
    EXPECT_EQ(shown.ErrorCode(), platform::core::E_IllegalMethodCall);
}
