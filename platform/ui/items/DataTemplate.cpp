/*
 * Runs the factory and prepares the root of the new tree.
 */
#include "platform/ui/items/DataTemplate.h"

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

ElementPtr DataTemplate::LoadContent() const {
    auto root = factory_ ? factory_() : nullptr;
    if (root) root->MarkAsNamescopeRoot();
    return root;
}

ElementPtr DataTemplate::Build(const Value& item) const {
    auto root = LoadContent();
    // Set on the finished tree, so bindings already attached inside it pick up the item.
    if (root) root->SetValue(FrameworkElement::DataContextProperty(), item);
    return root;
}

}  // namespace platform::ui
