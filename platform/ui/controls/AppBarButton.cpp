#include "platform/ui/controls/AppBarButton.h"

namespace platform::ui {

const DependencyProperty& AppBarSeparator::IsCompactProperty() {
    static const auto& p = DependencyProperty::Register("IsCompact", "AppBarSeparator", false);
    return p;
}

}  // namespace platform::ui
