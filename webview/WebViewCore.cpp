#include "webview/WebViewCore.h"

#include <algorithm>
#include <coroutine>
#include <mutex>
#include <utility>

#include "Tessaline/helpers/AsyncEngine.h"
#include "Tessaline/helpers/LocalSettings.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/NetworkInformation.h"
#include "webview/BuiltInPages.h"
#include "webview/UserAgentManager.h"
#include "webview/WebViewExtensions.h"
#include "webview/ZoomLadder.h"

namespace webview {

namespace web = platform::web;
using platform::core::ApiInformation;
using platform::core::CoreDispatcher;
using platform::core::CoreDispatcherPriority;
using platform::core::FireAndForget;
using platform::core::HResultError;
using platform::core::IAsyncAction;
using platform::core::IAsyncOperation;
using platform::core::ThreadPool;
using platform::core::Uri;
using platform::storage::FileIO;
using platform::storage::StorageFile;
using Tessaline::Classes::AsyncEngine;

namespace {

using BuiltInPages::ContextMenuScript;
using BuiltInPages::ExtensionUIScript;
using BuiltInPages::NoInternetPage;
using BuiltInPages::NotFoundPage;
using BuiltInPages::StartPage;
constexpr std::string_view NotFoundReplaceScript =
    "window.location.replace('ms-appx-web:///PagesHTML/NotFound.html#' + location.href);";
constexpr std::string_view NoInternetReplaceScript =
    "window.location.replace('ms-appx-web:///PagesHTML/NoInternet.html#' + location.href);";

const std::string& MediaScript() {
    static const std::string script = PageScript({{16, "var videoElem = document.querySelector('video');"},
                                                  {16, "var audioElem = document.querySelector('audio');"},
                                                  {16, "if (videoElem !== null || audioElem !== null)"},
                                                  {16, "{"},
                                                  {20, "TaskHandler.sendData('PageHaveMedia');"},
                                                  {16, "}"}},
                                                 12);
    return script;
}

std::string ThemeScript(std::string_view setAttribute) {
    return PageScript({{24, "var t = document.querySelectorAll('*');"},
                       {24, "for (var i=0; i < t.length; i++) {"},
                       {28, setAttribute},
                       {24, "}"}},
                      20);
}

const std::string& DarkThemeScript() {
    static const std::string script = ThemeScript("t[i].setAttribute('brivel-theme', 'dark');");
    return script;
}

const std::string& LightThemeScript() {
    static const std::string script = ThemeScript("t[i].setAttribute('brivel-theme', 'light');");
    return script;
}

// Runs `script` in the page without waiting for it; its failure is ignored.
void RunWithoutWaiting(web::WebView& view, std::string script) {
    AsyncEngine::ExecuteString(view.InvokeScriptAsync("eval", {std::move(script)}));
}

std::weak_ptr<web::WebView> WeakView(web::WebView& view) {
    return std::static_pointer_cast<web::WebView>(view.weak_from_this().lock());
}

// Started on a pool thread: hands the script to the view's UI thread and waits for the hand-off.
IAsyncAction DispatchThemeScript(std::shared_ptr<CoreDispatcher> dispatcher, std::weak_ptr<web::WebView> view,
                                 std::string script) {
    if (!dispatcher) throw HResultError(platform::core::E_IllegalMethodCall, "the web view has no dispatcher");
    auto step = dispatcher->RunAsync(CoreDispatcherPriority::Normal, [view, script = std::move(script)] {
        if (const auto webView = view.lock()) RunWithoutWaiting(*webView, script);
    });
    co_await step;
}

FireAndForget ApplyThemeScript(std::shared_ptr<CoreDispatcher> dispatcher, std::weak_ptr<web::WebView> view,
                               std::string script) {
    IAsyncAction task;
    auto start = ThreadPool::RunAsync([&task, dispatcher = std::move(dispatcher), view = std::move(view),
                                       script = std::move(script)]() mutable {
        task = DispatchThemeScript(std::move(dispatcher), std::move(view), std::move(script));
    });
    co_await start;
    co_await task;
}

// The text of a package script. The package does not change while the program runs, so each
// script is read once per process; a read that failed leaves nothing, and the next page tries again.
class PackageScript {
public:
    explicit PackageScript(std::string_view address) : address_(address) {}
    std::string_view Address() const { return address_; }
    std::optional<std::string> Text() const {
        const std::lock_guard lock(mutex_);
        return text_;
    }
    void Remember(const std::string& text) {
        const std::lock_guard lock(mutex_);
        if (!text_) text_ = text;
    }
    void Forget() {
        const std::lock_guard lock(mutex_);
        text_.reset();
    }

private:
    const std::string_view address_;
    mutable std::mutex mutex_;
    std::optional<std::string> text_;
};

PackageScript& ExtensionUIPackageScript() {
    static PackageScript script(ExtensionUIScript);
    return script;
}

PackageScript& ContextMenuPackageScript() {
    static PackageScript script(ContextMenuScript);
    return script;
}

// One completion's copy of a package script: the text read before, else the file, got before
// the zoom goes in and read after it. A file that cannot be got or read fails its step.
class PackageScriptRead {
public:
    explicit PackageScriptRead(PackageScript& script) : script_(script), text_(script.Text()) {}

    IAsyncAction GetFile() {
        if (text_) co_return;
        auto get = StorageFile::GetFileFromApplicationUriAsync(Uri(std::string(script_.Address())));
        file_ = co_await get;
    }
    IAsyncOperation<std::string> ReadText() {
        if (text_) co_return *std::move(text_);
        auto read = FileIO::ReadTextAsync(*file_);
        std::string text = co_await read;
        script_.Remember(text);
        co_return text;
    }

private:
    PackageScript& script_;
    std::optional<std::string> text_;
    std::optional<StorageFile> file_;
};

// The wrapper and the view a navigation-completed run works on, while both live.
struct Alive {
    std::shared_ptr<WebViewCore> core;
    std::shared_ptr<web::WebView> view;
    explicit operator bool() const noexcept { return core && view; }
};

Alive Lock(const std::weak_ptr<WebViewCore>& core, const std::weak_ptr<web::WebView>& view) {
    return Alive{core.lock(), view.lock()};
}

}  // namespace

std::shared_ptr<WebViewCore> WebViewCore::Create() {
    // A pool work item may hold the last reference; the web view must still go on its own thread.
    std::shared_ptr<WebViewCore> core(new WebViewCore(), [](WebViewCore* doomed) {
        const auto dispatcher = doomed->_webView ? doomed->_webView->Dispatcher() : nullptr;
        if (!dispatcher || dispatcher->HasThreadAccess()) {
            delete doomed;
            return;
        }
        class Release {
        public:
            explicit Release(WebViewCore* core) : core_(core) {}
            Release(const Release&) = delete;
            Release& operator=(const Release&) = delete;
            ~Release() { delete core_; }

        private:
            WebViewCore* core_;
        };
        // Run or dropped with the queue when the view shuts down: either way deleted once, and
        // here when the queue refuses it.
        auto release = std::make_shared<Release>(doomed);
        dispatcher->Post([release] {});
    });
    core->Subscribe();
    return core;
}

WebViewCore::WebViewCore() : localSettings(platform::storage::ApplicationData::Current().LocalSettings()) {
    taskHandler = std::make_shared<Tessaline::WinRT::MurrelHandler>();
    _webView = platform::ui::Make<web::WebView>(web::WebViewExecutionMode::SeparateThread);
    _pageZoom = "100%";
}

WebViewCore::~WebViewCore() = default;

void WebViewCore::Subscribe() {
    // The program's own menu takes the place of the web view's.
    if (ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 3)) _webView->ContextFlyout(nullptr);

    const std::weak_ptr<WebViewCore> weak = weak_from_this();
    _webView->Loaded += [weak](platform::ui::FrameworkElement& sender, platform::ui::RoutedEventArgs& e) {
        if (const auto self = weak.lock()) self->WebView_Loaded(sender, e);
    };
    _webView->NavigationStarting += [weak](web::WebView& sender, web::WebViewNavigationStartingEventArgs& args) {
        if (const auto self = weak.lock()) self->_webView_NavigationStarting(sender, args);
    };
    _webView->ContentLoading += [weak](web::WebView& sender, web::WebViewContentLoadingEventArgs& args) {
        if (const auto self = weak.lock()) self->_webView_ContentLoading(sender, args);
    };
    _webView->FrameNavigationCompleted += [weak](web::WebView& sender, web::WebViewNavigationCompletedEventArgs& args) {
        if (const auto self = weak.lock()) self->_webView_FrameNavigationCompleted(sender, args);
    };
    _webView->NavigationCompleted += [weak](web::WebView& sender, web::WebViewNavigationCompletedEventArgs& args) {
        if (const auto self = weak.lock()) self->_webView_NavigationCompleted(sender, args);
    };
    _webView->Settings().IsIndexedDBEnabled(true);
    URL = _webView->Source();
    // The bridge object is also held by the pages it was offered to, so it may outlive the wrapper.
    taskHandler->ReceivedData([weak](const std::string& data) {
        if (const auto self = weak.lock()) self->TaskHandler_ReceivedData(data);
    });
}

WebViewCore::WebViewTheme WebViewCore::Theme() {
    if (SupportsBrivelTheme.load()) return _theme.load();
    _theme = WebViewTheme::NotSupported;
    return WebViewTheme::NotSupported;
}

void WebViewCore::Theme(WebViewTheme value) {
    _theme = value;
    ChangeBrivelTheme();
}

void WebViewCore::ChangeBrivelTheme() {
    const WebViewTheme theme = _theme.load();
    if (theme == WebViewTheme::NotSupported) return;
    ApplyThemeScript(_webView->Dispatcher(), _webView,
                     theme == WebViewTheme::Dark ? DarkThemeScript() : LightThemeScript());
}

void WebViewCore::WebView_Loaded(platform::ui::FrameworkElement&, platform::ui::RoutedEventArgs&) {
    IsWebViewLoaded(true);
}

void WebViewCore::_webView_NavigationStarting(web::WebView& sender, web::WebViewNavigationStartingEventArgs& args) {
    if (args.Uri) {
        const Uri& uri = *args.Uri;
        if (brivel::settings::IsMobileDevice(localSettings)) {
            using MobileOSMode = UserAgentManager::MobileOSMode;
            const std::string domain = WebViewExtensions::Domain(sender, uri.DnsSafeHost());
            const auto& sites = UserAgentManager::BadDisplayingSites();
            const bool listed = std::find(sites.begin(), sites.end(), domain) != sites.end();
            if (!listed && UserAgentManager::GetMobileOSMode() != MobileOSMode::WindowsPhone)
                UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::WindowsPhone);
            else if (listed && UserAgentManager::GetMobileOSMode() != MobileOSMode::iOS)
                UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::iOS);
        }
        if (uri.SchemeName() == "about" && uri.Path() == "home") {
            args.Cancel = true;
            sender.Source(web::ToIdentityForm(Uri(StartPage)));
        }
        URL = args.Uri;
    }
    IsPageLoaded = false;
    // A page keeps only the objects offered while it started.
    _webView->AddWebAllowedObject("TaskHandler", taskHandler);
}

void WebViewCore::_webView_ContentLoading(web::WebView&, web::WebViewContentLoadingEventArgs& args) {
    if (args.Uri) URL = args.Uri;
}

void WebViewCore::_webView_FrameNavigationCompleted(web::WebView&, web::WebViewNavigationCompletedEventArgs&) {
    IsPageHaveMedia = false;
    RunWithoutWaiting(*_webView, MediaScript());
}

FireAndForget WebViewCore::_webView_NavigationCompleted(web::WebView& sender,
                                                        web::WebViewNavigationCompletedEventArgs& args) {
    // Only weak references cross an await, and each resumption checks them: a tab closed
    // meanwhile ends the run quietly. The references to sender and args die at the first await.
    const std::weak_ptr<WebViewCore> weak = weak_from_this();
    const std::weak_ptr<web::WebView> view = WeakView(sender);
    const std::optional<Uri> uri = args.Uri;
    const bool failedForError = !args.IsSuccess && (args.WebErrorStatus == web::WebErrorStatus::NotFound ||
                                                    args.WebErrorStatus == web::WebErrorStatus::CannotConnect);

    IsPageLoaded = true;
    IsPageHaveMedia = false;
    SupportsBrivelTheme = false;
    if (uri) URL = uri;

    // The page's scripts follow all that the completion's other handlers do, also when no file
    // has to be read first.
    platform::core::ResumeFromQueue afterHandlers{.poolWithoutContext = false};
    co_await afterHandlers;

    // A package file that cannot be got or read escapes from here and ends the run. Once both
    // were read, the steps below go on without waiting.
    PackageScriptRead extensionUI(ExtensionUIPackageScript()), contextMenu(ContextMenuPackageScript());
    auto getExtensionUI = extensionUI.GetFile();
    co_await getExtensionUI;
    auto getContextMenu = contextMenu.GetFile();
    co_await getContextMenu;

    {
        const auto alive = Lock(weak, view);
        if (!alive) co_return;
        // Only a ladder text becomes script: the zoom text is never the page's own.
        if (auto zoom = ZoomLadder::ScriptFor(_pageZoom)) RunWithoutWaiting(*alive.view, *std::move(zoom));
    }

    auto readExtensionUI = extensionUI.ReadText();
    std::string extensionUIText = co_await readExtensionUI;
    {
        const auto alive = Lock(weak, view);
        if (!alive) co_return;
        RunWithoutWaiting(*alive.view, std::move(extensionUIText));
    }

    auto readContextMenu = contextMenu.ReadText();
    std::string contextMenuText = co_await readContextMenu;
    IAsyncOperation<std::string> replace;
    {
        const auto alive = Lock(weak, view);
        if (!alive) co_return;
        RunWithoutWaiting(*alive.view, std::move(contextMenuText));

        if (failedForError) {
            using platform::system::NetworkConnectivityLevel;
            const auto profile = platform::system::NetworkInformation::GetInternetConnectionProfile();
            const bool offline = !profile || profile->GetNetworkConnectivityLevel() == NetworkConnectivityLevel::None;
            const bool failedAgain = lastPage && uri && *lastPage == *uri;
            if (failedAgain || !ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 6)) {
                replace = alive.view->InvokeScriptAsync(
                    "eval", {std::string(offline ? NoInternetReplaceScript : NotFoundReplaceScript)});
            } else {
                // Starts the navigation to the error page; nothing waits for it. The error page
                // takes the failed entry's place, so that going back leaves the failure behind
                // rather than failing again into a new error page.
                alive.view->NavigateReplacing(
                    Uri(std::string(offline ? NoInternetPage : NotFoundPage) + (uri ? uri->AbsoluteUri() : "")));
            }
        }
    }
    if (replace) co_await replace;

    if (const auto alive = Lock(weak, view)) lastPage = uri;
}

void WebViewCore::ForgetPackageScripts() {
    ExtensionUIPackageScript().Forget();
    ContextMenuPackageScript().Forget();
}

FireAndForget WebViewCore::TaskHandler_ReceivedData(std::string data) {
    // The work item holds the wrapper only while it runs.
    auto work = ThreadPool::RunAsync([weak = weak_from_this(), data = std::move(data)] {
        if (const auto self = weak.lock()) self->HandleMessage(data);
    });
    co_await work;
}

std::optional<WebViewCore::WebViewTheme> WebViewCore::ChosenTheme(
    const platform::storage::ApplicationDataContainer& settings) {
    const auto theme = brivel::settings::ChosenWebViewTheme(settings);
    if (!theme) return std::nullopt;
    return *theme == platform::ui::ElementTheme::Dark ? WebViewTheme::Dark : WebViewTheme::Light;
}

void WebViewCore::HandleMessage(const std::string& data) {
    if (data == "PageHaveMedia") IsPageHaveMedia = true;
    if (data != "SupportingTheme") return;
    SupportsBrivelTheme = true;

    const auto theme = ChosenTheme(localSettings);
    if (!theme) return;
    _theme = *theme;
    ChangeBrivelTheme();
}

}  // namespace webview
