#include "Tessaline/helpers/AppTile.h"

#include <exception>
#include <future>
#include <memory>
#include <utility>

#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"
#include "platform/core/ThreadPool.h"
#include "platform/system/BadgeUpdateManager.h"
#include "platform/system/LimitedAccessFeatures.h"
#include "platform/system/SecondaryTile.h"
#include "platform/system/XmlDocument.h"

namespace Tessaline::Classes {

using platform::core::ApiInformation;
using platform::core::AsyncStatus;
using platform::core::HResultError;
using platform::core::IAsyncOperation;
using platform::core::Uri;
using namespace platform::system;

namespace {

constexpr std::string_view StartScreenManagerType = "Windows.UI.StartScreen.StartScreenManager";
constexpr std::string_view TaskbarManagerType = "Windows.UI.Shell.TaskbarManager";

// No feature token or attestation has been issued to this program, so the unlock never succeeds.
constexpr std::string_view SecondaryTileFeatureId = "SecondaryTileManagement";
constexpr std::string_view SecondaryTileFeatureToken = "";
constexpr std::string_view SecondaryTileFeatureAttestation = "";

// What the platform answers when code reaches for a type it does not have.
constexpr platform::core::HResult E_ClassNotRegistered = static_cast<platform::core::HResult>(0x80040154);

// The start menu and taskbar managers do not exist on this platform; a call that reaches them
// fails as a call to a missing type does.
[[noreturn]] void Unavailable(std::string_view type) {
    throw HResultError(E_ClassNotRegistered, std::string(type) + " is not available on this platform");
}

void SendBadge(BadgeTemplateType type, const std::string& value) {
    XmlDocument badge = BadgeUpdateManager::GetTemplateContent(type);
    const auto node = badge.SelectSingleNode("/badge");
    auto element = node ? node->AsElement() : std::nullopt;
    if (!element) throw HResultError(platform::core::E_Fail, "the badge template has no badge element");
    element->SetAttribute("value", value);
    BadgeUpdateManager::CreateBadgeUpdaterForApplication().Update(BadgeNotification(badge));
}

}  // namespace

std::string AppTile::SanitizedTileName(std::string_view name) { return platform::core::ReplaceAll(name, " ", "_"); }

IAsyncOperation<bool> AppTile::RequestPinSecondaryTile(std::string tileName, std::string displayname,
                                                        std::optional<Uri> imageUri) {
    if (!imageUri) imageUri = Uri(DefaultLogo);
    if (SecondaryTile::Exists(tileName)) co_return true;
    SecondaryTile tile(tileName, displayname, SanitizedTileName(tileName), *imageUri, TileSize::Default);
    tile.VisualElements().ShowNameOnSquare150x150Logo(true);
    co_return co_await tile.RequestCreateAsync();
}

IAsyncOperation<bool> AppTile::RequestUnPinSecondaryTile(std::string tileName) {
    if (!SecondaryTile::Exists(tileName)) co_return true;
    SecondaryTile tile(tileName);
    auto deletion = tile.RequestDeleteAsync();
    co_return co_await deletion;
}

IAsyncOperation<bool> AppTile::RequestPinSecondaryTileToTaskbar(std::string tileName, std::string displayname) {
    if (!ApiInformation::IsMethodPresent(TaskbarManagerType, "RequestPinSecondaryTileAsync")) co_return true;
    const auto access = LimitedAccessFeatures::TryUnlockFeature(SecondaryTileFeatureId, SecondaryTileFeatureToken,
                                                                SecondaryTileFeatureAttestation);
    if (access.Status() != LimitedAccessFeatureStatus::Available &&
        access.Status() != LimitedAccessFeatureStatus::AvailableWithoutToken)
        co_return true;
    if (SecondaryTile::Exists(tileName)) co_return true;
    SecondaryTile tile(tileName);
    tile.DisplayName(displayname);
    tile.Arguments(SanitizedTileName(tileName));
    tile.VisualElements().Square44x44Logo(Uri(SmallLogo));
    tile.VisualElements().Square150x150Logo(Uri(DefaultLogo));
    tile.VisualElements().ShowNameOnSquare150x150Logo(true);
    // The taskbar manager would be asked to pin `tile` here.
    Unavailable(TaskbarManagerType);
}

IAsyncOperation<std::vector<std::string>> AppTile::SecondaryTilesIds() {
    std::vector<std::string> ids;
    for (const auto& tile : co_await SecondaryTile::FindAllAsync())
        if (tile && !tile->TileId().empty()) ids.push_back(tile->TileId());
    co_return ids;
}

IAsyncOperation<bool> AppTile::HasSecondaryTiles() { co_return !(co_await SecondaryTile::FindAllAsync()).empty(); }

IAsyncOperation<bool> AppTile::IsPinToStartMenuSupported() {
    // The package's first app list entry would go to the start menu manager here.
    Unavailable(StartScreenManagerType);
    co_return false;
}

bool AppTile::IsPinToStartMenuEnabled() {
    if (!ApiInformation::IsTypePresent(StartScreenManagerType)) return false;
    // Shared, so that a late completion never touches a promise the caller has already dropped.
    auto answer = std::make_shared<std::promise<bool>>();
    auto answered = answer->get_future();
    platform::core::ThreadPool::RunAsync([answer] {
        try {
            IsPinToStartMenuSupported().Completed([answer](const IAsyncOperation<bool>& supported, AsyncStatus) {
                try {
                    answer->set_value(supported.GetResults());
                } catch (...) {
                    answer->set_exception(std::current_exception());
                }
            });
        } catch (...) {
            answer->set_exception(std::current_exception());
        }
    });
    return answered.get();
}

IAsyncOperation<std::optional<bool>> AppTile::IsPinnedToStartMenu() {
    if (!IsPinToStartMenuEnabled()) co_return std::nullopt;
    Unavailable(StartScreenManagerType);
}

IAsyncOperation<std::optional<bool>> AppTile::RequestPinToStartMenu() {
    if (!IsPinToStartMenuEnabled()) co_return std::nullopt;
    Unavailable(StartScreenManagerType);
}

bool AppTile::IsPinToTaskBarEnabled() {
    if (!ApiInformation::IsTypePresent(TaskbarManagerType)) return false;
    Unavailable(TaskbarManagerType);
}

IAsyncOperation<std::optional<bool>> AppTile::IsPinnedToTaskBar() {
    if (!IsPinToTaskBarEnabled()) co_return std::nullopt;
    Unavailable(TaskbarManagerType);
}

IAsyncOperation<std::optional<bool>> AppTile::RequestPinToTaskBar() {
    if (!IsPinToTaskBarEnabled()) co_return std::nullopt;
    Unavailable(TaskbarManagerType);
}

void AppTile::SetBadgeNumber(std::int32_t number) { SendBadge(BadgeTemplateType::BadgeNumber, std::to_string(number)); }

void AppTile::SetBadgeGlyph(std::string glyph) { SendBadge(BadgeTemplateType::BadgeGlyph, glyph); }

void AppTile::ClearBadge() { BadgeUpdateManager::CreateBadgeUpdaterForApplication().Clear(); }

}  // namespace Tessaline::Classes
