/*
 * Asks the backend in the process-wide slot anew at each status query; no status is cached here,
 * so the answer is the backend's current one.
 */
#include "platform/system/PowerManager.h"

#include "platform/core/BackendSlot.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<PowerBackend> installed;
}

void InstallPowerBackend(std::shared_ptr<PowerBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallPowerBackend(const std::shared_ptr<PowerBackend>& expected) noexcept { installed.Uninstall(expected); }

system::EnergySaverStatus PowerManager::EnergySaverStatus() {
    return installed.Require("PowerManager")->GetEnergySaverStatus();
}

}  // namespace platform::system
