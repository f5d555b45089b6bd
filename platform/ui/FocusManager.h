#pragma once
// Focus per view: one focused element for each view's dispatcher.
#include <memory>

#include "platform/ui/UIElement.h"

namespace platform::ui {

class FocusManager {
public:
    // The focused element of the calling thread's view, or null.
    static ElementPtr GetFocusedElement();
    // Moves focus (GettingFocus may cancel it); false when it did not move.
    static bool TryFocus(const ElementPtr& element, ui::FocusState state);
    // Clears focus when `element` (or an element below it) has it (the element left the tree).
    static void ForgetSubtree(const UIElement& element);
};

}  // namespace platform::ui
