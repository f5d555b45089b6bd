#pragma once
// What a backend implements to show pages in a WebView: one engine per view, made by the
// factory the backend installs. The engine reports back through the view's Report… members,
// which raise the events on the view's dispatcher in the order they were reported.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/web/WebAllowedObject.h"

namespace platform::web {

class WebView;

class WebEngine {
public:
    virtual ~WebEngine() = default;

    virtual void Navigate(const core::Uri& uri) = 0;
    // As Navigate, in place of the current history entry (as a page's location.replace): going
    // back then skips the page it replaced. With no entry yet, the same as Navigate.
    virtual void NavigateReplacing(const core::Uri& uri) = 0;
    virtual void NavigateToString(const std::string& html) = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    // The address being loaded, else the page shown (none before the first navigation).
    virtual std::optional<core::Uri> Source() const = 0;
    virtual std::string DocumentTitle() const = 0;
    // Fails with an HResultError when the script fails or scripts are disabled.
    virtual core::IAsyncOperation<std::string> InvokeScriptAsync(const std::string& functionName,
                                                               const std::vector<std::string>& arguments) = 0;
    // Offered to the next page that starts loading (the platform's rule).
    virtual void AddWebAllowedObject(const std::string& name, std::shared_ptr<IWebAllowedObject> object) = 0;
};

class WebEngineFactory {
public:
    virtual ~WebEngineFactory() = default;
    // `view` outlives the engine (the view owns it).
    virtual std::unique_ptr<WebEngine> CreateEngine(WebView& view) = 0;
};

// A null factory uninstalls; views made without a factory show nothing.
void InstallWebEngineFactory(std::shared_ptr<WebEngineFactory> factory) noexcept;
void UninstallWebEngineFactory(const std::shared_ptr<WebEngineFactory>& expected) noexcept;
std::shared_ptr<WebEngineFactory> InstalledWebEngineFactory() noexcept;

}  // namespace platform::web
