// Actions on the selected tab's page: save it into a file the user picks, share its link, pin
// the site as a tile, and scroll to its top or end.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tessaline/helpers/AppTile.h"
#include "Tessaline/helpers/TsNotification.h"
#include "app/DialogTurn.h"
#include "app/MainPage.h"
#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Pickers.h"
#include "platform/storage/StorageFile.h"
#include "webview/UserAgent.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace core = platform::core;
namespace net = platform::net;
namespace storage = platform::storage;
namespace ui = platform::ui;
using core::FireAndForget;

namespace {

constexpr std::string_view LocalStreamScheme = "ms-local-stream://";
constexpr std::string_view PackageWebScheme = "ms-appx-web://";
constexpr std::string_view PackageScheme = "ms-appx://";
constexpr std::string_view AppDataScheme = "ms-appdata://";
constexpr std::string_view BlankPage = "about:blank";

// The save picker's file types, the first being its first choice.
const std::vector<std::pair<std::string, std::vector<std::string>>>& SaveFileTypes() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> types = {
        {"HTML Files", {".htm", ".html"}},
        {"Text Files", {".txt", ".text"}},
        {"Video Files", {".mp4", ".ogg", ".avi", ".webm", ".mpg", ".mpeg", ".mov", ".wmv"}},
        {"Audio Files", {".mp3", ".mp4", ".aac", ".ogg", ".mid", ".midi", ".wma", ".wav"}},
        {"Picture Files",
         {".png", ".apng", ".gif", ".ico", ".cur", ".jpg", ".jpeg", ".jfif", ".pjpeg", ".pjp", ".bmp"}},
        {"All files", {"."}},
    };
    return types;
}

constexpr std::string_view SaveErrorTitle = "Saving error";
constexpr std::string_view SaveErrorText = "\nSorry, Brivel can't save this page.";

constexpr std::string_view ShareTitle = "URL Share";
constexpr std::string_view ShareDescription = "Share URL from site";
constexpr std::string_view TextFileSuffix = ".txt";
// The text of a shared ".txt" page: at most this much, fetched well within the share's deadline.
constexpr std::size_t MaxSharedTextBytes = 1u << 20;
constexpr core::TimeSpan SharedTextTimeout = std::chrono::seconds(20);

constexpr std::string_view PinErrorTitle = "Error";
constexpr std::string_view PinErrorText = "Something gone wrong. Brivel can't pin the tile.";

constexpr std::string_view ScrollToTopScript = " window.scrollTo(0,0); ";
constexpr std::string_view ScrollToEndScript = " window.scrollTo(0,document.documentElement.scrollHeight); ";

// Characters a tile's name cannot show, each with its full-width form.
constexpr std::pair<char, std::string_view> FullWidthForms[] = {
    {'"', "\uFF02"}, {'\'', "\uFF07"}, {',', "\uFF0C"}, {':', "\uFF1A"}, {';', "\uFF1B"}, {'/', "\uFF0F"},
    {'\\', "\uFF3C"}, {'?', "\uFF1F"}, {'<', "\uFF1C"}, {'>', "\uFF1E"}, {'*', "\uFF0A"}, {'|', "\uFF5C"},
};

std::weak_ptr<MainPage> WeakOf(MainPage& page) { return std::static_pointer_cast<MainPage>(page.shared_from_this()); }

void LogFailure(std::string_view what, const std::exception_ptr& failure) {
    core::EventLog::Warning(std::string(what) + ": " + core::DescribeFailure(failure));
}

// The page's bytes: built-in pages and opened local files by copy, the rest downloaded again as
// the program itself asks for pages.
core::IAsyncOperation<std::vector<std::uint8_t>> PageBytes(core::Uri source) {
    const std::string address = source.AbsoluteUri();
    if (core::StartsWith(address, PackageWebScheme) || core::StartsWith(address, AppDataScheme)) {
        auto finding = storage::StorageFile::GetFileFromApplicationUriAsync(
            core::Uri(core::ReplaceAll(address, PackageWebScheme, PackageScheme)));
        const storage::StorageFile file = co_await finding;
        auto reading = storage::FileIO::ReadBufferAsync(file);
        co_return co_await reading;
    }
    net::HttpClient client;
    client.DefaultRequestHeaders().UserAgent().ParseAdd(webview::UserAgent::GetUserAgent());
    auto downloading = client.GetBufferAsync(source);
    co_return co_await downloading;
}

// The saving steps, on the window's thread: the media timer rests while the user picks and the
// page is written. However the save ends, the window can save again and the timer runs.
FireAndForget SavePage(std::weak_ptr<MainPage> weak, core::Uri source,
                       std::shared_ptr<const storage::FileSavePicker> picker) {
    if (const auto page = weak.lock()) page->timer->Stop();
    std::optional<storage::PickedStorageFile> picked;
    bool failed = false;
    try {
        auto picking = picker->PickSaveFileTellingAsync();
        picked = co_await picking;
        if (picked) {
            auto reading = PageBytes(source);
            auto bytes = co_await reading;
            auto writing = storage::FileIO::WriteBufferAsync(*picked->File, std::move(bytes));
            co_await writing;
        }
    } catch (...) {
        failed = true;
        LogFailure("Saving " + source.AbsoluteUri(), std::current_exception());
    }
    if (failed && picked && picked->IsNew) {
        // The write is atomic: an existing file still holds what it held. Only the empty file
        // the pick made goes again.
        try {
            auto removing = picked->File->DeleteAsync();
            co_await removing;
        } catch (...) {
            LogFailure("Removing the unsaved file", std::current_exception());
        }
    }
    if (const auto page = weak.lock()) {
        page->SavingPage(false);
        page->timer->Start();
    } else {
        co_return;  // the window went: nobody to tell
    }
    if (failed) {
        auto telling = ShowNoticeInTurn(std::string(SaveErrorTitle), std::string(SaveErrorText));
        co_await telling;
    }
}

// A tab's recorded address, when it has one.
std::optional<core::Uri> RecordedAddress(const std::shared_ptr<WebViewPivotItem>& tab) {
    if (!tab || !tab->WebViewCore()) return std::nullopt;
    return tab->WebViewCore()->URL;
}

// The text of a ".txt" page, when it comes whole and with a successful status.
core::IAsyncOperation<std::optional<std::string>> SharedText(core::Uri address) {
    net::HttpClient client;
    client.SetMaxResponseContentBufferSize(MaxSharedTextBytes);
    client.SetTimeout(SharedTextTimeout);
    auto getting = client.GetAsync(address);
    const auto response = co_await getting;
    if (!response->IsSuccessStatusCode()) co_return std::nullopt;
    auto reading = response->Content().ReadAsStringAsync();
    co_return co_await reading;
}

// A title as a tile can show it.
std::string TileDisplayName(std::string_view title) {
    std::string name(title);
    for (const auto& [ascii, fullWidth] : FullWidthForms) name = core::ReplaceAll(name, std::string(1, ascii), fullWidth);
    return core::Trim(name);
}

}  // namespace

void MainPage::SaveAsButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    if (const auto tab = PivotMain->SelectedWebViewItem()) SavePageAs(tab);
}

void MainPage::SavingPage(bool saving) {
    savingPage_ = saving;
    SaveAsButton->IsEnabled(!saving);
}

void MainPage::SavePageAs(std::shared_ptr<WebViewPivotItem> item) {
    // One save at a time: the bridge message can come while the button is disabled.
    if (!item || savingPage_) return;
    const auto source = item->WebView()->Source();
    if (!source || source->AbsoluteUri() == BlankPage || core::StartsWith(source->AbsoluteUri(), LocalStreamScheme))
        return;
    auto picker = std::make_shared<storage::FileSavePicker>();
    picker->SuggestedStartLocation(storage::PickerLocationId::DocumentsLibrary);
    for (const auto& [name, extensions] : SaveFileTypes()) picker->FileTypeChoices().Insert(name, extensions);
    picker->SuggestedFileName(item->WebView()->DocumentTitle());
    SavingPage(true);
    (void)Dispatcher()->RunAsync(core::CoreDispatcherPriority::Low,
                                 [weak = WeakOf(*this), source = *source, picker = std::move(picker)] {
                                     SavePage(weak, source, picker);
                                 });
}

void MainPage::ShareButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    if (!RecordedAddress(PivotMain->SelectedWebViewItem())) return;
    ShareButton->IsEnabled(false);
    ShareURL();
}

void MainPage::ShareURL() {
    if (!dataRequestedToken_) {
        dataRequestedToken_ = ui::DataTransferManager::GetForCurrentView()->DataRequested +=
            [weak = WeakOf(*this)](ui::DataTransferManager& sender, ui::DataRequestedEventArgs& args) {
                if (const auto page = weak.lock()) page->DataTransferManager_DataRequested(sender, args);
            };
    }
    ui::DataTransferManager::ShowShareUI();
}

FireAndForget MainPage::DataTransferManager_DataRequested(ui::DataTransferManager&, ui::DataRequestedEventArgs& args) {
    const auto request = args.Request();
    const auto package = request->Data();
    // The button comes back when the share ends, however it ends.
    const auto enable = [weak = WeakOf(*this)](auto&&...) {
        if (const auto page = weak.lock()) page->ShareButton->IsEnabled(true);
    };
    package->ShareCompleted += enable;
    package->ShareCanceled += enable;
    const auto address = RecordedAddress(PivotMain->SelectedWebViewItem());
    if (!address) co_return;
    package->Properties().Title(std::string(ShareTitle));
    package->Properties().Description(std::string(ShareDescription));
    package->SetWebLink(*address);
    if (!core::EndsWith(address->AbsoluteUri(), TextFileSuffix) || !currentWebView) co_return;
    const auto source = currentWebView->Source();
    if (!source) co_return;
    // The share UI waits for the text until the deferral completes (or its deadline passes).
    const auto deferral = request->GetDeferral();
    try {
        auto fetching = SharedText(*source);
        if (const auto text = co_await fetching) package->SetText(*text);
    } catch (...) {
        LogFailure("Sharing the text of " + source->AbsoluteUri(), std::current_exception());
    }
    deferral->Complete();
}

void MainPage::PinSiteStartMenuItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) { PinSiteToStartMenu(); }

FireAndForget MainPage::PinSiteToStartMenu() {
    const auto address = RecordedAddress(PivotMain->SelectedWebViewItem());
    if (!address || !currentWebView) co_return;
    std::string title = currentWebView->DocumentTitle();
    if (title.empty()) {
        const auto source = currentWebView->Source();
        title = source ? source->DnsSafeHost() : std::string();
    }
    bool failed = false;
    try {
        auto pinning = Tessaline::Classes::AppTile::RequestPinSecondaryTile(address->AbsoluteUri(), TileDisplayName(title));
        (void)co_await pinning;
    } catch (...) {
        failed = true;
        LogFailure("Pinning " + address->AbsoluteUri(), std::current_exception());
    }
    if (failed) {
        Tessaline::Classes::TsNotification notice(std::string(PinErrorTitle), std::string(PinErrorText), std::nullopt,
                                                  std::nullopt, std::nullopt);
        notice.ShowNotification();
    }
}

namespace {

FireAndForget Scroll(std::shared_ptr<platform::web::WebView> view, std::string_view script) {
    if (!view) co_return;
    try {
        auto scrolling = view->InvokeScriptAsync("eval", {std::string(script)});
        (void)co_await scrolling;
    } catch (const core::HResultError&) {
        // A page without scripts does not scroll.
    }
}

}  // namespace

FireAndForget MainPage::HomeItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) {
    return Scroll(currentWebView, ScrollToTopScript);
}

FireAndForget MainPage::EndItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) {
    return Scroll(currentWebView, ScrollToEndScript);
}

}  // namespace brivel
