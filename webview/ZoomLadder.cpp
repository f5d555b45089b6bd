/*
 * Finds a zoom text's place in Texts and derives the neighbouring step or the page script from it;
 * a text that is not found yields no result.
 */
#include "webview/ZoomLadder.h"

#include <algorithm>
#include <cstddef>

namespace webview::ZoomLadder {

namespace {

constexpr std::size_t Hundred = 3;  // Texts[Hundred] == "100%"
// Toggle relies on this index following Hundred directly, and both must be changed along with
// Texts.
constexpr std::size_t TwoHundred = 4;

std::optional<std::size_t> IndexOf(std::string_view zoom) {
    const auto found = std::find(Texts.begin(), Texts.end(), zoom);
    if (found == Texts.end()) return std::nullopt;
    return static_cast<std::size_t>(found - Texts.begin());
}

}  // namespace

bool IsOnLadder(std::string_view zoom) { return IndexOf(zoom).has_value(); }

std::optional<std::string_view> Next(std::string_view zoom, Step step) {
    const auto index = IndexOf(zoom);
    if (!index) return std::nullopt;
    const std::size_t i = *index;
    switch (step) {
    case Step::In:
        if (i + 1 == Texts.size()) return std::nullopt;
        return Texts[i + 1];
    case Step::Out:
        if (i == 0) return std::nullopt;
        return Texts[i - 1];
    // Needs no end checks, since it moves toward the middle: 50% goes to 100%, and 500% to 400%.
    case Step::Toggle:
        if (i < Hundred) return Texts[i + 1];
        if (i == Hundred) return Texts[TwoHundred];
        if (i == TwoHundred) return Texts[Hundred];
        return Texts[i - 1];
    }
    return std::nullopt;
}

std::optional<std::string> ScriptFor(std::string_view zoom) {
    const auto index = IndexOf(zoom);
    if (!index) return std::nullopt;
    // Built from the table's own entry, not the caller's text.
    return "document.body.style.zoom = '" + std::string(Texts[*index]) + "';";
}

}  // namespace webview::ZoomLadder
