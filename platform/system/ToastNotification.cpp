/*
 * Hands toasts to a backend and, when the event log is on, records their texts. A notifier keeps
 * the backend it was created with, so installing another one later does not redirect it.
 */
#include "platform/system/ToastNotification.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/core/BackendSlot.h"
#include "platform/core/EventLog.h"
#include "platform/system/ToastView.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<ToastBackend> installed;
}

void InstallToastBackend(std::shared_ptr<ToastBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallToastBackend(const std::shared_ptr<ToastBackend>& expected) noexcept { installed.Uninstall(expected); }

void ToastNotifier::Show(const ToastNotification& toast) const {
    // Comes before the logging, so a backend that throws leaves no "toast-shown" entry.
    backend_->Show(toast);
    // Leaves early to spare parsing the XML when nobody logs.
    if (!core::EventLog::Enabled()) return;
    std::vector<std::string> texts;
    try {
        texts = ToastView::Read(toast.Content()).Texts;
    } catch (const std::exception&) {
        // Content the backend took but that is no toast: logged without texts.
    }
    core::EventLog::Write("toast-shown", {{"texts", std::move(texts)}});
}

ToastNotifier ToastNotificationManager::CreateToastNotifier() {
    return ToastNotifier(installed.Require("ToastNotificationManager"));
}

}  // namespace platform::system
