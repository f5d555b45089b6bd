/*
 * Pins and unpins tiles, asks about pinning the app itself and sets badges, against a headless
 * platform that records the requests. Finish gives the result of an operation and FailureOf its
 * error code, while CodeOfCall gets the code from a direct call. SetTileAnswer plays the user and
 * has to be set before the request it should answer. Most tests read the recorded tiles and
 * badges; the last fixture swaps in a backend that writes desktop entries and checks the file
 * itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Tessaline/helpers/AppTile.h"
#include "platform/core/ApiInformation.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessUiServices.h"
#include "platform/system/SecondaryTile.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::core;
using platform::headless::HeadlessUiServices;
using platform::headless::TileAnswer;
using platform::system::SecondaryTile;
using platform::system::TileRequestKind;
using Tessaline::Classes::AppTile;

namespace {

// The literal is larger than a signed 32-bit integer can hold, so the conversion is written out.
constexpr HResult E_ClassNotRegistered = static_cast<HResult>(0x80040154);

class AppTileTest : public brivel::testing::HeadlessTest {
protected:
    HeadlessUiServices& Services() { return UiServices(); }

    // Adds to a copy of the current table and installs the result, so repeated calls build up. A
    // method is listed under its type's name, a dot and its own name.
    static void AddToFeatureTable(const char* type, const char* method = nullptr) {
        FeatureTable table = ApiInformation::CurrentFeatureTable();
        table.types.insert(type);
        if (method) table.methods.insert(std::string(type) + "." + method);
        ApiInformation::SetFeatureTable(table);
    }
};

using brivel::testing::CodeOfCall;

}  // namespace

// Each space becomes its own underscore, with no trimming or joining, so two spaces give two
// underscores. Tabs, other characters and the multi-byte space stay as they are. The function
// needs no platform, hence the plain TEST.
TEST(AppTileNames, OnlySpacesBecomeUnderscores) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"My Site", "My_Site"},
        {"  two  spaces ", "__two__spaces_"},
        {"tab\tand!bang", "tab\tand!bang"},
        {"https://example.com/a b?c d", "https://example.com/a_b?c_d"},
        {"\xE3\x80\x80ideographic", "\xE3\x80\x80ideographic"},
    };
    for (const auto& [name, sanitized] : cases) EXPECT_EQ(AppTile::SanitizedTileName(name), sanitized) << name;
}

// The name goes into the tile twice: unchanged as the id, and with underscores as the arguments.
// For a name ending in a b the id keeps the space and the arguments end in a_b. Code that looks a
// tile up has to use the unchanged name.
TEST_F(AppTileTest, ThePinOfASiteReachesTheUserWithTheTilesIdentityFromItsName) {
    const auto pinned = AppTile::RequestPinSecondaryTile("https://example.com/a b", "Hello World! Again!");
    EXPECT_TRUE(Finish(pinned));

    const auto requests = Services().TileRequests();
    ASSERT_EQ(requests.size(), 1u);
    const SecondaryTile& tile = requests[0].Tile;
    EXPECT_EQ(requests[0].Kind, TileRequestKind::Create);
    EXPECT_EQ(tile.TileId(), "https://example.com/a b") << "the tile name, as the existence test asks for it";
    EXPECT_EQ(tile.DisplayName(), "Hello World! Again!");
    EXPECT_EQ(tile.Arguments(), "https://example.com/a_b");
    EXPECT_EQ(tile.DesiredSize(), platform::system::TileSize::Default);
    EXPECT_EQ(tile.VisualElements().Square150x150Logo(), Uri(AppTile::DefaultLogo));
    EXPECT_FALSE(tile.VisualElements().Square44x44Logo());
    EXPECT_TRUE(tile.VisualElements().ShowNameOnSquare150x150Logo());
}

TEST_F(AppTileTest, ASitePinnedBeforeIsFoundAndTwoSitesOfOneTitleGetATileEach) {
    ASSERT_TRUE(Finish(AppTile::RequestPinSecondaryTile("https://example.com/", "Example")));
    ASSERT_TRUE(SecondaryTile::Exists("https://example.com/"));
    // Pinning the same page again asks nobody.
    Services().SetTileAnswer(TileAnswer::Refuse);
    EXPECT_TRUE(Finish(AppTile::RequestPinSecondaryTile("https://example.com/", "Example")));
    EXPECT_EQ(Services().TileRequests().size(), 1u);

    Services().SetTileAnswer(TileAnswer::Confirm);
    // The display name is the same as before, so only the tile name can keep the two sites apart.
    EXPECT_TRUE(Finish(AppTile::RequestPinSecondaryTile("https://example.org/", "Example")));
    const auto pinned = Services().PinnedTiles();
    ASSERT_EQ(pinned.size(), 2u);
    EXPECT_EQ(pinned[0].TileId(), "https://example.com/");
    EXPECT_EQ(pinned[1].TileId(), "https://example.org/");
}

TEST_F(AppTileTest, AnImageAddressReplacesTheDefaultLogo) {
    const Uri image("ms-appx:///Assets/Site.png");
    ASSERT_TRUE(Finish(AppTile::RequestPinSecondaryTile("t", "d", image)));
    // Unlike the index operator, at() throws if no request was recorded, so the test fails cleanly
    // instead of reading past the end.
    EXPECT_EQ(Services().TileRequests().at(0).Tile.VisualElements().Square150x150Logo(), image);
}

TEST_F(AppTileTest, APlatformFailureOfThePinReachesTheCaller) {
    EXPECT_EQ(FailureOf(AppTile::RequestPinSecondaryTile("https://example.com/", "")), E_InvalidArg)
        << "an empty display name gives a tile the platform refuses";
    Services().SetTileAnswer(TileAnswer::Hold);
    const auto held = AppTile::RequestPinSecondaryTile("a", "b");
    RunUntilIdle();
    EXPECT_EQ(held.Status(), AsyncStatus::Started) << "the pin waits for the user";
    Services().AnswerHeldTileRequests(false);
    // A user's refusal is an ordinary false result, unlike the empty display name above, which
    // ends the operation in error.
    EXPECT_FALSE(Finish(held));
}

TEST_F(AppTileTest, UnpinningAsksOnlyForATileThatExists) {
    // A tile that is already gone counts as success, and the user is not asked.
    EXPECT_TRUE(Finish(AppTile::RequestUnPinSecondaryTile("Nothing")));
    EXPECT_TRUE(Services().TileRequests().empty());

    // Placed directly on the platform, so it adds no request. The two requests counted below are
    // both unpins, the refused one included.
    Services().PinTile(SecondaryTile("Kept"));
    Services().SetTileAnswer(TileAnswer::Refuse);
    EXPECT_FALSE(Finish(AppTile::RequestUnPinSecondaryTile("Kept")));
    Services().SetTileAnswer(TileAnswer::Confirm);
    EXPECT_TRUE(Finish(AppTile::RequestUnPinSecondaryTile("Kept")));
    EXPECT_FALSE(SecondaryTile::Exists("Kept"));
    const auto requests = Services().TileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Kind, TileRequestKind::Delete);
    EXPECT_EQ(requests[1].Tile.TileId(), "Kept");
}

TEST_F(AppTileTest, TheTaskbarVariantHasNothingToDoHere) {
    // The answer is true although nothing was pinned, so a caller cannot read it as proof of a
    // taskbar tile.
    EXPECT_TRUE(Finish(AppTile::RequestPinSecondaryTileToTaskbar("https://example.com/", "Example")));
    // Even where the method is listed, the limited-access unlock is unavailable on this platform.
    AddToFeatureTable("Windows.UI.Shell.TaskbarManager", "RequestPinSecondaryTileAsync");
    EXPECT_TRUE(Finish(AppTile::RequestPinSecondaryTileToTaskbar("https://example.com/", "Example")));
    EXPECT_TRUE(Services().TileRequests().empty());
}

TEST_F(AppTileTest, TheIdsListLeavesOutEmptyIdsWhileTheCountSeesEveryTile) {
    EXPECT_TRUE(Finish(AppTile::SecondaryTilesIds()).empty());
    EXPECT_FALSE(Finish(AppTile::HasSecondaryTiles()));

    // A tile with an empty id separates the two queries: the list stays empty while the count is
    // already true. An empty list therefore does not mean that there are no tiles.
    Services().PinTile(SecondaryTile(""));
    EXPECT_TRUE(Finish(AppTile::SecondaryTilesIds()).empty());
    EXPECT_TRUE(Finish(AppTile::HasSecondaryTiles()));

    // Pinned against alphabetical order, so a sorted list would fail the check.
    Services().PinTile(SecondaryTile("Second"));
    Services().PinTile(SecondaryTile("First"));
    EXPECT_EQ(Finish(AppTile::SecondaryTilesIds()), (std::vector<std::string>{"Second", "First"}))
        << "in the platform's order";
}

// Null means that the question could not be asked, which callers have to keep apart from false.
// The guarded calls look in the feature table first; the query for start menu support does not,
// and ends in error.
TEST_F(AppTileTest, WithoutStartMenuOrTaskbarTheAppPinningAnswersNull) {
    EXPECT_FALSE(AppTile::IsPinToStartMenuEnabled());
    EXPECT_FALSE(AppTile::IsPinToTaskBarEnabled());
    const std::pair<const char*, IAsyncOperation<std::optional<bool>>> operations[] = {
        {"IsPinnedToStartMenu", AppTile::IsPinnedToStartMenu()},
        {"RequestPinToStartMenu", AppTile::RequestPinToStartMenu()},
        {"IsPinnedToTaskBar", AppTile::IsPinnedToTaskBar()},
        {"RequestPinToTaskBar", AppTile::RequestPinToTaskBar()},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Finish(operation), std::nullopt);
    }
    EXPECT_EQ(FailureOf(AppTile::IsPinToStartMenuSupported()), E_ClassNotRegistered)
        << "the unguarded query reaches a type the platform does not have";
}

// Listing the type names lets the calls pass their feature check, and they then reach managers the
// platform does not have. The blocking queries throw in the caller, while the asynchronous ones
// carry the same code in their operation.
TEST_F(AppTileTest, WhereTheTypesAreListedTheMissingManagersFailInsteadOfAnswering) {
    AddToFeatureTable("Windows.UI.StartScreen.StartScreenManager");
    AddToFeatureTable("Windows.UI.Shell.TaskbarManager");
    EXPECT_EQ(CodeOfCall([] { AppTile::IsPinToStartMenuEnabled(); }), E_ClassNotRegistered)
        << "the blocking query hands its failure to the caller";
    EXPECT_EQ(CodeOfCall([] { AppTile::IsPinToTaskBarEnabled(); }), E_ClassNotRegistered);
    EXPECT_EQ(FailureOf(AppTile::RequestPinToStartMenu()), E_ClassNotRegistered);
    EXPECT_EQ(FailureOf(AppTile::IsPinnedToTaskBar()), E_ClassNotRegistered);
}

// Numbers are written in plain decimal with their sign. INT32_MIN is among them because its
// positive counterpart does not fit in 32 bits. In a glyph name the quotes, the ampersand and the
// less-than sign are escaped, while a greater-than sign may stand as it is in an attribute.
TEST_F(AppTileTest, BadgesCarryTheNumberAsDecimalTextOrTheGlyphName) {
    struct Case {
        std::function<void()> set;
        const char* xml;
    };
    const Case cases[] = {
        {[] { AppTile::SetBadgeNumber(0); }, "<badge value=\"0\"/>"},
        {[] { AppTile::SetBadgeNumber(42); }, "<badge value=\"42\"/>"},
        {[] { AppTile::SetBadgeNumber(-7); }, "<badge value=\"-7\"/>"},
        {[] { AppTile::SetBadgeNumber(INT32_MIN); }, "<badge value=\"-2147483648\"/>"},
        {[] { AppTile::SetBadgeGlyph("alert"); }, "<badge value=\"alert\"/>"},
        {[] { AppTile::SetBadgeGlyph("\"/><x a=\"&"); }, "<badge value=\"&quot;/>&lt;x a=&quot;&amp;\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        c.set();
        EXPECT_EQ(Services().BadgeUpdates().back(), std::optional<std::string>(c.xml));
    }
    // The last row's glyph is still set, and reading it back gives the original text, so escaping
    // loses nothing.
    EXPECT_EQ(Services().BadgeValue(), "\"/><x a=\"&");
    AppTile::ClearBadge();
    // Clearing is recorded as an update without content, not as a badge with an empty value.
    EXPECT_EQ(Services().BadgeUpdates().back(), std::nullopt);
    EXPECT_FALSE(Services().BadgeValue());

    const auto sent = Services().BadgeUpdates().size();
    // XML 1.0 has no way to write the control character 1, not even escaped, so the call has to
    // fail before anything is sent. The explicit length covers both characters.
    EXPECT_EQ(CodeOfCall([] { AppTile::SetBadgeGlyph(std::string("a\x01", 2)); }), E_InvalidArg);
    EXPECT_EQ(Services().BadgeUpdates().size(), sent) << "a glyph XML cannot hold is not sent";
}

namespace {

// The pin as the Linux desktop gets it: a desktop entry the program's launch reads back.
class AppTileOnTheDesktop : public AppTileTest {
protected:
    // The base fixture is set up first and torn down last, so the backend is installed and removed
    // while the platform is there.
    void SetUp() override {
        AppTileTest::SetUp();
        backend_ = std::make_shared<platform::system::DesktopEntryTileBackend>(DataRoot() / "applications",
                                                                              "/usr/bin/brivel");
        platform::system::InstallTileBackend(backend_);
    }
    void TearDown() override {
        platform::system::UninstallTileBackend(backend_);
        AppTileTest::TearDown();
    }
    // Kept so that TearDown can remove the same backend that SetUp installed.
    std::shared_ptr<platform::system::DesktopEntryTileBackend> backend_;
};

}  // namespace

TEST_F(AppTileOnTheDesktop, APinnedSiteStartsTheProgramWithItsAddress) {
    ASSERT_TRUE(Finish(AppTile::RequestPinSecondaryTile("https://example.com/a b", "Example: Home!")));
    ASSERT_TRUE(SecondaryTile::Exists("https://example.com/a b"));
    // The file name is derived from the tile id by the backend, since an address contains slashes
    // and cannot be used as a name directly.
    const auto entry = DataRoot() / "applications" /
                       platform::system::DesktopEntryTileBackend::EntryFileName("https://example.com/a b");
    std::ifstream in(entry);
    std::stringstream text;
    text << in.rdbuf();
    // The line breaks at both ends make this match a whole line. Each argument is quoted, so the
    // space in the tile id does not split it in two; the arguments carry the underscore form.
    EXPECT_NE(text.str().find("\nExec=\"/usr/bin/brivel\" \"--tile-id=https://example.com/a b\" "
                              "\"--tile-arguments=https://example.com/a_b\"\n"),
              std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("\nName=Example: Home!\n"), std::string::npos);
    // The id comes back with its space, so the backend has to keep the original and not only the
    // file name made from it.
    EXPECT_EQ(Finish(AppTile::SecondaryTilesIds()), std::vector<std::string>{"https://example.com/a b"});
    EXPECT_TRUE(Finish(AppTile::RequestUnPinSecondaryTile("https://example.com/a b")));
    EXPECT_FALSE(Finish(AppTile::HasSecondaryTiles()));
}
