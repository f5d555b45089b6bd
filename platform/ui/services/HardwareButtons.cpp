#include "platform/ui/services/HardwareButtons.h"

namespace platform::ui {

core::Event<CameraEventArgs&>& HardwareButtons::CameraHalfPressed() {
    static auto* event = new core::Event<CameraEventArgs&>();
    return *event;
}

void HardwareButtons::NotifyCameraHalfPressed() {
    CameraEventArgs args;
    CameraHalfPressed().RaiseGuarded("HardwareButtons.CameraHalfPressed", args);
}

}  // namespace platform::ui
