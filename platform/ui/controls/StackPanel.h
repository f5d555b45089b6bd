/*
 * Declares a panel that adds a direction and a spacing to Panel, both held as dependency
 * properties.
 */
#pragma once
// A panel that lines its children up in one direction.
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

enum class Orientation { Vertical = 0, Horizontal = 1 };

class StackPanel : public Panel {
public:
    static const DependencyProperty& OrientationProperty();
    static const DependencyProperty& SpacingProperty();

    StackPanel() = default;
    std::string_view TypeName() const override { return "StackPanel"; }

    // The type needs its ui:: prefix because inside the class the accessor of the same name hides
    // the enum.
    ui::Orientation Orientation() const { return Get<ui::Orientation>(OrientationProperty()); }
    void Orientation(ui::Orientation value) { SetValue(OrientationProperty(), value); }
    double Spacing() const { return Get<double>(SpacingProperty()); }
    void Spacing(double value) { SetValue(SpacingProperty(), value); }
};

}  // namespace platform::ui
