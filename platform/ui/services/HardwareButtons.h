#pragma once
// A phone's hardware buttons. A desktop has none: the platform reports the type absent
// (ApiInformation::IsTypePresent), and nothing raises their events there.
#include <string_view>

#include "platform/core/Event.h"

namespace platform::ui {

inline constexpr std::string_view HardwareButtonsTypeName = "Windows.Phone.UI.Input.HardwareButtons";

class CameraEventArgs {};

class HardwareButtons {
public:
    HardwareButtons() = delete;

    // Process-wide; raised on the thread of the backend's report.
    static core::Event<CameraEventArgs&>& CameraHalfPressed();

    // Backend side: the camera button went half down.
    static void NotifyCameraHalfPressed();
};

}  // namespace platform::ui
