#pragma once
// The parts of the desktop automation that tests drive in-process.
#include <functional>
#include <string_view>

class QWidget;

namespace platform::qt {

// Performs one command line (JSON) as a user would, through Qt events to the widgets, and answers
// in the event log once the command's events have been delivered; `finished` runs after the
// answer. Malformed or unknown commands answer "automation-error". Call on the GUI thread.
void HandleAutomationCommand(std::string_view line, std::function<void()> finished = {});

// The window that "state", "screenshot" and "close" work on: the main view's window, else the
// active window, else the first visible top-level window. Null when there is none.
QWidget* AutomationMainWindow();

// The main view's top-level window (QtViews.cpp); null when there is none.
QWidget* MainViewWindow();

// Qt's warnings, critical and fatal messages go to EventLog::Warning as "category: text";
// debug and info stay as Qt prints them. Idempotent.
void InstallQtMessageHandler();

}  // namespace platform::qt
