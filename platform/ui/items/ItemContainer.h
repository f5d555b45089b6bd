#pragma once
// The element an items control wraps a plain item in: a content control that shows content
// that is not an element through its ContentTemplate (a DataTemplate), with the content as the
// built tree's DataContext. Element content is shown as it is.
#include <memory>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/items/DataTemplate.h"

namespace platform::ui {

class ItemContainer : public ContentControl {
public:
    ItemContainer() = default;
    ~ItemContainer() override;
    std::string_view TypeName() const override { return "ItemContainer"; }

    // ContentControl::ContentTemplateProperty holds a shared_ptr<DataTemplate>.
    std::shared_ptr<DataTemplate> ContentTemplate() const;
    void ContentTemplate(std::shared_ptr<DataTemplate> value);
    // The tree built from the template for the current content; null when none is shown.
    ElementPtr ContentTemplateRoot() const noexcept { return templateRoot_; }

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    void UpdateTemplateRoot();
    void DropTemplateRoot();

    ElementPtr templateRoot_;
    std::shared_ptr<DataTemplate> builtFrom_;
};

}  // namespace platform::ui
