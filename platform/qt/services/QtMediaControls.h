#pragma once
// The system media controls on a Linux desktop: an MPRIS player on the session bus, there
// while a view's controls are enabled. Without a session bus it does nothing.
#include <functional>

namespace platform::qt {

// On the GUI thread, after the QApplication; gives what uninstalls it.
std::function<void()> InstallQtMediaControls();

}  // namespace platform::qt
