#pragma once
// Resources as {StaticResource} and {ThemeResource} find them: the element's own resources,
// then its ancestors', then the application's, then the platform's theme dictionary for the
// theme in force at the element (its ActualTheme, else the application's theme).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/Style.h"

namespace platform::ui {

class ApplicationResources {
public:
    ApplicationResources() = delete;
    // The application's own resources (what its markup declares). Set up on the first view's
    // thread before other views start; read from any UI thread afterwards.
    static ResourceDictionary& Current();
    // Empties the application's resources (a new program run in tests).
    static void Reset();

    // The theme Default resolves to. Default (the initial value) follows the system: dark when
    // the system's background colour is dark.
    static ElementTheme RequestedTheme();
    static void RequestedTheme(ElementTheme theme);
    // RequestedTheme with Default resolved: Light or Dark.
    static ElementTheme ActualTheme();
};

class ThemeResources {
public:
    ThemeResources() = delete;
    // The platform's value of `key` in `theme` (Default: the application's theme): colours
    // ("SystemAccentColor", "SystemAccentColorLight1" ... "SystemAccentColorDark3",
    // "SystemBaseHighColor" ...) as Color, brushes ("ApplicationPageBackgroundThemeBrush",
    // "SystemControlBackgroundChromeMediumLowBrush" ...) as std::shared_ptr<Brush>. The accent
    // colours follow the system's (UISettings) at each lookup. Empty for an unknown key.
    static std::optional<Value> Lookup(std::string_view key, ElementTheme theme);
    static std::vector<std::string> Keys();
};

class ResourceLookup {
public:
    ResourceLookup() = delete;
    static std::optional<Value> Find(const FrameworkElement& from, std::string_view key);
    // The value when it is of type T.
    template <class T>
    static std::optional<T> FindAs(const FrameworkElement& from, std::string_view key) {
        const auto value = Find(from, key);
        if (!value) return std::nullopt;
        if (const T* typed = std::any_cast<T>(&*value)) return *typed;
        return std::nullopt;
    }
    // Light or Dark: the element's ActualTheme, else the application's.
    static ElementTheme EffectiveTheme(const FrameworkElement& from);
};

}  // namespace platform::ui
