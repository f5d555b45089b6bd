#include "platform/ui/UIElement.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/ui/FocusManager.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/flyouts/FlyoutBase.h"
#include "platform/ui/KeyboardAccelerator.h"

namespace platform::ui {

const DependencyProperty& UIElement::VisibilityProperty() {
    static const auto& p = DependencyProperty::Register("Visibility", "UIElement", Visibility::Visible);
    return p;
}
const DependencyProperty& UIElement::OpacityProperty() {
    static const auto& p = DependencyProperty::Register("Opacity", "UIElement", 1.0);
    return p;
}
const DependencyProperty& UIElement::IsHitTestVisibleProperty() {
    static const auto& p = DependencyProperty::Register("IsHitTestVisible", "UIElement", true);
    return p;
}
const DependencyProperty& UIElement::ContextFlyoutProperty() {
    static const auto& p = DependencyProperty::Register("ContextFlyout", "UIElement", std::shared_ptr<FlyoutBase>());
    return p;
}
const DependencyProperty& UIElement::AccessKeyProperty() {
    static const auto& p = DependencyProperty::Register("AccessKey", "UIElement", std::string());
    return p;
}

UIElement::UIElement() = default;

UIElement::~UIElement() = default;

void UIElement::Adopt(const ElementPtr& child) {
    if (!child) return;
    if (weak_from_this().expired()) {
        // Still in its constructor: linked by CompleteAdoptions once shared.
        if (std::find(pendingAdoptions_.begin(), pendingAdoptions_.end(), child) == pendingAdoptions_.end())
            pendingAdoptions_.push_back(child);
        return;
    }
    child->CompleteAdoptions();
    if (auto previous = child->parent_.lock(); previous && previous.get() != this) previous->Release(child);
    const auto inherited = child->InheritedValues();
    child->parent_ = std::static_pointer_cast<UIElement>(shared_from_this());
    child->RaiseInheritedChanges(inherited);
    if (loaded_ && !child->loaded_) child->NotifyLoaded();
    VisualChildrenChanged.RaiseGuarded("VisualChildrenChanged", *this);
}

void UIElement::Release(const ElementPtr& child) {
    std::erase(pendingAdoptions_, child);
    if (!child || child->parent_.lock().get() != this) return;
    if (child->loaded_) child->NotifyUnloaded();
    const auto inherited = child->InheritedValues();
    child->parent_.reset();
    child->RaiseInheritedChanges(inherited);
    VisualChildrenChanged.RaiseGuarded("VisualChildrenChanged", *this);
}

void UIElement::NotifyInheritedChanged(const DependencyProperty& property) {
    for (const auto& child : VisualChildren()) {
        if (!child || child->HasLocalValue(property)) continue;
        child->PropertyChanged.Raise(*child, property);
        child->NotifyInheritedChanged(property);
    }
}

void UIElement::CompleteAdoptions() {
    if (pendingAdoptions_.empty() || weak_from_this().expired()) return;
    const auto pending = std::move(pendingAdoptions_);
    pendingAdoptions_.clear();
    for (const auto& child : pending) Adopt(child);
}

void UIElement::NotifyLoaded() {
    if (loaded_) return;
    CompleteAdoptions();
    loaded_ = true;
    for (const auto& child : VisualChildren())
        if (child) child->NotifyLoaded();
    OnLoaded();
}

void UIElement::NotifyUnloaded() {
    if (!loaded_) return;
    loaded_ = false;
    FocusManager::ForgetSubtree(*this);
    for (const auto& child : VisualChildren())
        if (child) child->NotifyUnloaded();
    OnUnloaded();
}

bool UIElement::Focus(ui::FocusState state) {
    return FocusManager::TryFocus(std::static_pointer_cast<UIElement>(shared_from_this()), state);
}

template <class Args, class... A>
bool UIElement::Route(core::Event<UIElement&, Args&> UIElement::*event, std::string_view name, A&&... values) {
    Args args{};
    args.OriginalSource = std::static_pointer_cast<UIElement>(shared_from_this());
    if constexpr (sizeof...(values) > 0) {
        auto assign = [&args](auto&&... v) { (v(args), ...); };
        assign(std::forward<A>(values)...);
    }
    for (ElementPtr current = args.OriginalSource; current && !args.Handled; current = current->Parent())
        ((*current).*event).RaiseGuarded(name, *current, args);
    return args.Handled;
}

bool UIElement::RaiseTapped(Point position) {
    return Route(&UIElement::Tapped, "Tapped", [&](TappedRoutedEventArgs& a) { a.Position = position; });
}

bool UIElement::RaiseRightTapped(Point position, PointerDeviceType device) {
    return Route(&UIElement::RightTapped, "RightTapped", [&](RightTappedRoutedEventArgs& a) {
        a.Position = position;
        a.PointerDeviceType = device;
    });
}

bool UIElement::RaiseHolding(Point position, HoldingState state) {
    return Route(&UIElement::Holding, "Holding", [&](HoldingRoutedEventArgs& a) {
        a.Position = position;
        a.HoldingState = state;
        a.PointerDeviceType = PointerDeviceType::Touch;
    });
}

bool UIElement::RaisePointerEntered(const PointerPoint& point) {
    return Route(&UIElement::PointerEntered, "PointerEntered", [&](PointerRoutedEventArgs& a) { a.Point = point; });
}

bool UIElement::RaisePointerExited(const PointerPoint& point) {
    return Route(&UIElement::PointerExited, "PointerExited", [&](PointerRoutedEventArgs& a) { a.Point = point; });
}

bool UIElement::RaisePointerPressed(const PointerPoint& point) {
    return Route(&UIElement::PointerPressed, "PointerPressed", [&](PointerRoutedEventArgs& a) { a.Point = point; });
}

bool UIElement::RaiseKeyDown(VirtualKey key, VirtualKeyModifiers modifiers) {
    KeyRoutedEventArgs args;
    args.OriginalSource = std::static_pointer_cast<UIElement>(shared_from_this());
    args.Key = key;
    args.Modifiers = modifiers;
    for (ElementPtr current = args.OriginalSource; current && !args.Handled; current = current->Parent()) {
        current->KeyDown.RaiseGuarded("KeyDown", *current, args);
        if (!args.Handled) args.Handled = current->OnKeyDown(args);
    }
    if (args.Handled) return true;
    return InvokeAccelerators(key, modifiers);
}

bool UIElement::HasAccelerator(VirtualKey key, VirtualKeyModifiers modifiers) {
    bool found = false;
    VisitWithFlyouts(AcceleratorRoot(), [&](const ElementPtr& element) {
        if (element->Visibility() != Visibility::Visible) return true;
        for (const auto& accelerator : element->accelerators_)
            if (accelerator && accelerator->Fires(key, modifiers)) found = true;
        return !found;
    });
    return found;
}

ElementPtr UIElement::TreeRoot() {
    ElementPtr root = std::static_pointer_cast<UIElement>(shared_from_this());
    while (root->Parent()) root = root->Parent();
    return root;
}

ElementPtr UIElement::AcceleratorRoot() {
    ElementPtr root = TreeRoot();
    // Inside an open flyout the keys are still the window's: go on from the flyout's target.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& flyout : FlyoutBase::GetOpenFlyouts(root->Dispatcher())) {
            const auto target = flyout->Target();
            if (flyout->PresentedContent() != root || !target) continue;
            const ElementPtr next = target->TreeRoot();
            moved = next != root;
            root = next;
            break;
        }
    }
    return root;
}

bool UIElement::VisitWithFlyouts(const ElementPtr& root, const std::function<bool(const ElementPtr&)>& visit) {
    // A flyout's commands answer their keys while it is closed too, as the commands of a menu do.
    return VisitTree(root, [&](const ElementPtr& element) {
        if (!visit(element)) return false;
        const auto* framework = dynamic_cast<const FrameworkElement*>(element.get());
        const auto flyout = framework ? FlyoutBase::GetAttachedFlyout(*framework) : nullptr;
        const auto content = flyout ? flyout->PresentedContent() : nullptr;
        return !content || content == element || VisitWithFlyouts(content, visit);
    });
}

bool UIElement::InvokeAccelerators(VirtualKey key, VirtualKeyModifiers modifiers) {
    // The focused element's own chain first, then anywhere else in the same tree.
    bool handled = false;
    VisitWithFlyouts(AcceleratorRoot(), [&](const ElementPtr& element) {
        if (element->Visibility() != Visibility::Visible) return true;
        for (const auto& accelerator : element->accelerators_) {
            if (!accelerator || !accelerator->Fires(key, modifiers)) continue;
            KeyboardAcceleratorInvokedEventArgs args;
            args.Element = element;
            accelerator->Invoked.RaiseGuarded("KeyboardAccelerator.Invoked", *accelerator, args);
            if (!args.Handled) {
                auto* target = dynamic_cast<IInvokable*>(element.get());
                if (!target || !target->CanInvoke()) continue;
                target->Invoke();
                args.Handled = true;
            }
            if (args.Handled) {
                handled = true;
                return false;
            }
        }
        return true;
    });
    return handled;
}

bool UIElement::RaiseContextRequested(std::optional<Point> position) {
    ContextRequestedEventArgs args;
    args.OriginalSource = std::static_pointer_cast<UIElement>(shared_from_this());
    args.Position = position;
    for (ElementPtr current = args.OriginalSource; current && !args.Handled; current = current->Parent()) {
        current->ContextRequested.RaiseGuarded("ContextRequested", *current, args);
        if (args.Handled || !current->ContextFlyout()) continue;
        args.Handled = ShowContextFlyout(current, position);
        break;
    }
    return args.Handled;
}

bool VisitTree(const ElementPtr& root, const std::function<bool(const ElementPtr&)>& visit) {
    if (!root) return true;
    if (!visit(root)) return false;
    for (const auto& child : root->VisualChildren())
        if (!VisitTree(child, visit)) return false;
    return true;
}

// FocusManager

namespace {
struct FocusTable {
    std::mutex mutex;
    std::map<const core::CoreDispatcher*, std::weak_ptr<UIElement>> focused;
};
FocusTable& Focus() {
    static FocusTable* table = new FocusTable();
    return *table;
}
}  // namespace

ElementPtr FocusManager::GetFocusedElement() {
    const auto dispatcher = core::CoreDispatcher::Current();
    auto& table = Focus();
    std::lock_guard lock(table.mutex);
    const auto found = table.focused.find(dispatcher.get());
    return found == table.focused.end() ? nullptr : found->second.lock();
}

bool FocusManager::TryFocus(const ElementPtr& element, ui::FocusState state) {
    FocusInputDeviceKind device = FocusInputDeviceKind::None;
    if (state == ui::FocusState::Pointer) device = FocusInputDeviceKind::Mouse;
    if (state == ui::FocusState::Keyboard) device = FocusInputDeviceKind::Keyboard;
    return TryFocus(element, state, device);
}

bool FocusManager::TryFocus(const ElementPtr& element, ui::FocusState state, FocusInputDeviceKind device) {
    if (element)
        if (auto target = element->FocusDelegate(); target && target != element)
            return TryFocus(target, state, device);
    if (!element || state == ui::FocusState::Unfocused || !element->IsFocusable() ||
        element->Visibility() != Visibility::Visible)
        return false;
    const ElementPtr old = GetFocusedElement();
    if (old == element) {
        element->focusState_ = state;
        return true;
    }
    GettingFocusEventArgs getting;
    getting.OriginalSource = element;
    getting.OldFocusedElement = old;
    getting.NewFocusedElement = element;
    getting.FocusState = static_cast<int>(state);
    getting.InputDevice = device;
    for (ElementPtr current = element; current && !getting.Handled; current = current->Parent())
        current->GettingFocus.RaiseGuarded("GettingFocus", *current, getting);
    if (getting.Cancel) return false;
    {
        auto& table = Focus();
        std::lock_guard lock(table.mutex);
        table.focused[element->Dispatcher().get()] = element;
    }
    if (old) {
        old->focusState_ = ui::FocusState::Unfocused;
        RoutedEventArgs lost;
        lost.OriginalSource = old;
        for (ElementPtr current = old; current && !lost.Handled; current = current->Parent())
            current->LostFocus.RaiseGuarded("LostFocus", *current, lost);
    }
    element->focusState_ = state;
    RoutedEventArgs got;
    got.OriginalSource = element;
    for (ElementPtr current = element; current && !got.Handled; current = current->Parent())
        current->GotFocus.RaiseGuarded("GotFocus", *current, got);
    return true;
}

void FocusManager::ForgetSubtree(const UIElement& element) {
    const ElementPtr focused = GetFocusedElement();
    for (ElementPtr current = focused; current; current = current->Parent()) {
        if (current.get() != &element) continue;
        focused->focusState_ = ui::FocusState::Unfocused;
        auto& table = Focus();
        std::lock_guard lock(table.mutex);
        table.focused.erase(element.Dispatcher().get());
        return;
    }
}

}  // namespace platform::ui
