#pragma once
// Element-valued properties (Child, Content, Pane, Icon ...): reading the element a value holds,
// and the checks that keep the tree a tree.
#include <any>

#include "platform/core/Errors.h"
#include "platform/ui/UIElement.h"

namespace platform::ui::detail {

inline ElementPtr AsElement(const Value& value) {
    if (const auto* element = std::any_cast<ElementPtr>(&value)) return *element;
    return nullptr;
}

// Throws E_InvalidArg when `owner` cannot take `child`: it has another parent, or it is the
// owner or one of the owner's ancestors.
inline void CheckCanAdopt(const UIElement& owner, const ElementPtr& child) {
    if (!child) return;
    if (auto parent = child->Parent(); parent && parent.get() != &owner)
        throw core::HResultError(core::E_InvalidArg, "the element already has a parent");
    for (const UIElement* current = &owner; current; current = current->Parent().get())
        if (current == child.get()) throw core::HResultError(core::E_InvalidArg, "an element cannot hold itself");
}

inline void CheckCanAdopt(const UIElement& owner, const Value& value) { CheckCanAdopt(owner, AsElement(value)); }

}  // namespace platform::ui::detail

namespace platform::ui::detail {

// The element as a shared pointer; null while it is not owned by one (during construction).
inline ElementPtr SelfOf(UIElement& element) {
    return std::static_pointer_cast<UIElement>(element.weak_from_this().lock());
}

template <class Args>
Args RoutedArgsFrom(UIElement& element) {
    Args args{};
    args.OriginalSource = SelfOf(element);
    return args;
}

}  // namespace platform::ui::detail
