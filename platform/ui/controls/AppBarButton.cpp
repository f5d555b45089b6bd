#include "platform/ui/controls/AppBarButton.h"

#include "platform/ui/controls/ElementValue.h"

namespace platform::ui {

const DependencyProperty& AppBarButton::LabelProperty() {
    static const auto& p = DependencyProperty::Register("Label", "AppBarButton", std::string());
    return p;
}
const DependencyProperty& AppBarButton::IconProperty() {
    static const auto& p = DependencyProperty::Register("Icon", "AppBarButton", ElementPtr());
    return p;
}
const DependencyProperty& AppBarButton::IsCompactProperty() {
    static const auto& p = DependencyProperty::Register("IsCompact", "AppBarButton", false);
    return p;
}
const DependencyProperty& AppBarButton::LabelPositionProperty() {
    static const auto& p =
        DependencyProperty::Register("LabelPosition", "AppBarButton", CommandBarLabelPosition::Default);
    return p;
}

void AppBarButton::Icon(ElementPtr icon) {
    detail::CheckCanAdopt(*this, icon);
    SetValue(IconProperty(), std::move(icon));
}

std::vector<ElementPtr> AppBarButton::VisualChildren() const {
    auto children = Button::VisualChildren();
    if (auto icon = Icon()) children.push_back(std::move(icon));
    return children;
}

void AppBarButton::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                     const Value& newValue) {
    Button::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &IconProperty()) return;
    if (auto old = detail::AsElement(oldValue)) Release(old);
    if (auto icon = detail::AsElement(newValue)) Adopt(icon);
}

const DependencyProperty& AppBarToggleButton::LabelProperty() {
    static const auto& p = DependencyProperty::Register("Label", "AppBarToggleButton", std::string());
    return p;
}
const DependencyProperty& AppBarToggleButton::IconProperty() {
    static const auto& p = DependencyProperty::Register("Icon", "AppBarToggleButton", ElementPtr());
    return p;
}
const DependencyProperty& AppBarToggleButton::IsCompactProperty() {
    static const auto& p = DependencyProperty::Register("IsCompact", "AppBarToggleButton", false);
    return p;
}
const DependencyProperty& AppBarToggleButton::LabelPositionProperty() {
    static const auto& p =
        DependencyProperty::Register("LabelPosition", "AppBarToggleButton", CommandBarLabelPosition::Default);
    return p;
}

void AppBarToggleButton::Icon(ElementPtr icon) {
    detail::CheckCanAdopt(*this, icon);
    SetValue(IconProperty(), std::move(icon));
}

std::vector<ElementPtr> AppBarToggleButton::VisualChildren() const {
    auto children = ToggleButton::VisualChildren();
    if (auto icon = Icon()) children.push_back(std::move(icon));
    return children;
}

void AppBarToggleButton::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                           const Value& newValue) {
    ToggleButton::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &IconProperty()) return;
    if (auto old = detail::AsElement(oldValue)) Release(old);
    if (auto icon = detail::AsElement(newValue)) Adopt(icon);
}

const DependencyProperty& AppBarSeparator::IsCompactProperty() {
    static const auto& p = DependencyProperty::Register("IsCompact", "AppBarSeparator", false);
    return p;
}

}  // namespace platform::ui
