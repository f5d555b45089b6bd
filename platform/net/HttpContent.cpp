/*
 * Turns a response body held as raw bytes into UTF-8 text. The charset is cut out of the
 * Content-Type value and mapped to one of four encodings, a byte order mark at the start of the
 * body overrides that choice, and the matching decoder builds the text. Both reads finish their
 * work before they return, hand back a completed operation and leave the stored bytes as they
 * were, so they can be repeated in any order.
 */
#include "platform/net/HttpContent.h"

#include <array>
#include <string_view>

#include "platform/core/Text.h"

namespace platform::net {

namespace {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Windows1252 };

// Walks the parameters after the first semicolon and returns the first charset value, without its
// quotes and in lower case: text/html; Charset="UTF-8" gives utf-8. EncodingFor compares exactly,
// so it depends on the lower case. Empty when no parameter has that name.
std::string CharsetOf(std::string_view contentType) {
    std::size_t at = contentType.find(';');
    while (at != std::string_view::npos) {
        const std::size_t next = contentType.find(';', at + 1);
        const std::string_view parameter =
            contentType.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            core::EqualsIgnoreCase(core::Trim(parameter.substr(0, equals)), "charset")) {
            std::string value = core::Trim(parameter.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return core::ToLower(value);
        }
        at = next;
    }
    return {};
}

Encoding EncodingFor(std::string_view charset) {
    if (charset == "utf-16le") return Encoding::Utf16Le;
    // Plain utf-16 names no byte order and is read as big-endian; a mark in the body still decides
    // otherwise.
    if (charset == "utf-16be" || charset == "utf-16") return Encoding::Utf16Be;
    // Web content labelled Latin-1 or ASCII is windows-1252 in practice.
    for (const std::string_view label :
         {"iso-8859-1", "iso8859-1", "latin1", "l1", "us-ascii", "ascii", "windows-1252", "cp1252"})
        if (charset == label) return Encoding::Windows1252;
    return Encoding::Utf8;
}

// For code points up to U+FFFF only, since the cast keeps a single UTF-16 unit. Everything
// windows-1252 maps to lies below that.
void AppendCodePoint(char32_t cp, std::string& out) {
    std::u16string unit(1, static_cast<char16_t>(cp));
    out += core::ToUtf8(unit);
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Comparing i + 1 keeps an empty body from wrapping around and leaves an odd last byte to the
    // check below. The bytes 20 AC give U+20AC big-endian and U+AC20 little-endian.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
    return core::ToUtf8(units);
}

std::string DecodeWindows1252(std::string_view bytes) {
    // 0x80-0x9F; the rest of the code page is Latin-1. Unassigned bytes map to C1 controls as browsers do.
    static constexpr std::array<char16_t, 32> high{
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative, pass for ASCII and skip the
        // table.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80)
            out.push_back(ch);
        else
            AppendCodePoint(byte < 0xA0 ? high[byte - 0x80] : byte, out);
    }
    return out;
}

}  // namespace

HttpContent::HttpContent(std::vector<std::uint8_t> body, std::string contentType)
    : body_(std::move(body)), contentType_(std::move(contentType)) {}

core::IAsyncOperation<std::string> HttpContent::ReadAsStringAsync() const {
    std::string_view bytes(reinterpret_cast<const char*>(body_.data()), body_.size());
    Encoding encoding = EncodingFor(CharsetOf(contentType_));
    // The mark is removed as well, or it would show up as U+FEFF at the start of the text.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8;
        bytes.remove_prefix(3);
    } else if (bytes.starts_with("\xFF\xFE")) {
        encoding = Encoding::Utf16Le;
        bytes.remove_prefix(2);
    } else if (bytes.starts_with("\xFE\xFF")) {
        encoding = Encoding::Utf16Be;
        bytes.remove_prefix(2);
    }
    std::string text;
    switch (encoding) {
        case Encoding::Utf8: text = core::SanitizeUtf8(bytes); break;
        case Encoding::Utf16Le: text = DecodeUtf16(bytes, false); break;
        case Encoding::Utf16Be: text = DecodeUtf16(bytes, true); break;
        case Encoding::Windows1252: text = DecodeWindows1252(bytes); break;
    }
    return core::MakeCompletedOperation(std::move(text));
}

core::IAsyncOperation<std::vector<std::uint8_t>> HttpContent::ReadAsBufferAsync() const {
    return core::MakeCompletedOperation(body_);
}

}  // namespace platform::net
