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
    // The device follows from the state: Pointer is the mouse, Keyboard the keyboard, else none.
    static bool TryFocus(const ElementPtr& element, ui::FocusState state);
    // As above, for input whose device the backend knows (a touch or pen tap).
    static bool TryFocus(const ElementPtr& element, ui::FocusState state, FocusInputDeviceKind device);
    // Clears focus when `element` (or an element below it) has it (the element left the tree).
    static void ForgetSubtree(const UIElement& element);
};

}  // namespace platform::ui
