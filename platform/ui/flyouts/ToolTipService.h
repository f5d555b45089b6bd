#pragma once
// The tool tip of an element: a text or an element, shown by the presenter on hover.
#include "platform/ui/DependencyObject.h"

namespace platform::ui {

class ToolTipService {
public:
    ToolTipService() = delete;
    static const DependencyProperty& ToolTipProperty();

    // A std::string, an element (ElementPtr) or nothing.
    static Value GetToolTip(const DependencyObject& element);
    // An empty value takes the tool tip away.
    static void SetToolTip(DependencyObject& element, Value toolTip);
    // The tool tip as text when it is one, else empty.
    static std::string GetToolTipText(const DependencyObject& element);
};

}  // namespace platform::ui
