/*
 * Holds a single value and treats it either as a child element or as text. The element is never
 * cached: ContentElement, ContentText and VisualChildren derive their answers from the Content
 * property on each call, and OnPropertyChanged moves parenthood from the old element to the new
 * one.
 */
#include "platform/ui/controls/ContentPresenter.h"

#include "platform/ui/controls/ElementValue.h"
#include "platform/ui/controls/ItemValues.h"

namespace platform::ui {

const DependencyProperty& ContentPresenter::ContentProperty() {
    static const auto& p = DependencyProperty::Register("Content", "ContentPresenter", Value());
    return p;
}

const DependencyProperty& ContentPresenter::BackgroundProperty() {
    static const auto& p = DependencyProperty::Register("Background", "ContentPresenter", std::shared_ptr<Brush>());
    return p;
}

const DependencyProperty& ContentPresenter::PaddingProperty() {
    static const auto& p = DependencyProperty::Register("Padding", "ContentPresenter", Thickness{});
    return p;
}

void ContentPresenter::Content(Value value) {
    // Checked before the value is stored, so a refused element throws while the previous content
    // is still in place.
    detail::CheckCanAdopt(*this, value);
    SetValue(ContentProperty(), std::move(value));
}

ElementPtr ContentPresenter::ContentElement() const { return detail::AsElement(Content()); }

std::string ContentPresenter::ContentText() const {
    const Value content = Content();
    // Empty for an element, so that content is never both a child and a text.
    return detail::AsElement(content) ? std::string() : ItemText(content);
}

std::vector<ElementPtr> ContentPresenter::VisualChildren() const {
    if (auto element = ContentElement()) return {std::move(element)};
    return {};
}

void ContentPresenter::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                         const Value& newValue) {
    FrameworkElement::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &ContentProperty()) return;
    // The old element is released before the new one is adopted. Values that hold no ElementPtr,
    // such as text, give null and are skipped on either side.
    if (auto old = detail::AsElement(oldValue)) Release(old);
    if (auto element = detail::AsElement(newValue)) Adopt(element);
}

}  // namespace platform::ui
