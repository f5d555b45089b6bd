#pragma once
// One tab's web view with the state the shell reads and writes directly: the address being
// shown, the zoom text, the page theme, and whether the page has loaded and has media. It picks
// the mobile agent per site, opens the start page for "about:home", offers the tab's bridge
// object as "TaskHandler" at every navigation start, and after every completed navigation
// applies the zoom, injects the package scripts (read once per process) and replaces a
// not-found or unreachable page by a built-in error page.
//
// Always held by a shared_ptr (Create): the web view's handlers, the bridge's messages and the
// asynchronous steps reach the wrapper through weak references, so a tab closed while one of
// them is pending is simply no longer served. The last release always happens on the web
// view's UI thread, also when a pool work item held the last reference.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "Tessaline/bridge/MurrelHandler.h"
#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewEventArgs.h"

namespace webview {

class WebViewCore : public std::enable_shared_from_this<WebViewCore> {
public:
    enum class WebViewTheme { NotSupported = 0, Light = 1, Dark = 2 };

    // A new wrapper with its own web view and bridge object; call on the tab's UI thread.
    static std::shared_ptr<WebViewCore> Create();
    // The page theme the "WebViewTheme" setting asks for now (brivel::settings::ChosenWebViewTheme);
    // none for a value that asks for none.
    static std::optional<WebViewTheme> ChosenTheme(const platform::storage::ApplicationDataContainer& settings);
    // Test seam: the package scripts are read again at the next completion (they are read once
    // per process, as the package does not change while the program runs).
    static void ForgetPackageScripts();
    ~WebViewCore();
    WebViewCore(const WebViewCore&) = delete;
    WebViewCore& operator=(const WebViewCore&) = delete;

    const std::shared_ptr<platform::web::WebView>& WebView() const noexcept { return _webView; }
    const std::string& PageZoom() const noexcept { return _pageZoom; }
    void PageZoom(std::string value) { _pageZoom = std::move(value); }
    // NotSupported (and stored so) while the page has not announced theme support.
    WebViewTheme Theme();
    void Theme(WebViewTheme value);
    bool IsWebViewLoaded() const noexcept { return isWebViewLoaded_; }
    void IsWebViewLoaded(bool value) noexcept { isWebViewLoaded_ = value; }

    // Applies `_theme` to the current page. Returns at once; the script runs later on the web
    // view's UI thread. Safe to call from any thread.
    void ChangeBrivelTheme();

    // The shell reads and writes these directly, on the UI thread. The three atomics are also
    // written by the bridge's work items on pool threads.
    std::shared_ptr<platform::web::WebView> _webView;
    std::string _pageZoom;
    platform::storage::ApplicationDataContainer& localSettings;
    std::shared_ptr<Tessaline::WinRT::MurrelHandler> taskHandler;
    std::atomic<bool> IsPageHaveMedia{false};
    bool IsPageLoaded = false;
    std::atomic<bool> SupportsBrivelTheme{false};
    std::optional<platform::core::Uri> URL;
    std::atomic<WebViewTheme> _theme{WebViewTheme::NotSupported};
    std::optional<platform::core::Uri> lastPage;

private:
    WebViewCore();
    // The construction steps that need the wrapper to be shared already.
    void Subscribe();

    void WebView_Loaded(platform::ui::FrameworkElement& sender, platform::ui::RoutedEventArgs& e);
    void _webView_NavigationStarting(platform::web::WebView& sender, platform::web::WebViewNavigationStartingEventArgs& args);
    void _webView_ContentLoading(platform::web::WebView& sender, platform::web::WebViewContentLoadingEventArgs& args);
    void _webView_FrameNavigationCompleted(platform::web::WebView& sender,
                                           platform::web::WebViewNavigationCompletedEventArgs& args);
    platform::core::FireAndForget _webView_NavigationCompleted(platform::web::WebView& sender,
                                                               platform::web::WebViewNavigationCompletedEventArgs& args);
    platform::core::FireAndForget TaskHandler_ReceivedData(std::string data);
    // The bridge message's work, on a pool thread.
    void HandleMessage(const std::string& data);

    bool isWebViewLoaded_ = false;
};

}  // namespace webview
