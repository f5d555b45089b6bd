#pragma once
// A response: status, headers and the body, which has been read in full by the time the
// client hands the response over.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Errors.h"
#include "platform/net/HttpContent.h"
#include "platform/net/HttpRequestMessage.h"

namespace platform::net {

// Any status a server sends is representable; the names cover the common ones.
enum class HttpStatusCode : int {
    None = 0,
    Continue = 100,
    SwitchingProtocols = 101,
    Ok = 200,
    Created = 201,
    Accepted = 202,
    NoContent = 204,
    PartialContent = 206,
    MultipleChoices = 300,
    MovedPermanently = 301,
    Found = 302,
    SeeOther = 303,
    NotModified = 304,
    TemporaryRedirect = 307,
    PermanentRedirect = 308,
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    RequestTimeout = 408,
    Gone = 410,
    TooManyRequests = 429,
    InternalServerError = 500,
    NotImplemented = 501,
    BadGateway = 502,
    ServiceUnavailable = 503,
    GatewayTimeout = 504,
};

// The failure code of an unsuccessful status, as the platform reports it: 0x80190000 plus the
// status (0x80190194 for 404). E_Fail for a number that is not an HTTP status.
constexpr core::HResult HResultFromHttpStatus(HttpStatusCode status) {
    const int code = static_cast<int>(status);
    if (code < 100 || code > 999) return core::E_Fail;
    return static_cast<core::HResult>(0x80190000u | static_cast<unsigned>(code));
}

// Header names compare without regard to ASCII case.
struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};
// Values of a name that came more than once are joined with ", ".
using HttpResponseHeaderCollection = std::map<std::string, std::string, HeaderNameLess>;

class HttpResponseMessage {
public:
    HttpResponseMessage(HttpStatusCode statusCode, std::string reasonPhrase, HttpResponseHeaderCollection headers,
                        HttpContent content, std::shared_ptr<HttpRequestMessage> requestMessage);

    HttpStatusCode StatusCode() const noexcept { return statusCode_; }
    // 200 to 299.
    bool IsSuccessStatusCode() const noexcept;
    // Throws HResultError(HResultFromHttpStatus(StatusCode())) unless the status is a success.
    HttpResponseMessage& EnsureSuccessStatusCode();
    // Empty where the protocol has none (HTTP/2).
    const std::string& ReasonPhrase() const noexcept { return reasonPhrase_; }
    const HttpResponseHeaderCollection& Headers() const noexcept { return headers_; }
    const HttpContent& Content() const noexcept { return content_; }
    // The request this answers, with the transport information of its send.
    const std::shared_ptr<HttpRequestMessage>& RequestMessage() const noexcept { return requestMessage_; }

private:
    HttpStatusCode statusCode_;
    std::string reasonPhrase_;
    HttpResponseHeaderCollection headers_;
    HttpContent content_;
    std::shared_ptr<HttpRequestMessage> requestMessage_;
};

}  // namespace platform::net
