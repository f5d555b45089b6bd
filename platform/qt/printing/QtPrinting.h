#pragma once
// Printing on the desktop: the print dialog, modal to the window, and the page's web view
// printed by Qt WebEngine.
#include <functional>
#include <memory>

#include "platform/ui/printing/PrintManager.h"

class QPrinter;
class QWidget;

namespace platform::qt {

// Installs the print backend (idempotent) and returns it.
std::shared_ptr<system::PrintBackend> InstallQtPrinting();

// What stands in for the print dialog: sets the printer up, true to print. Null brings the
// dialog back (tests print to a file without one).
using QtPrinterChooser = std::function<bool(QPrinter& printer, QWidget* window)>;
void SetQtPrinterChooser(QtPrinterChooser chooser);

}  // namespace platform::qt
