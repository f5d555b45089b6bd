#include "platform/system/BadgeUpdateManager.h"

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<BadgeBackend> installed;
}

void InstallBadgeBackend(std::shared_ptr<BadgeBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallBadgeBackend(const std::shared_ptr<BadgeBackend>& expected) noexcept { installed.Uninstall(expected); }

void BadgeUpdater::Update(const BadgeNotification& badge) const {
    const auto root = badge.Content().DocumentElement();
    if (!root || root->TagName() != "badge")
        throw core::HResultError(core::E_InvalidArg, "a badge notification needs a badge element as its root");
    backend_->Update(badge);
}

void BadgeUpdater::Clear() const { backend_->Clear(); }

XmlDocument BadgeUpdateManager::GetTemplateContent(BadgeTemplateType type) {
    // Both templates are the same element; only the value tells a number from a glyph.
    if (type != BadgeTemplateType::BadgeGlyph && type != BadgeTemplateType::BadgeNumber)
        throw core::HResultError(core::E_InvalidArg, "unknown badge template type");
    XmlDocument document;
    document.LoadXml("<badge value=\"\"/>");
    return document;
}

BadgeUpdater BadgeUpdateManager::CreateBadgeUpdaterForApplication() {
    return BadgeUpdater(installed.Require("BadgeUpdateManager"));
}

}  // namespace platform::system
