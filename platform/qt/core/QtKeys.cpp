/*
 * Translates Qt key events and modifier flags into the platform's own values. Letters, digits and
 * function keys are mapped by their offset in a run, other keys through a switch, and the result
 * depends on the arguments alone.
 */
#include "platform/qt/core/QtKeys.h"

namespace platform::qt {

ui::VirtualKey KeyOf(const QKeyEvent& event) {
    using K = ui::VirtualKey;
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Both enums number the letters in one run: Key_C is Key_A + 2, so it becomes A + 2. Digits
    // and function keys work alike; number pad digits share Qt's digit codes and so become Number0
    // and up.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<K>(static_cast<int>(K::A) + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<K>(static_cast<int>(K::Number0) + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<K>(static_cast<int>(K::F1) + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return K::Enter;
    case Qt::Key_Escape: return K::Escape;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab. Shift is still found in the event's modifiers.
    case Qt::Key_Backtab: return K::Tab;
    case Qt::Key_Backspace: return K::Back;
    case Qt::Key_Space: return K::Space;
    case Qt::Key_Left: return K::Left;
    case Qt::Key_Right: return K::Right;
    case Qt::Key_Up: return K::Up;
    case Qt::Key_Down: return K::Down;
    case Qt::Key_Home: return K::Home;
    case Qt::Key_End: return K::End;
    case Qt::Key_PageUp: return K::PageUp;
    case Qt::Key_PageDown: return K::PageDown;
    case Qt::Key_Delete: return K::Delete;
    case Qt::Key_Back: return K::GoBack;
    case Qt::Key_Forward: return K::GoForward;
    case Qt::Key_Refresh: return K::Refresh;
    case Qt::Key_Plus: return keypad ? K::Add : K::OemPlus;
    // On a US layout one key gives Equal alone and Plus with Shift, so both become OemPlus.
    case Qt::Key_Equal: return K::OemPlus;
    case Qt::Key_Minus: return keypad ? K::Subtract : K::OemMinus;
    case Qt::Key_Shift: return K::Shift;
    case Qt::Key_Control: return K::Control;
    case Qt::Key_Alt: return K::Menu;
    // ViewWindow's event filter passes a key with None on untouched.
    default: return K::None;
    }
}

ui::VirtualKeyModifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
    using ui::VirtualKeyModifiers;
    // Flags add up, so Ctrl+Shift gives Control | Shift. Qt flags without a line here, such as
    // KeypadModifier, are dropped.
    VirtualKeyModifiers result = VirtualKeyModifiers::None;
    if (modifiers & Qt::ControlModifier) result = result | VirtualKeyModifiers::Control;
    if (modifiers & Qt::AltModifier) result = result | VirtualKeyModifiers::Menu;
    if (modifiers & Qt::ShiftModifier) result = result | VirtualKeyModifiers::Shift;
    if (modifiers & Qt::MetaModifier) result = result | VirtualKeyModifiers::Windows;
    return result;
}

}  // namespace platform::qt
