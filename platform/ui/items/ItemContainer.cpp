/*
 * Keeps one element tree, built from the ContentTemplate, in step with a container's Content. A
 * change of either property runs UpdateTemplateRoot, which drops the tree, hands it the new
 * content or builds another. The tree is adopted as a child and listed by VisualChildren;
 * DropTemplateRoot undoes both.
 */
#include "platform/ui/items/ItemContainer.h"

#include "platform/core/Errors.h"
#include "platform/ui/items/ValueBox.h"

namespace platform::ui {

ItemContainer::~ItemContainer() = default;

std::shared_ptr<DataTemplate> ItemContainer::ContentTemplate() const {
    return UnboxValue<std::shared_ptr<DataTemplate>>(GetValue(ContentTemplateProperty()));
}

void ItemContainer::ContentTemplate(std::shared_ptr<DataTemplate> value) {
    SetValue(ContentTemplateProperty(), value ? Value(std::move(value)) : Value());
}

std::vector<ElementPtr> ItemContainer::VisualChildren() const {
    auto children = ContentControl::VisualChildren();
    if (templateRoot_) children.push_back(templateRoot_);
    return children;
}

void ItemContainer::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                      const Value& newValue) {
    ContentControl::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &ContentProperty() || &property == &ContentTemplateProperty()) UpdateTemplateRoot();
}

void ItemContainer::DropTemplateRoot() {
    if (!templateRoot_) return;
    // The members are emptied before Release, so VisualChildren no longer lists the tree while it
    // is let go.
    auto old = std::move(templateRoot_);
    templateRoot_.reset();
    builtFrom_.reset();
    Release(old);
}

void ItemContainer::UpdateTemplateRoot() {
    const Value content = Content();
    auto chosen = ContentTemplate();
    // The cast tests the held type only, so even a null ElementPtr counts as element content.
    if (!chosen || chosen->IsEmpty() || !content.has_value() || std::any_cast<ElementPtr>(&content)) {
        DropTemplateRoot();
        return;
    }
    if (templateRoot_ && builtFrom_ == chosen) {
        // The same template shows new content: the tree stays, its bindings follow the data context.
        templateRoot_->SetValue(DataContextProperty(), content);
        return;
    }
    // Dropped before the build, so a template that throws or yields nothing leaves no stale tree.
    DropTemplateRoot();
    ElementPtr built;
    try {
        built = chosen->Build(content);
    } catch (...) {
        core::ReportUnhandledFailure("DataTemplate", std::current_exception());
        return;
    }
    if (!built || built->Parent()) return;  // a template must build a new tree each time
    templateRoot_ = std::move(built);
    builtFrom_ = std::move(chosen);
    Adopt(templateRoot_);
}

}  // namespace platform::ui
