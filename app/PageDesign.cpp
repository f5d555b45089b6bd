#include "app/PageDesign.h"

#include "platform/core/ApiInformation.h"
#include "platform/ui/markup/ValueConverter.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/visualstates/ThemeResources.h"

namespace brivel::design {

namespace ui = platform::ui;
using Tessaline::Brushes::TsAcrylicBrush;

std::optional<ui::Value> PageResource(const ui::FrameworkElement& page, std::string_view key) {
    return ui::ResourceLookup::Find(page, key);
}

std::optional<ui::Value> ApplicationResource(std::string_view key) {
    const ui::ElementTheme theme = ui::ApplicationResources::ActualTheme();
    if (auto value = ui::ApplicationResources::Current().Lookup(key, theme == ui::ElementTheme::Dark ? "Dark" : "Light"))
        return value;
    return ui::ThemeResources::Lookup(key, theme);
}

AcrylicBrushes ApplicationAcrylicBrushes() {
    return {ObjectOf<TsAcrylicBrush>(ApplicationResource("AcrylicSystemBrush")),
            ObjectOf<TsAcrylicBrush>(ApplicationResource("AcrylicElementBrush")),
            ObjectOf<TsAcrylicBrush>(ApplicationResource("AcrylicAccentBrush"))};
}

void ColourTitleBarGrids(ui::Grid& left, ui::Grid& middle, const std::shared_ptr<ui::Brush>& background, bool dark) {
    for (ui::Grid* grid : {&left, &middle}) {
        if (dark) grid->RequestedTheme(ui::ElementTheme::Dark);
        grid->Background(background);
    }
}

void AccentTitleBar(const ui::FrameworkElement& page, ui::ApplicationViewTitleBar* titleBar, ui::Grid& left,
                    ui::Grid& middle) {
    const auto accent = ObjectOf<ui::Brush>(PageResource(page, "SystemControlBackgroundAccentBrush"));
    if (titleBar) titleBar->ButtonBackgroundColor(ui::Colors::Transparent);
    if (platform::core::ApiInformation::IsTypePresent(ui::StatusBarTypeName))
        if (const auto statusBar = ui::StatusBar::GetForCurrentView()) statusBar->ForegroundColor(ui::Colors::White);
    ColourTitleBarGrids(left, middle, accent, true);
}

void AcrylicTitleBar(const ui::FrameworkElement& page, ui::ApplicationViewTitleBar* titleBar, bool accent,
                     const AcrylicBrushes& brushes, ui::Grid& left, ui::Grid& middle) {
    if (titleBar) {
        titleBar->BackgroundColor(ui::Colors::Transparent);
        titleBar->ButtonBackgroundColor(ui::Colors::Transparent);
    }
    if (accent) {
        if (titleBar) {
            titleBar->ButtonForegroundColor(ui::Colors::White);
            titleBar->BackgroundColor(ui::ResourceLookup::FindAs<ui::Color>(page, "SystemAccentColor"));
        }
        ColourTitleBarGrids(left, middle, brushes.Accent, true);
    } else {
        ColourTitleBarGrids(left, middle, brushes.System, false);
    }
}

void RegisterDesignTypes() {
    using Tessaline::Brushes::CustomAcrylicBackgroundSource;
    ui::markup::ValueConverter::RegisterEnum<CustomAcrylicBackgroundSource>(
        "CustomAcrylicBackgroundSource", {{"Hostbackdrop", CustomAcrylicBackgroundSource::Hostbackdrop},
                                          {"Backdrop", CustomAcrylicBackgroundSource::Backdrop}});
    ui::markup::TypeRegistry::Register<TsAcrylicBrush>(
        "TsAcrylicBrush",
        {.Base = "XamlCompositionBrushBase",
         .Properties = {&TsAcrylicBrush::FallbackForcedProperty, &TsAcrylicBrush::BackgroundSourceProperty,
                        &TsAcrylicBrush::TintColorProperty, &TsAcrylicBrush::TintOpacityProperty}});
}

std::shared_ptr<ui::Style> MakeStyle(std::string targetType, std::initializer_list<ui::Setter> setters) {
    auto style = std::make_shared<ui::Style>(std::move(targetType));
    style->Setters.assign(setters.begin(), setters.end());
    return style;
}

}  // namespace brivel::design
