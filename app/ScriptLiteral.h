#pragma once
// Text put into a page script as a string literal. The literal is plain ASCII: every quote,
// backslash, control character, line or paragraph separator and non-ASCII character is an
// escape, so no character of the text can end the literal or the line it stands on, whichever
// quote the script uses and whatever the page's encoding.
#include <string>
#include <string_view>

#include "platform/core/Text.h"

namespace brivel {

// `text` as a single-quoted script string literal, quotes included. Invalid UTF-8 reads as U+FFFD.
inline std::string ScriptStringLiteral(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string literal;
    literal.reserve(text.size() + 2);
    literal.push_back('\'');
    for (const char16_t unit : platform::core::ToUtf16(text)) {
        switch (unit) {
            case u'\\': literal += "\\\\"; continue;
            case u'\'': literal += "\\'"; continue;
            case u'"': literal += "\\\""; continue;
            // "<" keeps "</script>" and "<!--" out of the text should the script ever be markup.
            case u'<': literal += "\\x3C"; continue;
            default: break;
        }
        if (unit >= 0x20 && unit < 0x7F) {
            literal.push_back(static_cast<char>(unit));
            continue;
        }
        // Surrogate pairs come out as two escapes, which the script reads as the one character.
        literal += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) literal.push_back(hex[(unit >> shift) & 0xF]);
    }
    literal.push_back('\'');
    return literal;
}

}  // namespace brivel
