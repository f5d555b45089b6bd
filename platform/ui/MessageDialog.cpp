/*
 * Shows a message dialog through whichever backend is installed and hands the caller a second
 * operation, not the backend's own. ShowAsync checks the commands, copies the dialog's state into
 * a request and passes it to the backend. The backend's completion then cancels, fails or
 * completes the caller's operation. Cancelling the caller's operation is passed on to the
 * backend's.
 */
#include "platform/ui/MessageDialog.h"

#include <algorithm>

#include "platform/core/BackendSlot.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/EventLog.h"

namespace platform::ui {

namespace {
constinit core::BackendSlot<MessageDialogBackend> installed;
}

void InstallMessageDialogBackend(std::shared_ptr<MessageDialogBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallMessageDialogBackend(const std::shared_ptr<MessageDialogBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

core::IAsyncOperation<std::shared_ptr<UICommand>> MessageDialog::ShowAsync() const {
    auto backend = installed.Require("MessageDialog");
    // Checked before Show, so a null command throws with nothing on screen. An empty list passes
    // and gets the close button below.
    if (std::ranges::any_of(commands_, [](const auto& command) { return !command; }))
        throw core::HResultError(core::E_InvalidArg, "MessageDialog: a command is null");

    // Copies the list but shares the UICommand objects in it.
    MessageDialogRequest request{title_, content_, commands_, defaultCommandIndex_, cancelCommandIndex_};
    if (request.Commands.empty()) {
        // The platform's own button both confirms and cancels.
        request.Commands.push_back(std::make_shared<UICommand>(CloseLabel));
        request.DefaultCommandIndex = 0;
        // Replaces the dialog's own index: with no commands, NoCommand becomes 0, so cancelling
        // selects the close command instead of giving null.
        request.CancelCommandIndex = 0;
    }
    auto shown = backend->Show(std::move(request));
    if (core::EventLog::Enabled())
        core::EventLog::Write("dialog-shown", {{"kind", "message"}, {"title", title_}, {"content", content_}});

    // The answer passes through here so that the chosen command's handler runs first, on the
    // thread that showed the dialog.
    using Answer = std::shared_ptr<UICommand>;
    core::AsyncSource<Answer> answer;
    answer.OnCancel([shown] {
        try {
            shown.Cancel();
        } catch (...) {
            // Already finished and closed.
        }
    });
    // Held weakly so that a pending dialog does not keep the dispatcher alive.
    std::weak_ptr<core::CoreDispatcher> caller = core::CoreDispatcher::Current();
    shown.Completed([answer, caller](const core::IAsyncOperation<Answer>& operation, core::AsyncStatus status) {
        if (status == core::AsyncStatus::Canceled) {
            try {
                answer.Operation().Cancel();
            } catch (...) {
                // The program has closed its operation already.
            }
            return;
        }
        if (status != core::AsyncStatus::Completed) {
            std::exception_ptr failure;
            try {
                // Called only to rethrow the operation's error, so that it can be captured for the
                // caller.
                operation.GetResults();
            } catch (...) {
                failure = std::current_exception();
            }
            answer.SetFailure(failure);
            return;
        }
        Answer chosen = operation.GetResults();
        // Captures by value because it may run from the dispatcher's queue after this callback has
        // returned. A null answer skips the handler but still completes the operation.
        auto finish = [answer, chosen] {
            if (chosen && chosen->Invoked()) {
                try {
                    chosen->Invoked()(chosen);
                } catch (...) {
                    core::ReportUnhandledFailure("UICommand.Invoked", std::current_exception());
                }
            }
            answer.SetResult(chosen);
        };
        // Posts only from another thread. If the dispatcher is gone or Post returns false, finish
        // runs right here, so the caller still gets an answer.
        if (const auto dispatcher = caller.lock();
            dispatcher && !dispatcher->HasThreadAccess() && dispatcher->Post([finish] { finish(); }))
            return;
        finish();
    });
    return answer.Operation();
}

}  // namespace platform::ui
