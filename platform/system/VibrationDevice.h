#pragma once
// The device's vibration motor, where it has one (phones; never a desktop).
#include <chrono>
#include <memory>

#include "platform/core/Clock.h"

namespace platform::system {

class VibrationBackend {
public:
    virtual ~VibrationBackend() = default;
    virtual bool HasVibrationDevice() = 0;
    virtual void Vibrate(core::TimeSpan duration) = 0;
    virtual void Cancel() = 0;
};

void InstallVibrationBackend(std::shared_ptr<VibrationBackend> backend) noexcept;
void UninstallVibrationBackend(const std::shared_ptr<VibrationBackend>& expected) noexcept;

class VibrationDevice {
public:
    static constexpr core::TimeSpan MaximumDuration = std::chrono::seconds(5);

    // Null on a device without a motor, and when no backend is installed.
    static std::shared_ptr<VibrationDevice> GetDefault();

    // Throws HResultError(E_InvalidArg) for a negative duration or one above MaximumDuration.
    void Vibrate(core::TimeSpan duration) const;
    void Cancel() const;

    explicit VibrationDevice(std::shared_ptr<VibrationBackend> backend) : backend_(std::move(backend)) {}

private:
    std::shared_ptr<VibrationBackend> backend_;
};

}  // namespace platform::system
