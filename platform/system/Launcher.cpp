#include "platform/system/Launcher.h"

#include "platform/core/BackendSlot.h"
#include "platform/core/PackageIdentity.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<LauncherBackend> installed;

// The package's own addresses are the running application's: it is activated by them at once,
// never through the desktop, which may not know the program or would start another process of it.
constinit core::BackendSlot<OwnSchemeActivation> ownScheme;
}  // namespace

void InstallLauncherBackend(std::shared_ptr<LauncherBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallLauncherBackend(const std::shared_ptr<LauncherBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

void InstallOwnSchemeActivation(std::shared_ptr<OwnSchemeActivation> activation) noexcept {
    ownScheme.Install(std::move(activation));
}

void UninstallOwnSchemeActivation(const std::shared_ptr<OwnSchemeActivation>& expected) noexcept {
    ownScheme.Uninstall(expected);
}

core::IAsyncOperation<bool> Launcher::LaunchUriAsync(const core::Uri& uri) {
    if (uri.SchemeName() == app::PackageProtocolScheme)
        if (const auto own = ownScheme.Get())
            if (auto activated = own->TryActivate(uri, nullptr)) return std::move(*activated);
    return installed.Require("Launcher")->LaunchUri(uri);
}

core::IAsyncOperation<bool> Launcher::LaunchUriAsync(const core::Uri& uri, const LauncherOptions& options,
                                                     const core::ValueSet& inputData) {
    const std::string& family = options.TargetApplicationPackageFamilyName;
    if (!family.empty() && family != app::PackageFamilyName) return core::MakeCompletedOperation(false);
    if (family.empty() && uri.SchemeName() != app::PackageProtocolScheme) return LaunchUriAsync(uri);
    (void)installed.Require("Launcher");
    if (const auto own = ownScheme.Get())
        if (auto activated = own->TryActivate(uri, std::make_shared<const core::ValueSet>(inputData)))
            return std::move(*activated);
    return core::MakeCompletedOperation(false);
}

core::IAsyncOperation<bool> Launcher::LaunchFileAsync(const std::filesystem::path& file) {
    return installed.Require("Launcher")->LaunchFile(file);
}

}  // namespace platform::system
