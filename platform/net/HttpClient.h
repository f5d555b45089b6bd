#pragma once
// The HTTP client. Requests run on the thread pool over libcurl: redirects followed (at most
// 10), certificates verified against the system's trusted roots, bodies read in full. A
// request that gets no response fails with one of the codes below and the transport's message.
// Proxies come from the environment (http_proxy, https_proxy, no_proxy), as libcurl reads them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Uri.h"
#include "platform/net/HttpRequestMessage.h"
#include "platform/net/HttpResponseMessage.h"

namespace platform::net {

inline constexpr core::HResult E_HostNotFound = static_cast<core::HResult>(0x80072EE7);
inline constexpr core::HResult E_CannotConnect = static_cast<core::HResult>(0x80072EFD);
inline constexpr core::HResult E_Timeout = static_cast<core::HResult>(0x80072EE2);
// The secure connection failed: handshake, or a certificate that is not trusted or not for the host.
inline constexpr core::HResult E_SecurityFailure = static_cast<core::HResult>(0x80072F8F);
// Anything else (too many redirects, a response over the size limit, a broken response): core::E_Fail.
// Cancellation: core::E_Canceled.

// For tests against loopback servers with a self-signed certificate: trusts the certificates
// in the PEM file at `pemPath` in addition to the system's, for every request of the process
// that starts afterwards. An empty path takes the extra trust away again. Throws
// HResultError(E_FileNotFound) when the file cannot be read, E_InvalidArg when it holds no
// certificate. Nothing else relaxes verification.
void SetAdditionalTrustedCertificate(const std::string& pemPath);

// A handle: copies share the default headers and settings of one client. Set it up on one
// thread; each request takes a snapshot of it when it starts.
class HttpClient {
public:
    static constexpr core::TimeSpan DefaultTimeout = std::chrono::seconds(100);
    static constexpr std::size_t DefaultMaxResponseContentBufferSize = 64u << 20;

    HttpClient();

    HttpRequestHeaderCollection& DefaultRequestHeaders();

    core::IAsyncOperation<std::shared_ptr<HttpResponseMessage>> GetAsync(const core::Uri& uri);
    // Headers of the request take the place of default headers of the same name. Throws
    // HResultError(E_InvalidArg) for a null request, E_IllegalMethodCall for one sent before.
    core::IAsyncOperation<std::shared_ptr<HttpResponseMessage>> SendRequestAsync(
        std::shared_ptr<HttpRequestMessage> request);
    // The body as text; fails with HResultFromHttpStatus(status) unless the status is a success.
    core::IAsyncOperation<std::string> GetStringAsync(const core::Uri& uri);
    // The body's bytes as they came; fails as GetStringAsync does.
    core::IAsyncOperation<std::vector<std::uint8_t>> GetBufferAsync(const core::Uri& uri);

    // The limit on a whole request, redirects included (connecting alone has 30 seconds).
    core::TimeSpan Timeout() const;
    // Throws HResultError(E_InvalidArg) unless `timeout` is positive.
    void SetTimeout(core::TimeSpan timeout);
    // A longer body fails the request instead of filling memory.
    std::size_t MaxResponseContentBufferSize() const;
    void SetMaxResponseContentBufferSize(std::size_t bytes);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform::net
