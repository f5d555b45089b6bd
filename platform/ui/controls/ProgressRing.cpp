/*
 * Registers the IsActive property, which is false until a caller sets it.
 */
#include "platform/ui/controls/ProgressRing.h"

namespace platform::ui {

const DependencyProperty& ProgressRing::IsActiveProperty() {
    static const auto& p = DependencyProperty::Register("IsActive", "ProgressRing", false);
    return p;
}

}  // namespace platform::ui
