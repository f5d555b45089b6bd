/*
 * Holds a finished response and turns an unsuccessful status into an exception, and supplies the
 * ordering that lets the header map find names in any case.
 */
#include "platform/net/HttpResponseMessage.h"

#include <algorithm>

namespace platform::net {

// Folds only A to Z, independent of the locale. Content-Type and content-type are each not less
// than the other, so the map treats them as one key.
bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const noexcept {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

HttpResponseMessage::HttpResponseMessage(HttpStatusCode statusCode, std::string reasonPhrase,
                                         HttpResponseHeaderCollection headers, HttpContent content,
                                         std::shared_ptr<HttpRequestMessage> requestMessage)
    : statusCode_(statusCode),
      reasonPhrase_(std::move(reasonPhrase)),
      headers_(std::move(headers)),
      content_(std::move(content)),
      requestMessage_(std::move(requestMessage)) {}

bool HttpResponseMessage::IsSuccessStatusCode() const noexcept {
    const int code = static_cast<int>(statusCode_);
    return code >= 200 && code <= 299;
}

// Returns the response itself so that calls can be chained. Redirect statuses such as 304 throw
// too, as only 200 to 299 pass.
HttpResponseMessage& HttpResponseMessage::EnsureSuccessStatusCode() {
    if (IsSuccessStatusCode()) return *this;
    std::string message = "the server answered " + std::to_string(static_cast<int>(statusCode_));
    if (!reasonPhrase_.empty()) message += " " + reasonPhrase_;
    // The request may be null, and then the message ends after the status and reason.
    if (requestMessage_) message += " for " + requestMessage_->RequestUri().AbsoluteUri();
    throw core::HResultError(HResultFromHttpStatus(statusCode_), std::move(message));
}

}  // namespace platform::net
