/*
 * Finds the calling thread's view by asking the installed registry.
 */
#include "platform/core/CurrentView.h"

#include "platform/core/BackendSlot.h"

namespace platform::core {

namespace {
constinit BackendSlot<ViewRegistry> installed;
}  // namespace

std::shared_ptr<ViewKey> CurrentViewKey() {
    // The local copy keeps the registry alive through the call, which runs outside the slot's
    // lock.
    const auto registry = installed.Get();
    return registry ? registry->CurrentView() : nullptr;
}

void InstallViewRegistry(std::shared_ptr<ViewRegistry> registry) noexcept { installed.Install(std::move(registry)); }

void UninstallViewRegistry(const std::shared_ptr<ViewRegistry>& expected) noexcept { installed.Uninstall(expected); }

}  // namespace platform::core
