#pragma once
// Hands an address or a file to whatever the system opens it with.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/core/ValueSet.h"

namespace platform::system {

class LauncherBackend {
public:
    virtual ~LauncherBackend() = default;
    // true when an application was started for the address or the file.
    virtual core::IAsyncOperation<bool> LaunchUri(const core::Uri& uri) = 0;
    virtual core::IAsyncOperation<bool> LaunchFile(const std::filesystem::path& file) = 0;
};

// Process-wide; a null backend uninstalls.
void InstallLauncherBackend(std::shared_ptr<LauncherBackend> backend) noexcept;
void UninstallLauncherBackend(const std::shared_ptr<LauncherBackend>& expected) noexcept;

// Where the addresses of the package's own scheme go while the program runs: to the running
// application, never to the desktop. The application model (platform/app, a layer above this one)
// installs it with its backend.
class OwnSchemeActivation {
public:
    virtual ~OwnSchemeActivation() = default;
    // The running application activated by `uri` with the values `data` (none: no value set),
    // answering true once its hook has run; none when no application runs.
    virtual std::optional<core::IAsyncOperation<bool>> TryActivate(const core::Uri& uri,
                                                                   std::shared_ptr<const core::ValueSet> data) = 0;
};

void InstallOwnSchemeActivation(std::shared_ptr<OwnSchemeActivation> activation) noexcept;
void UninstallOwnSchemeActivation(const std::shared_ptr<OwnSchemeActivation>& expected) noexcept;

struct LauncherOptions {
    // Only the package of this family may receive the launch; empty: whatever opens the address.
    std::string TargetApplicationPackageFamilyName;
};

class Launcher {
public:
    Launcher() = delete;

    // Both throw HResultError(E_IllegalMethodCall) when no backend is installed. An address of
    // the package's own scheme activates the running application (a protocol activation) and
    // answers true once its hook has run; without a running application it goes to the backend.
    static core::IAsyncOperation<bool> LaunchUriAsync(const core::Uri& uri);
    // A launch with values for the application that receives it. Values reach only this package
    // (the desktop's openers take addresses alone): an address of the own scheme, or one targeted
    // at the own family, goes to the running application, and answers false without one rather
    // than starting another program. A launch targeted at any other family answers false: no
    // other package is installed here.
    static core::IAsyncOperation<bool> LaunchUriAsync(const core::Uri& uri, const LauncherOptions& options,
                                                      const core::ValueSet& inputData);
    static core::IAsyncOperation<bool> LaunchFileAsync(const std::filesystem::path& file);
};

}  // namespace platform::system
