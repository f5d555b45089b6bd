#pragma once
// Finding what a test looks at: elements of a type in an element tree, and the entries of an
// element's attached menu.
#include <memory>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/flyouts/FlyoutBase.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"

namespace brivel::testing {

// The first element of type T at or below `root`, or null.
template <class T>
std::shared_ptr<T> Find(const platform::ui::ElementPtr& root) {
    std::shared_ptr<T> found;
    platform::ui::VisitTree(root, [&](const platform::ui::ElementPtr& element) {
        found = std::dynamic_pointer_cast<T>(element);
        return !found;
    });
    return found;
}

// Every element of type T at or below `root`, in tree order.
template <class T>
std::vector<std::shared_ptr<T>> FindAll(const platform::ui::ElementPtr& root) {
    std::vector<std::shared_ptr<T>> found;
    platform::ui::VisitTree(root, [&](const platform::ui::ElementPtr& element) {
        if (auto typed = std::dynamic_pointer_cast<T>(element)) found.push_back(std::move(typed));
        return true;
    });
    return found;
}

// The items of the menu attached to `element` (none without one), separators left out.
inline std::vector<std::shared_ptr<platform::ui::MenuFlyoutItem>> AttachedMenuItems(
    const platform::ui::FrameworkElement& element) {
    namespace ui = platform::ui;
    std::vector<std::shared_ptr<ui::MenuFlyoutItem>> items;
    const auto menu = std::dynamic_pointer_cast<ui::MenuFlyout>(ui::FlyoutBase::GetAttachedFlyout(element));
    if (!menu) return items;
    for (const auto& entry : menu->Items())
        if (auto item = std::dynamic_pointer_cast<ui::MenuFlyoutItem>(entry)) items.push_back(std::move(item));
    return items;
}

}  // namespace brivel::testing
