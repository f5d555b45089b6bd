#include "app/Settings.h"

#include "platform/system/DeviceInformation.h"

namespace brivel::settings {

std::optional<std::string> DefaultValue(std::string_view key) {
    using namespace values;
    if (key == keys::Theme) return std::string(ThemeSystem);
    if (key == keys::Transparency) return std::string(On);
    if (key == keys::WebViewTheme) return std::string(WebViewThemeDefault);
    if (key == keys::TitleBarColor) return std::string(TitleBarThemeColors);
    if (key == keys::TabBarPosition) return std::string(TabBarTop);
    if (key == keys::HomePage) return std::string(HomePageStart);
    if (key == keys::SearchEngine) return std::string(SearchBing);
    if (key == keys::Vibrate) return std::string(On);
    if (key == keys::DeviceVersion) {
        const bool phone = platform::system::AnalyticsInfo::VersionInfo().DeviceFamily() ==
                           platform::system::MobileDeviceFamily;
        return std::string(phone ? DeviceMobile : DeviceDesktop);
    }
    if (key == keys::JavaScript) return std::string(On);
    if (key == keys::WebNotificationPermission || key == keys::LocationPermission || key == keys::MediaPermission)
        return std::string(PermissionAsk);
    return std::nullopt;
}

void WriteMissingDefaults(platform::storage::ApplicationDataContainer& container) {
    for (std::string_view key : AllKeys)
        if (!container.HasKey(key)) container.Insert(key, *DefaultValue(key));
}

std::optional<platform::ui::ElementTheme> StartupTheme(const platform::storage::ApplicationDataContainer& container) {
    using platform::ui::ElementTheme;
    const std::optional<std::string> theme = container.Lookup(keys::Theme);
    if (!theme) return std::nullopt;
    if (*theme == values::ThemeSystem) return SystemBackgroundTheme();
    if (*theme == values::ThemeDark) return ElementTheme::Dark;
    if (*theme == values::ThemeLight) return ElementTheme::Light;
    return std::nullopt;
}

std::optional<platform::ui::ElementTheme> PrepareAtStart(platform::storage::ApplicationDataContainer& container) {
    const auto theme = StartupTheme(container);
    WriteMissingDefaults(container);
    return theme;
}

}  // namespace brivel::settings
