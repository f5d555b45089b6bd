#pragma once
// The platform's services on a Linux desktop: launcher, clipboard, notifications, network,
// power, system colours, display facts, and the rest. Each works without a session bus too.
namespace platform::qt {

// Installs every service backend. After the QApplication.
void InstallQtServices();

}  // namespace platform::qt
