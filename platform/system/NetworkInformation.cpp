/*
 * Forwards each profile query to the backend held in one process-wide slot.
 */
#include "platform/system/NetworkInformation.h"

#include "platform/core/BackendSlot.h"

namespace platform::system {

namespace {
// Constant initialization makes the slot usable before dynamic initializers run, in whatever order
// those come.
constinit core::BackendSlot<NetworkBackend> installed;
}

void InstallNetworkBackend(std::shared_ptr<NetworkBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallNetworkBackend(const std::shared_ptr<NetworkBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

std::shared_ptr<const ConnectionProfile> NetworkInformation::GetInternetConnectionProfile() {
    return installed.Require("NetworkInformation")->GetInternetConnectionProfile();
}

}  // namespace platform::system
