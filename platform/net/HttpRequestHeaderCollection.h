#pragma once
// Request headers. Every value is checked on the way in, and none may hold CR, LF or NUL: a
// value can never end its header line and start another (header injection).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

// The products and comments of a User-Agent header: "Brivel/1.0 (X11; Linux x86_64) ie".
class HttpProductInfoHeaderValueCollection {
public:
    // Adds the products and comments in `text`; throws HResultError(E_InvalidArg) when any
    // part is not a valid product ("token" or "token/version") or comment ("(...)").
    void ParseAdd(std::string_view text);
    // As ParseAdd; false, and nothing added, when `text` is not valid.
    bool TryParseAdd(std::string_view text);

    bool Empty() const noexcept { return items_.empty(); }
    // The items separated by single spaces.
    std::string ToString() const;

private:
    friend class HttpRequestHeaderCollection;
    std::vector<std::string> items_;
};

class HttpRequestHeaderCollection {
public:
    HttpProductInfoHeaderValueCollection& UserAgent() noexcept { return userAgent_; }
    const HttpProductInfoHeaderValueCollection& UserAgent() const noexcept { return userAgent_; }

    // Adds a header; a second value of the same name (in any case) joins the first after ", ".
    // "User-Agent" goes to UserAgent(). Throws HResultError(E_InvalidArg) for a name that is not
    // a token or a value with control characters.
    void Append(std::string_view name, std::string_view value);
    // As Append, without checking the value's form beyond CR, LF and NUL; false when refused.
    bool TryAppendWithoutValidation(std::string_view name, std::string_view value);

    // "Name: value\r\n" per header, User-Agent first when it has items.
    std::string ToString() const;

    // The headers other than User-Agent, in the order first added.
    const std::vector<std::pair<std::string, std::string>>& Fields() const noexcept { return fields_; }

private:
    void Add(std::string_view name, std::string_view value);

    HttpProductInfoHeaderValueCollection userAgent_;
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace platform::net
