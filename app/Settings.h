#pragma once
// What start-up does with the local settings: the defaults, the missing keys written, the start
// theme. The keys, their values and their readers: Tessaline/helpers/LocalSettings.h.
#include <optional>
#include <string>
#include <string_view>

#include "Tessaline/helpers/LocalSettings.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/ui/FrameworkElement.h"

namespace brivel::settings {

// The default of `key`; "DeviceVersion" follows the device family, read now. None for a key
// that is not one of the thirteen.
std::optional<std::string> DefaultValue(std::string_view key);

// Stores the default of every key that `container` lacks, in AllKeys order. A key that exists
// keeps its value, whatever it is. Write failures of the container propagate.
void WriteMissingDefaults(platform::storage::ApplicationDataContainer& container);

// The application theme that the stored "theme" asks for at start: "WD" follows the system
// background colour when it is pure black or pure white; "Dark" and "Light" are themselves.
// None (the platform's default) for a missing key, any other value or any other colour. "WD"
// reads UISettings, which throws when the platform has installed none.
std::optional<platform::ui::ElementTheme> StartupTheme(const platform::storage::ApplicationDataContainer& container);

// What the application object does with its settings when it is made: decides the theme from
// the settings as they were, then writes the missing defaults. So a first start runs in the
// platform's default theme even though "theme" is then stored as "WD".
std::optional<platform::ui::ElementTheme> PrepareAtStart(platform::storage::ApplicationDataContainer& container);

}  // namespace brivel::settings
