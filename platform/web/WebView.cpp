/*
 * Implements the web view as a front over the engine that the installed factory makes for it, and
 * turns the engine's reports into events. Navigation and history calls go straight to the engine
 * on the caller's thread, and do nothing or return an empty result when there is none. Reports
 * travel the other way through Post, which queues them on the view's dispatcher; the handlers run
 * first, and the engine's continuation then gets what they left in the arguments. Navigations and
 * calls from page script are also written to the event log under the view's log id. Permission
 * requests have their own lock, because they may be answered from any thread.
 */
#include "platform/web/WebView.h"

#include <atomic>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/BackendSlot.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/core/PackageIdentity.h"
#include "platform/system/BackgroundDownloader.h"

namespace platform::web {

namespace {
// Constant-initialised, so a backend that installs its factory from a static initialiser in
// another source file finds the slot ready, whatever the order of initialisation.
constinit core::BackendSlot<WebEngineFactory> installed;

// Views may be made on several threads, so the counter is atomic. Relaxed order is enough: the ids
// only have to differ, and no other data is published through them.
std::int64_t NextLogId() noexcept {
    static std::atomic<std::int64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string LogText(const std::optional<core::Uri>& uri) { return uri ? uri->AbsoluteUri() : std::string(); }

// Runs after the handlers, which get the same arguments by reference, so the log shows the values
// as they left them. On success the status is written as "Success" whatever the status field holds
// (it is Unknown by default); a failure with status 404 is written as "NotFound".
void LogCompleted(std::string_view event, const WebView& view, const WebViewNavigationCompletedEventArgs& args) {
    if (!core::EventLog::Enabled()) return;
    core::EventLog::Write(event, {{"view", view.LogId()},
                                  {"uri", LogText(args.Uri)},
                                  {"success", args.IsSuccess},
                                  {"status", args.IsSuccess ? std::string("Success") : ToString(args.WebErrorStatus)}});
}

// What the engine is given in place of an exposed object, so that every call from page script
// is logged whichever backend delivers it.
class LoggedObject final : public IWebAllowedObject {
public:
    // Takes the view's log id rather than the view, so the engine or page script may hold this
    // object longer than the view lives.
    LoggedObject(std::int64_t view, std::string name, std::shared_ptr<IWebAllowedObject> object)
        : view_(view), name_(std::move(name)), object_(std::move(object)) {}
    std::vector<std::string> ScriptMethods() const override { return object_->ScriptMethods(); }
    bool InvokeFromScript(std::string_view method, const std::vector<ScriptValue>& arguments) override {
        // The call goes first and its result is returned unchanged. A method the object doesn't
        // have is not logged, nor is a call that throws.
        const bool found = object_->InvokeFromScript(method, arguments);
        if (!found || !core::EventLog::Enabled()) return found;
        // Only the first argument is logged, as text: a call with "a" and 2 logs "a", and a call
        // without arguments logs an empty value.
        const std::string value = arguments.empty() ? std::string() : ScriptToString(arguments.front());
        core::EventLog::Write("page-message",
                              {{"view", view_}, {"object", name_}, {"method", std::string(method)}, {"value", value}});
        return found;
    }

private:
    std::int64_t view_;
    std::string name_;
    std::shared_ptr<IWebAllowedObject> object_;
};

// Puts the error into an operation that has already failed, so callers of InvokeScriptAsync meet
// it where they await the result and not as a throw from the call.
core::IAsyncOperation<std::string> Fail(core::HResult code, std::string message) {
    return core::MakeFailedOperation<std::string>(std::make_exception_ptr(core::HResultError(code, std::move(message))));
}
}  // namespace

// Affects only views made afterwards: a view reads the slot once, in its constructor, and keeps
// the engine it got then.
void InstallWebEngineFactory(std::shared_ptr<WebEngineFactory> factory) noexcept {
    installed.Install(std::move(factory));
}
void UninstallWebEngineFactory(const std::shared_ptr<WebEngineFactory>& expected) noexcept {
    installed.Uninstall(expected);
}
std::shared_ptr<WebEngineFactory> InstalledWebEngineFactory() noexcept { return installed.Get(); }

std::string ToString(WebErrorStatus status) {
    switch (status) {
        case WebErrorStatus::Unknown: return "Unknown";
        case WebErrorStatus::CertificateCommonNameIsIncorrect: return "CertificateCommonNameIsIncorrect";
        case WebErrorStatus::CertificateExpired: return "CertificateExpired";
        case WebErrorStatus::CertificateContainsErrors: return "CertificateContainsErrors";
        case WebErrorStatus::CertificateRevoked: return "CertificateRevoked";
        case WebErrorStatus::CertificateIsInvalid: return "CertificateIsInvalid";
        case WebErrorStatus::ServerUnreachable: return "ServerUnreachable";
        case WebErrorStatus::Timeout: return "Timeout";
        case WebErrorStatus::ErrorHttpInvalidServerResponse: return "ErrorHttpInvalidServerResponse";
        case WebErrorStatus::ConnectionAborted: return "ConnectionAborted";
        case WebErrorStatus::ConnectionReset: return "ConnectionReset";
        case WebErrorStatus::Disconnected: return "Disconnected";
        case WebErrorStatus::HttpToHttpsOnRedirection: return "HttpToHttpsOnRedirection";
        case WebErrorStatus::HttpsToHttpOnRedirection: return "HttpsToHttpOnRedirection";
        case WebErrorStatus::CannotConnect: return "CannotConnect";
        case WebErrorStatus::HostNameNotResolved: return "HostNameNotResolved";
        case WebErrorStatus::OperationCanceled: return "OperationCanceled";
        case WebErrorStatus::RedirectFailed: return "RedirectFailed";
        case WebErrorStatus::UnexpectedStatusCode: return "UnexpectedStatusCode";
        case WebErrorStatus::UnexpectedRedirection: return "UnexpectedRedirection";
        case WebErrorStatus::UnexpectedClientError: return "UnexpectedClientError";
        case WebErrorStatus::UnexpectedServerError: return "UnexpectedServerError";
        case WebErrorStatus::InsufficientRangeSupport: return "InsufficientRangeSupport";
        case WebErrorStatus::MissingContentLengthSupport: return "MissingContentLengthSupport";
        case WebErrorStatus::MultipleChoices: return "MultipleChoices";
        case WebErrorStatus::MovedPermanently: return "MovedPermanently";
        case WebErrorStatus::Found: return "Found";
        case WebErrorStatus::SeeOther: return "SeeOther";
        case WebErrorStatus::NotModified: return "NotModified";
        case WebErrorStatus::UseProxy: return "UseProxy";
        case WebErrorStatus::TemporaryRedirect: return "TemporaryRedirect";
        case WebErrorStatus::BadRequest: return "BadRequest";
        case WebErrorStatus::Unauthorized: return "Unauthorized";
        case WebErrorStatus::PaymentRequired: return "PaymentRequired";
        case WebErrorStatus::Forbidden: return "Forbidden";
        case WebErrorStatus::NotFound: return "NotFound";
        case WebErrorStatus::MethodNotAllowed: return "MethodNotAllowed";
        case WebErrorStatus::NotAcceptable: return "NotAcceptable";
        case WebErrorStatus::ProxyAuthenticationRequired: return "ProxyAuthenticationRequired";
        case WebErrorStatus::RequestTimeout: return "RequestTimeout";
        case WebErrorStatus::Conflict: return "Conflict";
        case WebErrorStatus::Gone: return "Gone";
        case WebErrorStatus::LengthRequired: return "LengthRequired";
        case WebErrorStatus::PreconditionFailed: return "PreconditionFailed";
        case WebErrorStatus::RequestEntityTooLarge: return "RequestEntityTooLarge";
        case WebErrorStatus::RequestUriTooLong: return "RequestUriTooLong";
        case WebErrorStatus::UnsupportedMediaType: return "UnsupportedMediaType";
        case WebErrorStatus::RequestedRangeNotSatisfiable: return "RequestedRangeNotSatisfiable";
        case WebErrorStatus::ExpectationFailed: return "ExpectationFailed";
        case WebErrorStatus::InternalServerError: return "InternalServerError";
        case WebErrorStatus::NotImplemented: return "NotImplemented";
        case WebErrorStatus::BadGateway: return "BadGateway";
        case WebErrorStatus::ServiceUnavailable: return "ServiceUnavailable";
        case WebErrorStatus::GatewayTimeout: return "GatewayTimeout";
        case WebErrorStatus::HttpVersionNotSupported: return "HttpVersionNotSupported";
    }
    // Reached by numbers without an enumerator, which WebErrorStatusFromHttp lets through: 418
    // becomes "418". The enum has a fixed underlying type, so holding such a number is well
    // defined.
    return std::to_string(static_cast<std::int32_t>(status));
}

core::Uri ToIdentityForm(const core::Uri& uri) {
    // An address that already names a host is left alone, so converting a converted address
    // changes nothing.
    if (uri.SchemeName() != "ms-appx-web" || !uri.Host().empty()) return uri;
    constexpr std::string_view hostless = "ms-appx-web:///";
    const std::string& text = uri.AbsoluteUri();
    if (text.compare(0, hostless.size(), hostless) != 0) return uri;
    return core::Uri("ms-appx-web://" + std::string(app::PackageIdentityName) + "/" + text.substr(hostless.size()));
}

// --- permission requests ---

WebViewPermissionRequest::WebViewPermissionRequest(WebViewPermissionType type, core::Uri uri, std::uint32_t id,
                                                   Answered answered)
    : type_(type), uri_(std::move(uri)), id_(id), answered_(std::move(answered)) {}

// A snapshot: another thread may answer as soon as the lock is released, so a caller that acts on
// Unknown must still expect Deny or Allow to throw.
WebViewPermissionState WebViewPermissionRequest::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void WebViewPermissionRequest::Allow() { Answer(WebViewPermissionState::Allow); }
void WebViewPermissionRequest::Deny() { Answer(WebViewPermissionState::Deny); }

// Moves the state off Unknown, which is what stops ReportPermissionRequested from denying once the
// handlers return. The callback stays in place for the later answer, and deferring twice does no
// harm.
void WebViewPermissionRequest::Defer() {
    std::lock_guard lock(mutex_);
    if (state_ == WebViewPermissionState::Allow || state_ == WebViewPermissionState::Deny)
        throw core::HResultError(core::E_IllegalStateChange, "the permission request was already answered");
    state_ = WebViewPermissionState::Defer;
}

// The check, the new state and the taking of the callback happen under one lock. When two threads
// answer at once, one wins and the other gets the exception, so the callback runs at most once. A
// deferred request passes the check just as an unanswered one does.
void WebViewPermissionRequest::Answer(WebViewPermissionState state) {
    Answered answered;
    {
        std::lock_guard lock(mutex_);
        if (state_ == WebViewPermissionState::Allow || state_ == WebViewPermissionState::Deny)
            throw core::HResultError(core::E_IllegalStateChange, "the permission request was already answered");
        state_ = state;
        answered = std::move(answered_);
    }
    // Called after the lock is released: the mutex is not recursive, so a callback that reads
    // State() would otherwise lock up.
    if (answered) answered(state);
}

// --- the view ---

WebView::WebView() : WebView(WebViewExecutionMode::SameThread) {}

// The engine gets the view while it is still being constructed. No shared pointer owns the view
// yet, so a report made from inside CreateEngine is not queued but runs at once, and Engine() is
// still null until CreateEngine returns.
WebView::WebView(WebViewExecutionMode mode) : mode_(mode), logId_(NextLogId()) {
    if (auto factory = InstalledWebEngineFactory()) engine_ = factory->CreateEngine(*this);
}

// Members are destroyed in reverse order of declaration. The engine is declared last and so goes
// first, while the settings and events it can reach through the view still exist; keep it last.
WebView::~WebView() = default;

std::optional<core::Uri> WebView::Source() const { return engine_ ? engine_->Source() : std::nullopt; }
// Without an engine the request is dropped silently, and the view itself raises no navigation
// event for it.
void WebView::Navigate(const core::Uri& uri) {
    if (engine_) engine_->Navigate(uri);
}
void WebView::NavigateReplacing(const core::Uri& uri) {
    if (engine_) engine_->NavigateReplacing(uri);
}
void WebView::NavigateToString(const std::string& html) {
    if (engine_) engine_->NavigateToString(html);
}
bool WebView::CanGoBack() const { return engine_ && engine_->CanGoBack(); }
bool WebView::CanGoForward() const { return engine_ && engine_->CanGoForward(); }
void WebView::GoBack() {
    if (engine_) engine_->GoBack();
}
void WebView::GoForward() {
    if (engine_) engine_->GoForward();
}
void WebView::Refresh() {
    if (engine_) engine_->Refresh();
}
void WebView::Stop() {
    if (engine_) engine_->Stop();
}
std::string WebView::DocumentTitle() const { return engine_ ? engine_->DocumentTitle() : std::string(); }

// Each failure found here comes back as a failed operation. The engine is checked before the
// script setting, so a view without one reports E_IllegalMethodCall even when scripts are
// disabled. The setting is read at each call, so a change applies from the next call on.
core::IAsyncOperation<std::string> WebView::InvokeScriptAsync(std::string functionName, std::vector<std::string> arguments) {
    if (!engine_) return Fail(core::E_IllegalMethodCall, "the web view has no engine");
    if (!settings_.IsJavaScriptEnabled()) return Fail(core::E_AccessDenied, "scripts are disabled in this web view");
    try {
        return engine_->InvokeScriptAsync(functionName, arguments);
    } catch (...) {
        // An engine that throws before it has an operation to return is brought into the same path
        // as one whose script fails later.
        return core::MakeFailedOperation<std::string>(std::current_exception());
    }
}

void WebView::AddWebAllowedObject(const std::string& name, std::shared_ptr<IWebAllowedObject> object) {
    // Checked before the engine, so a null object is reported even in a view that has no backend,
    // and LoggedObject can rely on having an object to forward to.
    if (!object) throw core::HResultError(core::E_InvalidArg, "no object to expose as '" + name + "'");
    if (engine_)
        engine_->AddWebAllowedObject(name, std::make_shared<LoggedObject>(logId_, name, std::move(object)));
}

// Common path of all reports and of RunOnViewThread. The queued work holds the view weakly, so
// waiting work doesn't prolong the view's life and is skipped if the view has gone by its turn.
void WebView::Post(std::function<void(WebView&)> work) {
    const auto& dispatcher = Dispatcher();
    std::weak_ptr<DependencyObject> weak = weak_from_this();
    if (!dispatcher || weak.expired()) {
        // A view nobody shares, or one made off any view thread: nothing to queue on.
        try {
            // Runs on the caller's thread, before Post returns. A failure is reported here so that
            // it doesn't unwind into the engine that made the report.
            work(*this);
        } catch (...) {
            core::ReportUnhandledFailure("WebView", std::current_exception());
        }
        return;
    }
    // Refused once the view's dispatcher shut down: a closed view hears nothing more.
    dispatcher->Post([weak, work = std::move(work)] {
        // The locked pointer owns the view until the work returns, so a handler that drops the
        // last other reference can't destroy the view in the middle of its own event. The pointer
        // has the base type that weak_from_this gives, hence the cast; the work was posted by a
        // WebView, so the cast holds.
        if (auto self = weak.lock()) work(static_cast<WebView&>(*self));
    });
}

void WebView::RunOnViewThread(std::function<void(WebView&)> work) { Post(std::move(work)); }

// The engine learns whether to go on only through `then`, which may run after this call has
// returned. With no handlers Cancel stays false and `then` gets true; once a handler leaves Cancel
// set, the log says cancelled and `then` gets false.
void WebView::ReportNavigationStarting(std::optional<core::Uri> uri, std::function<void(bool)> then) {
    Post([uri = std::move(uri), then = std::move(then)](WebView& view) {
        WebViewNavigationStartingEventArgs args{uri, false};
        view.NavigationStarting.RaiseGuarded("WebView.NavigationStarting", view, args);
        if (core::EventLog::Enabled())
            core::EventLog::Write("navigation-started",
                                  {{"view", view.LogId()}, {"uri", LogText(args.Uri)}, {"cancelled", args.Cancel}});
        if (then) then(!args.Cancel);
    });
}

// There is no verdict to pass on: `then` only tells the engine that the handlers have finished, so
// it can hold back work that must follow them.
void WebView::ReportContentLoading(std::optional<core::Uri> uri, std::function<void()> then) {
    Post([uri = std::move(uri), then = std::move(then)](WebView& view) {
        WebViewContentLoadingEventArgs args{uri};
        view.ContentLoading.RaiseGuarded("WebView.ContentLoading", view, args);
        if (then) then();
    });
}

void WebView::ReportDOMContentLoaded(std::optional<core::Uri> uri, std::function<void()> then) {
    Post([uri = std::move(uri), then = std::move(then)](WebView& view) {
        WebViewDOMContentLoadedEventArgs args{uri};
        view.DOMContentLoaded.RaiseGuarded("WebView.DOMContentLoaded", view, args);
        if (then) then();
    });
}

void WebView::ReportFrameNavigationCompleted(WebViewNavigationCompletedEventArgs args) {
    // Handlers take the arguments by non-const reference, and captured values are const unless the
    // lambda is mutable. Being moved in, they also don't depend on the engine's copy.
    Post([args = std::move(args)](WebView& view) mutable {
        view.FrameNavigationCompleted.RaiseGuarded("WebView.FrameNavigationCompleted", view, args);
        LogCompleted("frame-navigation-completed", view, args);
    });
}

// The order is handlers, log, continuation, so whatever the engine starts in `then` comes after
// this navigation's entry in the log.
void WebView::ReportNavigationCompleted(WebViewNavigationCompletedEventArgs args, std::function<void()> then) {
    Post([args = std::move(args), then = std::move(then)](WebView& view) mutable {
        view.NavigationCompleted.RaiseGuarded("WebView.NavigationCompleted", view, args);
        LogCompleted("navigation-completed", view, args);
        if (then) then();
    });
}

void WebView::ReportNewWindowRequested(std::optional<core::Uri> uri, std::optional<core::Uri> referrer,
                                       std::function<void(bool)> then) {
    Post([uri = std::move(uri), referrer = std::move(referrer), then = std::move(then)](WebView& view) {
        WebViewNewWindowRequestedEventArgs args{uri, referrer, false};
        view.NewWindowRequested.RaiseGuarded("WebView.NewWindowRequested", view, args);
        // False unless a handler claimed the request, which leaves the engine to decide what to do
        // with the new window.
        if (then) then(args.Handled);
    });
}

void WebView::ReportUnviewableContentIdentified(WebViewUnviewableContentIdentifiedEventArgs args,
                                                std::shared_ptr<void> hold) {
    Post([args = std::move(args), hold = std::move(hold)](WebView& view) mutable {
        // Must be a named object: a temporary would end with this statement, before the handlers
        // ran. Moving `hold` out of the closure leaves the queued work with no reference of its
        // own, so after the scope the content lives on only where someone else kept it.
        const system::TransferHoldScope held(std::move(hold));
        view.UnviewableContentIdentified.RaiseGuarded("WebView.UnviewableContentIdentified", view, args);
    });
}

// The outcome depends on the state after the handlers. Allow or Deny has already run the request's
// callback, Defer leaves it open for a later answer, and Unknown, also the case when there are no
// handlers, is denied here. A null request is ignored.
void WebView::ReportPermissionRequested(std::shared_ptr<WebViewPermissionRequest> request) {
    if (!request) return;
    Post([request = std::move(request)](WebView& view) {
        WebViewPermissionRequestedEventArgs args{request};
        view.PermissionRequested.RaiseGuarded("WebView.PermissionRequested", view, args);
        // Left unanswered and not deferred: the platform denies.
        if (request->State() == WebViewPermissionState::Unknown) {
            try {
                request->Deny();
            } catch (const core::HResultError&) {
                // Answered meanwhile from another thread.
            }
        }
    });
}

// The script is stopped only if a handler asks for it; with no handlers `then` gets false.
void WebView::ReportLongRunningScriptDetected(core::TimeSpan executionTime, std::function<void(bool)> then) {
    Post([executionTime, then = std::move(then)](WebView& view) {
        WebViewLongRunningScriptDetectedEventArgs args{executionTime, false};
        view.LongRunningScriptDetected.RaiseGuarded("WebView.LongRunningScriptDetected", view, args);
        if (then) then(args.StopPageScriptExecution);
    });
}

// The flag changes in the queued work and not at the call, so ContainsFullScreenElement() turns
// over together with the event and a handler already reads the new value.
void WebView::ReportContainsFullScreenElement(bool value) {
    Post([value](WebView& view) {
        // Stores the value and compares the old one in a single step, so repeats raise nothing:
        // from the initial false, reports of true, true, false raise two events.
        if (view.fullScreen_.exchange(value) == value) return;
        view.ContainsFullScreenElementChanged.RaiseGuarded("WebView.ContainsFullScreenElementChanged", view);
    });
}

}  // namespace platform::web
