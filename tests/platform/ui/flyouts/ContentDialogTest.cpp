/*
 * Tests how content dialogs and message dialogs open, close and deliver their answers. ShowAsync
 * returns an operation, the headless backend or a key press then acts as the user, and the
 * operation completes, fails or is canceled. Closing a content dialog by a button goes through the
 * click handler and then Closing, and either of them can keep it open. Only one content dialog can
 * be open at a time, and showing one needs an installed backend and a dialog owned by a shared
 * pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/HeadlessDialogs.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using platform::core::AsyncStatus;
using platform::core::HResultError;
using platform::core::IAsyncOperation;
using platform::headless::HeadlessDialogs;

namespace {

using ContentDialogTest = brivel::testing::HeadlessTest;

// Gives all three buttons a text, because a button with an empty text cannot be pressed.
std::shared_ptr<ContentDialog> ThreeButtons() {
    auto dialog = Make<ContentDialog>();
    dialog->Title(std::string("Permissions"));
    dialog->Content(std::string("\"example.org\" wants to access your location."));
    dialog->PrimaryButtonText("Yes");
    dialog->SecondaryButtonText("No");
    dialog->CloseButtonText("Later");
    return dialog;
}

}  // namespace

TEST_F(ContentDialogTest, TheButtonPressedIsTheResult) {
    // The press is stored as a pointer to a member function of the headless backend, which lets
    // one loop body cover the three buttons.
    struct Case {
        const char* name;
        bool (HeadlessDialogs::*press)();
        ContentDialogResult result;
        std::vector<std::string> events;
    };
    // The close button yields None, the same result as Hide.
    for (const Case& c : {Case{"primary",
                               &HeadlessDialogs::PressPrimary,
                               ContentDialogResult::Primary,
                               {"Opened", "PrimaryButtonClick", "Closing", "Closed"}},
                          Case{"secondary",
                               &HeadlessDialogs::PressSecondary,
                               ContentDialogResult::Secondary,
                               {"Opened", "SecondaryButtonClick", "Closing", "Closed"}},
                          Case{"close",
                               &HeadlessDialogs::PressClose,
                               ContentDialogResult::None,
                               {"Opened", "CloseButtonClick", "Closing", "Closed"}}}) {
        SCOPED_TRACE(c.name);
        auto dialog = ThreeButtons();
        std::vector<std::string> events;
        dialog->Opened += [&](ContentDialog&) { events.push_back("Opened"); };
        dialog->PrimaryButtonClick += [&](ContentDialog&, auto&) { events.push_back("PrimaryButtonClick"); };
        dialog->SecondaryButtonClick += [&](ContentDialog&, auto&) { events.push_back("SecondaryButtonClick"); };
        dialog->CloseButtonClick += [&](ContentDialog&, auto&) { events.push_back("CloseButtonClick"); };
        // The result is already known when Closing is raised, so a handler can base its decision
        // to cancel on it.
        dialog->Closing += [&](ContentDialog&, ContentDialogClosingEventArgs& e) {
            EXPECT_EQ(e.Result, c.result);
            events.push_back("Closing");
        };
        dialog->Closed += [&](ContentDialog&, ContentDialogClosedEventArgs& e) {
            EXPECT_EQ(e.Result, c.result);
            events.push_back("Closed");
        };
        auto shown = dialog->ShowAsync();
        EXPECT_EQ(Dialogs().OpenContentDialog(), dialog);
        EXPECT_TRUE(((Dialogs()).*c.press)());
        // The press carries the closing through to the end, so the operation has finished without
        // the dispatcher being run. The assertion stops the test before results are read from an
        // operation that has not.
        ASSERT_EQ(shown.Status(), AsyncStatus::Completed);
        EXPECT_EQ(shown.GetResults(), c.result);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(dialog->IsOpen());
    }
    // The backend keeps a record of each shown dialog after it closed, so the loop leaves three.
    const auto shown = Dialogs().ShownContentDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Title, "Permissions");
    EXPECT_EQ(shown[0].Content, "\"example.org\" wants to access your location.");
    EXPECT_EQ(shown[0].PrimaryButtonText, "Yes");
    EXPECT_EQ(shown[0].SecondaryButtonText, "No");
    EXPECT_FALSE(shown[0].IsOpen);
}

TEST_F(ContentDialogTest, OnlyOneContentDialogIsOpenAtATime) {
    auto first = ThreeButtons();
    auto second = ThreeButtons();
    auto firstShown = first->ShowAsync();
    // The refusal arrives as a failed operation and not as an exception from ShowAsync; the
    // exception comes from GetResults.
    auto refused = second->ShowAsync();
    ASSERT_EQ(refused.Status(), AsyncStatus::Error);
    EXPECT_EQ(static_cast<std::uint32_t>(refused.ErrorCode()), 0x80000019u);
    try {
        refused.GetResults();
        ADD_FAILURE() << "the second dialog opened";
    } catch (const HResultError& e) {
        EXPECT_NE(std::string(e.what()).find("only one content dialog"), std::string::npos) << e.what();
    }
    EXPECT_EQ(first->ShowAsync().Status(), AsyncStatus::Error) << "nor can the open one open again";
    EXPECT_FALSE(second->IsOpen());
    // Neither refused call reached the backend, so only the first dialog is on record.
    EXPECT_EQ(Dialogs().ShownContentDialogs().size(), 1u);

    // Once it closed, the next one may open, even from the first one's Closed handler.
    IAsyncOperation<ContentDialogResult> fromClosed;
    // The first dialog must have given up its place as the open one before Closed is raised, or
    // this call would be refused.
    first->Closed += [&](ContentDialog&, ContentDialogClosedEventArgs&) { fromClosed = second->ShowAsync(); };
    first->Hide();
    EXPECT_EQ(firstShown.GetResults(), ContentDialogResult::None);
    EXPECT_EQ(fromClosed.Status(), AsyncStatus::Started);
    EXPECT_EQ(ContentDialog::OpenDialog(), second);
    Dialogs().PressSecondary();
    EXPECT_EQ(fromClosed.GetResults(), ContentDialogResult::Secondary);
}

TEST_F(ContentDialogTest, HandlersAndDisabledButtonsKeepTheDialogOpen) {
    auto dialog = ThreeButtons();
    // The handlers read both flags by reference, so each step below can switch a veto on or off
    // without attaching new handlers.
    bool cancelClick = true;
    bool cancelClosing = false;
    dialog->PrimaryButtonClick += [&](ContentDialog&, ContentDialogButtonClickEventArgs& e) { e.Cancel = cancelClick; };
    dialog->Closing += [&](ContentDialog&, ContentDialogClosingEventArgs& e) { e.Cancel = cancelClosing; };
    auto shown = dialog->ShowAsync();

    // True means that the button could be pressed, not that the dialog closed.
    EXPECT_TRUE(Dialogs().PressPrimary());
    EXPECT_TRUE(dialog->IsOpen()) << "the click handler canceled";
    cancelClick = false;
    // With the click let through, the press gets as far as Closing, which is now the one to
    // refuse.
    cancelClosing = true;
    Dialogs().PressPrimary();
    EXPECT_TRUE(dialog->IsOpen()) << "the closing handler canceled";
    dialog->Hide();
    EXPECT_TRUE(dialog->IsOpen()) << "Hide goes through Closing too";
    cancelClosing = false;

    dialog->IsPrimaryButtonEnabled(false);
    EXPECT_FALSE(Dialogs().PressPrimary());
    dialog->SecondaryButtonText("");
    EXPECT_FALSE(Dialogs().PressSecondary()) << "a button without text is not shown";
    // None of the failed attempts has finished the operation, so the caller is still waiting for
    // its answer.
    EXPECT_EQ(shown.Status(), AsyncStatus::Started);

    dialog->IsPrimaryButtonEnabled(true);
    dialog->DefaultButton(ContentDialogButton::Primary);
    // Enter takes the same path as a press of the button, so it closes the dialog only because
    // both vetoes are off and the button is enabled again.
    EXPECT_TRUE(dialog->RaiseKeyDown(VirtualKey::Enter)) << "Enter presses the default button";
    EXPECT_EQ(shown.GetResults(), ContentDialogResult::Primary);

    // Pressing without an open dialog throws, whereas a button that is disabled or absent merely
    // gives false.
    EXPECT_THROW(Dialogs().PressClose(), std::logic_error) << "nothing is open";
}

TEST_F(ContentDialogTest, EscapeAndCancelingTheWaitCloseTheDialog) {
    auto plain = Make<ContentDialog>();
    plain->PrimaryButtonText("OK");
    auto shown = plain->ShowAsync();
    EXPECT_TRUE(plain->RaiseKeyDown(VirtualKey::Escape)) << "Escape works without a close button";
    EXPECT_EQ(shown.GetResults(), ContentDialogResult::None);

    // A closed dialog can be shown again, and each showing has an operation of its own.
    auto waited = plain->ShowAsync();
    int closed = 0;
    // Attached only after the first closing, so the count covers the canceled showing alone.
    plain->Closed += [&](ContentDialog&, ContentDialogClosedEventArgs&) { ++closed; };
    // Canceling the operation also closes the dialog: Closed is raised once and the backend has no
    // open dialog left.
    waited.Cancel();
    EXPECT_EQ(waited.Status(), AsyncStatus::Canceled);
    EXPECT_FALSE(plain->IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Dialogs().OpenContentDialog(), nullptr);
}

TEST_F(ContentDialogTest, ShowingNeedsABackendAndASharedDialog) {
    // The fixture provides a backend, so it has to be removed to reach the case without one.
    UninstallDialogs();
    auto dialog = ThreeButtons();
    // Here ShowAsync itself throws, unlike the refusal of a second dialog, which is reported
    // through the operation.
    EXPECT_THROW(dialog->ShowAsync(), HResultError);
    EXPECT_FALSE(dialog->IsOpen());
    // A backend is put back so that the next failure can only come from the dialog itself.
    const auto dialogs = HeadlessDialogs::Install();
    // This dialog lives on the stack with no shared pointer owning it, so it is refused.
    ContentDialog unshared;
    EXPECT_THROW(unshared.ShowAsync(), HResultError);
    EXPECT_EQ(ContentDialog::OpenDialog(), nullptr);
}

TEST_F(ContentDialogTest, RemovingTheBackendDismissesTheOpenDialog) {
    auto dialog = ThreeButtons();
    auto shown = dialog->ShowAsync();
    // Taking the backend away must finish the waiting operation with None, or its caller would
    // wait for an answer that nobody can give.
    UninstallDialogs();
    EXPECT_EQ(shown.GetResults(), ContentDialogResult::None);
    EXPECT_EQ(ContentDialog::OpenDialog(), nullptr);
}

// MessageDialog commands

TEST_F(ContentDialogTest, TheChosenCommandsHandlerRunsBeforeTheAnswerArrives) {
    std::vector<std::string> calls;
    MessageDialog dialog("Delete?", "Bookmarks");
    auto yes = std::make_shared<UICommand>(
        "Yes", [&](const std::shared_ptr<UICommand>& command) { calls.push_back("handler:" + command->Label()); });
    auto no = std::make_shared<UICommand>("No");
    // The order here decides the index used below: 0 is yes and 1 is no.
    dialog.Commands() = {yes, no};
    auto shown = dialog.ShowAsync();
    // Both handlers write to the same list, which makes the order of command and answer visible.
    shown.Completed(
        [&](const auto& operation, AsyncStatus) { calls.push_back("answer:" + operation.GetResults()->Label()); });
    System().ChooseDialogCommand(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"handler:Yes", "answer:Yes"}));

    calls.clear();
    // The completion handler above belongs to the first operation only, so this second showing
    // leaves the list empty.
    auto second = dialog.ShowAsync();
    System().ChooseDialogCommand(1);
    EXPECT_EQ(second.GetResults(), no);
    EXPECT_TRUE(calls.empty()) << "a command without a handler runs nothing";
}

TEST_F(ContentDialogTest, AFailingCommandHandlerIsReportedAndTheAnswerStillArrives) {
    // Announces to the fixture that one failure will be reported, since the exception does not
    // come out of the choice below.
    ExpectUnhandledFailures(1);
    MessageDialog dialog("Text");
    auto broken = std::make_shared<UICommand>("Go", [](const auto&) { throw std::runtime_error("handler fails"); });
    dialog.Commands().push_back(broken);
    auto shown = dialog.ShowAsync();
    System().ChooseDialogCommand(0);
    EXPECT_EQ(shown.GetResults(), broken);
}

TEST_F(ContentDialogTest, CancelingAMessageDialogsWaitClosesIt) {
    // Unlike a content dialog, a message dialog may live on the stack.
    MessageDialog dialog("Text");
    auto shown = dialog.ShowAsync();
    EXPECT_EQ(System().OpenDialogCount(), 1u);
    shown.Cancel();
    EXPECT_EQ(shown.Status(), AsyncStatus::Canceled);
    EXPECT_EQ(System().OpenDialogCount(), 0u);
}
