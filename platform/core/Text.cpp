/*
 * Reads and writes UTF-8 one code point at a time. Decode turns bytes into a code point and moves
 * the caller's index on, Encode turns a code point back into bytes, and the length, slicing,
 * conversion, case and trimming functions are loops around one or both. Broken input does not stop
 * such a loop, since Decode always moves forward and gives U+FFFD for a bad byte. ReplaceAll and
 * Format work on plain bytes instead. The one state kept between calls is the locale for case
 * mapping.
 */
#include "platform/core/Text.h"

#include <locale.h>
#include <wctype.h>

#include <stdexcept>

namespace platform::core {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; invalid input yields U+FFFD for one byte.
char32_t Decode(std::string_view s, std::size_t& i) {
    // `i` must be below `s.size()`. For E2 82 AC the lead gives 2, the next bytes make it 0x82 and
    // then 0x20AC, and `i` moves by 3. After a bad sequence `i` moves by 1, so the bytes behind
    // the lead are tried again as leads.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes; a longer form than needed, such as C0 AF for
    // 0x2F, is refused below.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    // Checked before the loop so that `byte` stays inside the text; E2 82 at the end gives two
    // U+FFFD, one per byte.
    if (i + length > s.size()) {
        ++i;
        return Replacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return Replacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Surrogates are refused too, so callers get only values that Encode can write as valid UTF-8.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return Replacement;
    }
    i += length;
    return cp;
}

// Does not check `cp`: Decode and ToUtf8 put U+FFFD in place of surrogates beforehand. 0xE9 takes
// the second branch and becomes C3 A9.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

constexpr std::size_t Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

bool IsWhiteSpace(char32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
        case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

// Made on first use and kept for the whole process. If the UTF-8 locale cannot be had, the C
// locale stands in, and then only ASCII letters change case.
locale_t Utf8Locale() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

// Maps each code point to exactly one other, so U+00DF does not grow into "SS". The byte length
// may still change, and invalid bytes come out as U+FFFD.
template <class Map>
std::string MapCase(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = Decode(text, i);
        Encode(static_cast<char32_t>(map(static_cast<wint_t>(cp), Utf8Locale())), out);
    }
    return out;
}

}  // namespace

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) units += Units(Decode(text, i));
    return units;
}

std::string Utf16Slice(std::string_view text, std::size_t start, std::size_t count) {
    std::string out;
    std::size_t unit = 0;
    // Stops at the largest value instead of wrapping, so a huge `count` means the rest of the
    // text.
    const std::size_t end = count > static_cast<std::size_t>(-1) - start ? static_cast<std::size_t>(-1) : start + count;
    for (std::size_t i = 0; i < text.size() && unit < end;) {
        const char32_t cp = Decode(text, i);
        const std::size_t width = Units(cp);
        // `unit` advances even for what is left out. For U+1F600 followed by "a", start 1 and
        // count 2 give "a": the pair begins before the start, and "a" is unit 2, below the end 3.
        if (unit >= start && unit + width <= end) Encode(cp, out);
        unit += width;
    }
    return out;
}

std::string Utf16Prefix(std::string_view text, std::size_t units) { return Utf16Slice(text, 0, units); }

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = Decode(text, i);
        if (cp >= 0x10000) {
            // U+1F600 gives v = 0xF600, hence D83D and DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            cp = Replacement;
        }
        Encode(cp, out);
    }
    return out;
}

std::string SanitizeUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) Encode(Decode(text, i), out);
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t before = i;
        const char32_t cp = Decode(text, i);
        // Decode also returns U+FFFD for a correctly written one. That takes 3 bytes while an
        // error takes 1, which tells them apart.
        if (cp == Replacement && !(i - before == 3 && text.substr(before, 3) == "\xEF\xBF\xBD")) return false;
    }
    return true;
}

// Cuts the original bytes, so invalid ones inside stay as they are. " a b " gives begin 1 and end
// 4; white space alone leaves `begin` at npos.
std::string Trim(std::string_view text) {
    std::size_t begin = std::string_view::npos;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        if (!IsWhiteSpace(Decode(text, i))) {
            if (begin == std::string_view::npos) begin = at;
            end = i;
        }
    }
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, end - begin));
}

std::string ToUpper(std::string_view text) {
    return MapCase(text, [](wint_t c, locale_t l) { return towupper_l(c, l); });
}

std::string ToLower(std::string_view text) {
    return MapCase(text, [](wint_t c, locale_t l) { return towlower_l(c, l); });
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool EndsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return ToLower(a) == ToLower(b); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at `pos` again and again without moving on.
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t found = text.find(from, pos);
        if (found == std::string_view::npos) break;
        out.append(text.substr(pos, found - pos)).append(to);
        // Goes on behind the match, so `to` is not searched: "aa" to "b" turns "aaa" into "ba".
        pos = found + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces come first, or "{{" would be read as a placeholder.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            ++i;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out.push_back('}');
            ++i;
        } else if (c == '{') {
            const std::size_t close = pattern.find('}', i);
            if (close == std::string_view::npos) throw std::invalid_argument("format: unclosed placeholder");
            std::size_t index = 0;
            for (std::size_t k = i + 1; k < close; ++k) {
                if (pattern[k] < '0' || pattern[k] > '9') throw std::invalid_argument("format: bad placeholder");
                index = index * 10 + static_cast<std::size_t>(pattern[k] - '0');
            }
            // "{}" has no digits and would otherwise pass as index 0.
            if (close == i + 1 || index >= arguments.size()) throw std::invalid_argument("format: missing argument");
            out.append(*(arguments.begin() + index));
            i = close;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace platform::core
