/*
 * Leads Toggle, the Space key and code that sets IsOn to one place, OnPropertyChanged, which
 * raises Toggled. The header and the two contents may be texts or elements; their setters check an
 * element before storing it, and OnPropertyChanged then releases the old one and adopts the new.
 * VisualChildren reads the same three properties, so it reports the elements now stored.
 */
#include "platform/ui/controls/ToggleSwitch.h"

#include "platform/ui/controls/ElementValue.h"

namespace platform::ui {

const DependencyProperty& ToggleSwitch::IsOnProperty() {
    static const auto& p = DependencyProperty::Register("IsOn", "ToggleSwitch", false);
    return p;
}
const DependencyProperty& ToggleSwitch::HeaderProperty() {
    static const auto& p = DependencyProperty::Register("Header", "ToggleSwitch", Value());
    return p;
}
const DependencyProperty& ToggleSwitch::OnContentProperty() {
    static const auto& p = DependencyProperty::Register("OnContent", "ToggleSwitch", Value(std::string("On")));
    return p;
}
const DependencyProperty& ToggleSwitch::OffContentProperty() {
    static const auto& p = DependencyProperty::Register("OffContent", "ToggleSwitch", Value(std::string("Off")));
    return p;
}

void ToggleSwitch::Header(Value value) {
    // Checked before SetValue, so a refused element leaves the current value in place.
    detail::CheckCanAdopt(*this, value);
    SetValue(HeaderProperty(), std::move(value));
}

void ToggleSwitch::OnContent(Value value) {
    detail::CheckCanAdopt(*this, value);
    SetValue(OnContentProperty(), std::move(value));
}

void ToggleSwitch::OffContent(Value value) {
    detail::CheckCanAdopt(*this, value);
    SetValue(OffContentProperty(), std::move(value));
}

void ToggleSwitch::Toggle() {
    if (IsEnabled()) IsOn(!IsOn());
}

std::vector<ElementPtr> ToggleSwitch::VisualChildren() const {
    auto children = Control::VisualChildren();
    // Both contents are listed whatever IsOn says; a value that is no element adds no child.
    for (const auto* property : {&HeaderProperty(), &OnContentProperty(), &OffContentProperty()})
        if (auto element = detail::AsElement(GetValue(*property))) children.push_back(std::move(element));
    return children;
}

bool ToggleSwitch::OnKeyDown(KeyRoutedEventArgs& args) {
    // Space pressed in an element inside the header or contents has another source and is left
    // alone.
    if (args.OriginalSource.get() != this || args.Key != VirtualKey::Space ||
        args.Modifiers != VirtualKeyModifiers::None)
        return false;
    // A disabled switch does not flip, but the key still counts as handled.
    Toggle();
    return true;
}

void ToggleSwitch::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                     const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &IsOnProperty()) {
        auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
        Toggled.RaiseGuarded("Toggled", *this, args);
    } else if (&property == &HeaderProperty() || &property == &OnContentProperty() ||
               &property == &OffContentProperty()) {
        if (auto old = detail::AsElement(oldValue)) Release(old);
        if (auto element = detail::AsElement(newValue)) Adopt(element);
    }
}

}  // namespace platform::ui
