#include "platform/system/DeviceInformation.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

#include "platform/core/Text.h"

namespace platform::system {

namespace {

std::mutex installedMutex;
std::shared_ptr<const DeviceFacts> installed;

std::string ReadTrimmed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return core::Trim(content);
}

}  // namespace

DeviceFacts ReadLinuxDeviceFacts(const std::filesystem::path& dmiFolder) {
    return DeviceFacts{
        .productName = ReadTrimmed(dmiFolder / "product_name"),
        .manufacturer = ReadTrimmed(dmiFolder / "sys_vendor"),
        .deviceFamily = DesktopDeviceFamily,
        .operatingSystem = "Linux",
    };
}

void SetDeviceFacts(DeviceFacts facts) {
    auto next = std::make_shared<const DeviceFacts>(std::move(facts));
    std::lock_guard lock(installedMutex);
    installed.swap(next);
}

std::shared_ptr<const DeviceFacts> CurrentDeviceFacts() {
    {
        std::lock_guard lock(installedMutex);
        if (installed) return installed;
    }
    // Read outside the lock; a concurrent first reader or an install may win.
    auto read = std::make_shared<const DeviceFacts>(ReadLinuxDeviceFacts());
    std::lock_guard lock(installedMutex);
    if (!installed) installed = std::move(read);
    return installed;
}

void ResetDeviceFacts() {
    std::shared_ptr<const DeviceFacts> old;
    std::lock_guard lock(installedMutex);
    installed.swap(old);
}

EasClientDeviceInformation::EasClientDeviceInformation() : facts_(CurrentDeviceFacts()) {}

AnalyticsVersionInfo AnalyticsInfo::VersionInfo() { return AnalyticsVersionInfo(CurrentDeviceFacts()); }

}  // namespace platform::system
