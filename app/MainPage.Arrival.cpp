// The main page's arrival: what every display of the page in its frame does with the
// navigation parameter, and the hooks it makes until the next departure.
#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaline/helpers/ApiResources.h"
#include "app/MainPage.h"
#include "app/Settings.h"
#include "app/ToastArguments.h"
#include "platform/app/ActivatedEventArgs.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"
#include "platform/system/Launcher.h"
#include "platform/system/NetworkInformation.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Window.h"
#include "webview/BuiltInPages.h"
#include "webview/UserAgentManager.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace app = platform::app;
namespace core = platform::core;
namespace storage = platform::storage;
namespace ui = platform::ui;
using core::FireAndForget;
using core::Uri;
using Tessaline::Classes::ApiResources;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view ApplicationViewType = "Windows.UI.ViewManagement.ApplicationView";
constexpr std::string_view LocalFilesFolder = "LocalFiles";
constexpr std::string_view LocalFilesAddress = "ms-appdata:///temp/LocalFiles/";
constexpr std::string_view OwnUri = "brivel:";
constexpr std::string_view OpenInNewTabPrefix = "brivel:Go";
constexpr std::string_view SystemSettingsScheme = "ms-settings:";

void ReportStep(std::string_view step) { core::ReportUnhandledFailure(step, std::current_exception()); }

// The address the web view shows a copied local file at. The name is one path segment, so
// "#", "?", "%" and spaces in it are part of the file's name, not of the address.
std::string LocalFileAddress(const storage::StorageFile& copy) {
    return std::string(LocalFilesAddress) + Uri::EscapeComponent(copy.Name());
}

// Only a section name may follow the system settings scheme: toast arguments come from
// outside, and anything else would let them launch an address of their choosing.
bool IsSettingsSection(std::string_view section) {
    if (section.empty()) return false;
    for (const char c : section) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-') return false;
    }
    return true;
}

// Whether the page still shows in its frame: an arrival that a departure overtook while it
// waited leaves the timer and the hooks alone.
bool IsShown(const MainPage& page) {
    const auto frame = page.Frame();
    return frame && frame->CurrentPage().get() == &page;
}

// Copies a file into the local-files folder and opens the copy in a new tab of the page, if it
// is still there.
core::IAsyncAction OpenLocalCopy(std::weak_ptr<MainPage> weak, storage::StorageFile file,
                                 storage::StorageFolder folder) {
    auto copying = file.CopyAsync(folder, file.Name(), storage::NameCollisionOption::ReplaceExisting);
    const storage::StorageFile copy = co_await copying;
    if (const auto page = weak.lock()) page->Navigate(LocalFileAddress(copy), true);
}

core::IAsyncAction ShowInaccessibleFile(std::string path) {
    auto dialog = ui::Make<ui::ContentDialog>();
    dialog->Title(ui::BoxValue(std::string("Can't access to file")));
    dialog->PrimaryButtonText("OK");
    dialog->Content(ui::BoxValue("\r\nBrivel can't access the file at \"" + path + "\"."));
    auto showing = dialog->ShowAsync();
    (void)co_await showing;
}

core::IAsyncAction HandleFiles(std::weak_ptr<MainPage> weak, std::shared_ptr<app::FileActivatedEventArgs> args,
                               std::optional<storage::StorageFolder> folder) {
    for (const auto& entry : args->Files()) {
        const auto file = std::dynamic_pointer_cast<storage::StorageFile>(entry);
        auto before = core::Delay(360ms);
        co_await before;
        if (weak.expired()) co_return;
        // A file that cannot be taken, copied or opened is skipped without a message.
        if (file && folder) {
            try {
                auto opening = OpenLocalCopy(weak, *file, *folder);
                co_await opening;
            } catch (...) {
            }
        }
        auto after = core::Delay(200ms);
        co_await after;
        if (weak.expired()) co_return;
    }
}

core::IAsyncAction HandleSharedFile(std::weak_ptr<MainPage> weak, std::string path,
                                    std::optional<storage::StorageFolder> folder) {
    std::optional<storage::StorageFile> file;
    try {
        auto finding = storage::StorageFile::GetFileFromPathAsync(path);
        file = co_await finding;
    } catch (...) {
    }
    if (weak.expired()) co_return;
    if (!file) {
        try {
            auto showing = ShowInaccessibleFile(std::move(path));
            co_await showing;
        } catch (...) {
            // Another dialog was open: the user sees that one.
        }
        co_return;
    }
    if (!folder) co_return;
    try {
        auto opening = OpenLocalCopy(weak, *file, *folder);
        co_await opening;
    } catch (...) {
    }
}

core::IAsyncAction HandleProtocol(std::weak_ptr<MainPage> weak, std::shared_ptr<app::ProtocolActivatedEventArgs> args,
                                  std::optional<storage::StorageFolder> folder) {
    auto before = core::Delay(360ms);
    co_await before;
    const std::string u = args->Uri().AbsoluteUri();
    if (u == OwnUri) {
        const auto& data = args->Data();
        if (!data) co_return;
        // The first key present decides: "link", "filePath", "html".
        std::optional<std::string> address = data->TryLookup("link");
        if (!address) {
            if (auto path = data->TryLookup("filePath")) {
                auto handling = HandleSharedFile(weak, std::move(*path), std::move(folder));
                co_await handling;
                co_return;
            }
            address = data->TryLookup("html");
        }
        if (const auto page = weak.lock(); page && address) page->Navigate(*address, true);
    } else if (core::StartsWith(u, OpenInNewTabPrefix)) {
        // Without "=" there is nothing to open. The absolute form has escaped what the address
        // could not hold as written: the text is read back decoded, once, whether it came with
        // its spaces or with them escaped.
        const auto equals = u.find('=');
        if (const auto page = weak.lock(); page && equals != std::string::npos)
            page->Navigate(Uri::UnescapeComponent(std::string_view(u).substr(equals + 1)), true);
    }
}

core::IAsyncAction HandleToast(std::weak_ptr<MainPage> weak, std::string argument) {
    const std::string action = ApiResources::GetQueryVariable(argument, "action");
    if (action == "selecttab") {
        const std::string title = toastarguments::DecodeTabTitle(ApiResources::GetQueryVariable(argument, "tab"));
        std::shared_ptr<WebViewPivotItem> match;
        if (const auto page = weak.lock())
            for (const auto& tab : page->PivotMain->Tabs())
                if (ui::ValueText(tab->Header()) == title) {
                    match = tab;
                    break;
                }
        if (!match) co_return;
        std::weak_ptr<WebViewPivotItem> weakTab = match;
        match.reset();
        auto wait = core::Delay(100ms);
        co_await wait;
        const auto page = weak.lock();
        const auto tab = weakTab.lock();
        if (page && tab && page->PivotMain->FindTab(tab)) page->PivotMain->SelectedItem(ui::BoxValue(tab));
    } else if (action == "opensettings") {
        const std::string section = ApiResources::GetQueryVariable(argument, "section");
        if (!IsSettingsSection(section)) co_return;
        auto launching = platform::system::Launcher::LaunchUriAsync(Uri(std::string(SystemSettingsScheme) + section));
        (void)co_await launching;
    }
}

core::IAsyncAction HandleActivation(std::weak_ptr<MainPage> weak, std::shared_ptr<app::IActivatedEventArgs> activation,
                                    std::optional<storage::StorageFolder> folder) {
    switch (activation->Kind()) {
    case app::ActivationKind::File:
        if (auto files = std::dynamic_pointer_cast<app::FileActivatedEventArgs>(activation)) {
            auto handling = HandleFiles(weak, std::move(files), std::move(folder));
            co_await handling;
        }
        break;
    case app::ActivationKind::Protocol:
        if (auto protocol = std::dynamic_pointer_cast<app::ProtocolActivatedEventArgs>(activation)) {
            auto handling = HandleProtocol(weak, std::move(protocol), std::move(folder));
            co_await handling;
        }
        break;
    case app::ActivationKind::ToastNotification:
        if (auto toast = std::dynamic_pointer_cast<app::ToastNotificationActivatedEventArgs>(activation)) {
            auto handling = HandleToast(weak, toast->Argument());
            co_await handling;
        }
        break;
    default:
        break;
    }
}

core::IAsyncOperation<storage::StorageFolder> LocalFiles() {
    const storage::StorageFolder temporary = storage::ApplicationData::Current().TemporaryFolder();
    auto finding = temporary.TryGetItemAsync(std::string(LocalFilesFolder));
    if (!co_await finding) {
        // Another window may make it at the same moment.
        auto creating = temporary.CreateFolderAsync(std::string(LocalFilesFolder),
                                                    storage::CreationCollisionOption::OpenIfExists);
        co_await creating;
    }
    auto getting = temporary.GetFolderAsync(std::string(LocalFilesFolder));
    co_return co_await getting;
}

}  // namespace

void MainPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    Page::OnNavigatedTo(e);
    if (e.NavigationMode == ui::NavigationMode::New) ForgetEarlierDisplays();
    // Coming back from the settings page brings the parameter of the earlier arrival again; a
    // new activation while the settings page shows is a new parameter.
    const bool backFromSettings = e.NavigationMode == ui::NavigationMode::Back && NavigatedPageType == SettingsPageTypeName;

    // A lambda of this member, so that the hooks' private tokens are within reach.
    auto arrive = [](std::weak_ptr<MainPage> weak, ui::Value parameter, bool repeated) -> FireAndForget {
        // Each step's failure is reported and the next step still runs.
        try {
            const auto page = weak.lock();
            if (page && core::ApiInformation::IsTypePresent(ApplicationViewType) && page->titleBar)
                if (const auto window = ui::Window::Current()) window->SetTitleBar(page->MiddleAppTitleBar);
            if (core::ApiInformation::IsTypePresent(ui::StatusBarTypeName))
                if (const auto statusBar = ui::StatusBar::GetForCurrentView()) statusBar->BackgroundOpacity(0);
        } catch (...) {
            ReportStep("MainPage arrival: the title bar and the status bar");
        }

        std::optional<storage::StorageFolder> folder;
        try {
            auto getting = LocalFiles();
            folder = co_await getting;
        } catch (...) {
            ReportStep("MainPage arrival: the local-files folder");
        }

        auto page = weak.lock();
        if (!page) co_return;

        try {
            if (parameter.has_value()) {
                const auto* text = std::any_cast<std::string>(&parameter);
                if (!repeated && text && Uri::IsWellFormedAbsolute(*text)) {
                    page->Navigate(*text, true);
                    if (webview::BuiltInPages::FailedAddressOf(*text)) page->Refresh();
                }
                if (page->PivotMain->Items().Size() == 0) {
                    // An empty home page is kept as typed; the window opens a blank page for it.
                    const std::string home = settings::Text(*page->localSettings, settings::keys::HomePage);
                    page->Navigate(home.empty() ? std::string(settings::values::HomePageBlank) : home, true);
                }
            }
        } catch (...) {
            ReportStep("MainPage arrival: the address parameter and the home page");
        }

        if (const auto activation = app::ActivatedEventArgsOf(parameter); activation && !repeated) {
            page.reset();
            try {
                auto handling = HandleActivation(weak, activation, folder);
                co_await handling;
            } catch (...) {
                ReportStep("MainPage arrival: the activation");
            }
            page = weak.lock();
            if (!page) co_return;
        }

        try {
            if (!settings::IsMobileDevice(*page->localSettings))
                webview::UserAgentManager::ChangeUserAgent(webview::UserAgentManager::DeviceMode::Desktop);
        } catch (...) {
            ReportStep("MainPage arrival: the user agent");
        }

        try {
            const bool scripts = settings::JavaScriptOn(*page->localSettings);
            const auto theme = webview::WebViewCore::ChosenTheme(*page->localSettings);
            for (const auto& tab : page->PivotMain->Tabs()) {
                const auto& wrapper = tab->WebViewCore();
                if (theme) {
                    wrapper->_theme = *theme;
                    wrapper->ChangeBrivelTheme();
                }
                tab->WebView()->Settings().IsJavaScriptEnabled(scripts);
            }
        } catch (...) {
            ReportStep("MainPage arrival: the settings of the tabs");
        }

        if (IsShown(*page)) page->timer->Start();

        try {
            auto favorites = page->LoadFavorites();
            page.reset();
            co_await favorites;
        } catch (...) {
            ReportStep("MainPage arrival: the bookmarks");
        }

        page = weak.lock();
        if (!page || !IsShown(*page)) co_return;
        // Back requests and pointer presses (window chrome) hook in here as well.
        page->HookBackAndPointer();
        page->SettingsButton->IsEnabled(true);
        // An earlier arrival that a departure did not follow may have hooked already.
        auto& networkStatusChanged = platform::system::NetworkInformation::NetworkStatusChanged;
        if (page->networkStatusChangedToken_) networkStatusChanged.Remove(page->networkStatusChangedToken_);
        // Raised on a pool thread: the page is only touched, and let go, on its own thread.
        std::weak_ptr<core::CoreDispatcher> dispatcher = core::CoreDispatcher::Current();
        page->networkStatusChangedToken_ = networkStatusChanged.Add([weak, dispatcher] {
            const auto thread = dispatcher.lock();
            if (!thread) return;
            (void)thread->RunAsync(core::CoreDispatcherPriority::Normal, [weak] {
                if (const auto live = weak.lock()) live->NetworkInformation_NetworkStatusChanged();
            });
        });
        page->RegisterForPrinting();
    };
    arrive(std::static_pointer_cast<MainPage>(shared_from_this()), e.Parameter, backFromSettings);
}

}  // namespace brivel
