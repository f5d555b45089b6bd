#include "platform/system/ToastNotification.h"

#include "platform/system/BackendSlot.h"

namespace platform::system {

namespace {
constinit BackendSlot<ToastBackend> installed;
}

void InstallToastBackend(std::shared_ptr<ToastBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallToastBackend(const std::shared_ptr<ToastBackend>& expected) noexcept { installed.Uninstall(expected); }

ToastNotifier ToastNotificationManager::CreateToastNotifier() {
    return ToastNotifier(installed.Require("ToastNotificationManager"));
}

}  // namespace platform::system
