/*
 * Reads single settings out of a container and turns their text into booleans or a theme. Nothing
 * is cached here, so a changed setting counts from the next call on. The page theme may depend on
 * the system background colour, which is turned into text and matched against two fixed colours.
 */
#include "Tessaline/helpers/LocalSettings.h"

#include <cstdint>

#include "platform/system/UISettings.h"

namespace brivel::settings {

using platform::storage::ApplicationDataContainer;
using platform::ui::ElementTheme;

std::string Text(const ApplicationDataContainer& settings, std::string_view key) {
    return settings.Lookup(key).value_or(std::string());
}

// A missing key gives an empty optional, which equals no value, so it reads as off just like any
// text other than "1".
bool VibrateOn(const ApplicationDataContainer& settings) { return settings.Lookup(keys::Vibrate) == values::On; }

bool JavaScriptOn(const ApplicationDataContainer& settings) { return settings.Lookup(keys::JavaScript) == values::On; }

bool IsDesktopDevice(const ApplicationDataContainer& settings) {
    return settings.Lookup(keys::DeviceVersion) == values::DeviceDesktop;
}

bool IsMobileDevice(const ApplicationDataContainer& settings) {
    return settings.Lookup(keys::DeviceVersion) == values::DeviceMobile;
}

bool TabBarAtBottom(const ApplicationDataContainer& settings) {
    return settings.Lookup(keys::TabBarPosition) == values::TabBarBottom;
}

std::string ColorText(platform::ui::Color color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (std::uint8_t channel : {color.A, color.R, color.G, color.B}) {
        // The high four bits come first: a channel of 0x3C gives digits[3] and digits[12], so
        // "3C".
        text.push_back(digits[channel >> 4]);
        text.push_back(digits[channel & 0xF]);
    }
    return text;
}

std::optional<ElementTheme> SystemBackgroundTheme() {
    const std::string background =
        ColorText(platform::system::UISettings::GetColorValue(platform::system::UIColorType::Background));
    // Alpha is part of the compared text, so a black that is not fully opaque, such as
    // "#80000000", matches neither line.
    if (background == "#FF000000") return ElementTheme::Dark;
    if (background == "#FFFFFFFF") return ElementTheme::Light;
    return std::nullopt;
}

std::optional<ElementTheme> ChosenWebViewTheme(const ApplicationDataContainer& settings) {
    const auto setting = settings.Lookup(keys::WebViewTheme);
    if (setting == values::WebViewThemeDefault) return SystemBackgroundTheme();
    if (setting == values::WebViewThemeDark) return ElementTheme::Dark;
    if (setting == values::WebViewThemeLight) return ElementTheme::Light;
    return std::nullopt;
}

}  // namespace brivel::settings
