#pragma once
// Shows one piece of content: an element, or a text (numbers included) that the backend draws.
#include "platform/ui/Brush.h"
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class ContentPresenter : public FrameworkElement {
public:
    static const DependencyProperty& ContentProperty();
    static const DependencyProperty& BackgroundProperty();
    static const DependencyProperty& PaddingProperty();

    ContentPresenter() = default;
    std::string_view TypeName() const override { return "ContentPresenter"; }

    // An element must be passed as an ElementPtr to be taken into the tree; one with another
    // parent is refused (E_InvalidArg).
    Value Content() const { return GetValue(ContentProperty()); }
    void Content(Value value);
    ElementPtr ContentElement() const;
    std::string ContentText() const;
    // Drawn behind the content; a transparent brush takes the pointer, none lets it through.
    std::shared_ptr<Brush> Background() const { return Get<std::shared_ptr<Brush>>(BackgroundProperty()); }
    void Background(std::shared_ptr<Brush> brush) { SetValue(BackgroundProperty(), std::move(brush)); }
    Thickness Padding() const { return Get<Thickness>(PaddingProperty()); }
    void Padding(Thickness value) { SetValue(PaddingProperty(), value); }

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

}  // namespace platform::ui
