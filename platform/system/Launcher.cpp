#include "platform/system/Launcher.h"

#include "platform/app/ActivatedEventArgs.h"
#include "platform/app/Application.h"
#include "platform/app/Package.h"
#include "platform/core/BackendSlot.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<LauncherBackend> installed;

// The package's own addresses are the running application's: it is activated by them at once,
// never through the desktop, which may not know the program or would start another process of it.
core::IAsyncOperation<bool> ActivateRunning(core::Uri uri) {
    auto delivery = app::Application::Activate(std::make_shared<app::ProtocolActivatedEventArgs>(std::move(uri)));
    co_await delivery;
    co_return true;
}
}  // namespace

void InstallLauncherBackend(std::shared_ptr<LauncherBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallLauncherBackend(const std::shared_ptr<LauncherBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

core::IAsyncOperation<bool> Launcher::LaunchUriAsync(const core::Uri& uri) {
    if (uri.SchemeName() == app::PackageProtocolScheme && app::Application::Current()) return ActivateRunning(uri);
    return installed.Require("Launcher")->LaunchUri(uri);
}

core::IAsyncOperation<bool> Launcher::LaunchFileAsync(const std::filesystem::path& file) {
    return installed.Require("Launcher")->LaunchFile(file);
}

}  // namespace platform::system
