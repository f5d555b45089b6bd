#pragma once
// The headless backend's device services: the soft keyboard, the clipboard, the share UI,
// vibration, input injection, access to the user's libraries, tiles and the badge. Like HeadlessSystem, it
// simulates a Linux desktop that a test can change, records what the program asked for, and
// lets the test answer for the user.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/storage/StorageLibrary.h"
#include "platform/system/SecondaryTile.h"
#include "platform/ui/Input.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/ui/services/DataTransferManager.h"
#include "platform/ui/services/InputInjector.h"

namespace platform::headless {

enum class InputPaneCall { TryShow, TryHide };

// How the simulated user answers a request to pin or unpin a tile.
enum class TileAnswer {
    Confirm,
    Refuse,
    Hold,  // no answer until AnswerHeldTileRequests
};

// A share UI as the program had it shown: the data offered, or the text shown in its place.
struct ShareShown {
    std::optional<ui::DataPackageView> Data;
    std::string FailureText;
};

struct TileRequest {
    system::TileRequestKind Kind = system::TileRequestKind::Create;
    // The tile as it was asked for (only the id for a deletion).
    system::SecondaryTile Tile;
};

class HeadlessUiServices {
public:
    // Where the simulated soft keyboard covers the window.
    static constexpr ui::Rect KeyboardRect{0, 480, 1280, 320};

    // Installs every service, on a desktop: no soft keyboard, no vibration motor, no input
    // injection, every library open, no tiles, no badge, an empty clipboard. The services go
    // when the returned object goes; held tile requests are then canceled.
    static std::shared_ptr<HeadlessUiServices> Install();
    ~HeadlessUiServices();
    HeadlessUiServices(const HeadlessUiServices&) = delete;
    HeadlessUiServices& operator=(const HeadlessUiServices&) = delete;

    // Soft keyboard. Show and Hide act on the calling thread's view as the system would when the
    // user brings the keyboard up or puts it away; the pane changes when that view's loop runs.
    void ShowInputPane(ui::Rect occludedRect = KeyboardRect);
    void HideInputPane();
    // Whether TryShow brings the keyboard up (a tablet) or is refused (a desktop).
    void SetSoftKeyboardAvailable(bool available);
    std::vector<InputPaneCall> InputPaneCalls() const;

    // Clipboard. Presetting is a change by another program (ContentChanged is raised).
    std::optional<ui::DataPackageView> ClipboardContent() const;
    void SetClipboardContent(std::optional<ui::DataPackageView> content);
    std::size_t ClipboardFlushCount() const;

    // Share UI. Every one shown is recorded, oldest first; the open one (the oldest still open)
    // waits for the user: ShareTo shares its data to `target`, CloseShareUI closes it unshared.
    // Both throw std::logic_error when none is open.
    std::vector<ShareShown> SharesShown() const;
    bool IsShareUIOpen() const;
    void ShareTo(std::string target);
    void CloseShareUI();

    void SetVibrationDevicePresent(bool present);
    std::vector<core::TimeSpan> Vibrations() const;
    std::size_t VibrationCancelCount() const;

    void SetInputInjectionAllowed(bool allowed);
    std::vector<ui::InjectedInputKeyboardInfo> InjectedKeys() const;

    // Libraries live in the user's XDG folders unless a test moves them.
    void SetLibraryAccess(storage::KnownLibraryId library, bool granted);
    void SetLibraryFolder(storage::KnownLibraryId library, std::filesystem::path folder);

    // Tiles. Answers come from a pool thread. Every request is recorded, also those answered
    // without asking the user (deleting a tile that is not pinned answers false).
    void SetTileAnswer(TileAnswer answer);
    std::size_t AnswerHeldTileRequests(bool confirm);
    std::vector<TileRequest> TileRequests() const;
    // Pinned tiles in the order they were pinned.
    std::vector<system::SecondaryTile> PinnedTiles() const;
    // A tile the user pinned before (replaces one with the same id).
    void PinTile(system::SecondaryTile tile);

    // Every badge update as its XML, none for a clear, oldest first.
    std::vector<std::optional<std::string>> BadgeUpdates() const;
    // The value of the badge shown now; none when there is none.
    std::optional<std::string> BadgeValue() const;

    struct Services;

private:
    HeadlessUiServices();
    std::shared_ptr<Services> services_;
};

}  // namespace platform::headless
