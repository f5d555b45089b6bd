#include "app/Item.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "app/WebViewPivotItem.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/net/HttpRequestMessage.h"
#include "platform/net/HttpResponseMessage.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/web/WebView.h"
#include "webview/BuiltInPages.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {

// The icon of the built-in pages, as the web view reports them.
const core::Uri& BuiltInIcon() {
    static const core::Uri icon(webview::BuiltInPages::IdentityForm(webview::BuiltInPages::SiteIcon));
    return icon;
}

std::optional<core::Uri> IconFor(const core::Uri& page) {
    const std::string& text = page.AbsoluteUri();
    if (core::StartsWith(text, "http://") || core::StartsWith(text, "https://")) {
        // The page's own scheme and server: an https page must not fetch its icon in the clear,
        // and another port of the host is another server.
        if (page.Host().empty()) return std::nullopt;
        const int defaultPort = page.SchemeName() == "https" ? 443 : 80;
        const std::string port = page.Port() > 0 && page.Port() != defaultPort ? ":" + std::to_string(page.Port()) : "";
        return core::Uri::TryCreate(page.SchemeName() + "://" + page.Host() + port + "/favicon.ico");
    }
    if (core::StartsWith(text, webview::BuiltInPages::IdentityPagesFolder())) return BuiltInIcon();
    return std::nullopt;
}

// A certificate date in the local time zone, as "2027-01-31 09:30:00": the date and time in
// full, so that no year or day order is ambiguous. Whole seconds on the way, because a
// certificate may run to the year 9999, which nanosecond clocks cannot hold.
std::string LocalDateTimeText(core::DateTime when) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

std::shared_ptr<ui::TextBlock> Line(std::string text) {
    auto line = ui::Make<ui::TextBlock>();
    line->Text(std::move(text));
    return line;
}

}  // namespace

Item::Item() = default;

std::string Item::Title() const {
    if (core::Utf16Length(_title) < ListTitleLength) return _title;
    return core::Format("{0}...", {core::Utf16Prefix(_title, ListTitleLength)});
}

void Item::Title(std::string value) {
    _title = std::move(value);
    OnPropertyChanged("Title");
}

std::optional<core::Uri> Item::FaviconSource() const {
    if (const auto tab = PivotItem())
        if (const auto& core = tab->WebViewCore())
            if (const auto& view = core->WebView())
                if (const auto page = view->Source()) return IconFor(*page);
    return std::nullopt;
}

std::shared_ptr<ui::Image> Item::Favicon() const {
    auto image = ui::Make<ui::Image>();
    auto bitmap = ui::Make<ui::BitmapImage>();
    if (auto source = FaviconSource()) bitmap->UriSource(std::move(source));
    image->Source(bitmap);
    return image;
}

core::IAsyncOperation<std::optional<ui::ContentDialogResult>> Item::ShowCertInfoDialog() {
    // The entry may go with its tab while the request runs: take what is needed now.
    std::optional<core::Uri> source;
    if (const auto tab = PivotItem())
        if (const auto& core = tab->WebViewCore())
            if (const auto& view = core->WebView()) source = view->Source();
    if (!source) co_return std::nullopt;
    platform::net::HttpClient client = appHttpClient;

    auto request = std::make_shared<platform::net::HttpRequestMessage>(platform::net::HttpMethod::Get, *source);
    auto send = client.SendRequestAsync(request);
    const auto response = co_await send;
    const auto certificate = request->TransportInformation().ServerCertificate();
    if (!response || !response->IsSuccessStatusCode() || !certificate) co_return std::nullopt;

    auto lines = ui::Make<ui::StackPanel>();
    auto subject = Line(certificate->Subject());
    subject->FontSize(17);
    lines->AppendChild(subject);
    lines->AppendChild(Line("Issued by: " + certificate->Issuer()));
    lines->AppendChild(Line("Valid from: " + LocalDateTimeText(certificate->ValidFrom())));
    lines->AppendChild(Line("Valid to: " + LocalDateTimeText(certificate->ValidTo())));
    lines->AppendChild(Line("Algorithm: " + certificate->SignatureAlgorithmName()));

    auto dialog = ui::Make<ui::ContentDialog>();
    dialog->Title(ui::BoxValue(std::string("Certficate Information")));
    dialog->PrimaryButtonText("OK");
    dialog->Content(ui::BoxValue(lines));
    auto show = dialog->ShowAsync();
    const ui::ContentDialogResult result = co_await show;
    co_return result;
}

void Item::OnPropertyChanged(std::string propertyName) { RaisePropertyChanged(std::move(propertyName)); }

}  // namespace brivel
