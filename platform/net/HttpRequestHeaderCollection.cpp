/*
 * Builds the header lines of a request from names and values that are checked before they are
 * stored. User-Agent is kept apart as a list of products and comments, while other fields sit in
 * one list where a repeated name is merged into its first entry. Both ways of appending require a
 * token as name and refuse CR, LF and NUL in the value; the strict one also refuses other control
 * characters and parses User-Agent. ToString writes the stored text unescaped and so depends on
 * those checks.
 */
#include "platform/net/HttpRequestHeaderCollection.h"

#include <optional>

#include "platform/core/Errors.h"
#include "platform/core/Text.h"

namespace platform::net {

namespace {

bool IsTokenChar(unsigned char ch) {
    if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return true;
    switch (ch) {
        case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
        case '-': case '.': case '^': case '_': case '`': case '|': case '~':
            return true;
        default:
            return false;
    }
}

bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (const char ch : text)
        if (!IsTokenChar(static_cast<unsigned char>(ch))) return false;
    return true;
}

bool IsSpace(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The explicit length of 3 is needed because the literal holds a NUL, where a plain conversion
// would stop.
bool BreaksTheLine(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Visible text, spaces, tabs and bytes of non-ASCII text; no other control characters.
bool IsFieldValue(std::string_view value) {
    for (const char ch : value) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
    }
    return true;
}

// One comment, nested comments and quoted pairs included, starting at the "(" at `i`.
std::optional<std::size_t> CommentEnd(std::string_view text, std::size_t i) {
    // Counts open parentheses and returns the index just past the one that closes the first: for
    // "(a(b)c)" the depth runs 1, 2, 1, 0 and the result is 7. Text that ends before the depth is
    // back at 0 gives nullopt.
    int depth = 0;
    for (; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch == '(') {
            ++depth;
        } else if (ch == ')') {
            if (--depth == 0) return i + 1;
        } else if (ch == '\\') {
            // Steps over the escaped character, so that "\)" does not close the comment; a
            // backslash at the very end has nothing to escape.
            if (++i == text.size()) return std::nullopt;
            const auto quoted = static_cast<unsigned char>(text[i]);
            if ((quoted < 0x20 && quoted != '\t') || quoted == 0x7F) return std::nullopt;
        } else if ((ch < 0x20 && ch != '\t') || ch == 0x7F) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// product *( RWS ( product / comment ) ), read leniently in one respect: a comment may come first.
std::optional<std::vector<std::string>> ParseProducts(std::string_view text) {
    // "Brivel/1.0 (X11; Linux x86_64) ie" becomes three items: the product with its version, the
    // whole comment with its parentheses, and the bare product.
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    while (i < text.size()) {
        const std::size_t start = i;
        if (text[i] == '(') {
            const auto end = CommentEnd(text, i);
            if (!end) return std::nullopt;
            i = *end;
        } else {
            while (i < text.size() && IsTokenChar(static_cast<unsigned char>(text[i]))) ++i;
            // No token character was consumed, as with "/1.0". Returning here also keeps the outer
            // loop from standing still.
            if (i == start) return std::nullopt;
            if (i < text.size() && text[i] == '/') {
                const std::size_t version = ++i;
                while (i < text.size() && IsTokenChar(static_cast<unsigned char>(text[i]))) ++i;
                if (i == version) return std::nullopt;
            }
        }
        items.emplace_back(text.substr(start, i - start));
        // Items must be separated by a space or tab, so "a(b)" and "a/1/2" are both refused.
        if (i < text.size() && !IsSpace(text[i])) return std::nullopt;
        while (i < text.size() && IsSpace(text[i])) ++i;
    }
    // Empty or blank text counts as invalid, so ParseAdd throws for it.
    if (items.empty()) return std::nullopt;
    return items;
}

// For messages: the text on one line, as valid UTF-8.
std::string Printable(std::string_view text) {
    return core::SanitizeUtf8(core::ReplaceAll(core::ReplaceAll(text, "\r", "\\r"), "\n", "\\n"));
}

}  // namespace

void HttpProductInfoHeaderValueCollection::ParseAdd(std::string_view text) {
    if (!TryParseAdd(text))
        throw core::HResultError(core::E_InvalidArg, "not a valid User-Agent value: \"" + Printable(text) + "\"");
}

bool HttpProductInfoHeaderValueCollection::TryParseAdd(std::string_view text) {
    auto parsed = ParseProducts(text);
    if (!parsed) return false;
    // Reached only once the whole text has parsed, which is why a failure halfway leaves the
    // collection as it was.
    for (auto& item : *parsed) items_.push_back(std::move(item));
    return true;
}

std::string HttpProductInfoHeaderValueCollection::ToString() const {
    std::string text;
    for (const auto& item : items_) {
        if (!text.empty()) text.push_back(' ');
        text += item;
    }
    return text;
}

void HttpRequestHeaderCollection::Append(std::string_view name, std::string_view value) {
    if (!IsToken(name)) throw core::HResultError(core::E_InvalidArg, "not a valid header name");
    if (core::EqualsIgnoreCase(name, "User-Agent")) {
        // Needs no IsFieldValue check: the product grammar already refuses control characters
        // other than tabs, and its exception passes on to the caller.
        userAgent_.ParseAdd(value);
        return;
    }
    const std::string_view trimmed = TrimSpaces(value);
    if (!IsFieldValue(trimmed))
        throw core::HResultError(core::E_InvalidArg, "the value of header " + std::string(name) +
                                                         " holds control characters");
    Add(name, trimmed);
}

bool HttpRequestHeaderCollection::TryAppendWithoutValidation(std::string_view name, std::string_view value) {
    // Checked before trimming, and TrimSpaces removes only spaces and tabs, so a trailing CR LF is
    // refused rather than dropped.
    if (!IsToken(name) || BreaksTheLine(value)) return false;
    const std::string_view trimmed = TrimSpaces(value);
    if (core::EqualsIgnoreCase(name, "User-Agent")) {
        // Taken as one item: the caller asked not to have it parsed.
        if (!trimmed.empty()) userAgent_.items_.emplace_back(trimmed);
        return true;
    }
    Add(name, trimmed);
    return true;
}

void HttpRequestHeaderCollection::Add(std::string_view name, std::string_view value) {
    // A repeated name keeps the spelling and position of its first use: "Accept: a" and then
    // "accept: b" give "Accept: a, b". When the stored value is empty, no separator is written
    // before the new one.
    for (auto& [existing, existingValue] : fields_) {
        if (core::EqualsIgnoreCase(existing, name)) {
            if (!existingValue.empty()) existingValue.append(", ");
            existingValue.append(value);
            return;
        }
    }
    fields_.emplace_back(std::string(name), std::string(value));
}

std::string HttpRequestHeaderCollection::ToString() const {
    std::string text;
    // Left out when there are no items, so no empty User-Agent line is written. The blank line
    // that ends a header block is not added here.
    if (!userAgent_.Empty()) text += "User-Agent: " + userAgent_.ToString() + "\r\n";
    for (const auto& [name, value] : fields_) text += name + ": " + value + "\r\n";
    return text;
}

}  // namespace platform::net
