/*
 * Shortens a title by counting UTF-16 units, with the number kept at the front chosen by the size
 * of the current view's screen.
 */
#include "app/TitleBarApi.h"

#include <cstddef>
#include <cstdint>

#include "platform/core/ApiInformation.h"
#include "platform/core/Text.h"
#include "platform/ui/views/DisplayInformation.h"

namespace brivel {

namespace core = platform::core;

namespace {

constexpr std::size_t SmallScreenKeep = 6;
constexpr std::size_t LargeScreenKeep = 13;
constexpr std::size_t KeptEnd = 3;

bool IsSmallScreen() {
    const auto display = platform::ui::DisplayInformation::GetForCurrentView();
    // An unknown diagonal, or one of 5 inches or more, still falls through to the scale test.
    if (core::ApiInformation::IsApiContractPresent(core::UniversalApiContract, 2)) {
        const auto diagonal = display->DiagonalSizeInInches();
        if (diagonal && *diagonal < 5.0) return true;
    }
    return static_cast<std::int32_t>(display->ResolutionScale()) > 400;
}

}  // namespace

std::string TitleBarApi::UserFriendlyTitle(std::string_view title) {
    const std::size_t keep = IsSmallScreen() ? SmallScreenKeep : LargeScreenKeep;
    const std::size_t length = core::Utf16Length(title);
    // The margin of 5 keeps the tail clear of the front: at 18 units with 13 kept, the tail starts
    // at offset 15.
    if (length < keep + 5) return std::string(title);
    return core::Format("{0} ... {1}",
                        {core::Utf16Prefix(title, keep), core::Utf16Slice(title, length - KeptEnd, KeptEnd)});
}

}  // namespace brivel
