#pragma once
// The system's look: its colours (theme and accent) and whether transparency effects are on.
#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Event.h"

namespace platform::system {

enum class UIColorType {
    Background,
    Foreground,
    AccentDark3,
    AccentDark2,
    AccentDark1,
    Accent,
    AccentLight1,
    AccentLight2,
    AccentLight3,
    Complement,
};

class UISettingsBackend {
public:
    virtual ~UISettingsBackend() = default;
    virtual ui::Color GetColorValue(UIColorType type) = 0;
    virtual bool AdvancedEffectsEnabled() = 0;
};

void InstallUISettingsBackend(std::shared_ptr<UISettingsBackend> backend) noexcept;
void UninstallUISettingsBackend(const std::shared_ptr<UISettingsBackend>& expected) noexcept;

// Every instance reports the same system values and shares the same events, so code may keep
// an instance or call the members through the class.
class UISettings {
public:
    // Both throw HResultError(E_IllegalMethodCall) when no backend is installed;
    // GetColorValue throws HResultError(E_InvalidArg) for a value outside UIColorType.
    static ui::Color GetColorValue(UIColorType type);
    // Transparency effects.
    static bool AdvancedEffectsEnabled();

    // Raised by the backend on a thread other than a UI thread.
    static constinit inline core::Event<> AdvancedEffectsEnabledChanged;
    static constinit inline core::Event<> ColorValuesChanged;
};

}  // namespace platform::system
