#pragma once
// Secondary tiles: extra entry points into the program that start it with arguments of their
// own (a pinned site). On Linux a tile is a desktop entry in the user's applications folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"

namespace platform::system {

enum class TileSize {
    Default = 0,
    Square30x30 = 1,
    Square70x70 = 2,
    Square150x150 = 3,
    Wide310x150 = 4,
    Square310x310 = 5,
    Square71x71 = 6,
    Square44x44 = 7,
};

class SecondaryTileVisualElements {
public:
    const std::optional<core::Uri>& Square150x150Logo() const noexcept { return square150x150Logo_; }
    void Square150x150Logo(std::optional<core::Uri> value) { square150x150Logo_ = std::move(value); }
    const std::optional<core::Uri>& Square44x44Logo() const noexcept { return square44x44Logo_; }
    void Square44x44Logo(std::optional<core::Uri> value) { square44x44Logo_ = std::move(value); }
    bool ShowNameOnSquare150x150Logo() const noexcept { return showNameOnSquare150x150Logo_; }
    void ShowNameOnSquare150x150Logo(bool value) noexcept { showNameOnSquare150x150Logo_ = value; }

private:
    std::optional<core::Uri> square150x150Logo_;
    std::optional<core::Uri> square44x44Logo_;
    bool showNameOnSquare150x150Logo_ = false;
};

class SecondaryTile {
public:
    SecondaryTile() = default;
    explicit SecondaryTile(std::string tileId) : tileId_(std::move(tileId)) {}
    SecondaryTile(std::string tileId, std::string displayName, std::string arguments, core::Uri square150x150Logo,
                  TileSize desiredSize);

    const std::string& TileId() const noexcept { return tileId_; }
    void TileId(std::string value) { tileId_ = std::move(value); }
    const std::string& DisplayName() const noexcept { return displayName_; }
    void DisplayName(std::string value) { displayName_ = std::move(value); }
    // What the program is launched with from the tile.
    const std::string& Arguments() const noexcept { return arguments_; }
    void Arguments(std::string value) { arguments_ = std::move(value); }
    TileSize DesiredSize() const noexcept { return desiredSize_; }
    SecondaryTileVisualElements& VisualElements() noexcept { return visualElements_; }
    const SecondaryTileVisualElements& VisualElements() const noexcept { return visualElements_; }

    // Asks the user to pin the tile as it stands now; true when it was pinned. Fails with
    // HResultError(E_InvalidArg) for an empty id or display name.
    core::IAsyncOperation<bool> RequestCreateAsync() const;
    // Asks the user to unpin the tile with this id; true when it was removed.
    core::IAsyncOperation<bool> RequestDeleteAsync() const;

    // All three throw HResultError(E_IllegalMethodCall) when no backend is installed.
    static bool Exists(std::string_view tileId);
    // This program's tiles.
    static core::IAsyncOperation<std::vector<std::shared_ptr<SecondaryTile>>> FindAllAsync();

private:
    std::string tileId_;
    std::string displayName_;
    std::string arguments_;
    TileSize desiredSize_ = TileSize::Default;
    SecondaryTileVisualElements visualElements_;
};

enum class TileRequestKind { Create, Delete };

class TileBackend {
public:
    virtual ~TileBackend() = default;
    // The tile has a non-empty id and display name.
    virtual core::IAsyncOperation<bool> RequestCreate(const SecondaryTile& tile) = 0;
    virtual core::IAsyncOperation<bool> RequestDelete(const std::string& tileId) = 0;
    virtual bool Exists(std::string_view tileId) = 0;
    virtual core::IAsyncOperation<std::vector<std::shared_ptr<SecondaryTile>>> FindAll() = 0;
};

void InstallTileBackend(std::shared_ptr<TileBackend> backend) noexcept;
void UninstallTileBackend(const std::shared_ptr<TileBackend>& expected) noexcept;

// How a tile's desktop entry starts the program: two arguments after the program's path.
inline constexpr std::string_view TileIdOption = "--tile-id=";
inline constexpr std::string_view TileArgumentsOption = "--tile-arguments=";

struct TileActivation {
    std::string TileId;
    std::string Arguments;
    friend bool operator==(const TileActivation&, const TileActivation&) = default;
};

// The tile a command line (without the program's path) comes from; none without a tile id.
std::optional<TileActivation> ParseTileActivation(std::span<const std::string> arguments);

// Tiles as desktop entries "brivel.browser.tile-<hash of the id>.desktop": the id never
// becomes a path, and every value is escaped as the desktop entry rules require. Entries are
// written atomically and are private to the user.
class DesktopEntryTileBackend final : public TileBackend {
public:
    // Asked before an entry is written or removed; none means the user always agrees.
    using Confirmation = std::function<core::IAsyncOperation<bool>(const SecondaryTile& tile, TileRequestKind kind)>;

    DesktopEntryTileBackend(std::filesystem::path applicationsFolder, std::filesystem::path program,
                            Confirmation confirm = {});
    // $XDG_DATA_HOME/applications (by default ~/.local/share/applications), starting this executable.
    static std::shared_ptr<DesktopEntryTileBackend> ForCurrentUser(Confirmation confirm = {});

    static std::string EntryFileName(std::string_view tileId);
    const std::filesystem::path& ApplicationsFolder() const noexcept { return folder_; }

    core::IAsyncOperation<bool> RequestCreate(const SecondaryTile& tile) override;
    core::IAsyncOperation<bool> RequestDelete(const std::string& tileId) override;
    bool Exists(std::string_view tileId) override;
    core::IAsyncOperation<std::vector<std::shared_ptr<SecondaryTile>>> FindAll() override;

private:
    std::filesystem::path folder_;
    std::filesystem::path program_;
    Confirmation confirm_;
};

}  // namespace platform::system
