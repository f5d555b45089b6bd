/*
 * Registers the two dependency properties behind Flyout's accessors; each is registered once, on
 * first use, and both default to null.
 */
#include "platform/ui/flyouts/Flyout.h"

namespace platform::ui {

const DependencyProperty& Flyout::ContentProperty() {
    static const auto& p = DependencyProperty::Register("Content", "Flyout", ElementPtr());
    return p;
}
const DependencyProperty& Flyout::FlyoutPresenterStyleProperty() {
    static const auto& p = DependencyProperty::Register("FlyoutPresenterStyle", "Flyout", std::shared_ptr<Style>());
    return p;
}

}  // namespace platform::ui
