#pragma once
// What the context menu and the selection bar share: their disabled shortcut keys and the
// clipboard test that decides on their paste entries.
#include <memory>
#include <string>

#include "platform/core/ApiInformation.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/services/Clipboard.h"

namespace webview::menu {

inline bool AcceleratorsPresent() {
    return platform::core::ApiInformation::IsTypePresent("Windows.UI.Xaml.Input.KeyboardAccelerator");
}

inline bool ClipboardHoldsText() {
    return platform::ui::Clipboard::GetContent().Contains(platform::ui::StandardDataFormats::Text());
}

// Ctrl+`key`, added disabled: the keys only show beside the entries and do not trigger them.
inline void AddAccelerator(platform::ui::UIElement& element, platform::ui::VirtualKey key, std::string accessKey) {
    auto accelerator = std::make_shared<platform::ui::KeyboardAccelerator>();
    accelerator->Key = key;
    accelerator->Modifiers = platform::ui::VirtualKeyModifiers::Control;
    accelerator->IsEnabled = false;
    element.AccessKey(std::move(accessKey));
    element.KeyboardAccelerators().push_back(std::move(accelerator));
}

}  // namespace webview::menu
