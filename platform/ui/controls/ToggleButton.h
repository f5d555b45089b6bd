#pragma once
// Buttons with a checked state. Checked and Unchecked follow IsChecked however it changes (code
// or click). Radio buttons of one group check one at a time.
#include "platform/ui/controls/Button.h"

namespace platform::ui {

class ToggleButton : public ButtonBase {
public:
    static const DependencyProperty& IsCheckedProperty();

    ToggleButton() = default;
    std::string_view TypeName() const override { return "ToggleButton"; }

    bool IsChecked() const { return Get<bool>(IsCheckedProperty()); }
    void IsChecked(bool value) { SetValue(IsCheckedProperty(), value); }

    core::Event<ToggleButton&, RoutedEventArgs&> Checked;
    core::Event<ToggleButton&, RoutedEventArgs&> Unchecked;

protected:
    // A click toggles before Click is raised.
    void OnClick() override;
    virtual void OnToggle() { IsChecked(!IsChecked()); }
    // After IsChecked changed; raises Checked or Unchecked.
    virtual void OnCheckedChanged(bool isChecked);
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

class CheckBox : public ToggleButton {
public:
    CheckBox() = default;
    std::string_view TypeName() const override { return "CheckBox"; }
};

// Checking one unchecks the others of its group: radio buttons with the same GroupName under
// the same root, or, without a group name, the sibling radio buttons that have none either.
// A click only checks.
class RadioButton : public ToggleButton {
public:
    static const DependencyProperty& GroupNameProperty();

    RadioButton() = default;
    std::string_view TypeName() const override { return "RadioButton"; }

    std::string GroupName() const { return Get<std::string>(GroupNameProperty()); }
    void GroupName(std::string value) { SetValue(GroupNameProperty(), std::move(value)); }

protected:
    void OnToggle() override { IsChecked(true); }
    void OnCheckedChanged(bool isChecked) override;

private:
    void UncheckOthers();
};

}  // namespace platform::ui
