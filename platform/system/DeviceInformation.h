#pragma once
// What the device says about itself: product name, maker and operating system for exchange
// clients, and the device family for analytics. The backend installs the facts; until it
// does, they are read from the Linux machine the program runs on.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace platform::system {

struct DeviceFacts {
    std::string productName;
    std::string manufacturer;
    std::string deviceFamily;
    std::string operatingSystem;
};

inline constexpr const char* DesktopDeviceFamily = "Windows.Desktop";
inline constexpr const char* MobileDeviceFamily = "Windows.Mobile";

// A Linux desktop: product name and vendor from the DMI folder (trimmed; a missing or
// unreadable file gives the empty text), device family Windows.Desktop.
DeviceFacts ReadLinuxDeviceFacts(const std::filesystem::path& dmiFolder = "/sys/class/dmi/id");

// Process-wide and safe from any thread. Readers that already hold facts keep them unchanged.
void SetDeviceFacts(DeviceFacts facts);
// The installed facts, or ReadLinuxDeviceFacts() when none were installed.
std::shared_ptr<const DeviceFacts> CurrentDeviceFacts();
// Forgets installed facts, so the next read goes back to the machine's own.
void ResetDeviceFacts();

// Reports the facts as they stood when the object was made.
class EasClientDeviceInformation {
public:
    EasClientDeviceInformation();

    const std::string& SystemProductName() const noexcept { return facts_->productName; }
    const std::string& SystemManufacturer() const noexcept { return facts_->manufacturer; }
    const std::string& OperatingSystem() const noexcept { return facts_->operatingSystem; }

private:
    std::shared_ptr<const DeviceFacts> facts_;
};

class AnalyticsVersionInfo {
public:
    const std::string& DeviceFamily() const noexcept { return facts_->deviceFamily; }

private:
    friend class AnalyticsInfo;
    explicit AnalyticsVersionInfo(std::shared_ptr<const DeviceFacts> facts) : facts_(std::move(facts)) {}
    std::shared_ptr<const DeviceFacts> facts_;
};

class AnalyticsInfo {
public:
    AnalyticsInfo() = delete;
    static AnalyticsVersionInfo VersionInfo();
};

}  // namespace platform::system
