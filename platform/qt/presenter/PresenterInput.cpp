#include <QKeyEvent>

#include "platform/qt/presenter/PresenterSupport.h"

namespace platform::qt::presenter {

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

ui::VirtualKey KeyOf(int key) {
    using ui::VirtualKey;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<VirtualKey>(static_cast<int>(VirtualKey::A) + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<VirtualKey>(static_cast<int>(VirtualKey::Number0) + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<VirtualKey>(static_cast<int>(VirtualKey::F1) + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VirtualKey::Enter;
    case Qt::Key_Escape: return VirtualKey::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VirtualKey::Tab;
    case Qt::Key_Backspace: return VirtualKey::Back;
    case Qt::Key_Space: return VirtualKey::Space;
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Up: return VirtualKey::Up;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Home: return VirtualKey::Home;
    case Qt::Key_End: return VirtualKey::End;
    case Qt::Key_PageUp: return VirtualKey::PageUp;
    case Qt::Key_PageDown: return VirtualKey::PageDown;
    case Qt::Key_Delete: return VirtualKey::Delete;
    case Qt::Key_Back: return VirtualKey::GoBack;
    case Qt::Key_Forward: return VirtualKey::GoForward;
    case Qt::Key_Refresh: return VirtualKey::Refresh;
    case Qt::Key_Plus: return VirtualKey::Add;
    case Qt::Key_Minus: return VirtualKey::Subtract;
    case Qt::Key_Shift: return VirtualKey::Shift;
    case Qt::Key_Control: return VirtualKey::Control;
    case Qt::Key_Alt: return VirtualKey::Menu;
    default: return VirtualKey::None;
    }
}

ui::VirtualKeyModifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
    using ui::VirtualKeyModifiers;
    VirtualKeyModifiers result = VirtualKeyModifiers::None;
    if (modifiers & Qt::ControlModifier) result = result | VirtualKeyModifiers::Control;
    if (modifiers & Qt::AltModifier) result = result | VirtualKeyModifiers::Menu;
    if (modifiers & Qt::ShiftModifier) result = result | VirtualKeyModifiers::Shift;
    if (modifiers & Qt::MetaModifier) result = result | VirtualKeyModifiers::Windows;
    return result;
}

}  // namespace platform::qt::presenter
