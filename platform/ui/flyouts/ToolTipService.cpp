/*
 * Keeps a tool tip as an attached property, so the value lives on the element and this class holds
 * no state.
 */
#include "platform/ui/flyouts/ToolTipService.h"

namespace platform::ui {

const DependencyProperty& ToolTipService::ToolTipProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("ToolTip", "ToolTipService", Value());
    return p;
}

Value ToolTipService::GetToolTip(const DependencyObject& element) { return element.GetValue(ToolTipProperty()); }

void ToolTipService::SetToolTip(DependencyObject& element, Value toolTip) {
    if (!toolTip.has_value())
        element.ClearValue(ToolTipProperty());
    else
        element.SetValue(ToolTipProperty(), std::move(toolTip));
}

std::string ToolTipService::GetToolTipText(const DependencyObject& element) {
    const Value value = GetToolTip(element);
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    // A string literal put into a Value is held as const char*, which the std::string cast does
    // not match. A null pointer reads as empty text.
    if (const auto* chars = std::any_cast<const char*>(&value)) return *chars ? *chars : "";
    return {};
}

}  // namespace platform::ui
