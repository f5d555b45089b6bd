#pragma once
// What the two pages of a window share when they colour their chrome at construction: the
// resources they look up, the acrylic brushes of the package markup, and the title bar in the
// accent colour or over acrylic. Each page's MakeDesign decides when (MainPage.Design.cpp,
// SettingsPage.cpp).
#include <memory>
#include <optional>
#include <string_view>

#include "Tessaline/brushes/TsAcrylicBrush.h"
#include "platform/core/Color.h"
#include "platform/ui/Brush.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/Style.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/views/ApplicationView.h"

namespace brivel::design {

// The platform's names of what the pages feature-test.
inline constexpr std::string_view ApplicationViewType = "Windows.UI.ViewManagement.ApplicationView";
inline constexpr std::string_view RevealBrushType = "Windows.UI.Xaml.Media.RevealBrush";
inline constexpr std::string_view AcrylicBrushType = "Windows.UI.Xaml.Media.AcrylicBrush";

// A resource as the page finds it (its own resources, its ancestors', the application's, the
// platform theme's), or as the application does (its own, then the platform theme's).
std::optional<platform::ui::Value> PageResource(const platform::ui::FrameworkElement& page, std::string_view key);
std::optional<platform::ui::Value> ApplicationResource(std::string_view key);

// A resource taken as the type named: a value of another type is none, so a property set from
// it is cleared.
template <class T>
std::shared_ptr<T> ObjectOf(const std::optional<platform::ui::Value>& value) {
    if (!value) return nullptr;
    return platform::ui::markup::TypeRegistry::FromResource(*value).As<T>();
}

// The application's acrylic brushes ("AcrylicSystemBrush", "AcrylicElementBrush",
// "AcrylicAccentBrush"); each null when the resource is missing or no acrylic brush.
struct AcrylicBrushes {
    std::shared_ptr<Tessaline::Brushes::TsAcrylicBrush> System;
    std::shared_ptr<Tessaline::Brushes::TsAcrylicBrush> Element;
    std::shared_ptr<Tessaline::Brushes::TsAcrylicBrush> Accent;
};
AcrylicBrushes ApplicationAcrylicBrushes();

// Both title-bar grids on `background`, first the left one; `dark` also makes them dark.
void ColourTitleBarGrids(platform::ui::Grid& left, platform::ui::Grid& middle,
                         const std::shared_ptr<platform::ui::Brush>& background, bool dark);

// The title bar in the accent colour (the pages' BasicAccentBrush): the caption buttons on
// transparent, the phone's status bar text white, both grids dark on the page's accent brush.
void AccentTitleBar(const platform::ui::FrameworkElement& page, platform::ui::ApplicationViewTitleBar* titleBar,
                    platform::ui::Grid& left, platform::ui::Grid& middle);

// The title bar over acrylic ("WD" with contract 4): transparent caption, then with `accent` the
// system accent colour and white caption buttons over dark grids on the accent brush, else the
// grids on the system brush.
void AcrylicTitleBar(const platform::ui::FrameworkElement& page, platform::ui::ApplicationViewTitleBar* titleBar,
                     bool accent, const AcrylicBrushes& brushes, platform::ui::Grid& left,
                     platform::ui::Grid& middle);

// Lets markup make the acrylic brush ("TsAcrylicBrush" and its background sources).
void RegisterDesignTypes();

// A new style for `targetType` with these setters, in order.
std::shared_ptr<platform::ui::Style> MakeStyle(std::string targetType,
                                               std::initializer_list<platform::ui::Setter> setters);

}  // namespace brivel::design
