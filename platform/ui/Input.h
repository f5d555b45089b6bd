#pragma once
// Input as elements receive it: keys, pointer buttons and the routed event arguments (points,
// sizes and rectangles: platform/core/Geometry.h).
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Geometry.h"

namespace platform::ui {

class UIElement;

// The platform's virtual-key codes (the values page scripts and accelerators use).
enum class VirtualKey : std::int32_t {
    None = 0, Back = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
    PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46,
    Number0 = 48, Number1, Number2, Number3, Number4, Number5, Number6, Number7, Number8, Number9,
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    GoBack = 166, GoForward = 167, Refresh = 168,
    F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Add = 107, Subtract = 109, XButton1 = 5, XButton2 = 6,
    // The plus and minus keys of the main row (the number pad's are Add and Subtract).
    OemPlus = 187, OemMinus = 189,
};

enum class VirtualKeyModifiers : std::uint32_t { None = 0, Control = 1, Menu = 2, Shift = 4, Windows = 8 };
constexpr VirtualKeyModifiers operator|(VirtualKeyModifiers a, VirtualKeyModifiers b) {
    return static_cast<VirtualKeyModifiers>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasModifier(VirtualKeyModifiers set, VirtualKeyModifiers one) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(one)) != 0;
}

enum class PointerDeviceType { Touch = 0, Pen = 1, Mouse = 2 };
enum class HoldingState { Started = 0, Completed = 1, Canceled = 2 };

struct PointerPointProperties {
    bool IsLeftButtonPressed = false;
    bool IsRightButtonPressed = false;
    bool IsMiddleButtonPressed = false;
    bool IsXButton1Pressed = false;
    bool IsXButton2Pressed = false;
};

struct PointerPoint {
    Point Position;
    PointerDeviceType DeviceType = PointerDeviceType::Mouse;
    PointerPointProperties Properties;
};

class RoutedEventArgs {
public:
    virtual ~RoutedEventArgs() = default;
    // The element the input reached first.
    std::shared_ptr<UIElement> OriginalSource;
    bool Handled = false;
};

class TappedRoutedEventArgs : public RoutedEventArgs {
public:
    Point Position;
    ui::PointerDeviceType PointerDeviceType = ui::PointerDeviceType::Mouse;
    Point GetPosition() const { return Position; }
};

class RightTappedRoutedEventArgs : public TappedRoutedEventArgs {};

class HoldingRoutedEventArgs : public TappedRoutedEventArgs {
public:
    ui::HoldingState HoldingState = ui::HoldingState::Started;
};

class PointerRoutedEventArgs : public RoutedEventArgs {
public:
    PointerPoint Point;
    PointerPoint GetCurrentPoint() const { return Point; }
};

class KeyRoutedEventArgs : public RoutedEventArgs {
public:
    VirtualKey Key = VirtualKey::None;
    VirtualKeyModifiers Modifiers = VirtualKeyModifiers::None;
};

// The kind of device that moved the focus (None: the program moved it).
enum class FocusInputDeviceKind { None = 0, Mouse = 1, Touch = 2, Pen = 3, Keyboard = 4, GameController = 5 };

class GettingFocusEventArgs : public RoutedEventArgs {
public:
    std::shared_ptr<UIElement> OldFocusedElement;
    std::shared_ptr<UIElement> NewFocusedElement;
    int FocusState = 0;
    FocusInputDeviceKind InputDevice = FocusInputDeviceKind::None;
    bool Cancel = false;
};

class ContextRequestedEventArgs : public RoutedEventArgs {
public:
    std::optional<ui::Point> Position;  // absent for a keyboard request
    // The position relative to the window; false for a request from the keyboard.
    bool TryGetPosition(ui::Point& point) const {
        if (!Position) return false;
        point = *Position;
        return true;
    }
};

}  // namespace platform::ui
