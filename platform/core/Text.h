#pragma once
// UTF-8 text with the platform's character model: lengths and positions count UTF-16 code
// units, and no operation splits a surrogate pair.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::core {

// Invalid UTF-8 sequences count, and are copied, as U+FFFD.
std::size_t Utf16Length(std::string_view text);
// At most `units` UTF-16 units from the start; a pair that would be cut is left out whole.
std::string Utf16Prefix(std::string_view text, std::size_t units);
// `count` units from unit `start` (clamped to the text); pairs at either edge are left out whole.
std::string Utf16Slice(std::string_view text, std::size_t start, std::size_t count);

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);
// The text with every invalid sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// White space at both ends removed (Unicode white space, as the platform's Trim).
std::string Trim(std::string_view text);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Composite formatting: "{0}" ... "{9}" replaced by the arguments; "{{" and "}}" are braces.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace platform::core
