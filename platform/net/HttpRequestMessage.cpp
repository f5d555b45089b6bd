#include "platform/net/HttpRequestMessage.h"

#include "platform/core/Errors.h"
#include "platform/core/Text.h"

namespace platform::net {

HttpRequestMessage::HttpRequestMessage(HttpMethod method, core::Uri requestUri)
    : method_(method), requestUri_(std::move(requestUri)) {
    // The transport speaks nothing else; refusing here keeps file: and friends out of it.
    const std::string& scheme = requestUri_.SchemeName();
    if ((scheme != "http" && scheme != "https") || requestUri_.Host().empty())
        throw core::HResultError(core::E_InvalidArg,
                                 "the HTTP client takes http and https addresses, not " +
                                     core::SanitizeUtf8(requestUri_.AbsoluteUri()));
}

}  // namespace platform::net
