#pragma once
// The page zoom's eight steps: the texts a tab's zoom can hold, the script that sets each, and
// where the zoom-in, zoom-out and toggle steps go from each. Texts compare exactly.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace webview::ZoomLadder {

inline constexpr std::array<std::string_view, 8> Texts = {"10%", "25%", "50%", "100%", "200%", "300%", "400%", "500%"};
inline constexpr std::string_view Lowest = Texts.front();
inline constexpr std::string_view Highest = Texts.back();

enum class Step {
    In,
    Out,
    // Climbs one step from below 100 %, swaps 100 % and 200 %, falls one step from above 200 %.
    Toggle,
};

bool IsOnLadder(std::string_view zoom);
// The text `step` goes to from `zoom`; none at the end it climbs to, and none for a text that is
// not on the ladder.
std::optional<std::string_view> Next(std::string_view zoom, Step step);
// The page script that sets `zoom`; none for a text that is not on the ladder, so that no other
// text ever becomes script.
std::optional<std::string> ScriptFor(std::string_view zoom);

}  // namespace webview::ZoomLadder
