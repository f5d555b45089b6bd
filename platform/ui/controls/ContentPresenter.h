#pragma once
// Shows one piece of content: an element, or a text (numbers included) that the backend draws.
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class ContentPresenter : public FrameworkElement {
public:
    static const DependencyProperty& ContentProperty();

    ContentPresenter() = default;
    std::string_view TypeName() const override { return "ContentPresenter"; }

    // An element must be passed as an ElementPtr to be taken into the tree; one with another
    // parent is refused (E_InvalidArg).
    Value Content() const { return GetValue(ContentProperty()); }
    void Content(Value value);
    ElementPtr ContentElement() const;
    std::string ContentText() const;

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

}  // namespace platform::ui
