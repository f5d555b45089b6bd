#pragma once
// Qt's keys as the platform's virtual keys: one table for the window's own input and for the
// elements' routed input.
#include <QKeyEvent>

#include "platform/ui/Input.h"

namespace platform::qt {

// The number pad's plus and minus are Add and Subtract; those of the main row are the keys
// beside the digits (OemPlus and OemMinus), as the platform tells them apart.
ui::VirtualKey KeyOf(const QKeyEvent& key);
ui::VirtualKeyModifiers ModifiersOf(Qt::KeyboardModifiers modifiers);

}  // namespace platform::qt
