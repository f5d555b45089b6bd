#include "platform/ui/MessageDialog.h"

#include <algorithm>

#include "platform/system/BackendSlot.h"

namespace platform::ui {

namespace {
constinit system::BackendSlot<MessageDialogBackend> installed;
}

void InstallMessageDialogBackend(std::shared_ptr<MessageDialogBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallMessageDialogBackend(const std::shared_ptr<MessageDialogBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

core::IAsyncOperation<std::shared_ptr<UICommand>> MessageDialog::ShowAsync() const {
    auto backend = installed.Require("MessageDialog");
    if (std::ranges::any_of(commands_, [](const auto& command) { return !command; }))
        throw core::HResultError(core::E_InvalidArg, "MessageDialog: a command is null");

    MessageDialogRequest request{title_, content_, commands_, defaultCommandIndex_, cancelCommandIndex_};
    if (request.Commands.empty()) {
        // The platform's own button both confirms and cancels.
        request.Commands.push_back(std::make_shared<UICommand>(CloseLabel));
        request.DefaultCommandIndex = 0;
        request.CancelCommandIndex = 0;
    }
    return backend->Show(std::move(request));
}

}  // namespace platform::ui
