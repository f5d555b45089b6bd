#pragma once
// The core window of a view: its bounds, activation and visibility, and the raw key and pointer
// input the backend reports before (and besides) the element tree's routed events.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"
#include "platform/ui/Input.h"

namespace platform::ui {

class CoreApplicationView;

enum class WindowActivationState { CodeActivated = 0, Deactivated = 1, PointerActivated = 2 };

enum class CoreWindowActivationMode {
    None = 0,
    Deactivated = 1,
    ActivatedNotForeground = 2,
    ActivatedInForeground = 3
};

// Flags: Down while the key is held; Locked flips with every press (caps lock and the like).
enum class CoreVirtualKeyStates : std::uint32_t { None = 0, Down = 1, Locked = 2 };
constexpr CoreVirtualKeyStates operator|(CoreVirtualKeyStates a, CoreVirtualKeyStates b) {
    return static_cast<CoreVirtualKeyStates>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr CoreVirtualKeyStates operator&(CoreVirtualKeyStates a, CoreVirtualKeyStates b) {
    return static_cast<CoreVirtualKeyStates>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(CoreVirtualKeyStates set, CoreVirtualKeyStates one) { return (set & one) == one; }

struct WindowActivatedEventArgs {
    ui::WindowActivationState WindowActivationState = ui::WindowActivationState::CodeActivated;
    bool Handled = false;
};

struct VisibilityChangedEventArgs {
    bool Visible = false;
    bool Handled = false;
};

struct WindowSizeChangedEventArgs {
    ui::Size Size;
    bool Handled = false;
};

struct PointerEventArgs {
    PointerPoint CurrentPoint;
    VirtualKeyModifiers KeyModifiers = VirtualKeyModifiers::None;
    bool Handled = false;
};

struct KeyEventArgs {
    ui::VirtualKey VirtualKey = ui::VirtualKey::None;
    bool Handled = false;
};

struct CoreWindowEventArgs {
    bool Handled = false;
};

class CoreWindow {
public:
    explicit CoreWindow(std::weak_ptr<CoreApplicationView> view, std::shared_ptr<core::CoreDispatcher> dispatcher);

    // The core window of the calling thread's view, or null (a pool thread).
    static std::shared_ptr<CoreWindow> GetForCurrentThread();

    const std::shared_ptr<core::CoreDispatcher>& Dispatcher() const noexcept { return dispatcher_; }
    // In view pixels, relative to the screen.
    Rect Bounds() const noexcept { return bounds_; }
    bool Visible() const noexcept { return visible_; }
    CoreWindowActivationMode ActivationMode() const noexcept { return activationMode_; }
    CoreVirtualKeyStates GetKeyState(VirtualKey key) const;

    core::Event<CoreWindow&, WindowActivatedEventArgs&> Activated;
    core::Event<CoreWindow&, VisibilityChangedEventArgs&> VisibilityChanged;
    core::Event<CoreWindow&, WindowSizeChangedEventArgs&> SizeChanged;
    core::Event<CoreWindow&, PointerEventArgs&> PointerPressed;
    core::Event<CoreWindow&, KeyEventArgs&> KeyDown;
    core::Event<CoreWindow&, KeyEventArgs&> KeyUp;

    // Backend side, on the view's UI thread. Each reaches the XAML window's event of the same
    // name after the core window's own.
    // Raised for every report, also a repeated one.
    void NotifyActivated(WindowActivationState state);
    // Raised only when the visibility changes.
    void NotifyVisibilityChanged(bool visible);
    // SizeChanged only when the size changes; the view's visible bounds follow either way.
    void NotifyBoundsChanged(Rect bounds);
    // Each returns whether a handler handled the input.
    bool RaiseKeyDown(VirtualKey key);
    bool RaiseKeyUp(VirtualKey key);
    bool RaisePointerPressed(const PointerPoint& point, VirtualKeyModifiers modifiers = VirtualKeyModifiers::None);
    // A key state the system knew before the window saw the key (a lock already on).
    void NotifyKeyState(VirtualKey key, CoreVirtualKeyStates state);

private:
    std::weak_ptr<CoreApplicationView> view_;
    std::shared_ptr<core::CoreDispatcher> dispatcher_;
    Rect bounds_;
    bool visible_ = false;
    CoreWindowActivationMode activationMode_ = CoreWindowActivationMode::None;
    std::map<VirtualKey, CoreVirtualKeyStates> keys_;
};

}  // namespace platform::ui
