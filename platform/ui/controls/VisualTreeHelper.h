#pragma once
// Walking the element tree as the platform's helper does, and the open popups of a view.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/ui/UIElement.h"

namespace platform::ui {

class Popup;

class VisualTreeHelper {
public:
    VisualTreeHelper() = delete;

    // Null elements have no children and no parent; an index past the children gives null.
    static std::int32_t GetChildrenCount(const ElementPtr& element);
    static ElementPtr GetChild(const ElementPtr& element, std::int32_t index);
    static ElementPtr GetParent(const ElementPtr& element);
    // The view's open popups, in the order they opened (PopupRoot).
    static std::vector<std::shared_ptr<Popup>> GetOpenPopups(const std::shared_ptr<core::CoreDispatcher>& view);
};

}  // namespace platform::ui
