#pragma once
// A request: method, address, headers, and once it has been sent what the transport learnt
// about the connection. The client writes the latter on a pool thread just before the send
// completes, so read RequestUri() and TransportInformation() once it has completed.
#include <atomic>
#include <memory>
#include <utility>

#include "platform/core/Uri.h"
#include "platform/net/Certificate.h"
#include "platform/net/HttpRequestHeaderCollection.h"

namespace platform::net {

enum class HttpMethod { Get };

class HttpTransportInformation {
public:
    // The certificate the server presented; null over http or when the transport had none.
    const std::shared_ptr<Certificate>& ServerCertificate() const noexcept { return serverCertificate_; }

private:
    friend struct RequestAccess;
    std::shared_ptr<Certificate> serverCertificate_;
};

class HttpRequestMessage {
public:
    // Throws HResultError(E_InvalidArg) for an address that is not http or https.
    HttpRequestMessage(HttpMethod method, core::Uri requestUri);
    HttpRequestMessage(const HttpRequestMessage&) = delete;
    HttpRequestMessage& operator=(const HttpRequestMessage&) = delete;

    HttpMethod Method() const noexcept { return method_; }
    // After the send: the address the response came from, once redirects were followed.
    const core::Uri& RequestUri() const noexcept { return requestUri_; }
    HttpRequestHeaderCollection& Headers() noexcept { return headers_; }
    const HttpRequestHeaderCollection& Headers() const noexcept { return headers_; }
    const HttpTransportInformation& TransportInformation() const noexcept { return transport_; }

private:
    friend struct RequestAccess;

    HttpMethod method_;
    core::Uri requestUri_;
    HttpRequestHeaderCollection headers_;
    HttpTransportInformation transport_;
    std::atomic<bool> sent_{false};
};

// What the client records in a request it sends; not for other callers.
struct RequestAccess {
    // False when the request was sent before: a request goes out once.
    static bool MarkSent(HttpRequestMessage& request) noexcept { return !request.sent_.exchange(true); }
    static void RecordTransport(HttpRequestMessage& request, core::Uri finalUri,
                                std::shared_ptr<Certificate> serverCertificate) {
        request.requestUri_ = std::move(finalUri);
        request.transport_.serverCertificate_ = std::move(serverCertificate);
    }
};

}  // namespace platform::net
