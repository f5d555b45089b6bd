#include "platform/qt/QtPlatform.h"

namespace platform::qt {

void InstallQtAutomation() {}

}  // namespace platform::qt
