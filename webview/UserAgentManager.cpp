/*
 * Builds the desktop, Windows Phone and iOS agent texts once and sets one of them for the whole
 * process through UserAgent. No mode is stored here: the device mode is read from the settings at
 * each call, and the mobile mode is worked out by comparing the agent in force with the built
 * texts. The mobile setter and getter give way to the desktop setting, while the desktop setter
 * does not look at it.
 */
#include "webview/UserAgentManager.h"

#include <optional>
#include <string_view>

#include "Tessaline/helpers/DeviceDetails.h"
#include "Tessaline/helpers/LocalSettings.h"
#include "platform/core/Text.h"
#include "platform/storage/ApplicationData.h"
#include "webview/UserAgent.h"

namespace webview {

namespace {

// Sites that lay out badly for a Windows Phone agent but well for an iOS one.
constexpr std::string_view BadDisplayingSiteDomains[] = {"google.com", "youtube.com"};

constexpr std::string_view DesktopTemplate =
    "Mozilla/5.0 (Windows NT 10.0; {0};) AppleWebKit/605.1.15 (KHTML, like Gecko) Chrome/87.0.4280.88 "
    "Safari/605.1.15 Edge/18.19042";
// The order of the Format arguments matters: {0} takes the manufacturer and {1} the phone name.
constexpr std::string_view WindowsPhoneTemplate =
    "Mozilla/5.0 (Windows Phone 10.0; Android 8.0.0; {0}; {1}) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Chrome/87.0.4280.141 Mobile Safari/605.1.15 Edge/18.19042";
constexpr std::string_view IOSAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 10_3_4 like Mac OS X) AppleWebKit/601.1.56 (KHTML, like Gecko) "
    "Version/10.0 EdgiOS/45.2.16 Mobile/14G61 Safari/601.1.56";

struct Agents {
    std::vector<std::string> badDisplayingSites;
    std::string desktop;
    std::string mobile;
    std::string iOS;
};

// A function-local static: built once, race-free, at the first use; members in this order.
const Agents& TheAgents() {
    // If a device detail throws, the static stays unbuilt and the next use tries again.
    static const Agents agents = [] {
        using Tessaline::Classes::DeviceDetails;
        Agents built;
        built.badDisplayingSites.assign(std::begin(BadDisplayingSiteDomains), std::end(BadDisplayingSiteDomains));
        built.desktop = platform::core::Format(DesktopTemplate, {DeviceDetails::ProcessorArchitecture()});
        built.mobile =
            platform::core::Format(WindowsPhoneTemplate, {DeviceDetails::Manufacturer(), DeviceDetails::PhoneName()});
        built.iOS = IOSAgent;
        return built;
    }();
    return agents;
}

// Read anew every time: the settings page changes it while the program runs.
bool IsDesktopSetting() {
    return brivel::settings::IsDesktopDevice(platform::storage::ApplicationData::Current().LocalSettings());
}

}  // namespace

const std::vector<std::string>& UserAgentManager::BadDisplayingSites() { return TheAgents().badDisplayingSites; }
const std::string& UserAgentManager::DesktopUserAgent() { return TheAgents().desktop; }
const std::string& UserAgentManager::MobileUserAgent() { return TheAgents().mobile; }
const std::string& UserAgentManager::iOSUserAgent() { return TheAgents().iOS; }

void UserAgentManager::ChangeUserAgent(DeviceMode mode) {
    // Mobile agents are chosen per navigation.
    if (mode == DeviceMode::Desktop) UserAgent::SetUserAgent(DesktopUserAgent());
}

UserAgentManager::DeviceMode UserAgentManager::GetDeviceMode() {
    return IsDesktopSetting() ? DeviceMode::Desktop : DeviceMode::Mobile;
}

void UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode mode) {
    if (IsDesktopSetting()) return;
    UserAgent::SetUserAgent(mode == MobileOSMode::iOS ? iOSUserAgent() : MobileUserAgent());
}

UserAgentManager::MobileOSMode UserAgentManager::GetMobileOSMode() {
    if (IsDesktopSetting()) return MobileOSMode::None;
    // The whole text must match exactly, so an agent extended by AppendUserAgent, or one that
    // could not be read, counts as None. At a navigation start None differs from both wanted
    // modes, so WebViewCore then sets the fitting agent anew; a matching agent is left alone.
    const std::string agent = UserAgent::GetUserAgent();
    if (agent == MobileUserAgent()) return MobileOSMode::WindowsPhone;
    if (agent == iOSUserAgent()) return MobileOSMode::iOS;
    return MobileOSMode::None;
}

}  // namespace webview
