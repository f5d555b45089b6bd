#pragma once
// The local settings: the thirteen keys, the values the program writes, and what start-up does
// with them. Every value is a string and every reader compares it exactly, at the moment it
// needs it; a value outside a key's set matches no branch.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/ui/FrameworkElement.h"
#include "webview/SearchEngines.h"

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
inline constexpr std::string_view SearchBing = webview::Bing.Name;
inline constexpr std::string_view SearchGoogle = webview::Google.Name;
inline constexpr std::string_view SearchYahoo = webview::Yahoo.Name;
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

// The default of `key`; "DeviceVersion" follows the device family, read now. None for a key
// that is not one of the thirteen.
std::optional<std::string> DefaultValue(std::string_view key);

// Stores the default of every key that `container` lacks, in AllKeys order. A key that exists
// keeps its value, whatever it is. Write failures of the container propagate.
void WriteMissingDefaults(platform::storage::ApplicationDataContainer& container);

// "#AARRGGBB" with upper-case hexadecimal digits.
std::string ColorText(platform::ui::Color color);

// The application theme that the stored "theme" asks for at start: "WD" follows the system
// background colour when it is pure black or pure white; "Dark" and "Light" are themselves.
// None (the platform's default) for a missing key, any other value or any other colour. "WD"
// reads UISettings, which throws when the platform has installed none.
std::optional<platform::ui::ElementTheme> StartupTheme(const platform::storage::ApplicationDataContainer& container);

// What the application object does with its settings when it is made: decides the theme from
// the settings as they were, then writes the missing defaults. So a first start runs in the
// platform's default theme even though "theme" is then stored as "WD".
std::optional<platform::ui::ElementTheme> PrepareAtStart(platform::storage::ApplicationDataContainer& container);

}  // namespace brivel::settings
