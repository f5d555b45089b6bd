#pragma once
// The desktop backend: one QApplication whose GUI thread is every view's UI thread.
namespace platform::qt {

// Makes the QApplication for the process's arguments and installs every backend of the
// platform layer (loop, views and presenter, web engine, services). Call once, first thing.
void InstallQtPlatform(int& argc, char** argv);

// Lets a driving program (the end-to-end tests) work the windows like a user: one JSON command
// per line on standard input, answers in the event log. Call after InstallQtPlatform.
void InstallQtAutomation();

}  // namespace platform::qt
