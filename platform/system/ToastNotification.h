#pragma once
// Toast notifications: a toast is its XML content plus a few delivery properties; a notifier
// shows it through the backend.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/system/XmlDocument.h"

namespace platform::system {

class ToastNotification {
public:
    explicit ToastNotification(XmlDocument content) : content_(std::move(content)) {}

    const XmlDocument& Content() const noexcept { return content_; }

    // When the system drops the toast; the system's default when empty.
    const std::optional<core::DateTime>& ExpirationTime() const noexcept { return expirationTime_; }
    void ExpirationTime(std::optional<core::DateTime> value) { expirationTime_ = value; }

    // A toast with the same tag and group as one still shown replaces it.
    const std::optional<std::string>& Tag() const noexcept { return tag_; }
    void Tag(std::optional<std::string> value) { tag_ = std::move(value); }
    const std::optional<std::string>& Group() const noexcept { return group_; }
    void Group(std::optional<std::string> value) { group_ = std::move(value); }

    // Raised when the user clicks the toast or one of its buttons, from a thread of the system's
    // and besides the activation of the program that the click brings. Copies of a toast are the
    // same toast: they share these handlers.
    core::Event<>& Activated() const noexcept { return *activated_; }

private:
    XmlDocument content_;
    std::optional<core::DateTime> expirationTime_;
    std::optional<std::string> tag_;
    std::optional<std::string> group_;
    std::shared_ptr<core::Event<>> activated_ = std::make_shared<core::Event<>>();
};

class ToastBackend {
public:
    virtual ~ToastBackend() = default;
    virtual void Show(const ToastNotification& toast) = 0;
};

void InstallToastBackend(std::shared_ptr<ToastBackend> backend) noexcept;
void UninstallToastBackend(const std::shared_ptr<ToastBackend>& expected) noexcept;

class ToastNotifier {
public:
    void Show(const ToastNotification& toast) const;

private:
    friend class ToastNotificationManager;
    explicit ToastNotifier(std::shared_ptr<ToastBackend> backend) : backend_(std::move(backend)) {}
    std::shared_ptr<ToastBackend> backend_;
};

class ToastNotificationManager {
public:
    ToastNotificationManager() = delete;
    // The application's notifier. Throws HResultError(E_IllegalMethodCall) when no backend is installed.
    static ToastNotifier CreateToastNotifier();
};

}  // namespace platform::system
