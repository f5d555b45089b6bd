// The client against servers on 127.0.0.1 that each test starts; nothing leaves the machine.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/net/HttpClient.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/LoopbackServer.h"

using namespace std::chrono_literals;
using brivel::testing::CertificateFiles;
using brivel::testing::CertificateFields;
using brivel::testing::MakeCertificate;
using brivel::testing::WriteCertificate;
using platform::core::AsyncStatus;
using platform::core::HResult;
using platform::core::HResultError;
using platform::core::IAsyncOperation;
using platform::core::Uri;
using brivel::testing::LoopbackServer;
namespace net = platform::net;

namespace {

// Extra trust for the length of a test only: the seam is process-wide.
class TrustFor {
public:
    // The certificate file has to be written before this runs, and the object has to exist before
    // the request that relies on it.
    explicit TrustFor(const CertificateFiles& files) { net::SetAdditionalTrustedCertificate(files.certificate); }
    // This overwrites the setting instead of putting back an earlier one, so two of these objects
    // must not overlap: the first to end would take away the other's trust.
    ~TrustFor() { net::SetAdditionalTrustedCertificate(""); }
};

// Certificates store whole seconds. Dropping the fraction here lets a date that went into a
// certificate compare equal to the one read out.
std::chrono::sys_seconds NowInSeconds() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// The defaults describe a certificate that is currently valid: it began an hour ago and ends in
// thirty days. Tests that need a refusal change the dates or the alternative name afterwards.
CertificateFields ServerFields() {
    CertificateFields fields;
    fields.subject = {{"O", "Brivel Tests"}, {"CN", "Brivel Loopback"}};
    fields.notBefore = std::chrono::system_clock::to_time_t(NowInSeconds() - 1h);
    fields.notAfter = std::chrono::system_clock::to_time_t(NowInSeconds() + 24h * 30);
    fields.serial = {0x5E, 0xC0, 0x2D};
    return fields;
}

void AddHello(LoopbackServer& server) {
    server.Routes().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Reply", "yes");
        // The second set_header call for the same name adds a line instead of replacing the first,
        // so the client receives X-Multi twice.
        response.set_header("X-Multi", "a");
        response.set_header("X-Multi", "b");
        response.set_content("hello world", "text/plain; charset=utf-8");
    });
}

// The handler enters Hold() before it sets any content, so the client gets no reply while the hold
// lasts. The server is captured by reference and has to outlive its requests.
void AddSlow(LoopbackServer& server) {
    server.Routes().Get("/slow", [&server](const httplib::Request&, httplib::Response& response) {
        server.Hold();
        response.set_content("late", "text/plain");
    });
}

}  // namespace

// Turns the client's asynchronous operations into plain results for the tests. Await is for
// operations that should succeed and FailureOf for those that should fail; both run pending work
// to the end before they look at the operation.
class HttpClientTest : public brivel::testing::HeadlessTest {
protected:
    // Runs before the first test of each suite built on this fixture. The last argument of setenv
    // replaces a value that is already there, and the change stays in force for the rest of the
    // process.
    static void SetUpTestSuite() {
        // A proxy set in the environment must not take loopback requests elsewhere.
        setenv("NO_PROXY", "127.0.0.1", 1);
        setenv("no_proxy", "127.0.0.1", 1);
    }

    // GetResults throws when the operation failed, so an unexpected failure ends the test with
    // that exception instead of handing back an empty value.
    template <class T>
    T Await(const IAsyncOperation<T>& operation) {
        RunUntilIdle();
        return operation.GetResults();
    }

    struct Failure {
        // Stays S_Ok when no error was caught, so a caller that compares it with an expected error
        // code fails as well.
        HResult code = platform::core::S_Ok;
        std::string message;
    };
    template <class T>
    Failure FailureOf(const IAsyncOperation<T>& operation) {
        RunUntilIdle();
        // This is EXPECT and not ASSERT because the ASSERT macros return without a value, which a
        // function returning Failure cannot do.
        EXPECT_EQ(operation.Status(), AsyncStatus::Error);
        try {
            // The error comes out as an exception, which carries both the code and the message;
            // the status alone would give neither.
            operation.GetResults();
        } catch (const HResultError& e) {
            return {e.Code(), e.what()};
        }
        ADD_FAILURE() << "the operation did not fail with an HResultError";
        return {};
    }
};

TEST_F(HttpClientTest, GetReadsStatusHeadersAndBody) {
    LoopbackServer server;
    AddHello(server);
    server.Start();

    net::HttpClient client;
    // The fragment has to be left out of what is sent, since the server only has a route for
    // "/hello".
    const auto response = Await(client.GetAsync(server.At("/hello#fragment")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->StatusCode(), net::HttpStatusCode::Ok);
    EXPECT_TRUE(response->IsSuccessStatusCode());
    // The call returns the response itself, not a copy, so it can be chained.
    EXPECT_EQ(&response->EnsureSuccessStatusCode(), response.get());
    EXPECT_EQ(response->ReasonPhrase(), "OK");
    EXPECT_EQ(response->Headers().at("x-reply"), "yes") << "names compare without case";
    // The two X-Multi lines arrive as one entry, with the values "a" and "b" joined by a comma and
    // a space.
    EXPECT_EQ(response->Headers().at("X-MULTI"), "a, b");
    // The body is already in memory once GetAsync has completed, so these reads have their result
    // at once, without another run of the loop.
    EXPECT_EQ(response->Content().ReadAsStringAsync().GetResults(), "hello world");
    EXPECT_EQ(response->Content().ReadAsBufferAsync().GetResults().size(), 11u);
    ASSERT_TRUE(response->RequestMessage());
    // Uri equality ignores fragments, so "/hello" matches the "/hello#fragment" that was asked
    // for.
    EXPECT_EQ(response->RequestMessage()->RequestUri(), server.At("/hello"));
    EXPECT_FALSE(response->RequestMessage()->TransportInformation().ServerCertificate()) << "no certificate over http";

    EXPECT_EQ(Await(client.GetStringAsync(server.At("/hello"))), "hello world");
}

struct StatusCase {
    int status;
    bool success;
};

// The base fixture already derives from the test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class HttpClientStatus : public HttpClientTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpClientStatus, DecidesSuccess) {
    LoopbackServer server;
    // The server answers with whatever status the path names, so one route serves all the cases,
    // and the body repeats the number to show which reply arrived.
    server.Routes().Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("body of " + std::string(request.matches[1]), "text/plain");
    });
    server.Start();
    const int status = GetParam().status;
    const Uri address = server.At("/status/" + std::to_string(status));

    net::HttpClient client;
    const auto response = Await(client.GetAsync(address));
    EXPECT_EQ(static_cast<int>(response->StatusCode()), status);
    EXPECT_EQ(response->IsSuccessStatusCode(), GetParam().success);
    EXPECT_EQ(response->Content().ReadAsStringAsync().GetResults(), "body of " + std::to_string(status))
        << "an error page still has its body";

    // Both operations start before the single RunUntilIdle, which completes the two of them.
    // Unlike GetAsync, these calls treat an error status as a failure of the operation.
    const auto text = client.GetStringAsync(address);
    const auto bytes = client.GetBufferAsync(address);
    RunUntilIdle();
    if (GetParam().success) {
        EXPECT_NO_THROW(response->EnsureSuccessStatusCode());
        EXPECT_EQ(text.GetResults(), "body of " + std::to_string(status));
        const std::string body = "body of " + std::to_string(status);
        EXPECT_EQ(bytes.GetResults(), std::vector<std::uint8_t>(body.begin(), body.end()));
        return;
    }
    // The status sits in the low bits of the error code: 404 is 0x194, which gives 0x80190194.
    const HResult expected = static_cast<HResult>(0x80190000u | static_cast<unsigned>(status));
    // Caught by hand rather than with EXPECT_THROW, because the code and the message are both
    // checked.
    try {
        response->EnsureSuccessStatusCode();
        ADD_FAILURE() << "EnsureSuccessStatusCode took " << status;
    } catch (const HResultError& e) {
        EXPECT_EQ(e.Code(), expected);
        EXPECT_NE(std::string(e.what()).find(std::to_string(status)), std::string::npos) << e.what();
    }
    EXPECT_EQ(text.ErrorCode(), expected);
    EXPECT_EQ(bytes.ErrorCode(), expected) << "an error page is no body to keep";
}

// 299 and 300 sit on either side of the upper edge of success. The last argument names each case
// after its status.
INSTANTIATE_TEST_SUITE_P(Cases, HttpClientStatus,
                         ::testing::Values(StatusCase{200, true}, StatusCase{299, true}, StatusCase{300, false},
                                           StatusCase{404, false}, StatusCase{500, false}),
                         [](const auto& info) { return std::to_string(info.param.status); });

struct HeaderCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // client and the request as arguments and change them before the send.
    void (*configure)(net::HttpClient&, net::HttpRequestMessage&);
    const char* userAgent;  // as the server saw it
    const char* extra;      // X-Extra as the server saw it
};

class HttpClientHeaders : public HttpClientTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HttpClientHeaders, ReachTheServer) {
    LoopbackServer server;
    server.Routes().Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
        const auto seen = [&](const char* name) {
            return request.has_header(name) ? request.get_header_value(name) : std::string("<none>");
        };
        response.set_content(seen("User-Agent") + "|" + seen("X-Extra"), "text/plain");
    });
    server.Start();

    net::HttpClient client;
    auto request = std::make_shared<net::HttpRequestMessage>(net::HttpMethod::Get, server.At("/echo"));
    GetParam().configure(client, *request);
    const auto response = Await(client.SendRequestAsync(request));
    EXPECT_EQ(response->Content().ReadAsStringAsync().GetResults(),
              std::string(GetParam().userAgent) + "|" + GetParam().extra);
}

// The first case changes nothing and shows that the client adds no User-Agent of its own. The
// others set defaults on the client, headers on the request, or both.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientHeaders,
    ::testing::Values(
        HeaderCase{"none", +[](net::HttpClient&, net::HttpRequestMessage&) {}, "<none>", "<none>"},
        HeaderCase{"ProductToken",
                   +[](net::HttpClient& client, net::HttpRequestMessage&) {
                       // ASSERT_TRUE is allowed here because the lambda returns void. A failure
                       // leaves only the lambda, and the test goes on to send the request.
                       ASSERT_TRUE(client.DefaultRequestHeaders().UserAgent().TryParseAdd("ie"));
                   },
                   "ie", "<none>"},
        HeaderCase{"ProcessUserAgent",
                   +[](net::HttpClient& client, net::HttpRequestMessage&) {
                       // The parenthesised parts contain spaces, a semicolon and a comma, and the
                       // whole text has to reach the server unchanged.
                       client.DefaultRequestHeaders().UserAgent().ParseAdd(
                           "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Brivel/0.1");
                   },
                   "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Brivel/0.1", "<none>"},
        HeaderCase{"RequestReplacesDefaults",
                   +[](net::HttpClient& client, net::HttpRequestMessage& request) {
                       client.DefaultRequestHeaders().UserAgent().ParseAdd("ie");
                       client.DefaultRequestHeaders().Append("X-Extra", "default");
                       request.Headers().UserAgent().ParseAdd("Saver/1.0");
                       // The spelling differs from the default's "X-Extra" on purpose of the
                       // check: names match without case, so "own" replaces "default" and is not
                       // added beside it.
                       request.Headers().Append("x-extra", "own");
                   },
                   "Saver/1.0", "own"},
        HeaderCase{"DefaultsFillIn",
                   +[](net::HttpClient& client, net::HttpRequestMessage&) {
                       client.DefaultRequestHeaders().Append("X-Extra", "default");
                   },
                   "<none>", "default"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, HttpsReportsTheServerCertificate) {
    const CertificateFields fields = ServerFields();
    // The certificate goes to disk because the server and the trust setting both take file paths.
    const CertificateFiles files = WriteCertificate(MakeCertificate(fields), DataRoot());
    LoopbackServer server(files.certificate, files.key);
    AddHello(server);
    server.Start();
    // Declared after the server, so the extra trust is withdrawn before the server is destroyed.
    TrustFor trust(files);

    net::HttpClient client;
    const auto response = Await(client.GetAsync(server.At("/hello")));
    EXPECT_TRUE(response->IsSuccessStatusCode());
    const auto certificate = response->RequestMessage()->TransportInformation().ServerCertificate();
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->Subject(), "Brivel Loopback");
    // Issuer and subject are the same: the certificate is self-signed, which is why the file the
    // server presents can also be the one that is trusted.
    EXPECT_EQ(certificate->Issuer(), "Brivel Loopback");
    EXPECT_EQ(certificate->SubjectDistinguishedName(), "CN=Brivel Loopback,O=Brivel Tests");
    EXPECT_EQ(certificate->ValidFrom(),
              platform::core::DateTime(std::chrono::sys_seconds(std::chrono::seconds(fields.notBefore))));
    EXPECT_EQ(certificate->ValidTo(),
              platform::core::DateTime(std::chrono::sys_seconds(std::chrono::seconds(fields.notAfter))));
    EXPECT_EQ(certificate->SignatureAlgorithmName(), "sha256ECDSA");
    EXPECT_EQ(certificate->SerialNumber(), fields.serial);

    // The text shortcut has to accept the same certificate as GetAsync.
    EXPECT_EQ(Await(client.GetStringAsync(server.At("/hello"))), "hello world");
}

struct SecurityCase {
    const char* name;
    bool trusted;
    const char* subjectAltName;
    // Both offsets are added to the current time, so a negative one lies in the past: -48h to -24h
    // is a certificate that ended a day ago.
    std::chrono::hours validFrom;  // from now
    std::chrono::hours validTo;
};

class HttpClientSecurity : public HttpClientTest, public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(HttpClientSecurity, RefusesTheServer) {
    CertificateFields fields = ServerFields();
    fields.subjectAltName = GetParam().subjectAltName;
    fields.notBefore = std::chrono::system_clock::to_time_t(NowInSeconds() + GetParam().validFrom);
    fields.notAfter = std::chrono::system_clock::to_time_t(NowInSeconds() + GetParam().validTo);
    const CertificateFiles files = WriteCertificate(MakeCertificate(fields), DataRoot());
    LoopbackServer server(files.certificate, files.key);
    AddHello(server);
    server.Start();
    // An optional, so that trust is added only for some cases yet lasts until the end of the test
    // when it is.
    std::optional<TrustFor> trust;
    if (GetParam().trusted) trust.emplace(files);

    net::HttpClient client;
    // The three causes share one error code, so a caller cannot tell from the code which check
    // refused the server.
    EXPECT_EQ(FailureOf(client.GetAsync(server.At("/hello"))).code, net::E_SecurityFailure);
}

// Each case breaks one condition and keeps the other two, so a refusal can only come from that
// one. "OtherHost", for example, is trusted and in date but names a host other than 127.0.0.1.
INSTANTIATE_TEST_SUITE_P(Cases, HttpClientSecurity,
                         ::testing::Values(SecurityCase{"Untrusted", false, "IP:127.0.0.1", -1h, 24h},
                                           SecurityCase{"OtherHost", true, "DNS:elsewhere.example", -1h, 24h},
                                           SecurityCase{"Expired", true, "IP:127.0.0.1", -48h, -24h}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, RefusedConnectionFailsWithCannotConnect) {
    // A bound socket that never listens keeps its port taken and refuses connections.
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    // The port stays zero, which asks the system to choose a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Reads back the port that bind was given, as the target address needs it. It is stored in
    // network byte order, hence ntohs below.
    ASSERT_EQ(getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const Uri target("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");

    net::HttpClient client;
    const Failure failure = FailureOf(client.GetAsync(target));
    EXPECT_EQ(failure.code, net::E_CannotConnect);
    // The port number is looked for because it can only come from the detail of this connection
    // attempt, not from a fixed text.
    EXPECT_NE(failure.message.find(std::to_string(ntohs(address.sin_port))), std::string::npos)
        << "the transport's detail is kept: " << failure.message;
    EXPECT_EQ(FailureOf(client.GetStringAsync(target)).code, net::E_CannotConnect);
    // Closed only after both requests, because an open socket is what keeps another process from
    // taking the port and answering.
    close(socketFd);
}

TEST_F(HttpClientTest, SlowResponseTimesOut) {
    LoopbackServer server;
    AddSlow(server);
    server.Start();

    net::HttpClient client;
    // The route is held before it replies, so this limit is what ends the request.
    client.SetTimeout(300ms);
    EXPECT_EQ(FailureOf(client.GetAsync(server.At("/slow"))).code, net::E_Timeout);
}

TEST_F(HttpClientTest, CancelAbortsTheTransfer) {
    LoopbackServer server;
    AddSlow(server);
    server.Start();

    net::HttpClient client;
    const auto operation = client.GetAsync(server.At("/slow"));
    // Cancel has to come after the request has reached the handler; earlier, it might stop an
    // operation whose transfer had not begun, and the abort would go untested.
    ASSERT_TRUE(server.WaitForHeldRequest());
    const auto canceledAt = std::chrono::steady_clock::now();
    operation.Cancel();
    RunUntilIdle();  // returns once the pool's transfer has ended
    EXPECT_LT(std::chrono::steady_clock::now() - canceledAt, 5s) << "the transfer went on after the cancel";
    // A cancelled operation ends as Canceled and not as Error, which is why FailureOf is not used
    // here.
    EXPECT_EQ(operation.Status(), AsyncStatus::Canceled);
    EXPECT_EQ(operation.ErrorCode(), platform::core::E_Canceled);
}

TEST_F(HttpClientTest, FollowsRedirectsWithinLimits) {
    LoopbackServer server;
    // The chain is /start, /middle, /final, with a different redirect status at each step, so one
    // GetAsync has to follow two redirects.
    server.Routes().Get("/start",
                        [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/middle", 302); });
    server.Routes().Get("/middle",
                        [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/final", 301); });
    server.Routes().Get("/final",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("done", "text/plain"); });
    // This route points to itself, so only the client's own limit on redirects can end the
    // request.
    server.Routes().Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    // The first request is plain http and passes the address check; the file address appears only
    // in the reply, so the scheme has to be checked again on a redirect.
    server.Routes().Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
        r.set_redirect("file:///etc/hostname");
    });
    server.Start();

    net::HttpClient client;
    const auto response = Await(client.GetAsync(server.At("/start")));
    EXPECT_EQ(response->StatusCode(), net::HttpStatusCode::Ok);
    EXPECT_EQ(response->Content().ReadAsStringAsync().GetResults(), "done");
    // The request message carries the address that finally answered, not the one first asked for.
    EXPECT_EQ(response->RequestMessage()->RequestUri(), server.At("/final"));
    EXPECT_FALSE(response->Headers().contains("Location")) << "headers are the final response's alone";

    const Failure loop = FailureOf(client.GetAsync(server.At("/loop")));
    EXPECT_EQ(loop.code, platform::core::E_Fail);
    EXPECT_NE(loop.message.find("redirect"), std::string::npos) << loop.message;
    const Failure toFile = FailureOf(client.GetAsync(server.At("/to-file")));
    EXPECT_EQ(toFile.code, platform::core::E_Fail);
    EXPECT_NE(toFile.message.find("file"), std::string::npos) << "only http and https: " << toFile.message;
}

TEST_F(HttpClientTest, BodyOverTheLimitFails) {
    LoopbackServer server;
    server.Routes().Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "application/octet-stream");
    });
    server.Start();

    net::HttpClient client;
    // The limit is inclusive: a body of 1024 bytes passes and one of 1025 fails the whole
    // operation, with the limit named in the message.
    client.SetMaxResponseContentBufferSize(1024);
    EXPECT_EQ(Await(client.GetAsync(server.At("/bytes/1024")))->Content().ReadAsBufferAsync().GetResults().size(),
              1024u);
    const Failure failure = FailureOf(client.GetAsync(server.At("/bytes/1025")));
    EXPECT_EQ(failure.code, platform::core::E_Fail);
    EXPECT_NE(failure.message.find("1024"), std::string::npos) << failure.message;
}

TEST_F(HttpClientTest, InvalidUtf8BodyIsReadSafely) {
    // Neither 0xFF nor 0xFE can occur in UTF-8, and 0xC3 opens a two-byte sequence that the body
    // ends without completing.
    const std::string bytes("ok \xFF\xFE \xC3", 7);
    LoopbackServer server;
    server.Routes().Get("/binary", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(bytes, "text/plain");
    });
    server.Start();

    net::HttpClient client;
    const auto response = Await(client.GetAsync(server.At("/binary")));
    // Each of the three bad bytes becomes one U+FFFD, written EF BF BD, and the valid text around
    // them is kept.
    EXPECT_EQ(response->Content().ReadAsStringAsync().GetResults(), "ok \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD");
    const auto buffer = response->Content().ReadAsBufferAsync().GetResults();
    // The replacement applies to the text form only; the buffer still holds the bytes as sent.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), bytes);
}

TEST_F(HttpClientTest, MisuseIsRefusedAtOnce) {
    LoopbackServer server;
    AddHello(server);
    server.Start();
    net::HttpClient client;

    // Gives the code of an error thrown by the call itself, or S_Ok when nothing is thrown. The
    // loop is not run, so an error that was only stored in the returned operation would not count.
    const auto code = [](auto&& call) {
        try {
            call();
        } catch (const HResultError& e) {
            return e.Code();
        }
        return platform::core::S_Ok;
    };
    EXPECT_EQ(code([&] { client.GetAsync(Uri("ftp://127.0.0.1/file")); }), platform::core::E_InvalidArg);
    EXPECT_EQ(code([&] { client.GetAsync(Uri("file:///etc/hostname")); }), platform::core::E_InvalidArg);
    EXPECT_EQ(code([&] { client.SendRequestAsync(nullptr); }), platform::core::E_InvalidArg);
    EXPECT_EQ(code([&] { client.SetTimeout(platform::core::TimeSpan::zero()); }), platform::core::E_InvalidArg);

    auto request = std::make_shared<net::HttpRequestMessage>(net::HttpMethod::Get, server.At("/hello"));
    // The first send has to succeed, so that the refusal below can only come from using the same
    // message twice.
    EXPECT_TRUE(Await(client.SendRequestAsync(request))->IsSuccessStatusCode());
    // A request message can be sent once; a caller that wants to repeat a request has to build a
    // new one.
    EXPECT_EQ(code([&] { client.SendRequestAsync(request); }), platform::core::E_IllegalMethodCall);
}
