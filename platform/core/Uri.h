#pragma once
// An absolute address. Parsing escapes what an address may not hold as it stands (spaces,
// non-ASCII text, stray "%"), normalises the scheme, the host and dot segments, and fails on
// relative text. Normalising is idempotent: AbsoluteUri() parses back to the same parts, so
// the host a check reads is the host the address leads to.
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

class Uri {
public:
    // Throws HResultError(E_InvalidArg) when `text` is not an absolute address.
    explicit Uri(std::string_view text);
    // Resolves `relative` against `base`.
    Uri(const Uri& base, std::string_view relative);

    static std::optional<Uri> TryCreate(std::string_view text) noexcept;
    // True when `text` is an absolute address exactly as it stands: it parses and holds nothing
    // that parsing would have to escape.
    static bool IsWellFormedAbsolute(std::string_view text) noexcept;

    // The whole address in its normalised, escaped form.
    const std::string& AbsoluteUri() const noexcept { return absolute_; }
    // The text the address was made from.
    const std::string& RawUri() const noexcept { return raw_; }
    const std::string& SchemeName() const noexcept { return scheme_; }
    const std::string& UserInfo() const noexcept { return userInfo_; }
    const std::string& Host() const noexcept { return host_; }
    // The host as a name resolver takes it: no IPv6 brackets, escapes decoded.
    std::string DnsSafeHost() const;
    // The explicit port, or the scheme's default (80, 443, 21), or -1.
    int Port() const noexcept;
    const std::string& Path() const noexcept { return path_; }
    // "?" and the query, or empty.
    const std::string& Query() const noexcept { return query_; }
    // "#" and the fragment, or empty.
    const std::string& Fragment() const noexcept { return fragment_; }
    bool HasAuthority() const noexcept { return hasAuthority_; }

    // Equal when the addresses agree apart from their fragments.
    bool Equals(const Uri& other) const noexcept;
    friend bool operator==(const Uri& a, const Uri& b) noexcept { return a.Equals(b); }

    // "%XX" escapes decoded (invalid sequences kept as they are).
    static std::string UnescapeComponent(std::string_view text);
    // Every byte but the unreserved characters percent-encoded: for a query value or a path segment.
    static std::string EscapeComponent(std::string_view text);

private:
    Uri() = default;
    void Parse(std::string_view text);

    std::string raw_;
    std::string absolute_;
    std::string scheme_;
    std::string userInfo_;
    std::string host_;
    std::string port_;
    std::string path_;
    std::string query_;
    std::string fragment_;
    bool hasAuthority_ = false;
};

}  // namespace platform::core
