/*
 * Hands out devices bound to the backend installed at the time of the call, and checks durations
 * before they reach it.
 */
#include "platform/system/VibrationDevice.h"

#include "platform/core/BackendSlot.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<VibrationBackend> installed;
}

void InstallVibrationBackend(std::shared_ptr<VibrationBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallVibrationBackend(const std::shared_ptr<VibrationBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

std::shared_ptr<VibrationDevice> VibrationDevice::GetDefault() {
    // The device keeps this backend, so a later install or uninstall does not redirect it.
    auto backend = installed.Get();
    if (!backend || !backend->HasVibrationDevice()) return nullptr;
    return std::make_shared<VibrationDevice>(std::move(backend));
}

void VibrationDevice::Vibrate(core::TimeSpan duration) const {
    // Both ends are allowed: zero and exactly 5 seconds pass.
    if (duration < core::TimeSpan::zero() || duration > MaximumDuration)
        throw core::HResultError(core::E_InvalidArg, "Vibrate: the duration must lie between 0 and 5 seconds");
    backend_->Vibrate(duration);
}

void VibrationDevice::Cancel() const { backend_->Cancel(); }

}  // namespace platform::system
