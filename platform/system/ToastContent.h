#pragma once
// An object model for toast content: the program describes a toast with these types and
// GetContent writes the XML the notifier takes. Only what the program uses is modelled.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Uri.h"

namespace platform::system {

enum class ToastDuration { Short, Long };

enum class ToastActivationType { Foreground, Background, Protocol };

struct ToastAudio {
    // A sound such as "ms-winsoundevent:Notification.Default"; the system's sound when empty.
    std::optional<core::Uri> Src;
    bool Loop = false;
    bool Silent = false;
};

struct AdaptiveText {
    std::string Text;
};

// The "ToastGeneric" template: its text lines in order.
struct ToastBindingGeneric {
    std::vector<AdaptiveText> Children;
};

struct ToastVisual {
    ToastBindingGeneric BindingGeneric;
};

struct ToastButton {
    ToastButton(std::string content, std::string arguments)
        : Content(std::move(content)), Arguments(std::move(arguments)) {}

    std::string Content;
    std::string Arguments;
    ToastActivationType ActivationType = ToastActivationType::Foreground;
};

struct ToastActionsCustom {
    std::vector<ToastButton> Buttons;
};

struct ToastContent {
    ToastVisual Visual;
    // The arguments the program gets when the toast body is activated.
    std::optional<std::string> Launch;
    std::optional<ToastAudio> Audio;
    std::optional<ToastDuration> Duration;
    std::optional<ToastActionsCustom> Actions;

    // The toast XML. Every text and attribute value is escaped, so content never becomes markup.
    std::string GetContent() const;
};

// The attribute spellings of the toast XML, shared with the readers of it.
const char* ToXmlValue(ToastDuration duration) noexcept;
const char* ToXmlValue(ToastActivationType type) noexcept;

}  // namespace platform::system
