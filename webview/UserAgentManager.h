#pragma once
// The agents the browser sends and when it sends which. With the "DeviceVersion" setting at
// "Desktop" the shell sets the desktop agent at each main page arrival; otherwise each
// navigation start picks the Windows Phone or the iOS agent by the site's domain.
#include <string>
#include <vector>

namespace webview {

class UserAgentManager {
public:
    UserAgentManager() = delete;

    enum class DeviceMode { Desktop = 0, Mobile = 1 };
    enum class MobileOSMode { WindowsPhone = 0, iOS = 1, None = 2 };

    // Bare two-label domains, lower case, that get the iOS agent in mobile mode.
    static const std::vector<std::string>& BadDisplayingSites();
    // Built once per process from the device details at the first use of the class.
    static const std::string& DesktopUserAgent();
    static const std::string& MobileUserAgent();
    static const std::string& iOSUserAgent();

    // Desktop sets the desktop agent, whatever the setting says; Mobile does nothing.
    static void ChangeUserAgent(DeviceMode mode);
    static DeviceMode GetDeviceMode();
    // Outside desktop mode: the iOS agent for iOS, the Windows Phone agent for anything else.
    static void ChangeMobileOSUserAgent(MobileOSMode mode);
    // None in desktop mode and for an agent that is neither of the two mobile ones.
    static MobileOSMode GetMobileOSMode();
};

}  // namespace webview
