/*
 * Registers the two layout properties; by default children run vertically with no space between
 * them.
 */
#include "platform/ui/controls/StackPanel.h"

namespace platform::ui {

const DependencyProperty& StackPanel::OrientationProperty() {
    static const auto& p = DependencyProperty::Register("Orientation", "StackPanel", Orientation::Vertical);
    return p;
}
const DependencyProperty& StackPanel::SpacingProperty() {
    static const auto& p = DependencyProperty::Register("Spacing", "StackPanel", 0.0);
    return p;
}

}  // namespace platform::ui
