#include "Tessaline/helpers/ApiResources.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Tessaline/helpers/LocalSettings.h"
#include "Tessaline/helpers/TsNotification.h"
#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/VibrationDevice.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/services/InputInjector.h"

namespace Tessaline::Classes {

using platform::core::FireAndForget;
using platform::core::HResultError;
using platform::core::IAsyncOperation;
namespace ui = platform::ui;

namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// One to four dot-separated decimal numbers, each without leading zeros (an empty number is 0).
std::optional<std::vector<std::string>> ParseVersion(std::string_view text) {
    auto parts = Split(text, '.');
    if (parts.size() > 4) return std::nullopt;
    for (auto& part : parts) {
        if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        part.erase(0, std::min(part.find_first_not_of('0'), part.size()));
    }
    parts.resize(4);
    return parts;
}

// Digit strings without leading zeros: the longer is the larger; as long, the text decides. Any
// number of digits compares, so no component can overflow.
int CompareNumbers(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// The wait ends without an answer when another content dialog is open; nothing is shown then.
bool RefusedAsSecondDialog(const HResultError& failure) { return failure.Code() == ui::E_AsyncOperationNotStarted; }

}  // namespace

FireAndForget ApiResources::ShowPopUpDialogAsync(std::string title, ui::Value content, bool twobutton, bool prompt) {
    auto dialog = ui::Make<ui::ContentDialog>();
    dialog->PrimaryButtonText("OK");
    if (twobutton) dialog->SecondaryButtonText("Cancel");
    dialog->Title(ui::Value(std::move(title)));
    if (prompt) {
        auto holder = ui::Make<ui::ContentControl>();
        holder->Content(std::move(content));
        auto panel = ui::Make<ui::StackPanel>();
        panel->AppendChild(holder);
        // What is typed there is never read.
        panel->AppendChild(ui::Make<ui::TextBox>());
        dialog->Content(ui::Value(ui::ElementPtr(panel)));
    } else {
        dialog->Content(std::move(content));
    }
    try {
        co_await dialog->ShowAsync();
    } catch (const HResultError& failure) {
        if (!RefusedAsSecondDialog(failure)) throw;
    }
}

FireAndForget ApiResources::ShowMessageBox(std::string Title, std::string Content,
                                           ui::UICommandInvokedHandler CommandYes,
                                           ui::UICommandInvokedHandler CommandNo) {
    ui::MessageDialog dialog(std::move(Content), std::move(Title));
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("Yes", std::move(CommandYes)));
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("No", std::move(CommandNo)));
    dialog.DefaultCommandIndex(0);
    if (platform::core::ApiInformation::IsTypePresent("Windows.Phone.UI.Input.HardwareButtons")) {
        // A phone's back button dismisses; there is no cancel command.
        dialog.CancelCommandIndex(ui::MessageDialog::NoCommand);
    } else {
        dialog.Commands().push_back(std::make_shared<ui::UICommand>("Cancel"));
        dialog.CancelCommandIndex(2);
    }
    co_await dialog.ShowAsync();
}

FireAndForget ApiResources::ShowMessageBoxTwoButton(std::string Title, std::string Content,
                                                    ui::UICommandInvokedHandler CommandYes) {
    ui::MessageDialog dialog(std::move(Content), std::move(Title));
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("Yes", std::move(CommandYes)));
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("No"));
    dialog.DefaultCommandIndex(0);
    dialog.CancelCommandIndex(1);
    co_await dialog.ShowAsync();
}

bool ApiResources::IsNewerVersion(std::string_view installed, std::string_view latest) {
    const auto have = ParseVersion(installed);
    const auto offered = ParseVersion(latest);
    if (!have || !offered) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (const int order = CompareNumbers((*have)[i], (*offered)[i]); order != 0) return order < 0;
    return false;
}

FireAndForget ApiResources::NotifyUpdate(std::string versionUrl) {
    const std::string installed = platform::app::ToString(platform::app::Package::Current().Id().Version());
    std::string fetched;
    try {
        const platform::core::Uri address(versionUrl);
        platform::net::HttpClient client;
        client.DefaultRequestHeaders().UserAgent().TryParseAdd("ie");
        auto response = co_await client.GetAsync(address);
        if (response && response->IsSuccessStatusCode()) {
            response->EnsureSuccessStatusCode();
            fetched = co_await response->Content().ReadAsStringAsync();
        }
    } catch (...) {
        // No answer means no news: the check runs again when the next window opens.
    }
    const std::string latest = platform::core::Trim(fetched);
    if (!IsNewerVersion(installed, latest)) co_return;
    TsNotification toast("New version", platform::core::Format("A new {0} version is available!", {latest}),
                         std::nullopt, std::nullopt, std::nullopt);
    toast.ShowNotification();
}

std::string ApiResources::GetQueryVariable(std::string_view text, std::string_view variable) {
    std::vector<std::string> kept;
    for (const auto& piece : Split(text, '&'))
        if (platform::core::StartsWith(piece, variable)) kept = Split(piece, '=');
    std::string result;
    for (std::size_t i = 1; i < kept.size(); i += 2)
        if (kept[i] != variable) result = kept[i];
    return result;
}

void ApiResources::Vibrate(double timeMilliseconds) {
    if (!platform::storage::ApplicationData::IsConfigured()) return;
    if (!brivel::settings::VibrateOn(platform::storage::ApplicationData::Current().LocalSettings())) return;
    if (!platform::core::ApiInformation::IsTypePresent("Windows.Phone.PhoneContract")) return;
    const auto device = platform::system::VibrationDevice::GetDefault();
    if (!device) return;
    // The motor takes 0 to 5 seconds; anything else is brought into that range.
    using platform::system::VibrationDevice;
    const double limit = std::chrono::duration<double, std::milli>(VibrationDevice::MaximumDuration).count();
    const double clamped = std::isnan(timeMilliseconds) ? 0.0 : std::clamp(timeMilliseconds, 0.0, limit);
    device->Vibrate(
        std::chrono::duration_cast<platform::core::TimeSpan>(std::chrono::duration<double, std::milli>(clamped)));
}

IAsyncOperation<std::shared_ptr<platform::storage::StorageLibrary>> ApiResources::TryAccessLibraryAsync(
    platform::storage::KnownLibraryId library) {
    try {
        co_return co_await platform::storage::StorageLibrary::GetLibraryAsync(library);
    } catch (const HResultError& failure) {
        if (failure.Code() != platform::core::E_AccessDenied) throw;
    }
    auto dialog = ui::Make<ui::ContentDialog>();
    dialog->Title(ui::Value(std::string("Unauthorized Access")));
    dialog->Content(ui::Value(platform::core::Format(
        "\r\nTo access the {0} library, go to Settings and enable access. \r\nMake sure that changes has been saved.",
        {platform::storage::KnownLibraryIdName(library)})));
    dialog->PrimaryButtonText("OK");
    try {
        co_await dialog->ShowAsync();
    } catch (const HResultError& failure) {
        if (!RefusedAsSecondDialog(failure)) throw;
    }
    co_return nullptr;
}

void ApiResources::InvokeKey(ui::VirtualKey key) {
    const auto injector = ui::InputInjector::TryCreate();
    if (!injector) return;
    ui::InjectedInputKeyboardInfo info;
    info.VirtualKey = static_cast<std::uint16_t>(key);
    injector->InjectKeyboardInput({info});
}

IAsyncOperation<std::string> ApiResources::GetUniqueName(std::string Header, platform::storage::StorageFolder folder) {
    if (!co_await folder.TryGetItemAsync(Header)) co_return std::string();
    // "Header" itself is taken, so the first name to probe is "Header (1)".
    std::string suffix = "(1)";
    for (int counter = 2; counter < 100; ++counter) {
        if (!co_await folder.TryGetItemAsync(Header + " " + suffix)) co_return suffix;
        suffix = "(" + std::to_string(counter) + ")";
    }
    co_return suffix;
}

std::shared_ptr<ui::CoreWindow> ApiResources::CurrentView() { return ui::CoreWindow::GetForCurrentThread(); }

}  // namespace Tessaline::Classes
