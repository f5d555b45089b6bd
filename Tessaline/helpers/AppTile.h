#pragma once
// The library's helper for tiles and badges: secondary tiles of the program (a pinned site),
// pinning the program itself to the start menu and the taskbar, and the badge of its tile.
// Members are static; the class holds no state. No member catches a platform failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"

namespace Tessaline::Classes {

class AppTile {
public:
    AppTile() = delete;

    static constexpr std::string_view DefaultLogo = "ms-appx:///Assets/Square150x150Logo.scale-100.png";
    static constexpr std::string_view SmallLogo = "ms-appx:///Assets/Square44x44Logo.scale-100.png";

    // Pins a tile with the id `tileName`, shown as `displayname`, launched with `tileName` (its
    // spaces as underscores); true at once when a tile with that id exists, else the user's
    // answer. The id is the tile name and not the display name, so that two sites of one title
    // get a tile each and a site pinned before is found. No `imageUri`: the default logo.
    static platform::core::IAsyncOperation<bool> RequestPinSecondaryTile(
        std::string tileName, std::string displayname, std::optional<platform::core::Uri> imageUri = std::nullopt);
    // The user's answer to unpinning the tile with the id `tileName`; true when there is none.
    static platform::core::IAsyncOperation<bool> RequestUnPinSecondaryTile(std::string tileName);
    // True whenever the platform offers no taskbar pinning of secondary tiles (always on Linux).
    static platform::core::IAsyncOperation<bool> RequestPinSecondaryTileToTaskbar(std::string tileName,
                                                                                 std::string displayname);
    // The ids of the program's tiles, in the platform's order, empty ones left out.
    static platform::core::IAsyncOperation<std::vector<std::string>> SecondaryTilesIds();
    static platform::core::IAsyncOperation<bool> HasSecondaryTiles();
    // Spaces to underscores; nothing else changes.
    static std::string SanitizedTileName(std::string_view name);

    // Asks the start menu without testing for it first, so it fails where there is none.
    static platform::core::IAsyncOperation<bool> IsPinToStartMenuSupported();
    // Blocks the caller until the start menu has answered, when there is one.
    static bool IsPinToStartMenuEnabled();
    // None where the program cannot be pinned to the start menu.
    static platform::core::IAsyncOperation<std::optional<bool>> IsPinnedToStartMenu();
    static platform::core::IAsyncOperation<std::optional<bool>> RequestPinToStartMenu();
    static bool IsPinToTaskBarEnabled();
    // None where the program cannot be pinned to the taskbar.
    static platform::core::IAsyncOperation<std::optional<bool>> IsPinnedToTaskBar();
    static platform::core::IAsyncOperation<std::optional<bool>> RequestPinToTaskBar();

    static void SetBadgeNumber(std::int32_t number);
    // `glyph` is a badge glyph name ("alert", "attention", ...).
    static void SetBadgeGlyph(std::string glyph);
    static void ClearBadge();
};

}  // namespace Tessaline::Classes
