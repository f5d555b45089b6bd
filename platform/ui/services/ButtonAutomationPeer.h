#pragma once
// UI automation: what assistive technology and tests use to operate an element as a user would.
#include <memory>

#include "platform/core/Errors.h"

namespace platform::ui {

class UIElement;

// What the system answers when automation acts on a disabled element.
inline constexpr core::HResult UIA_E_ElementNotEnabled = static_cast<core::HResult>(0x80040200);

enum class PatternInterface {
    Invoke = 0,
    Selection = 1,
    Value = 2,
    RangeValue = 3,
    Scroll = 4,
    ScrollItem = 5,
    ExpandCollapse = 6,
    Toggle = 15,
};

// What GetPattern answers with; a caller casts it to the provider it asked for.
class IAutomationPatternProvider {
public:
    virtual ~IAutomationPatternProvider() = default;
};

class IInvokeProvider : public IAutomationPatternProvider {
public:
    virtual void Invoke() = 0;
};

class AutomationPeer {
public:
    virtual ~AutomationPeer() = default;
    // Null when the element does not offer the pattern.
    virtual std::shared_ptr<IAutomationPatternProvider> GetPattern(PatternInterface pattern) const = 0;
};

class ButtonAutomationPeer : public AutomationPeer, public IInvokeProvider {
public:
    // Throws HResultError(E_InvalidArg) for a null owner.
    explicit ButtonAutomationPeer(std::shared_ptr<UIElement> owner);

    const std::shared_ptr<UIElement>& Owner() const noexcept { return owner_; }

    // The invoke pattern only.
    std::shared_ptr<IAutomationPatternProvider> GetPattern(PatternInterface pattern) const override;

    // Invokes the owner as its click would. Throws HResultError(UIA_E_ElementNotEnabled) when
    // the owner is disabled or cannot be invoked.
    void Invoke() override;

private:
    std::shared_ptr<UIElement> owner_;
};

}  // namespace platform::ui
