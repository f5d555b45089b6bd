/*
 * Turns text into the parts of an absolute address and builds the normalised form from them again.
 * Parse stands behind both public constructors: it escapes the text, lets uriparser split and
 * normalise it, copies the parts out and joins them into `absolute_`. Resolving against a base
 * makes the joined text first and then sends it through Parse too. Text that cannot be used ends
 * in Reject, whose exception TryCreate turns into an empty result.
 */
#include "platform/core/Uri.h"

#include <uriparser/Uri.h>

#include <cctype>
#include <memory>

#include "platform/core/Errors.h"
#include "platform/core/Text.h"

namespace platform::core {

namespace {

// The cast matters because isxdigit is undefined for negative values, which a plain char may hold.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters an address holds as they are (RFC 3986 reserved and unreserved, and "%").
bool IsAddressChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#': case '[': case ']':
        case '@': case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
        case ';': case '=':
            return true;
        default:
            return false;
    }
}

void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 0xF]);
}

// A "%" before two hex digits is kept and any other becomes "%25", so "100% a" turns into
// "100%25%20a" and a second run changes nothing. A zero byte becomes "%00", so the C string handed
// to the parser is not cut short.
std::string EscapeForParsing(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            out.push_back('%');
        } else if (c != '%' && IsAddressChar(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            AppendEscaped(out, c);
        }
    }
    return out;
}

std::string Range(const UriTextRangeA& range) {
    if (!range.first || !range.afterLast) return {};
    return std::string(range.first, static_cast<std::size_t>(range.afterLast - range.first));
}

// Tells a part that is there but empty from one that is absent, which Range returns alike: a bare
// "?" stays in the address.
bool HasRange(const UriTextRangeA& range) { return range.first != nullptr; }

// -1 means no known port; Parse also uses that to decide whether an empty path becomes "/".
int DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return -1;
}

struct UriHolder {
    UriUriA uri{};
    // Set only after a call has filled `uri`, so the destructor leaves a failed one alone. The
    // destructor also runs when Reject throws.
    bool parsed = false;
    ~UriHolder() {
        if (parsed) uriFreeUriMembersA(&uri);
    }
};

[[noreturn]] void Reject(std::string_view text, std::string_view why) {
    throw HResultError(E_InvalidArg, "'" + SanitizeUtf8(Utf16Prefix(text, 200)) + "' is not an absolute address: " + std::string(why));
}

}  // namespace

bool Uri::IsWellFormedAbsolute(std::string_view text) noexcept {
    // The comparison makes this stricter than TryCreate, which takes a space and escapes it.
    return !text.empty() && EscapeForParsing(text) == text && TryCreate(text).has_value();
}

Uri::Uri(std::string_view text) { Parse(text); }

Uri::Uri(const Uri& base, std::string_view relative) {
    // The parsed parts point into these two strings, so they are declared before the holders and
    // outlive them.
    const std::string escapedBase = base.absolute_;
    const std::string escapedRelative = EscapeForParsing(relative);
    UriHolder baseUri, relativeUri, resolved;
    const char* error = nullptr;
    if (uriParseSingleUriA(&baseUri.uri, escapedBase.c_str(), &error) != URI_SUCCESS) Reject(relative, "bad base");
    baseUri.parsed = true;
    if (uriParseSingleUriA(&relativeUri.uri, escapedRelative.c_str(), &error) != URI_SUCCESS)
        Reject(relative, "malformed");
    relativeUri.parsed = true;
    if (uriAddBaseUriA(&resolved.uri, &relativeUri.uri, &baseUri.uri) != URI_SUCCESS) Reject(relative, "cannot resolve");
    resolved.parsed = true;
    int length = 0;
    if (uriToStringCharsRequiredA(&resolved.uri, &length) != URI_SUCCESS) Reject(relative, "cannot resolve");
    std::string joined(static_cast<std::size_t>(length) + 1, '\0');
    if (uriToStringA(joined.data(), &resolved.uri, length + 1, nullptr) != URI_SUCCESS) Reject(relative, "cannot resolve");
    joined.resize(static_cast<std::size_t>(length));
    Parse(joined);
    // Parse has set `raw_` to the joined address, so this has to come after it.
    raw_ = std::string(relative);
}

std::optional<Uri> Uri::TryCreate(std::string_view text) noexcept {
    try {
        return Uri(text);
    } catch (...) {
        return std::nullopt;
    }
}

void Uri::Parse(std::string_view text) {
    raw_ = std::string(text);
    // Must live until the parts are copied, because the parser's ranges point into it.
    const std::string escaped = EscapeForParsing(text);
    UriHolder holder;
    const char* error = nullptr;
    if (uriParseSingleUriA(&holder.uri, escaped.c_str(), &error) != URI_SUCCESS) Reject(text, "malformed");
    holder.parsed = true;
    if (!HasRange(holder.uri.scheme)) Reject(text, "no scheme");
    if (uriNormalizeSyntaxA(&holder.uri) != URI_SUCCESS) Reject(text, "cannot normalise");

    const UriUriA& u = holder.uri;
    scheme_ = ToLower(Range(u.scheme));
    hasAuthority_ = HasRange(u.hostText) || u.hostData.ip4 || u.hostData.ip6 || HasRange(u.hostData.ipFuture);
    userInfo_ = Range(u.userInfo);
    host_ = Range(u.hostText);
    // `hostText` comes without the brackets that the address needs around IPv6; DnsSafeHost takes
    // them off again.
    if (u.hostData.ip6) host_ = "[" + host_ + "]";
    host_ = ToLower(host_);
    port_ = Range(u.portText);
    if (!port_.empty()) {
        for (char c : port_)
            if (!std::isdigit(static_cast<unsigned char>(c))) Reject(text, "bad port");
        // The length test comes first and keeps stoi in range.
        if (port_.size() > 5 || std::stoi(port_) > 65535) Reject(text, "bad port");
        // With https, 443 is dropped here and Port() gives it back from the scheme, so both
        // spellings compare equal.
        if (std::stoi(port_) == DefaultPort(scheme_)) port_.clear();
    }

    path_.clear();
    if (u.absolutePath || (hasAuthority_ && u.pathHead)) path_ = "/";
    for (const UriPathSegmentA* segment = u.pathHead; segment; segment = segment->next) {
        path_ += Range(segment->text);
        // A trailing slash is an empty last segment: "a" and "" give "/a/".
        if (segment->next) path_ += "/";
    }
    if (hasAuthority_ && path_.empty() && DefaultPort(scheme_) != -1) path_ = "/";
    query_ = HasRange(u.query) ? "?" + Range(u.query) : std::string();
    fragment_ = HasRange(u.fragment) ? "#" + Range(u.fragment) : std::string();

    absolute_ = scheme_ + ":";
    if (hasAuthority_) {
        absolute_ += "//";
        if (!userInfo_.empty()) absolute_ += userInfo_ + "@";
        absolute_ += host_;
        if (!port_.empty()) absolute_ += ":" + port_;
    } else if (path_.starts_with("//")) {
        // Without a host, a path that begins "//" would read back as one ("http:/.//evil.example"
        // is not "http://evil.example"): "/." keeps it a path.
        absolute_ += "/.";
    }
    absolute_ += path_ + query_ + fragment_;
}

std::string Uri::DnsSafeHost() const {
    std::string host = host_;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return UnescapeComponent(host);
}

int Uri::Port() const noexcept {
    if (!port_.empty()) return std::stoi(port_);
    return DefaultPort(scheme_);
}

bool Uri::Equals(const Uri& other) const noexcept {
    const auto withoutFragment = [](const Uri& uri) {
        // `absolute_` ends with `fragment_`, "#" included, so cutting its length leaves the rest.
        return std::string_view(uri.absolute_).substr(0, uri.absolute_.size() - uri.fragment_.size());
    };
    return withoutFragment(*this) == withoutFragment(other);
}

// Decodes once: "%2541" gives "%41", not "A". The resulting bytes may not form valid UTF-8.
std::string Uri::UnescapeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Escapes "%" as well, so "a/b%20" becomes "a%2Fb%2520"; apply it once, to text not yet escaped.
std::string Uri::EscapeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out.push_back(static_cast<char>(c));
        else
            AppendEscaped(out, c);
    }
    return out;
}

}  // namespace platform::core
