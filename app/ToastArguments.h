#pragma once
// The arguments of the program's own toasts, as the permission toasts write them and the arrival
// reads them back: name=value pairs joined by "&".
#include <string>
#include <string_view>

namespace brivel::toastarguments {

// The body of a permission toast: selects the tab whose title follows.
inline constexpr std::string_view SelectTabPrefix = "action=selecttab&tab=";
// The button of the toast for location access the system refused.
inline constexpr std::string_view OpenLocationSettings = "action=opensettings&section=privacy-location";

// A tab title as the "tab" value: every " " becomes "_"; "_", "%", "&", "=" and control characters
// are percent-escaped, so that any title stays one value and reads back as itself. A plain title
// keeps its form ("Trail notes" gives "Trail_notes").
std::string EncodeTabTitle(std::string_view title);
// The title a "tab" value stands for: each "_" is a " ", then escapes are decoded (a "%" that
// begins no escape stays as it is).
std::string DecodeTabTitle(std::string_view value);

// SelectTabPrefix followed by the encoded title.
std::string SelectTab(std::string_view title);

}  // namespace brivel::toastarguments
