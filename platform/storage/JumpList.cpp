/*
 * Carries jump list content between the program and the one backend installed for the process.
 * Loading wraps the backend's content in a new JumpList, the program edits that object, and
 * SaveAsync hands its content back, so edits stay local until then.
 */
#include "platform/storage/JumpList.h"

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"

namespace platform::storage {

namespace {

constinit core::BackendSlot<JumpListBackend> installed;

// Reports a missing backend through the operation instead of a throw, so loading and saving have
// one failure path for callers.
template <class T>
core::IAsyncOperation<T> NoBackend() {
    return core::MakeFailedOperation<T>(
        std::make_exception_ptr(core::HResultError(core::E_IllegalMethodCall, "JumpList: no backend is installed")));
}

}  // namespace

JumpListItem JumpListItem::CreateWithArguments(std::string arguments, std::string displayName) {
    JumpListItem item;
    item.Arguments = std::move(arguments);
    item.DisplayName = std::move(displayName);
    return item;
}

JumpListItem JumpListItem::CreateSeparator() {
    JumpListItem item;
    item.Kind = JumpListItemKind::Separator;
    return item;
}

void InstallJumpListBackend(std::shared_ptr<JumpListBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallJumpListBackend(const std::shared_ptr<JumpListBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

bool JumpList::IsSupported() {
    const auto backend = installed.Get();
    return backend && backend->IsSupported();
}

core::IAsyncOperation<std::shared_ptr<JumpList>> JumpList::LoadCurrentAsync() {
    const auto backend = installed.Get();
    if (!backend) return NoBackend<std::shared_ptr<JumpList>>();
    core::AsyncSource<std::shared_ptr<JumpList>> loaded;
    backend->Load().Completed([loaded](const core::IAsyncOperation<JumpListContent>& load, core::AsyncStatus) {
        try {
            // GetResults is called inside the try so that whatever it throws becomes the failure
            // of the returned operation.
            loaded.SetResult(std::make_shared<JumpList>(load.GetResults()));
        } catch (...) {
            loaded.SetFailure(std::current_exception());
        }
    });
    return loaded.Operation();
}

core::IAsyncAction JumpList::SaveAsync() const {
    const auto backend = installed.Get();
    if (!backend) return NoBackend<void>();
    // Save takes its content by value, so later edits to this list do not reach a save already
    // started.
    return backend->Save(content_);
}

}  // namespace platform::storage
