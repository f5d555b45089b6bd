#pragma once
// Text and selection arithmetic shared by the editable text controls: positions and lengths
// count UTF-16 units, and a selection always covers whole surrogate pairs.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ui::detail {

struct TextRange {
    std::int32_t Start = 0;
    std::int32_t Length = 0;
    friend constexpr bool operator==(const TextRange&, const TextRange&) = default;
};

// The UTF-16 length, limited to what a 32-bit position can address.
std::int32_t TextLength(std::string_view text);
// `start` and `length` limited to the text (a negative length counts as 0); an edge inside a
// surrogate pair moves outward so that the pair is wholly in or out (a caret moves before it).
TextRange FitRange(std::string_view text, std::int64_t start, std::int64_t length);
std::string TextInRange(std::string_view text, TextRange range);
// The text with `range` replaced; `inserted` is where the replacement now stands.
std::string ReplaceRange(std::string_view text, TextRange range, std::string_view replacement, TextRange& inserted);

}  // namespace platform::ui::detail
