/*
 * Lets automation invoke an element, either directly through the peer or through the pattern
 * object it gives out. Both routes end in InvokeElement, so they apply the same checks and fail
 * with the same errors.
 */
#include "platform/ui/services/ButtonAutomationPeer.h"

#include <string>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/KeyboardAccelerator.h"

namespace platform::ui {

namespace {

// The owner must not be null, because the failure path reads its type name; the peer's constructor
// guarantees this.
void InvokeElement(const std::shared_ptr<UIElement>& owner) {
    auto* invokable = dynamic_cast<IInvokable*>(owner.get());
    if (!invokable)
        throw core::HResultError(UIA_E_ElementNotEnabled,
                                 std::string(owner->TypeName()) + " cannot be invoked through automation");
    // Only a Control has its enabled state checked here; an invokable element of another type goes
    // straight to Invoke.
    if (const auto* control = dynamic_cast<const Control*>(owner.get()); control && !control->IsEnabled())
        throw core::HResultError(UIA_E_ElementNotEnabled, "the element is not enabled");
    invokable->Invoke();
}

// The pattern object holds the element, not the peer, so it works whoever owns the peer.
class InvokePattern final : public IInvokeProvider {
public:
    explicit InvokePattern(std::shared_ptr<UIElement> owner) : owner_(std::move(owner)) {}
    void Invoke() override { InvokeElement(owner_); }

private:
    std::shared_ptr<UIElement> owner_;
};

}  // namespace

ButtonAutomationPeer::ButtonAutomationPeer(std::shared_ptr<UIElement> owner) : owner_(std::move(owner)) {
    if (!owner_) throw core::HResultError(core::E_InvalidArg, "ButtonAutomationPeer: no owner");
}

std::shared_ptr<IAutomationPatternProvider> ButtonAutomationPeer::GetPattern(PatternInterface pattern) const {
    if (pattern != PatternInterface::Invoke) return nullptr;
    // Each call makes a new pattern object, which shares ownership of the element.
    return std::make_shared<InvokePattern>(owner_);
}

void ButtonAutomationPeer::Invoke() { InvokeElement(owner_); }

}  // namespace platform::ui
