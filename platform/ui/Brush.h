#pragma once
// Brushes paint backgrounds and text: a solid colour, or a composition brush (acrylic).
#include <memory>

#include "platform/core/Color.h"
#include "platform/ui/DependencyObject.h"

namespace platform::ui {

class Brush : public DependencyObject {
public:
    std::string_view TypeName() const override { return "Brush"; }
    // The colour a presenter that cannot render the brush shows instead.
    virtual Color RepresentativeColor() const = 0;

    // Loaded elements that paint with this brush. The first use and the end of the last one
    // let composition brushes build and release what they render with.
    void AddUse();
    void RemoveUse();
    int UseCount() const noexcept { return uses_; }

protected:
    Brush() = default;
    virtual void OnFirstUse() {}
    virtual void OnLastUseEnded() {}

private:
    int uses_ = 0;
};

class SolidColorBrush : public Brush {
public:
    static const DependencyProperty& ColorProperty();
    SolidColorBrush() = default;
    explicit SolidColorBrush(ui::Color color) { Color(color); }
    std::string_view TypeName() const override { return "SolidColorBrush"; }
    ui::Color Color() const { return Get<ui::Color>(ColorProperty()); }
    void Color(ui::Color value) { SetValue(ColorProperty(), value); }
    ui::Color RepresentativeColor() const override { return Color(); }
};

}  // namespace platform::ui
