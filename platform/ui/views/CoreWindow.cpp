/*
 * Holds a view's window state and turns backend reports into events. Each report updates the
 * stored state before raising anything, so handlers read the new values. Activation, visibility
 * and size changes go on to the XAML window with the same args object, so its handlers see a
 * Handled flag set earlier; key and pointer input raises only the core window's events.
 */
#include "platform/ui/views/CoreWindow.h"

#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

CoreWindow::CoreWindow(std::weak_ptr<CoreApplicationView> view, std::shared_ptr<core::CoreDispatcher> dispatcher)
    : view_(std::move(view)), dispatcher_(std::move(dispatcher)) {}

std::shared_ptr<CoreWindow> CoreWindow::GetForCurrentThread() {
    const auto view = CoreApplication::GetCurrentView();
    return view ? view->CoreWindow() : nullptr;
}

CoreVirtualKeyStates CoreWindow::GetKeyState(VirtualKey key) const {
    // Uses find rather than operator[], so asking about a key never adds an entry.
    const auto found = keys_.find(key);
    return found == keys_.end() ? CoreVirtualKeyStates::None : found->second;
}

void CoreWindow::NotifyActivated(WindowActivationState state) {
    // Code and pointer activation both count as foreground.
    activationMode_ = state == WindowActivationState::Deactivated ? CoreWindowActivationMode::Deactivated
                                                                  : CoreWindowActivationMode::ActivatedInForeground;
    WindowActivatedEventArgs args{state, false};
    Activated.RaiseGuarded("CoreWindow.Activated", *this, args);
    if (auto view = view_.lock()) view->Window()->Activated.RaiseGuarded("Window.Activated", *view->Window(), args);
}

void CoreWindow::NotifyVisibilityChanged(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    VisibilityChangedEventArgs args{visible, false};
    VisibilityChanged.RaiseGuarded("CoreWindow.VisibilityChanged", *this, args);
    if (auto view = view_.lock())
        view->Window()->VisibilityChanged.RaiseGuarded("Window.VisibilityChanged", *view->Window(), args);
}

void CoreWindow::NotifyBoundsChanged(Rect bounds) {
    // Compared before bounds_ is overwritten. Moving an 800x600 window from x 0 to x 50 raises no
    // SizeChanged, yet the visible bounds are still updated below.
    const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
    bounds_ = bounds;
    const auto view = view_.lock();
    if (resized) {
        WindowSizeChangedEventArgs args{Size{bounds.Width, bounds.Height}, false};
        SizeChanged.RaiseGuarded("CoreWindow.SizeChanged", *this, args);
        if (view) view->Window()->SizeChanged.RaiseGuarded("Window.SizeChanged", *view->Window(), args);
    }
    if (view) view->ApplicationView()->UpdateVisibleBounds();
}

bool CoreWindow::RaiseKeyDown(VirtualKey key) {
    // A key not seen before starts as None.
    auto& state = keys_[key];
    const bool wasDown = HasFlag(state, CoreVirtualKeyStates::Down);
    // Auto-repeat presses do not flip the lock again.
    const bool locked = HasFlag(state, CoreVirtualKeyStates::Locked) != !wasDown;
    state = CoreVirtualKeyStates::Down | (locked ? CoreVirtualKeyStates::Locked : CoreVirtualKeyStates::None);
    KeyEventArgs args{key, false};
    KeyDown.RaiseGuarded("CoreWindow.KeyDown", *this, args);
    return args.Handled;
}

bool CoreWindow::RaiseKeyUp(VirtualKey key) {
    auto& state = keys_[key];
    // Clears Down and keeps the lock for the next press to flip.
    state = state & CoreVirtualKeyStates::Locked;
    KeyEventArgs args{key, false};
    KeyUp.RaiseGuarded("CoreWindow.KeyUp", *this, args);
    return args.Handled;
}

bool CoreWindow::RaisePointerPressed(const PointerPoint& point, VirtualKeyModifiers modifiers) {
    PointerEventArgs args{point, modifiers, false};
    PointerPressed.RaiseGuarded("CoreWindow.PointerPressed", *this, args);
    return args.Handled;
}

void CoreWindow::NotifyKeyState(VirtualKey key, CoreVirtualKeyStates state) {
    // Replaces the stored state without raising an event. With Locked set here, the first press
    // turns the lock off.
    keys_[key] = state & (CoreVirtualKeyStates::Down | CoreVirtualKeyStates::Locked);
}

}  // namespace platform::ui
