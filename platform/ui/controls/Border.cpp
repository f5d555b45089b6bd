/*
 * Stores the child and the look of a border as dependency properties, and moves the parent link
 * from the old child to the new one whenever the child property changes.
 */
#include "platform/ui/controls/Border.h"

#include "platform/ui/Brush.h"
#include "platform/ui/controls/ElementValue.h"

namespace platform::ui {

const DependencyProperty& Border::ChildProperty() {
    static const auto& p = DependencyProperty::Register("Child", "Border", ElementPtr());
    return p;
}
const DependencyProperty& Border::BackgroundProperty() {
    static const auto& p = DependencyProperty::Register("Background", "Border", std::shared_ptr<Brush>());
    return p;
}
const DependencyProperty& Border::BorderBrushProperty() {
    static const auto& p = DependencyProperty::Register("BorderBrush", "Border", std::shared_ptr<Brush>());
    return p;
}
const DependencyProperty& Border::BorderThicknessProperty() {
    static const auto& p = DependencyProperty::Register("BorderThickness", "Border", Thickness{});
    return p;
}
const DependencyProperty& Border::CornerRadiusProperty() {
    static const auto& p = DependencyProperty::Register("CornerRadius", "Border", ui::CornerRadius{});
    return p;
}
const DependencyProperty& Border::PaddingProperty() {
    static const auto& p = DependencyProperty::Register("Padding", "Border", Thickness{});
    return p;
}

void Border::Child(ElementPtr child) {
    // Checked before the value is stored, so a refused element leaves the present child in place.
    detail::CheckCanAdopt(*this, child);
    SetValue(ChildProperty(), std::move(child));
}

std::vector<ElementPtr> Border::VisualChildren() const {
    // Without a child the list is empty; it never holds a null entry.
    if (auto child = Child()) return {std::move(child)};
    return {};
}

std::vector<const DependencyProperty*> Border::BrushProperties() const {
    return {&BackgroundProperty(), &BorderBrushProperty()};
}

void Border::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    FrameworkElement::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &ChildProperty()) return;
    // Done here rather than in the setter, so a child that goes by another way, such as
    // ClearValue, is released too. The old child lets go before the new one is adopted.
    if (auto old = detail::AsElement(oldValue)) Release(old);
    if (auto child = detail::AsElement(newValue)) Adopt(child);
}

}  // namespace platform::ui
