/*
 * Answers from the elements' own VisualChildren and Parent, without keeping any state.
 */
#include "platform/ui/controls/VisualTreeHelper.h"

#include "platform/ui/controls/Popup.h"

namespace platform::ui {

std::int32_t VisualTreeHelper::GetChildrenCount(const ElementPtr& element) {
    return element ? static_cast<std::int32_t>(element->VisualChildren().size()) : 0;
}

// Each call asks for the child list anew, so an index taken from an earlier count may give null
// once children have gone.
ElementPtr VisualTreeHelper::GetChild(const ElementPtr& element, std::int32_t index) {
    // Negative indexes are refused before the cast to size_t would make them huge.
    if (!element || index < 0) return nullptr;
    const auto children = element->VisualChildren();
    return static_cast<std::size_t>(index) < children.size() ? children[static_cast<std::size_t>(index)] : nullptr;
}

ElementPtr VisualTreeHelper::GetParent(const ElementPtr& element) { return element ? element->Parent() : nullptr; }

std::vector<std::shared_ptr<Popup>> VisualTreeHelper::GetOpenPopups(const std::shared_ptr<core::CoreDispatcher>& view) {
    return PopupRoot::GetOpenPopups(view);
}

}  // namespace platform::ui
