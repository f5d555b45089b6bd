#pragma once
// The save picker as a file dialog, and every view's display information from its window's
// screen.
#include <QString>

#include <functional>

#include "platform/storage/Pickers.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/DisplayInformation.h"

class QFileDialog;
class QScreen;
class QWidget;

namespace platform::qt {

// "HTML Files (*.htm *.html)"; the extension "." stands for every file ("*").
QString NameFilterOf(const storage::FileTypeChoice& choice);

// The dialog a save picker shows, set up and not yet open: Qt's own dialog (the same on every
// desktop), modal to `parent`'s window, in the request's folder (its nearest existing folder),
// with the suggested name and the choices as name filters, the first selected. The caller
// owns it.
QFileDialog* CreateSaveDialog(const storage::FileSavePickerRequest& request, QWidget* parent);

// The top-level window of a view; null when it has none.
QWidget* WindowOfView(const ui::ViewPtr& view);

// Each gives what uninstalls it; on the GUI thread.
std::function<void()> InstallQtPickers();
// Keeps every view's display information in step with its window's screen (the primary
// screen for a view without a window) when a screen's density, size or orientation changes
// or screens come and go; the changes reach each view on its UI thread. `facts` is the seam
// for tests.
using ScreenFacts = std::function<ui::DisplayFacts(const QScreen&)>;
std::function<void()> InstallQtDisplay(ScreenFacts facts = {});

}  // namespace platform::qt
