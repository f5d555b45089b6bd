#pragma once
// The web view control: a page, its history and its events, over the backend's WebEngine.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Event.h"
#include "platform/core/Uri.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/web/WebAllowedObject.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebViewEventArgs.h"

namespace platform::web {

// A built-in page address in the identity form: "ms-appx-web:///P" becomes
// "ms-appx-web://<PackageIdentityName>/P"; every other address is returned as it is.
core::Uri ToIdentityForm(const core::Uri& uri);

class WebViewSettings {
public:
    bool IsJavaScriptEnabled() const noexcept { return javaScript_.load(); }
    void IsJavaScriptEnabled(bool value) noexcept { javaScript_.store(value); }
    bool IsIndexedDBEnabled() const noexcept { return indexedDB_.load(); }
    void IsIndexedDBEnabled(bool value) noexcept { indexedDB_.store(value); }

private:
    std::atomic<bool> javaScript_{true};
    std::atomic<bool> indexedDB_{true};
};

class WebView : public ui::FrameworkElement {
public:
    WebView();
    explicit WebView(WebViewExecutionMode mode);
    ~WebView() override;

    std::string_view TypeName() const override { return "WebView"; }
    bool IsFocusable() const override { return true; }

    std::optional<core::Uri> Source() const;
    // Navigates to `uri`.
    void Source(const core::Uri& uri) { Navigate(uri); }
    void Navigate(const core::Uri& uri);
    // Navigates to `uri` in the current history entry's place: going back skips the page it
    // replaced.
    void NavigateReplacing(const core::Uri& uri);
    void NavigateToString(const std::string& html);
    bool CanGoBack() const;
    bool CanGoForward() const;
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    std::string DocumentTitle() const;

    // Calls `functionName` of the page with `arguments` ("eval" with one script runs it). Fails
    // with an HResultError when the script fails, scripts are disabled or there is no engine.
    core::IAsyncOperation<std::string> InvokeScriptAsync(std::string functionName, std::vector<std::string> arguments);
    void AddWebAllowedObject(const std::string& name, std::shared_ptr<IWebAllowedObject> object);

    WebViewSettings& Settings() noexcept { return settings_; }
    const WebViewSettings& Settings() const noexcept { return settings_; }
    WebViewExecutionMode ExecutionMode() const noexcept { return mode_; }
    bool ContainsFullScreenElement() const noexcept { return fullScreen_.load(); }
    // Unique in the process, never reused; names the view in the event log.
    std::int64_t LogId() const noexcept { return logId_; }

    core::Event<WebView&, WebViewNavigationStartingEventArgs&> NavigationStarting;
    core::Event<WebView&, WebViewContentLoadingEventArgs&> ContentLoading;
    core::Event<WebView&, WebViewDOMContentLoadedEventArgs&> DOMContentLoaded;
    core::Event<WebView&, WebViewNavigationCompletedEventArgs&> FrameNavigationCompleted;
    core::Event<WebView&, WebViewNavigationCompletedEventArgs&> NavigationCompleted;
    core::Event<WebView&, WebViewNewWindowRequestedEventArgs&> NewWindowRequested;
    core::Event<WebView&, WebViewUnviewableContentIdentifiedEventArgs&> UnviewableContentIdentified;
    core::Event<WebView&, WebViewPermissionRequestedEventArgs&> PermissionRequested;
    core::Event<WebView&, WebViewLongRunningScriptDetectedEventArgs&> LongRunningScriptDetected;
    // The platform passes no arguments with this one.
    core::Event<WebView&> ContainsFullScreenElementChanged;

    // Engine side. Each raises its event on the view's dispatcher (at once when the view has
    // none), after what was reported before; `then` runs after the handlers, with their verdict.
    // Nothing runs once the view is gone. A handler's failure is reported; the next one still runs.
    void ReportNavigationStarting(std::optional<core::Uri> uri, std::function<void(bool proceed)> then);
    void ReportContentLoading(std::optional<core::Uri> uri, std::function<void()> then = {});
    void ReportDOMContentLoaded(std::optional<core::Uri> uri, std::function<void()> then = {});
    void ReportFrameNavigationCompleted(WebViewNavigationCompletedEventArgs args);
    void ReportNavigationCompleted(WebViewNavigationCompletedEventArgs args, std::function<void()> then = {});
    void ReportNewWindowRequested(std::optional<core::Uri> uri, std::optional<core::Uri> referrer,
                                  std::function<void(bool handled)> then);
    // `hold` is what the engine keeps of the content meanwhile: the handlers' downloaders keep it
    // (system::TransferHoldScope) so that a download of the address can adopt it.
    void ReportUnviewableContentIdentified(WebViewUnviewableContentIdentifiedEventArgs args,
                                           std::shared_ptr<void> hold = {});
    void ReportPermissionRequested(std::shared_ptr<WebViewPermissionRequest> request);
    void ReportLongRunningScriptDetected(core::TimeSpan executionTime, std::function<void(bool stop)> then);
    void ReportContainsFullScreenElement(bool value);
    // Runs `work` on the view's dispatcher while the view lives (engines continue there).
    void RunOnViewThread(std::function<void(WebView&)> work);

    // The view's engine (null when no backend installed a factory).
    WebEngine* Engine() const noexcept { return engine_.get(); }

private:
    void Post(std::function<void(WebView&)> work);

    WebViewSettings settings_;
    WebViewExecutionMode mode_;
    std::atomic<bool> fullScreen_{false};
    std::int64_t logId_;
    std::unique_ptr<WebEngine> engine_;
};

}  // namespace platform::web
