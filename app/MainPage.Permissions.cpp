// What pages ask of the window: permissions (the location, camera or microphone, notifications,
// unlimited storage), answered from the settings or by the user, and scripts that run too long.
//
// Every request gets an answer: where the settings or the system give none (the system's location
// access refused or unknown, a dialog closed without a button, a setting of no known value, a
// kind of request the window does not grant), the request is denied, so that no page waits for
// ever. The dialogs wait their turn behind any open one.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaline/helpers/LocalSettings.h"
#include "Tessaline/helpers/TsNotification.h"
#include "app/DialogTurn.h"
#include "app/MainPage.h"
#include "app/ToastArguments.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"
#include "platform/system/Geolocator.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/items/ValueBox.h"

namespace brivel {

namespace core = platform::core;
namespace ui = platform::ui;
namespace web = platform::web;
using core::FireAndForget;
using platform::system::GeolocationAccessStatus;
using Tessaline::Classes::TsNotification;
using web::WebViewPermissionType;

namespace {

using namespace std::chrono_literals;

// A script that has run this long (or longer) is stopped.
constexpr core::TimeSpan LongRunningScriptLimit = 7000ms;

constexpr std::string_view DialogTitle = "Permissions";
constexpr std::string_view LocationText = "\"{0}\" wants to access your location. Do you want to allow?";
constexpr std::string_view MediaText = "\"{0}\" wants to access your camera or microphone. Do you want to allow?";
constexpr std::string_view NotificationText = "\"{0}\" wants to send notification. Do you want to allow?";

// The first version of the platform's contract whose web views ask for notifications.
constexpr std::uint16_t NotificationContract = 3;

// Answers once: an answer from elsewhere (the page gone, another thread) first is left standing.
void Answer(web::WebViewPermissionRequest& request, bool allow) {
    try {
        if (allow) request.Allow();
        else request.Deny();
    } catch (const core::HResultError& failure) {
        if (failure.Code() != core::E_IllegalStateChange) throw;
    }
}

// Denies the request unless it was answered by then: a handler that ends early (a failure, the
// window gone) still answers.
class DenyUnanswered {
public:
    explicit DenyUnanswered(std::shared_ptr<web::WebViewPermissionRequest> request) : request_(std::move(request)) {}
    DenyUnanswered(const DenyUnanswered&) = delete;
    DenyUnanswered& operator=(const DenyUnanswered&) = delete;
    ~DenyUnanswered() {
        const auto state = request_->State();
        if (state == web::WebViewPermissionState::Allow || state == web::WebViewPermissionState::Deny) return;
        try {
            Answer(*request_, false);
        } catch (...) {
            core::ReportUnhandledFailure("MainPage permission request", std::current_exception());
        }
    }

private:
    std::shared_ptr<web::WebViewPermissionRequest> request_;
};

// The full title of the entry of the tab that shows `view`; empty when no tab shows it any more.
std::string TitleOfTabShowing(const MainPage& page, const web::WebView& view) {
    for (const auto& tab : page.PivotMain->Tabs())
        if (tab->WebView().get() == &view) return tab->ListViewItem()->FullTitle();
    return {};
}

}  // namespace

FireAndForget MainPage::currentWebView_PermissionRequested(web::WebView& sender,
                                                           web::WebViewPermissionRequestedEventArgs& e) {
    // The arguments are the web view's until the first wait.
    const auto request = e.PermissionRequest;
    if (!request) co_return;
    const DenyUnanswered guard(request);
    const auto type = request->PermissionType();

    // Unlimited storage is only for the built-in sites, judged by the page that asks.
    if (type == WebViewPermissionType::UnlimitedIndexedDBQuota) {
        const std::string host = request->Uri().DnsSafeHost();
        Answer(*request, std::ranges::find(CommonSites, host) != CommonSites.end());
        co_return;
    }
    // The rest is answered later, after the waits.
    request->Defer();

    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    // The toast selects the tab whose page asked.
    TsNotification toast("", "", std::nullopt, std::nullopt, std::nullopt);
    toast.ToastLaunchArguments = toastarguments::SelectTab(TitleOfTabShowing(*this, sender));

    const std::string host = request->Uri().Host();
    auto dialog = ui::Make<ui::ContentDialog>();
    dialog->Title(ui::BoxValue(std::string(DialogTitle)));
    dialog->PrimaryButtonText("Yes");
    dialog->SecondaryButtonText("No");

    std::string setting;
    const auto ask = [&](std::string_view text, std::string_view key) {
        dialog->Content(ui::BoxValue(core::Format(text, {host})));
        setting = settings::Text(*localSettings, key);
    };

    switch (type) {
    case WebViewPermissionType::Geolocation: {
        auto access = platform::system::Geolocator::RequestAccessAsync();
        const GeolocationAccessStatus status = co_await access;
        const auto page = weak.lock();
        if (!page) co_return;
        if (status == GeolocationAccessStatus::Allowed) {
            ask(LocationText, settings::keys::LocationPermission);
        } else if (status == GeolocationAccessStatus::Denied) {
            toast.Title = "Location is disabled";
            toast.Content = "Geolocation is disabled on Windows privacy settings. Do you want to enable?";
            toast.ToastButtonContent = "Open settings";
            toast.ToastButtonArguments = std::string(toastarguments::OpenLocationSettings);
            toast.ShowNotification();
        } else {
            toast.Title = "Error";
            toast.Content = "Unspecified error. Make sure that geolocation is enabled on Windows privacy settings.";
            toast.ShowNotification();
        }
        break;
    }
    case WebViewPermissionType::Media:
        ask(MediaText, settings::keys::MediaPermission);
        break;
    case WebViewPermissionType::WebNotifications:
        if (core::ApiInformation::IsApiContractPresent(core::UniversalApiContract, NotificationContract))
            ask(NotificationText, settings::keys::WebNotificationPermission);
        break;
    default:
        break;
    }

    std::optional<ui::ContentDialogResult> result;
    if (setting == settings::values::PermissionAsk) {
        auto showing = ShowDialogInTurn(dialog);
        result = co_await showing;
    }
    // Anything but "Yes" or a setting that allows is a refusal.
    Answer(*request, result == ui::ContentDialogResult::Primary || setting == settings::values::PermissionAllow);
}

void MainPage::currentWebView_LongRunningScriptDetected(web::WebView&,
                                                        web::WebViewLongRunningScriptDetectedEventArgs& e) {
    e.StopPageScriptExecution = e.ExecutionTime >= LongRunningScriptLimit;
}

}  // namespace brivel
