#pragma once
// The web view's event arguments, error statuses and permission requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Uri.h"

namespace platform::web {

// The platform's values; HTTP statuses keep their numbers.
enum class WebErrorStatus : std::int32_t {
    Unknown = 0,
    CertificateCommonNameIsIncorrect = 1,
    CertificateExpired = 2,
    CertificateContainsErrors = 3,
    CertificateRevoked = 4,
    CertificateIsInvalid = 5,
    ServerUnreachable = 6,
    Timeout = 7,
    ErrorHttpInvalidServerResponse = 8,
    ConnectionAborted = 9,
    ConnectionReset = 10,
    Disconnected = 11,
    HttpToHttpsOnRedirection = 12,
    HttpsToHttpOnRedirection = 13,
    CannotConnect = 14,
    HostNameNotResolved = 15,
    OperationCanceled = 16,
    RedirectFailed = 17,
    UnexpectedStatusCode = 18,
    UnexpectedRedirection = 19,
    UnexpectedClientError = 20,
    UnexpectedServerError = 21,
    InsufficientRangeSupport = 22,
    MissingContentLengthSupport = 23,
    MultipleChoices = 300,
    MovedPermanently = 301,
    Found = 302,
    SeeOther = 303,
    NotModified = 304,
    UseProxy = 305,
    TemporaryRedirect = 307,
    BadRequest = 400,
    Unauthorized = 401,
    PaymentRequired = 402,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    NotAcceptable = 406,
    ProxyAuthenticationRequired = 407,
    RequestTimeout = 408,
    Conflict = 409,
    Gone = 410,
    LengthRequired = 411,
    PreconditionFailed = 412,
    RequestEntityTooLarge = 413,
    RequestUriTooLong = 414,
    UnsupportedMediaType = 415,
    RequestedRangeNotSatisfiable = 416,
    ExpectationFailed = 417,
    InternalServerError = 500,
    NotImplemented = 501,
    BadGateway = 502,
    ServiceUnavailable = 503,
    GatewayTimeout = 504,
    HttpVersionNotSupported = 505,
};

// A status number as the platform reports it (any HTTP status passes through by number).
constexpr WebErrorStatus WebErrorStatusFromHttp(int status) noexcept { return static_cast<WebErrorStatus>(status); }
// The status's name ("NotFound"); a number with no name is written in decimal.
std::string ToString(WebErrorStatus status);

enum class WebViewExecutionMode { SameThread = 0, SeparateThread = 1, SeparateProcess = 2 };

struct WebViewNavigationStartingEventArgs {
    std::optional<core::Uri> Uri;
    bool Cancel = false;
};

struct WebViewContentLoadingEventArgs {
    std::optional<core::Uri> Uri;
};

struct WebViewDOMContentLoadedEventArgs {
    std::optional<core::Uri> Uri;
};

struct WebViewNavigationCompletedEventArgs {
    std::optional<core::Uri> Uri;
    bool IsSuccess = true;
    web::WebErrorStatus WebErrorStatus = web::WebErrorStatus::Unknown;
};

struct WebViewNewWindowRequestedEventArgs {
    std::optional<core::Uri> Uri;
    std::optional<core::Uri> Referrer;
    bool Handled = false;
};

struct WebViewUnviewableContentIdentifiedEventArgs {
    std::optional<core::Uri> Uri;
    std::optional<core::Uri> Referrer;
    std::string MediaType;
    // The name the engine would give the content as a file (from the answer's headers), as the
    // server sent it; empty when the engine gives none.
    std::string SuggestedFileName;
};

struct WebViewLongRunningScriptDetectedEventArgs {
    core::TimeSpan ExecutionTime{};
    bool StopPageScriptExecution = false;
};

enum class WebViewPermissionType {
    Geolocation = 0,
    UnlimitedIndexedDBQuota = 1,
    Media = 2,
    PointerLock = 3,
    WebNotifications = 4,
    Screen = 5,
    ImmersiveView = 6,
};

enum class WebViewPermissionState { Unknown = 0, Defer = 1, Allow = 2, Deny = 3 };

// A page's request for a permission. A handler answers it at once or defers it and answers
// later; only the first Allow or Deny counts (later answers fail with E_IllegalStateChange).
// Safe to answer from any thread.
class WebViewPermissionRequest {
public:
    using Answered = std::function<void(WebViewPermissionState)>;
    WebViewPermissionRequest(WebViewPermissionType type, core::Uri uri, std::uint32_t id, Answered answered = {});

    WebViewPermissionType PermissionType() const noexcept { return type_; }
    const core::Uri& Uri() const noexcept { return uri_; }
    std::uint32_t Id() const noexcept { return id_; }
    WebViewPermissionState State() const;

    void Allow();
    void Deny();
    // Keeps the request open after the handlers returned.
    void Defer();

private:
    void Answer(WebViewPermissionState state);

    WebViewPermissionType type_;
    core::Uri uri_;
    std::uint32_t id_;
    mutable std::mutex mutex_;
    WebViewPermissionState state_ = WebViewPermissionState::Unknown;
    Answered answered_;
};

struct WebViewPermissionRequestedEventArgs {
    std::shared_ptr<WebViewPermissionRequest> PermissionRequest;
};

}  // namespace platform::web
