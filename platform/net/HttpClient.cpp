/*
 * Runs HTTP GET requests through libcurl on pool threads and hands the outcome back as an
 * asynchronous operation. The calling thread copies the client's settings and headers into a
 * transfer object; the pool work item then configures a libcurl handle from it, lets the callbacks
 * fill it with headers and body, and moves them into a response message. Errors on the pool become
 * the operation's failure, while bad arguments throw at the call. Cancelling only sets a flag,
 * which the progress callback reads. The loaded libcurl functions and the additional trusted
 * certificates are shared by the whole process.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Text.h"
#include "platform/core/ThreadPool.h"

namespace platform::net {

namespace {

// Covers only the connection phase; the client's own timeout spans the whole transfer and wins
// when it is shorter.
constexpr long ConnectTimeoutMs = 30'000;
// One redirect more makes libcurl fail the transfer, which TransportFailure reports through its
// default case.
constexpr long MaxRedirects = 10;
// Far beyond any real response's headers; stops a server that never ends them.
constexpr std::size_t MaxHeaderBytes = 1u << 20;

// libcurl is loaded with the first request, not with the program: a start asks for nothing
// over HTTP before its window shows, and a later start that hands over asks for nothing at all,
// so neither waits for the library and the dozen it brings to be loaded.
constexpr const char* CurlLibraryName = "libcurl.so.4";

// The pointer types are taken from the declarations in curl.h without calling them, so the program
// needs no link-time reference to libcurl. A new function needs a field here and a Resolve call in
// LoadCurl.
struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

template <class Function>
void Resolve(void* library, const char* name, Function& into) {
    // The target type is deduced from the destination, so each symbol gets the signature its field
    // declares.
    into = reinterpret_cast<Function>(::dlsym(library, name));
    if (!into) throw core::HResultError(core::E_Fail, std::string("the HTTP transport lacks ") + name);
}

CurlLibrary LoadCurl() {
    // Never unloaded: its global state lives as long as the process.
    void* library = ::dlopen(CurlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, and building a string from null is undefined, hence the library
        // name as a substitute.
        const char* why = ::dlerror();
        throw core::HResultError(core::E_Fail, std::string("the HTTP transport could not be loaded: ") +
                                                   (why ? why : CurlLibraryName));
    }
    CurlLibrary curl;
    // Needed only during loading, so it is not kept in the table.
    decltype(&::curl_global_init) global_init = nullptr;
    Resolve(library, "curl_global_init", global_init);
    Resolve(library, "curl_easy_init", curl.easy_init);
    Resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
    Resolve(library, "curl_easy_setopt", curl.easy_setopt);
    Resolve(library, "curl_easy_getinfo", curl.easy_getinfo);
    Resolve(library, "curl_easy_perform", curl.easy_perform);
    Resolve(library, "curl_easy_strerror", curl.easy_strerror);
    Resolve(library, "curl_slist_append", curl.slist_append);
    Resolve(library, "curl_slist_free_all", curl.slist_free_all);
    // Must run before any easy handle is made. The static in Curl() ensures that a single thread
    // at a time gets here.
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw core::HResultError(core::E_Fail, "the HTTP transport could not be initialised");
    return curl;
}

// Loaded and initialised once; a failure is thrown again at the next request, which tries again.
const CurlLibrary& Curl() {
    // Initialisation of a local static makes concurrent first callers wait for one load. If
    // LoadCurl throws, the static stays uninitialised, which is what lets the next call try again.
    static const CurlLibrary curl = LoadCurl();
    return curl;
}

// The extra trust of SetAdditionalTrustedCertificate: the system's bundle and the extra
// certificates in one PEM text, because a CA blob takes the place of the bundle file.
std::mutex trustMutex;
// Guarded by trustMutex. The text is const and replaced as a whole, never edited, so a running
// transfer can keep reading the one it took.
std::shared_ptr<const std::string> extraTrust;

std::shared_ptr<const std::string> ExtraTrust() {
    // The lock covers just the copying of the pointer; the caller then shares ownership of the
    // text.
    std::lock_guard lock(trustMutex);
    return extraTrust;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // Tests the file stream and not the text stream: inserting from an empty file sets the fail
    // bit on the latter, yet an empty file is a valid result.
    if (file.bad()) return std::nullopt;
    return std::move(text).str();
}

struct CurlListDeleter {
    // A list exists only after libcurl has loaded, so Curl() returns the finished table here and
    // cannot throw out of this noexcept function.
    void operator()(curl_slist* list) const noexcept { Curl().slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

struct CurlEasyDeleter {
    void operator()(CURL* easy) const noexcept { Curl().easy_cleanup(easy); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// The bundle libcurl reads by default, if it was built with one (CURLINFO_CAINFO is from 7.84).
std::string SystemCaBundle() {
    std::string bundle;
#if LIBCURL_VERSION_NUM >= 0x075400
    // A fresh handle reports the built-in default path. If the loaded library does not know the
    // query or has no path, the bundle stays empty.
    CurlEasy easy(Curl().easy_init());
    char* path = nullptr;
    if (easy && Curl().easy_getinfo(easy.get(), CURLINFO_CAINFO, &path) == CURLE_OK && path)
        bundle = ReadFile(path).value_or(std::string());
#endif
    return bundle;
}

// One request from start to response, owned by its pool work item.
struct Transfer {
    // Kept for the whole transfer because the response refers back to it and the final address is
    // recorded on it.
    std::shared_ptr<HttpRequestMessage> request;
    std::string url;
    std::string userAgent;
    std::vector<std::string> headerLines;
    long timeoutMs = 0;
    std::size_t maxBody = 0;
    // The text in force when the request was prepared; a later change of trust does not touch this
    // transfer.
    std::shared_ptr<const std::string> extraTrust;
    // Held separately from the transfer, so the cancel handler can share the flag without keeping
    // the body and headers alive.
    std::shared_ptr<std::atomic<bool>> canceled = std::make_shared<std::atomic<bool>>(false);

    // Filled by the callbacks; the headers of the last response of a redirect chain.
    std::vector<std::uint8_t> body;
    // The callbacks can only tell libcurl to stop; this flag and headersTooLarge let
    // TransportFailure say why.
    bool bodyTooLarge = false;
    // Runs on across redirects and is not reset with the headers, so the limit applies to the
    // whole chain.
    std::size_t headerBytes = 0;
    bool headersTooLarge = false;
    std::string reasonPhrase;
    HttpResponseHeaderCollection headers;
    // The name a folded continuation line is to be added to.
    std::string lastHeaderName;
};

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// libcurl calls this once per header line. Returning the full length means the line was handled,
// even when it is ignored; any other value ends the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    transfer.headerBytes += length;
    if (transfer.headerBytes > MaxHeaderBytes) {
        transfer.headersTooLarge = true;
        return 0;
    }
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect, a 1xx or a proxy's answer): only the last one counts.
        transfer.headers.clear();
        // Without this, a folded line right after the new status line could be joined to a header
        // of the previous response.
        transfer.lastHeaderName.clear();
        transfer.reasonPhrase.clear();
        const std::size_t codeAt = line.find(' ');
        if (codeAt != std::string_view::npos) {
            // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 enclose the code, and the phrase
            // is "Not Found". A status line with no second space leaves the phrase empty.
            const std::size_t reasonAt = line.find(' ', codeAt + 1);
            if (reasonAt != std::string_view::npos)
                transfer.reasonPhrase = core::SanitizeUtf8(TrimSpaces(line.substr(reasonAt + 1)));
        }
        return length;
    }
    if (line.empty()) return length;
    if (line.front() == ' ' || line.front() == '\t') {
        // An obsolete folded line continues the previous header.
        auto previous = transfer.headers.find(transfer.lastHeaderName);
        // Right after a status line the remembered name is empty, and since empty names are never
        // stored, the stray continuation is dropped.
        if (previous != transfer.headers.end())
            previous->second.append(" ").append(core::SanitizeUtf8(TrimSpaces(line)));
        return length;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return length;
    const std::string name = core::SanitizeUtf8(TrimSpaces(line.substr(0, colon)));
    if (name.empty()) return length;
    const std::string value = core::SanitizeUtf8(TrimSpaces(line.substr(colon + 1)));
    // A repeated header is joined into one value in order of arrival: "a" and then "b" become "a,
    // b".
    auto [entry, added] = transfer.headers.try_emplace(name, value);
    if (!added) entry->second.append(", ").append(value);
    transfer.lastHeaderName = name;
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Compares with the room left instead of adding, so the sum cannot overflow. The body never
    // exceeds the limit, so the subtraction cannot wrap: with a limit of 10 and 8 bytes held, a
    // piece of 3 is refused.
    if (length > transfer.maxBody - transfer.body.size()) {
        transfer.bodyTooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer.body.insert(transfer.body.end(), data, data + length);
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which becomes
    // E_Canceled. Relaxed order is enough, as no other data is published through the flag.
    return static_cast<Transfer*>(user)->canceled->load(std::memory_order_relaxed) ? 1 : 0;
}

// Maps libcurl's result to the error code callers see. The transfer is needed because a callback
// that refuses data shows up only as a general write error.
core::HResultError TransportFailure(CURLcode result, const char* detail, const Transfer& transfer) {
    std::string message;
    core::HResult code = core::E_Fail;
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            code = E_HostNotFound;
            message = "the server name could not be resolved";
            break;
        case CURLE_COULDNT_CONNECT:
            code = E_CannotConnect;
            message = "the connection to the server could not be made";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            code = E_Timeout;
            message = "the request timed out";
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            code = E_SecurityFailure;
            message = "the secure connection failed";
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            code = core::E_Canceled;
            message = "the request was canceled";
            break;
        case CURLE_WRITE_ERROR:
            if (transfer.bodyTooLarge)
                return core::HResultError(core::E_Fail, "the response is larger than the limit of " +
                                                            std::to_string(transfer.maxBody) + " bytes");
            [[fallthrough]];
        default:
            if (transfer.headersTooLarge)
                return core::HResultError(core::E_Fail, "the response headers are larger than the limit");
            message = "the request failed";
            break;
    }
    // The error buffer has the more specific text, but libcurl may leave it empty; then the
    // general text for the code is used.
    const std::string reason = detail && *detail ? detail : Curl().easy_strerror(result);
    return core::HResultError(code, message + ": " + core::SanitizeUtf8(reason));
}

// The server's certificate as the transport reported it; the first in the chain is the server's own.
std::shared_ptr<Certificate> ServerCertificateOf(CURL* easy) {
    // The list belongs to the handle, so it must be read before the handle is cleaned up. It is
    // filled only because Perform sets CURLOPT_CERTINFO.
    curl_certinfo* info = nullptr;
    if (Curl().easy_getinfo(easy, CURLINFO_CERTINFO, &info) != CURLE_OK || !info || info->num_of_certs < 1)
        return nullptr;
    for (const curl_slist* field = info->certinfo[0]; field; field = field->next) {
        const std::string_view text(field->data);
        // The entries are "name:value" texts; skipping the 5 characters of "Cert:" leaves the PEM
        // block.
        if (text.starts_with("Cert:")) return Certificate::FromPem(text.substr(5));
    }
    return nullptr;
}

template <class T>
void Set(CURL* easy, CURLoption option, T value) {
    // easy_setopt is variadic, so the value goes through with exactly the type deduced here.
    // Numeric options must therefore be given as long (1L, not 1). Throwing keeps a request from
    // running without one of the restrictions when the loaded library does not know the option.
    if (Curl().easy_setopt(easy, option, value) != CURLE_OK)
        throw core::HResultError(core::E_Fail, "the HTTP transport does not support a required option");
}

std::shared_ptr<HttpResponseMessage> Perform(Transfer& transfer) {
    // Declared before the handle so that they outlive it.
    char errorText[CURL_ERROR_SIZE] = {};
    CurlList headerList;
    CurlEasy handle(Curl().easy_init());
    if (!handle) throw core::HResultError(core::E_Fail, "the HTTP transport could not start a request");
    CURL* easy = handle.get();

    Set(easy, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts, which would not work on pool threads.
    Set(easy, CURLOPT_NOSIGNAL, 1L);
    Set(easy, CURLOPT_URL, transfer.url.c_str());
    // Redirects must not reach file:, ftp: or any other scheme libcurl knows.
    Set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Set(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    Set(easy, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    Set(easy, CURLOPT_TIMEOUT_MS, transfer.timeoutMs);
    Set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host asked for, in addition to the chain check
    // above.
    Set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    Set(easy, CURLOPT_CERTINFO, 1L);
    if (transfer.extraTrust) {
        // The copy flag lets libcurl keep its own bytes; it does not write to the source, so
        // casting away const is harmless.
        curl_blob blob{const_cast<char*>(transfer.extraTrust->data()), transfer.extraTrust->size(),
                       CURL_BLOB_COPY};
        Set(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    Set(easy, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl can decode
    Set(easy, CURLOPT_HTTPGET, 1L);
    if (!transfer.userAgent.empty()) Set(easy, CURLOPT_USERAGENT, transfer.userAgent.c_str());
    for (const auto& line : transfer.headerLines) {
        // Appending returns the head of the list, the same pointer once the list has an entry. The
        // owner must let go before it is reset, or it would free the list it is about to hold. If
        // appending fails, the old list is still owned and gets freed.
        curl_slist* extended = Curl().slist_append(headerList.get(), line.c_str());
        if (!extended) throw core::HResultError(core::E_Fail, "out of memory for the request headers");
        headerList.release();
        headerList.reset(extended);
    }
    if (headerList) Set(easy, CURLOPT_HTTPHEADER, headerList.get());
    Set(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    // The callbacks get a plain pointer, which stays valid because easy_perform returns before the
    // caller's transfer can go away.
    Set(easy, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    Set(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    Set(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    // The progress callback is called only with this option at 0; without it a cancel request
    // would go unnoticed.
    Set(easy, CURLOPT_NOPROGRESS, 0L);
    Set(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    Set(easy, CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));

    // Blocks this pool thread until the transfer ends. An HTTP error status still counts as
    // CURLE_OK here, so a 404 continues below as an ordinary response.
    const CURLcode result = Curl().easy_perform(easy);
    if (result != CURLE_OK) throw TransportFailure(result, errorText, transfer);

    long status = 0;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* effectiveUrl = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
    auto finalUri = effectiveUrl ? core::Uri::TryCreate(effectiveUrl) : std::nullopt;
    // An address that cannot be parsed falls back to the one requested, so finalUri has a value
    // from here on.
    if (!finalUri) finalUri = transfer.request->RequestUri();
    // A redirect from https to http leaves the earlier connection's certificate behind.
    auto certificate = finalUri->SchemeName() == "https" ? ServerCertificateOf(easy) : nullptr;
    // Recorded before the response is returned, so the request is complete by the time the
    // operation delivers its result.
    RequestAccess::RecordTransport(*transfer.request, std::move(*finalUri), std::move(certificate));

    // Copied out now, because the headers are moved into the response below.
    std::string contentType;
    if (auto found = transfer.headers.find("Content-Type"); found != transfer.headers.end())
        contentType = found->second;
    return std::make_shared<HttpResponseMessage>(
        static_cast<HttpStatusCode>(status), std::move(transfer.reasonPhrase), std::move(transfer.headers),
        HttpContent(std::move(transfer.body), std::move(contentType)), transfer.request);
}

std::string HeaderLine(const std::string& name, const std::string& value) {
    // "Name:" alone would tell libcurl to drop the header; "Name;" sends it empty.
    return value.empty() ? name + ";" : name + ": " + value;
}

std::string UrlWithoutFragment(const core::Uri& uri) {
    std::string url = uri.AbsoluteUri();
    // The suffix test keeps resize from cutting off other text if the address does not end with
    // the fragment as Fragment() gives it.
    if (!uri.Fragment().empty() && url.ends_with(uri.Fragment())) url.resize(url.size() - uri.Fragment().size());
    return url;
}

// Runs the transfer on the pool and completes with `finish` applied to its response.
template <class T, class Finish>
core::IAsyncOperation<T> Start(std::shared_ptr<Transfer> transfer, Finish finish) {
    core::AsyncSource<T> source;
    auto operation = source.Operation();
    // Copies the flag's pointer before the transfer is moved into the work item below; swapping
    // the two steps would read from an empty pointer.
    source.OnCancel([canceled = transfer->canceled] { canceled->store(true, std::memory_order_relaxed); });
    core::ThreadPool::RunAsync([source, transfer = std::move(transfer), finish = std::move(finish)] {
        try {
            if (source.IsCancelRequested()) return;
            source.SetResult(finish(Perform(*transfer)));
        } catch (...) {
            // Also catches what `finish` throws, so an unsuccessful status reaches the caller in
            // the same way as a transport error.
            source.SetFailure(std::current_exception());
        }
    });
    return operation;
}

// A GET of the program's own, never handed out, so never sent twice.
std::shared_ptr<HttpRequestMessage> GetRequest(const core::Uri& uri) {
    auto request = std::make_shared<HttpRequestMessage>(HttpMethod::Get, uri);
    // The result needs no check, since the message was created just above and nobody else has it.
    RequestAccess::MarkSent(*request);
    return request;
}

// A body counts only with a successful status: anything else fails with that status.
template <class T, class Read>
core::IAsyncOperation<T> GetSuccessful(std::shared_ptr<Transfer> transfer, Read read) {
    // The content is passed by reference to a response that may end with this lambda, so `read`
    // has to return a value of its own.
    return Start<T>(std::move(transfer), [read](std::shared_ptr<HttpResponseMessage> response) {
        response->EnsureSuccessStatusCode();
        return read(response->Content());
    });
}

}  // namespace

void SetAdditionalTrustedCertificate(const std::string& pemPath) {
    // Stays null for an empty path, which removes the extra trust again. If either check below
    // throws, the previous trust remains in force.
    std::shared_ptr<const std::string> trust;
    if (!pemPath.empty()) {
        const auto pem = ReadFile(pemPath);
        if (!pem) throw core::HResultError(core::E_FileNotFound, "cannot read " + pemPath);
        if (pem->find("-----BEGIN CERTIFICATE-----") == std::string::npos)
            throw core::HResultError(core::E_InvalidArg, pemPath + " holds no certificate");
        // The line break keeps the first BEGIN line apart from the bundle's last END line when the
        // bundle does not end with one.
        trust = std::make_shared<const std::string>(SystemCaBundle() + "\n" + *pem);
    }
    // Taken only for the swap, so requests being prepared do not wait for the files to be read.
    std::lock_guard lock(trustMutex);
    extraTrust = std::move(trust);
}

// The settings that later requests start from. Prepare copies what a transfer needs, so changing
// them does not affect requests already under way, and those do not depend on the client staying
// alive.
struct HttpClient::State {
    HttpRequestHeaderCollection defaultHeaders;
    core::TimeSpan timeout = DefaultTimeout;
    std::size_t maxResponseContentBufferSize = DefaultMaxResponseContentBufferSize;

    std::shared_ptr<Transfer> Prepare(std::shared_ptr<HttpRequestMessage> request) const {
        auto transfer = std::make_shared<Transfer>();
        const HttpRequestHeaderCollection& own = request->Headers();
        // The request's own user agent replaces the default as a whole; the two are not merged. If
        // both are empty, Perform leaves the option unset.
        transfer->userAgent =
            own.UserAgent().Empty() ? defaultHeaders.UserAgent().ToString() : own.UserAgent().ToString();
        for (const auto& [name, value] : defaultHeaders.Fields()) {
            bool replaced = false;
            // Names are compared without regard to case: a default "Accept" is left out when the
            // request has "accept", so the header is not sent twice.
            for (const auto& field : own.Fields()) replaced = replaced || core::EqualsIgnoreCase(field.first, name);
            if (!replaced) transfer->headerLines.push_back(HeaderLine(name, value));
        }
        for (const auto& [name, value] : own.Fields()) transfer->headerLines.push_back(HeaderLine(name, value));
        transfer->url = UrlWithoutFragment(request->RequestUri());
        // Zero would mean no limit to libcurl.
        transfer->timeoutMs = std::max<long>(
            1, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count()));
        transfer->maxBody = maxResponseContentBufferSize;
        transfer->extraTrust = ExtraTrust();
        // Moved last, because the address and the `own` headers are read through `request` above.
        transfer->request = std::move(request);
        return transfer;
    }
};

HttpClient::HttpClient() : state_(std::make_shared<State>()) {}

// Gives access to the live collection; changes count for requests prepared afterwards.
HttpRequestHeaderCollection& HttpClient::DefaultRequestHeaders() { return state_->defaultHeaders; }

// Completes with the response whatever its status; only GetStringAsync and GetBufferAsync turn an
// unsuccessful status into a failure.
core::IAsyncOperation<std::shared_ptr<HttpResponseMessage>> HttpClient::GetAsync(const core::Uri& uri) {
    return SendRequestAsync(std::make_shared<HttpRequestMessage>(HttpMethod::Get, uri));
}

core::IAsyncOperation<std::shared_ptr<HttpResponseMessage>> HttpClient::SendRequestAsync(
    std::shared_ptr<HttpRequestMessage> request) {
    if (!request) throw core::HResultError(core::E_InvalidArg, "no request message to send");
    // Marks and tests in one call. A message can be sent once only, since the transport's findings
    // are recorded on it.
    if (!RequestAccess::MarkSent(*request))
        throw core::HResultError(core::E_IllegalMethodCall, "the request message has already been sent");
    // Preparation happens on the calling thread, so the settings used are those at the time of the
    // call and not those when a pool thread becomes free.
    return Start<std::shared_ptr<HttpResponseMessage>>(state_->Prepare(std::move(request)),
                                                       [](std::shared_ptr<HttpResponseMessage> response) {
                                                           return response;
                                                       });
}

core::IAsyncOperation<std::string> HttpClient::GetStringAsync(const core::Uri& uri) {
    return GetSuccessful<std::string>(state_->Prepare(GetRequest(uri)), [](const HttpContent& content) {
        // Runs on the pool thread as part of the work item, so the operation completes only when
        // the text is ready.
        return content.ReadAsStringAsync().GetResults();
    });
}

core::IAsyncOperation<std::vector<std::uint8_t>> HttpClient::GetBufferAsync(const core::Uri& uri) {
    return GetSuccessful<std::vector<std::uint8_t>>(state_->Prepare(GetRequest(uri)), [](const HttpContent& content) {
        return content.ReadAsBufferAsync().GetResults();
    });
}

core::TimeSpan HttpClient::Timeout() const { return state_->timeout; }

void HttpClient::SetTimeout(core::TimeSpan timeout) {
    // Refuses zero too, which libcurl would take as no limit. A positive value under a millisecond
    // passes and is raised to 1 ms in Prepare.
    if (timeout <= core::TimeSpan::zero()) throw core::HResultError(core::E_InvalidArg, "the timeout must be positive");
    state_->timeout = timeout;
}

std::size_t HttpClient::MaxResponseContentBufferSize() const { return state_->maxResponseContentBufferSize; }

// Zero is accepted and means that any non-empty body fails the request.
void HttpClient::SetMaxResponseContentBufferSize(std::size_t bytes) { state_->maxResponseContentBufferSize = bytes; }

}  // namespace platform::net
