#include "app/DialogTurn.h"

#include "platform/core/Errors.h"
#include "platform/ui/items/ValueBox.h"

namespace brivel {

namespace ui = platform::ui;
namespace core = platform::core;

namespace {

// Completes once `open` has closed: at once when it already has. Its Closed is raised on its own
// view's thread; the waiter resumes on its own.
core::IAsyncAction UntilClosed(const std::shared_ptr<ui::ContentDialog>& open) {
    core::AsyncSource<void> closed;
    const auto token = open->Closed += [closed](ui::ContentDialog&, ui::ContentDialogClosedEventArgs&) {
        closed.SetResult();
    };
    // The open slot is freed before Closed is raised: a dialog that closed before the handler was
    // added is no longer the open one.
    if (ui::ContentDialog::OpenDialog() != open) closed.SetResult();
    auto operation = closed.Operation();
    operation.Completed([weak = std::weak_ptr<ui::ContentDialog>(open), token](auto&, core::AsyncStatus) {
        if (auto dialog = weak.lock()) dialog->Closed -= token;
    });
    return operation;
}

}  // namespace

core::IAsyncOperation<ui::ContentDialogResult> ShowDialogInTurn(std::shared_ptr<ui::ContentDialog> dialog) {
    for (;;) {
        if (auto open = ui::ContentDialog::OpenDialog()) co_await UntilClosed(open);
        try {
            co_return co_await dialog->ShowAsync();
        } catch (const core::HResultError& failure) {
            // Another dialog took the free moment first: wait for that one too.
            if (failure.Code() != ui::E_AsyncOperationNotStarted) throw;
        }
    }
}

core::IAsyncAction ShowNoticeInTurn(std::string title, std::string text) {
    auto dialog = ui::Make<ui::ContentDialog>();
    dialog->Title(ui::BoxValue(std::move(title)));
    dialog->Content(ui::BoxValue(std::move(text)));
    dialog->PrimaryButtonText("OK");
    auto showing = ShowDialogInTurn(std::move(dialog));
    (void)co_await showing;
}

}  // namespace brivel
