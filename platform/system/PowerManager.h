#pragma once
// The system's energy saver: whether it is on, and a notice when that changes.
#include <memory>

#include "platform/core/Event.h"

namespace platform::system {

// Disabled: the device has no energy saver (a desktop on mains power).
enum class EnergySaverStatus { Disabled, Off, On };

class PowerBackend {
public:
    virtual ~PowerBackend() = default;
    virtual system::EnergySaverStatus GetEnergySaverStatus() = 0;
};

void InstallPowerBackend(std::shared_ptr<PowerBackend> backend) noexcept;
void UninstallPowerBackend(const std::shared_ptr<PowerBackend>& expected) noexcept;

class PowerManager {
public:
    PowerManager() = delete;

    // Throws HResultError(E_IllegalMethodCall) when no backend is installed.
    static system::EnergySaverStatus EnergySaverStatus();

    // Raised by the backend, on a thread other than a UI thread; handlers read the status anew.
    static constinit inline core::Event<> EnergySaverStatusChanged;
};

}  // namespace platform::system
