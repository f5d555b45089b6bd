#pragma once
// The badge of the application's tile: a number or a status glyph, sent as badge XML.
#include <memory>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/system/XmlDocument.h"

namespace platform::system {

enum class BadgeTemplateType { BadgeGlyph = 0, BadgeNumber = 1 };

class BadgeNotification {
public:
    explicit BadgeNotification(XmlDocument content) : content_(std::move(content)) {}

    const XmlDocument& Content() const noexcept { return content_; }
    // When the system clears the badge by itself; never when empty.
    const std::optional<core::DateTime>& ExpirationTime() const noexcept { return expirationTime_; }
    void ExpirationTime(std::optional<core::DateTime> value) { expirationTime_ = value; }

private:
    XmlDocument content_;
    std::optional<core::DateTime> expirationTime_;
};

class BadgeBackend {
public:
    virtual ~BadgeBackend() = default;
    virtual void Update(const BadgeNotification& badge) = 0;
    virtual void Clear() = 0;
};

void InstallBadgeBackend(std::shared_ptr<BadgeBackend> backend) noexcept;
void UninstallBadgeBackend(const std::shared_ptr<BadgeBackend>& expected) noexcept;

class BadgeUpdater {
public:
    // Throws HResultError(E_InvalidArg) unless the content's root is a badge element.
    void Update(const BadgeNotification& badge) const;
    void Clear() const;

private:
    friend class BadgeUpdateManager;
    explicit BadgeUpdater(std::shared_ptr<BadgeBackend> backend) : backend_(std::move(backend)) {}
    std::shared_ptr<BadgeBackend> backend_;
};

class BadgeUpdateManager {
public:
    BadgeUpdateManager() = delete;

    // A new document <badge value=""/> on every call; E_InvalidArg for an unknown type.
    static XmlDocument GetTemplateContent(BadgeTemplateType type);
    // Throws HResultError(E_IllegalMethodCall) when no backend is installed.
    static BadgeUpdater CreateBadgeUpdaterForApplication();
};

}  // namespace platform::system
