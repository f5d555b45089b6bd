/*
 * Forwards colour and effect queries to the backend held in one process-wide slot.
 */
#include "platform/system/UISettings.h"

#include "platform/core/BackendSlot.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<UISettingsBackend> installed;
}

void InstallUISettingsBackend(std::shared_ptr<UISettingsBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallUISettingsBackend(const std::shared_ptr<UISettingsBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

ui::Color UISettings::GetColorValue(UIColorType type) {
    auto backend = installed.Require("UISettings");
    // The first and last enum members bound this check, so a member placed before Background or
    // after Complement is refused until the bounds change. A missing backend is reported before a
    // bad type.
    if (type < UIColorType::Background || type > UIColorType::Complement)
        throw core::HResultError(core::E_InvalidArg, "UISettings: unknown colour type");
    return backend->GetColorValue(type);
}

bool UISettings::AdvancedEffectsEnabled() { return installed.Require("UISettings")->AdvancedEffectsEnabled(); }

}  // namespace platform::system
