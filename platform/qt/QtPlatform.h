#pragma once
// The desktop backend: one QApplication whose GUI thread is every view's UI thread.
namespace platform::qt {

// Makes the QApplication for the process's arguments and installs every backend of the
// platform layer (loop, views and presenter, web engine, services). Call once, first thing.
void InstallQtPlatform(int& argc, char** argv);

}  // namespace platform::qt
