#pragma once
// A key with modifiers that invokes an element as its click would, wherever focus is in the view.
#include <memory>

#include "platform/core/Event.h"
#include "platform/ui/DependencyObject.h"
#include "platform/ui/Input.h"

namespace platform::ui {

class UIElement;

class KeyboardAcceleratorInvokedEventArgs {
public:
    std::shared_ptr<UIElement> Element;
    bool Handled = false;
};

class KeyboardAccelerator : public DependencyObject {
public:
    std::string_view TypeName() const override { return "KeyboardAccelerator"; }
    VirtualKey Key = VirtualKey::None;
    VirtualKeyModifiers Modifiers = VirtualKeyModifiers::None;
    bool IsEnabled = true;
    core::Event<KeyboardAccelerator&, KeyboardAcceleratorInvokedEventArgs&> Invoked;

    // Enabled, and for exactly this key and these modifiers.
    bool Fires(VirtualKey key, VirtualKeyModifiers modifiers) const noexcept {
        return IsEnabled && Key == key && Modifiers == modifiers;
    }
};

// Elements that can be invoked as their click would: by an accelerator or by UI automation.
class IInvokable {
public:
    virtual ~IInvokable() = default;
    virtual void Invoke() = 0;
    // False while invoking would do nothing (a disabled button).
    virtual bool CanInvoke() const { return true; }
};

}  // namespace platform::ui
