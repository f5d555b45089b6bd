#pragma once
// The local settings: the thirteen keys, the values the program writes, and the readers every
// layer uses (the start-up policy, the defaults and the start theme: app/Settings.h). Every value
// is a string and every reader compares it exactly, at the moment it needs it; a value outside a
// key's set matches no branch.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/ui/FrameworkElement.h"

namespace brivel::settings {

namespace keys {
inline constexpr std::string_view Theme = "theme";
inline constexpr std::string_view Transparency = "transparency";
inline constexpr std::string_view WebViewTheme = "WebViewTheme";
inline constexpr std::string_view TitleBarColor = "titleBarColor";
inline constexpr std::string_view TabBarPosition = "TabBarPosition";
inline constexpr std::string_view HomePage = "homePage";
inline constexpr std::string_view SearchEngine = "SearchEngine";
inline constexpr std::string_view Vibrate = "vibrate";
inline constexpr std::string_view DeviceVersion = "DeviceVersion";
inline constexpr std::string_view JavaScript = "javaScript";
inline constexpr std::string_view WebNotificationPermission = "WebNotificationPermission";
inline constexpr std::string_view LocationPermission = "LocationPermission";
inline constexpr std::string_view MediaPermission = "MediaPermission";
}  // namespace keys

namespace values {
// "theme": follow the system's background colour, or a fixed theme.
inline constexpr std::string_view ThemeSystem = "WD";
inline constexpr std::string_view ThemeDark = "Dark";
inline constexpr std::string_view ThemeLight = "Light";
// "WebViewTheme": the page theme asked of pages that support one.
inline constexpr std::string_view WebViewThemeDefault = "Default";
inline constexpr std::string_view WebViewThemeLight = "Light";
inline constexpr std::string_view WebViewThemeDark = "Dark";
// "transparency", "vibrate", "javaScript".
inline constexpr std::string_view On = "1";
inline constexpr std::string_view Off = "0";
// "titleBarColor": the theme's colours or the system accent colour.
inline constexpr std::string_view TitleBarThemeColors = "0";
inline constexpr std::string_view TitleBarAccentColor = "1";
// "TabBarPosition".
inline constexpr std::string_view TabBarTop = "0";
inline constexpr std::string_view TabBarBottom = "1";
// "homePage": the built-in start page and the empty page; any address is allowed.
inline constexpr std::string_view HomePageStart = "about:home";
inline constexpr std::string_view HomePageBlank = "about:blank";
// "SearchEngine" (where each one searches: webview/SearchEngines.h).
inline constexpr std::string_view SearchBing = "Bing";
inline constexpr std::string_view SearchGoogle = "Google";
inline constexpr std::string_view SearchYahoo = "Yahoo";
// "DeviceVersion": which user agent the tabs use.
inline constexpr std::string_view DeviceDesktop = "Desktop";
inline constexpr std::string_view DeviceMobile = "Mobile";
// The three permission keys.
inline constexpr std::string_view PermissionAsk = "1";
inline constexpr std::string_view PermissionAllow = "2";
inline constexpr std::string_view PermissionDeny = "3";
}  // namespace values

// Every key, in the order start-up writes the missing ones.
inline constexpr std::array<std::string_view, 13> AllKeys{
    keys::Theme,       keys::Transparency, keys::WebViewTheme,  keys::TitleBarColor, keys::TabBarPosition,
    keys::HomePage,    keys::SearchEngine, keys::Vibrate,       keys::DeviceVersion, keys::JavaScript,
    keys::WebNotificationPermission,       keys::LocationPermission,                 keys::MediaPermission,
};

// The value of `key`, the empty text when there is none.
std::string Text(const platform::storage::ApplicationDataContainer& settings, std::string_view key);

// "vibrate" is "1".
bool VibrateOn(const platform::storage::ApplicationDataContainer& settings);
// "javaScript" is "1".
bool JavaScriptOn(const platform::storage::ApplicationDataContainer& settings);
// "DeviceVersion" is "Desktop" (the tabs take the desktop agent at each arrival) or "Mobile" (the
// agent follows each page's site). A missing or other value is neither.
bool IsDesktopDevice(const platform::storage::ApplicationDataContainer& settings);
bool IsMobileDevice(const platform::storage::ApplicationDataContainer& settings);
// "TabBarPosition" is "1".
bool TabBarAtBottom(const platform::storage::ApplicationDataContainer& settings);

// "#AARRGGBB" with upper-case hexadecimal digits: the form the settings compare colours in.
std::string ColorText(platform::ui::Color color);

// Dark when the system background colour is pure black, Light when it is pure white, none for any
// other colour. Reads UISettings, which throws when the platform has installed none.
std::optional<platform::ui::ElementTheme> SystemBackgroundTheme();

// The page theme "WebViewTheme" asks of pages that support one: "Default" follows the system
// background (SystemBackgroundTheme), "Dark" and "Light" are themselves; none for a missing key or
// any other value.
std::optional<platform::ui::ElementTheme> ChosenWebViewTheme(
    const platform::storage::ApplicationDataContainer& settings);

}  // namespace brivel::settings
