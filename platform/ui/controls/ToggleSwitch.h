#pragma once
// An on/off switch. Toggled follows IsOn however it changes; Toggle() is the user's flip.
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class ToggleSwitch : public Control {
public:
    static const DependencyProperty& IsOnProperty();
    static const DependencyProperty& HeaderProperty();
    static const DependencyProperty& OnContentProperty();
    static const DependencyProperty& OffContentProperty();

    ToggleSwitch() = default;
    std::string_view TypeName() const override { return "ToggleSwitch"; }

    bool IsOn() const { return Get<bool>(IsOnProperty()); }
    void IsOn(bool value) { SetValue(IsOnProperty(), value); }
    // Texts, or elements (passed as ElementPtr; one with another parent is refused).
    Value Header() const { return GetValue(HeaderProperty()); }
    void Header(Value value);
    Value OnContent() const { return GetValue(OnContentProperty()); }
    void OnContent(Value value);
    Value OffContent() const { return GetValue(OffContentProperty()); }
    void OffContent(Value value);

    // Input: the user flipped the switch (ignored while disabled).
    void Toggle();

    std::vector<ElementPtr> VisualChildren() const override;

    core::Event<ToggleSwitch&, RoutedEventArgs&> Toggled;

protected:
    bool OnKeyDown(KeyRoutedEventArgs& args) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

}  // namespace platform::ui
