#pragma once
// The headless web engine: serves package content (ms-appx-web:), application data
// (ms-appdata:) and the pages a test lists (http, https), raises the navigation events in the
// platform's order on each view's dispatcher, keeps a real back/forward history, records the
// requests and scripts of each view and answers scripts as the test scripted them.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Uri.h"
#include "platform/web/WebAllowedObject.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"

namespace platform::headless {

// A test page. A status other than 200 is served with its body but fails the navigation with
// that status.
struct HeadlessWebPage {
    int status = 200;
    std::string title;
    std::string body;
    // A video or audio element: the media query finds it.
    bool hasMedia = false;
};

// How a script is answered: the first rule (in the order added) whose text equals the script
// (or, with `substring`, occurs in it) gives the answer, or with no answer the failure code.
struct HeadlessScriptRule {
    std::string match;
    bool substring = false;
    std::optional<std::string> answer;
    core::HResult failure = core::E_Fail;
};

struct HeadlessScriptRun {
    std::string functionName;
    std::vector<std::string> arguments;
    // The page it ran on.
    std::optional<core::Uri> page;
};

struct HeadlessWebRequest {
    std::string address;
    std::string userAgent;
};

class HeadlessWebEngine final : public web::WebEngineFactory, public std::enable_shared_from_this<HeadlessWebEngine> {
public:
    // Makes a new engine the factory of every web view created from now on.
    static std::shared_ptr<HeadlessWebEngine> Install();
    // Stops being the factory (when it still is).
    void Uninstall();

    std::unique_ptr<web::WebEngine> CreateEngine(web::WebView& view) override;

    // The test's network. Addresses are compared without their fragment.
    void AddPage(std::string_view address, HeadlessWebPage page);
    // Connections to `host` are refused (CannotConnect). Hosts with no page are not resolved.
    void RefuseHost(std::string host);
    void AddScriptRule(HeadlessScriptRule rule);
    // A rule for the page at `address` (without its fragment) alone, among the others in order.
    void AddPageScriptRule(std::string address, HeadlessScriptRule rule);
    void ClearScriptRules();

    // What a view was asked (empty for a view of another engine).
    std::vector<HeadlessScriptRun> ScriptsRun(const web::WebView& view) const;
    // The last script given to "eval", empty when none.
    std::string LastScript(const web::WebView& view) const;
    std::vector<HeadlessWebRequest> Requests(const web::WebView& view) const;
    // The text the current page was served with.
    std::string PageBody(const web::WebView& view) const;

    // Page script calls `method` of the object exposed as `name` to the current page; false
    // when the page has no such object or the object no such method.
    bool CallExposedObject(web::WebView& view, std::string_view name, std::string_view method,
                           const std::vector<web::ScriptValue>& arguments);
    std::vector<std::string> ExposedObjectNames(const web::WebView& view) const;

    // The page asks for these. The operations complete after the view's handlers ran.
    core::IAsyncOperation<bool> RaiseNewWindowRequested(web::WebView& view, const core::Uri& uri);  // -> Handled
    std::shared_ptr<web::WebViewPermissionRequest> RaisePermissionRequested(web::WebView& view,
                                                                            web::WebViewPermissionType type);
    core::IAsyncOperation<bool> RaiseLongRunningScriptDetected(web::WebView& view,
                                                               core::TimeSpan executionTime);  // -> Stop
    // `hold` stands for what an engine keeps of the content (web::WebView's report).
    void RaiseUnviewableContentIdentified(web::WebView& view, const core::Uri& uri, std::string mediaType,
                                          std::string suggestedFileName = {}, std::shared_ptr<void> hold = {});
    // The page makes a web notification (`new Notification(title, {body})`): shown as the engine
    // shows them only when its origin was allowed to (a notification request of a page of that
    // origin was allowed); false when it was not shown.
    bool ShowWebNotification(web::WebView& view, std::string title, std::string body, std::string tag = {});
    void SetContainsFullScreenElement(web::WebView& view, bool value);
    // A frame of the current page finished navigating (the main page never raises this).
    void RaiseFrameNavigationCompleted(web::WebView& view, const core::Uri& uri, bool success = true,
                                       web::WebErrorStatus status = web::WebErrorStatus::Unknown);

    struct Network;

private:
    HeadlessWebEngine();
    std::shared_ptr<Network> network_;
};

}  // namespace platform::headless
