/*
 * Writes and reads the tab title carried in a toast's arguments; the two directions must change
 * together, since decoding undoes encoding.
 */
#include "app/ToastArguments.h"

#include "platform/core/Text.h"
#include "platform/core/Uri.h"

namespace brivel::toastarguments {

namespace {
// The name of the value: the arguments' reader takes a value that equals it for none.
constexpr std::string_view TabName = "tab";
constexpr char Hex[] = "0123456789ABCDEF";
}  // namespace

std::string EncodeTabTitle(std::string_view title) {
    std::string value;
    value.reserve(title.size());
    for (const char c : title) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as below 0x20 where char is
        // signed.
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            value.push_back('_');
        } else if (c == '_' || c == '%' || c == '&' || c == '=' || byte < 0x20 || byte == 0x7F) {
            value.push_back('%');
            value.push_back(Hex[byte >> 4]);
            value.push_back(Hex[byte & 0x0F]);
        } else {
            value.push_back(c);
        }
    }
    // 0x74 is "t", so this decodes to "tab" again.
    if (value == TabName) value = "%74ab";
    return value;
}

std::string DecodeTabTitle(std::string_view value) {
    // Underscores go first: "a_b" arrives as "a%5Fb", and unescaping before replacing would turn
    // it into "a b".
    return platform::core::Uri::UnescapeComponent(platform::core::ReplaceAll(value, "_", " "));
}

std::string SelectTab(std::string_view title) { return std::string(SelectTabPrefix) + EncodeTabTitle(title); }

}  // namespace brivel::toastarguments
