#pragma once
// Elements: a retained tree whose state lives in dependency properties. A backend presents
// the tree (the headless one keeps it in memory) and sends input back through the Raise…
// members, which route events up the tree as the platform does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/DependencyObject.h"
#include "platform/ui/Input.h"

namespace platform::ui {

enum class Visibility { Visible = 0, Collapsed = 1 };
enum class FocusState { Unfocused = 0, Pointer = 1, Keyboard = 2, Programmatic = 3 };

class FlyoutBase;
class KeyboardAccelerator;
class UIElement;

using ElementPtr = std::shared_ptr<UIElement>;

class UIElement : public DependencyObject {
public:
    static const DependencyProperty& VisibilityProperty();
    static const DependencyProperty& OpacityProperty();
    static const DependencyProperty& IsHitTestVisibleProperty();
    static const DependencyProperty& ContextFlyoutProperty();
    static const DependencyProperty& AccessKeyProperty();

    ~UIElement() override;
    std::string_view TypeName() const override { return "UIElement"; }

    ui::Visibility Visibility() const { return Get<ui::Visibility>(VisibilityProperty()); }
    void Visibility(ui::Visibility value) { SetValue(VisibilityProperty(), value); }
    double Opacity() const { return Get<double>(OpacityProperty()); }
    void Opacity(double value) { SetValue(OpacityProperty(), value); }
    std::shared_ptr<FlyoutBase> ContextFlyout() const { return Get<std::shared_ptr<FlyoutBase>>(ContextFlyoutProperty()); }
    void ContextFlyout(std::shared_ptr<FlyoutBase> flyout) { SetValue(ContextFlyoutProperty(), std::move(flyout)); }
    std::string AccessKey() const { return Get<std::string>(AccessKeyProperty()); }
    void AccessKey(std::string key) { SetValue(AccessKeyProperty(), std::move(key)); }
    std::vector<std::shared_ptr<KeyboardAccelerator>>& KeyboardAccelerators() { return accelerators_; }

    // The tree. Containers set the parent of what they hold.
    std::shared_ptr<UIElement> Parent() const { return parent_.lock(); }
    // The elements directly below this one (content, children, template root).
    virtual std::vector<ElementPtr> VisualChildren() const { return {}; }
    // After a child entered or left this element's subtree (a presenter then rereads
    // VisualChildren; the owner may still be updating, so a reader may also look again later).
    core::Event<UIElement&> VisualChildrenChanged;

    // Focus: asks the focus manager of this element's view. False when the element cannot take focus.
    bool Focus(ui::FocusState state);
    ui::FocusState FocusState() const noexcept { return focusState_; }
    virtual bool IsFocusable() const { return false; }
    // The element that takes focus in this one's place (a composite control's inner editor).
    virtual ElementPtr FocusDelegate() const { return nullptr; }
    bool IsLoaded() const noexcept { return loaded_; }
    // Roots of control and data templates: the names below them are the template's own,
    // not the page's (FindName does not look inside).
    bool IsNamescopeRoot() const noexcept { return namescopeRoot_; }
    void MarkAsNamescopeRoot() noexcept { namescopeRoot_ = true; }

    // Routed input events: raised on the element, then on each parent until one handles them.
    core::Event<UIElement&, TappedRoutedEventArgs&> Tapped;
    core::Event<UIElement&, RightTappedRoutedEventArgs&> RightTapped;
    core::Event<UIElement&, HoldingRoutedEventArgs&> Holding;
    core::Event<UIElement&, PointerRoutedEventArgs&> PointerEntered;
    core::Event<UIElement&, PointerRoutedEventArgs&> PointerExited;
    core::Event<UIElement&, PointerRoutedEventArgs&> PointerPressed;
    core::Event<UIElement&, KeyRoutedEventArgs&> KeyDown;
    core::Event<UIElement&, RoutedEventArgs&> GotFocus;
    core::Event<UIElement&, RoutedEventArgs&> LostFocus;
    core::Event<UIElement&, GettingFocusEventArgs&> GettingFocus;
    core::Event<UIElement&, ContextRequestedEventArgs&> ContextRequested;

    // Input from the backend (or a test). Each returns whether some handler handled the event.
    bool RaiseTapped(Point position = {});
    bool RaiseRightTapped(Point position = {}, PointerDeviceType device = PointerDeviceType::Mouse);
    bool RaiseHolding(Point position = {}, HoldingState state = HoldingState::Started);
    bool RaisePointerEntered(const PointerPoint& point = {});
    bool RaisePointerExited(const PointerPoint& point = {});
    bool RaisePointerPressed(const PointerPoint& point = {});
    bool RaiseKeyDown(VirtualKey key, VirtualKeyModifiers modifiers = VirtualKeyModifiers::None);
    // Shows the nearest context flyout up the tree when no handler handled the request.
    bool RaiseContextRequested(std::optional<Point> position = std::nullopt);

    // The backend calls these as the element enters and leaves a live tree.
    void NotifyLoaded();
    void NotifyUnloaded();
    // Links the children this element took in its constructor, before it was shared (a control
    // that sets its content there). Make, adoption by a parent and loading call it.
    void CompleteAdoptions();

protected:
    UIElement();
    // Takes `child` into this element's subtree (and out of any other).
    void Adopt(const ElementPtr& child);
    void Release(const ElementPtr& child);
    const DependencyObject* InheritanceParent() const override { return parent_.lock().get(); }
    void NotifyInheritedChanged(const DependencyProperty& property) override;
    virtual void OnLoaded() {}
    virtual void OnUnloaded() {}
    // Key presses the element acts on itself (a button's Enter) after KeyDown handlers ran.
    virtual bool OnKeyDown(KeyRoutedEventArgs&) { return false; }

public:
    // Whether a key press with these modifiers has an enabled accelerator in this element's tree
    // (flyouts attached in it included, open or closed) to invoke (RaiseKeyDown invokes it when no
    // KeyDown handler takes the press first).
    bool HasAccelerator(VirtualKey key, VirtualKeyModifiers modifiers);

private:
    friend class FocusManager;
    template <class Args, class... A>
    bool Route(core::Event<UIElement&, Args&> UIElement::*event, std::string_view name, A&&... args);
    bool InvokeAccelerators(VirtualKey key, VirtualKeyModifiers modifiers);
    ElementPtr TreeRoot();
    // Where this element's accelerators are looked up: the root of the window's tree, also from
    // inside an open flyout.
    ElementPtr AcceleratorRoot();
    static bool VisitWithFlyouts(const ElementPtr& root, const std::function<bool(const ElementPtr&)>& visit);

    std::weak_ptr<UIElement> parent_;
    std::vector<std::shared_ptr<KeyboardAccelerator>> accelerators_;
    ui::FocusState focusState_ = FocusState::Unfocused;
    bool loaded_ = false;
    bool namescopeRoot_ = false;
    std::vector<ElementPtr> pendingAdoptions_;
};

// Finds the nearest ancestor (or the element itself) of type T.
template <class T>
std::shared_ptr<T> FindAncestor(const ElementPtr& element) {
    for (ElementPtr current = element; current; current = current->Parent())
        if (auto typed = std::dynamic_pointer_cast<T>(current)) return typed;
    return nullptr;
}

// Calls `visit` for the element and every element below it, depth first; stops when it returns false.
bool VisitTree(const ElementPtr& root, const std::function<bool(const ElementPtr&)>& visit);

}  // namespace platform::ui
