#pragma once
// One toast of the program: title, text, optional launch arguments, up to two buttons, and
// optional audio, duration and expiry. The platform's toast is built anew from the fields.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/system/ToastContent.h"
#include "platform/system/ToastNotification.h"

namespace Tessaline::Classes {

class TsNotification {
public:
    TsNotification(std::string _title, std::string _content, std::optional<platform::core::DateTime> _time,
                   std::optional<platform::system::ToastAudio> _audio,
                   std::optional<platform::system::ToastDuration> _showDuration);

    // A button is shown only when both its caption and its arguments are set.
    std::optional<std::string> ToastButtonContent;
    std::optional<std::string> ToastButtonArguments;
    std::optional<std::string> ToastButton2Content;
    std::optional<std::string> ToastButton2Arguments;
    // What the program gets when the toast body is activated.
    std::optional<std::string> ToastLaunchArguments;
    std::string Title;
    std::string Content;
    // The expiry of the toast.
    std::optional<platform::core::DateTime> Time;
    std::optional<platform::system::ToastAudio> Audio;
    std::optional<platform::system::ToastDuration> ShowDuration;

    // A new notification on every read; this object keeps no reference to it.
    std::shared_ptr<platform::system::ToastNotification> Toast() const;
    // Failures to build or show reach the caller.
    void ShowNotification() const;
};

}  // namespace Tessaline::Classes
