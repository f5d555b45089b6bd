/*
 * Converts UTF-8 text to UTF-16 to measure, clamp and replace ranges, and converts an edited text
 * back. ReplaceRange relies on FitRange to bring its range inside the text, while TextInRange
 * itself only raises negative values to 0. Positions are worked out in 64 bits and narrowed once
 * limited to MaxPosition.
 */
#include "platform/ui/controls/TextEditing.h"

#include <algorithm>
#include <limits>

#include "platform/core/Text.h"

namespace platform::ui::detail {

namespace {
constexpr std::int64_t MaxPosition = std::numeric_limits<std::int32_t>::max();

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// Position 0 and the end of the text are outside any pair, which also keeps both index reads in
// range.
bool InsidePair(std::u16string_view text, std::size_t position) {
    return position > 0 && position < text.size() && IsLow(text[position]) && IsHigh(text[position - 1]);
}
}  // namespace

std::int32_t TextLength(std::string_view text) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(core::Utf16Length(text), MaxPosition));
}

TextRange FitRange(std::string_view text, std::int64_t start, std::int64_t length) {
    const std::u16string units = core::ToUtf16(text);
    const std::int64_t size = std::min<std::int64_t>(static_cast<std::int64_t>(units.size()), MaxPosition);
    std::int64_t from = std::clamp<std::int64_t>(start, 0, size);
    // The length counts from the clamped start: start -2 with length 3 in a text of 5 units gives
    // {0, 3}, not {0, 1}.
    std::int64_t to = std::clamp<std::int64_t>(from + std::max<std::int64_t>(length, 0), from, size);
    // Decided before the start moves, or a caret at 2 in a text with a pair at 1 and 2 would come
    // out as {1, 2}, the whole pair selected, instead of {1, 0}.
    const bool caret = to == from;
    if (InsidePair(units, static_cast<std::size_t>(from))) --from;
    if (caret)
        to = from;
    else if (InsidePair(units, static_cast<std::size_t>(to)))
        ++to;
    return {static_cast<std::int32_t>(from), static_cast<std::int32_t>(to - from)};
}

std::string TextInRange(std::string_view text, TextRange range) {
    return core::Utf16Slice(text, static_cast<std::size_t>(std::max(range.Start, 0)),
                            static_cast<std::size_t>(std::max(range.Length, 0)));
}

std::string ReplaceRange(std::string_view text, TextRange range, std::string_view replacement, TextRange& inserted) {
    const TextRange fitted = FitRange(text, range.Start, range.Length);
    std::u16string units = core::ToUtf16(text);
    const std::u16string added = core::ToUtf16(replacement);
    units.replace(static_cast<std::size_t>(fitted.Start), static_cast<std::size_t>(fitted.Length), added);
    inserted = {fitted.Start, static_cast<std::int32_t>(std::min<std::int64_t>(
                                  static_cast<std::int64_t>(added.size()), MaxPosition - fitted.Start))};
    return core::ToUtf8(units);
}

}  // namespace platform::ui::detail
