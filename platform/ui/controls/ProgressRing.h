#pragma once
// A spinning ring that shows work in progress while IsActive.
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class ProgressRing : public Control {
public:
    static const DependencyProperty& IsActiveProperty();

    ProgressRing() = default;
    std::string_view TypeName() const override { return "ProgressRing"; }
    bool IsFocusable() const override { return false; }

    bool IsActive() const { return Get<bool>(IsActiveProperty()); }
    void IsActive(bool value) { SetValue(IsActiveProperty(), value); }
};

}  // namespace platform::ui
