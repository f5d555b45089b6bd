/*
 * Carries a click through OnClick, OnToggle and the IsChecked property to OnPropertyChanged, which
 * calls OnCheckedChanged to raise Checked or Unchecked; setting IsChecked from code joins the same
 * path at the property. RadioButton hooks in at OnCheckedChanged and first unchecks the rest of
 * its group. Those changes run the same path in the other buttons, but with false, so they uncheck
 * nothing further.
 */
#include "platform/ui/controls/ToggleButton.h"

#include "platform/ui/controls/ElementValue.h"

namespace platform::ui {

const DependencyProperty& ToggleButton::IsCheckedProperty() {
    static const auto& p = DependencyProperty::Register("IsChecked", "ToggleButton", false);
    return p;
}

void ToggleButton::OnClick() {
    OnToggle();
    ButtonBase::OnClick();
}

void ToggleButton::OnCheckedChanged(bool isChecked) {
    auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
    if (isChecked)
        Checked.RaiseGuarded("Checked", *this, args);
    else
        Unchecked.RaiseGuarded("Unchecked", *this, args);
}

void ToggleButton::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                     const Value& newValue) {
    ButtonBase::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &IsCheckedProperty()) OnCheckedChanged(IsChecked());
}

const DependencyProperty& RadioButton::GroupNameProperty() {
    static const auto& p = DependencyProperty::Register("GroupName", "RadioButton", std::string());
    return p;
}

void RadioButton::OnCheckedChanged(bool isChecked) {
    // The others leave the group's checked state before this one announces it.
    if (isChecked) UncheckOthers();
    ToggleButton::OnCheckedChanged(isChecked);
}

void RadioButton::UncheckOthers() {
    const std::string group = GroupName();
    const ElementPtr parent = Parent();
    std::vector<std::shared_ptr<RadioButton>> others;
    // An empty name groups siblings only, so a button without a parent has no others to uncheck.
    if (group.empty()) {
        if (!parent) return;
        for (const auto& sibling : parent->VisualChildren())
            if (auto radio = std::dynamic_pointer_cast<RadioButton>(sibling);
                radio && radio.get() != this && radio->GroupName().empty())
                others.push_back(std::move(radio));
    } else {
        // A named group can span the tree, so the climb goes to the topmost parent before the
        // search.
        ElementPtr root = detail::SelfOf(*this);
        if (!root) return;
        while (auto up = root->Parent()) root = std::move(up);
        VisitTree(root, [&](const ElementPtr& element) {
            if (auto radio = std::dynamic_pointer_cast<RadioButton>(element);
                radio && radio.get() != this && radio->GroupName() == group)
                others.push_back(std::move(radio));
            return true;
        });
    }
    // Unchecking raises events whose handlers may change the tree, so it waits until the walk is
    // done; the shared pointers keep the collected buttons alive.
    for (const auto& other : others) other->IsChecked(false);
}

}  // namespace platform::ui
