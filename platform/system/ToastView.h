#pragma once
// What a toast's XML asks the system to show, read back from the XML: for backends that
// present toasts their own way and for tests that check what was shown.
#include <optional>
#include <string>
#include <vector>

#include "platform/system/ToastContent.h"
#include "platform/system/XmlDocument.h"

namespace platform::system {

struct ToastView {
    // The text lines of the generic binding, in order: the first is the title.
    std::vector<std::string> Texts;
    std::optional<std::string> Launch;
    std::optional<ToastDuration> Duration;
    std::optional<ToastAudio> Audio;
    bool HasActions = false;
    std::vector<ToastButton> Buttons;

    std::string Title() const { return Texts.empty() ? std::string() : Texts.front(); }

    // Throws HResultError(E_InvalidArg) when the root element is not "toast". Values the
    // platform would not know (an unknown activation type, an audio source that is not an
    // address) fall back to the platform's defaults.
    static ToastView Read(const XmlDocument& content);
};

}  // namespace platform::system
