#include "platform/system/Launcher.h"

#include "platform/system/BackendSlot.h"

namespace platform::system {

namespace {
constinit BackendSlot<LauncherBackend> installed;
}

void InstallLauncherBackend(std::shared_ptr<LauncherBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallLauncherBackend(const std::shared_ptr<LauncherBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

core::IAsyncOperation<bool> Launcher::LaunchUriAsync(const core::Uri& uri) {
    return installed.Require("Launcher")->LaunchUri(uri);
}

core::IAsyncOperation<bool> Launcher::LaunchFileAsync(const std::filesystem::path& file) {
    return installed.Require("Launcher")->LaunchFile(file);
}

}  // namespace platform::system
