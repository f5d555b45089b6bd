/*
 * Tests pinned tiles against two backends: one that stores each tile as a desktop entry file, and
 * the headless services that keep tiles in memory and let a test decide the user's answer. For the
 * first, tiles are pinned through the public requests, and the files are then read back by an
 * independent parser, so an escaping mistake in the writer cannot be hidden by the same mistake in
 * a reader. The backend is installed globally, so the fixture installs it before each test and
 * removes it afterwards. Other tests cover the parsing of a tile's launch options and the order,
 * recording and cancellation of requests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/SecondaryTile.h"
#include "tests/support/UiServicesTest.h"
#include "tests/support/Files.h"

using namespace platform::core;
using namespace platform::system;
using brivel::testing::CodeOfCall;
using brivel::testing::ScopedEnvironment;
using platform::headless::TileAnswer;
namespace fs = std::filesystem;

namespace {

using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;

// A reader written from the desktop entry rules alone, to check the writer against: string
// escapes are undone first, then the Exec line is split at its quoting, then "%%" is a "%".
struct DesktopEntry {
    // Values are held here with their string escapes already undone, so Exec still has its
    // quoting; exec holds the same line split into arguments.
    std::map<std::string, std::string> keys;
    std::vector<std::string> exec;
};

// Undoes one layer of escapes in a single pass from left to right. An escaped backslash is
// consumed as a pair, so two backslashes followed by n give a backslash and an n, not a line
// break.
std::string UnescapeString(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        EXPECT_LT(i + 1, value.size()) << "a value ends in a lone backslash";
        // The expectation above does not stop the function, so this break keeps the read of the
        // next character in range.
        if (i + 1 == value.size()) break;
        const char next = value[++i];
        const std::map<char, char> escapes = {{'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
        const auto found = escapes.find(next);
        EXPECT_NE(found, escapes.end()) << "an unknown string escape \\" << next;
        if (found != escapes.end()) out += found->second;
    }
    return out;
}

// Splits an already unescaped Exec value into arguments. Quotes may open or close in the middle of
// an argument, so a "b c"d gives the two arguments a and b cd. A backslash passes two layers: four
// in the file become two after UnescapeString and one here.
std::vector<std::string> SplitExec(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string::npos)
                current += exec[++i];
            else if (c == '"')
                quoted = false;
            else {
                EXPECT_NE(c, '\\') << "a backslash inside quotes must escape one of \" ` $ \\";
                current += c;
            }
        } else if (c == ' ') {
            // Runs of spaces add no empty arguments, because inArgument is false until a character
            // or a quote starts the next one.
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            // Setting inArgument here lets an empty pair of quotes count as an empty argument
            // instead of vanishing.
            quoted = inArgument = true;
        } else {
            EXPECT_EQ(std::string_view("\t\n\"'\\><~|&;$*?#()`").find(c), std::string::npos)
                << "a reserved character outside quotes: " << c;
            current += c;
            inArgument = true;
        }
    }
    EXPECT_FALSE(quoted) << "unterminated quote";
    if (inArgument) arguments.push_back(current);
    // Percent signs are handled after the split and for quoted text too, since quoting does not
    // protect them: 100%% becomes 100%, while a single % would be a field code that the launcher
    // replaces.
    for (std::string& argument : arguments) {
        std::string expanded;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] == '%') {
                EXPECT_TRUE(i + 1 < argument.size() && argument[i + 1] == '%') << "a field code in " << argument;
                ++i;
            }
            expanded += argument[i];
        }
        argument = expanded;
    }
    return arguments;
}

// Parses the text line by line and is strict on purpose. A line break that slipped unescaped into
// a value would start a new line here and show up as a second group, a repeated key or a line that
// is no key.
DesktopEntry ParseEntry(const std::string& text) {
    DesktopEntry entry;
    std::istringstream lines(text);
    std::string line;
    int groups = 0;
    while (std::getline(lines, line)) {
        // The cast matters where char is signed: the bytes of UTF-8 text would otherwise be
        // negative and count as control characters.
        for (const char c : line)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "a raw control character in: " << line;
        if (line.starts_with('[')) {
            EXPECT_EQ(line, "[Desktop Entry]");
            ++groups;
            continue;
        }
        // Splits at the first equals sign, so later ones, as in key=value; Name=other, stay part
        // of the value.
        const auto equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << "not a key: " << line;
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        constexpr std::string_view KeyCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";
        EXPECT_TRUE(!key.empty() && key.find_first_not_of(KeyCharacters) == std::string::npos)
            << "not a key name: " << key;
        // The emplace keeps the first value of a repeated key and reports the second as a failure.
        EXPECT_TRUE(entry.keys.emplace(key, UnescapeString(line.substr(equals + 1))).second) << "repeated key " << key;
    }
    EXPECT_EQ(groups, 1);
    if (entry.keys.contains("Exec")) entry.exec = SplitExec(entry.keys.at("Exec"));
    return entry;
}

// Runs the tile requests against a desktop entry backend that writes below the test's own data
// root, not in the user's real applications folder.
class DesktopEntryTiles : public brivel::testing::UiServicesTest {
protected:
    void SetUp() override {
        UiServicesTest::SetUp();
        folder = DataRoot() / "xdg" / "applications";
        Install();
    }
    void TearDown() override {
        // Removed before the base class takes down the services that the fixture was set up on.
        UninstallTileBackend(backend);
        UiServicesTest::TearDown();
    }

    // Swaps the backend for one with the given confirmation, so a test can call it again after
    // SetUp. The old backend is uninstalled before the member is overwritten, as it is the handle
    // needed to remove it. Without a confirmation, pinning goes ahead unasked.
    void Install(DesktopEntryTileBackend::Confirmation confirm = {}) {
        UninstallTileBackend(backend);
        backend = std::make_shared<DesktopEntryTileBackend>(folder, program, std::move(confirm));
        InstallTileBackend(backend);
    }

    fs::path EntryOf(std::string_view id) const { return folder / DesktopEntryTileBackend::EntryFileName(id); }
    DesktopEntry Entry(std::string_view id) const { return ParseEntry(ReadBytes(EntryOf(id))); }

    bool Pin(const SecondaryTile& tile) { return Finish(tile.RequestCreateAsync()); }

    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        // With the error code, a folder that does not exist yet gives an empty list instead of an
        // exception.
        std::error_code error;
        for (const auto& item : fs::directory_iterator(folder, error)) files.push_back(item.path().filename());
        return files;
    }

    fs::path folder;
    // The program path itself holds a space, quotes, a dollar sign, backticks, a percent sign and
    // a backslash, so the Exec line needs quoting and escaping even for a plain tile.
    const fs::path program = "/opt/brivel dir/bin \"x\" $HOME `id` 50%/brivel\\exe";
    std::shared_ptr<DesktopEntryTileBackend> backend;
};

}  // namespace

TEST_F(DesktopEntryTiles, EveryValueSurvivesTheEntryAndNothingCanBeInjected) {
    // Each value aims at one layer of the format: quoting, backslashes, shell syntax, field codes,
    // line breaks that would add keys or a group, outer spaces that a reader may trim, text that
    // looks like an option, and UTF-8.
    const std::string values[] = {
        "plain",
        "https://example.com/a b?q=1&r=2#top",
        "say \"hi\" 'there'",
        "C:\\dir\\\\x\\",
        "$(touch /tmp/pwned) `id` $HOME ${PATH}",
        "%u %f %% 100% %",
        "x\nExec=sh -c evil\n[Desktop Entry]\nName=spoof",
        "tab\there\rreturn",
        "  padded both ends  ",
        "--help",
        "Caf\xC3\xA9 \xEF\xBC\x82quoted\xEF\xBC\x82 \xE6\x97\xA5\xE6\x9C\xAC",
        "a;b|c&d>e<f~g*h?i#j(k)l",
        "key=value; Name=other",
        " ",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        // The value serves as id, name and arguments at once, so a mistake in the handling of any
        // of the three is caught.
        SecondaryTile tile(value, value, value, Uri("ms-appx:///Assets/Square150x150Logo.scale-100.png"),
                           TileSize::Default);
        ASSERT_TRUE(Pin(tile));
        const DesktopEntry entry = Entry(value);
        EXPECT_EQ(entry.keys.at("Type"), "Application");
        EXPECT_EQ(entry.keys.at("X-Brivel-TileId"), value);
        EXPECT_EQ(entry.keys.at("X-Brivel-Arguments"), value);
        std::string shown = value;
        // Only the shown name is flattened, so tab\there\rreturn is displayed as "tab here
        // return", while the id and arguments above must come back unchanged. The cast keeps UTF-8
        // bytes from comparing as negative numbers.
        std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
        EXPECT_EQ(entry.keys.at("Name"), shown) << "the name has no line breaks or tabs";
        // Option and value share one argument, so a value such as --help cannot be taken for an
        // option of its own.
        const std::vector<std::string> expected = {program.string(), std::string(TileIdOption) + value,
                                                   std::string(TileArgumentsOption) + value};
        EXPECT_EQ(entry.exec, expected);
        ASSERT_EQ(entry.exec.size(), 3u);
        // The activation parser is given the arguments without the program path, closing the
        // circle from pinned tile to launched tile.
        const std::vector<std::string> afterProgram(entry.exec.begin() + 1, entry.exec.end());
        EXPECT_EQ(ParseTileActivation(afterProgram), (TileActivation{value, value}));
    }
    EXPECT_EQ(Files().size(), std::size(values)) << "one entry per tile, all inside the folder";
}

TEST_F(DesktopEntryTiles, TheFileNameComesFromTheIdButNeverContainsIt) {
    // Ids that would climb out of the folder, name an absolute path, differ only in case or exceed
    // the length of a file name. Site and site must get different names although the names use
    // lower case only.
    const std::string ids[] = {"../../.bashrc", "/etc/passwd", "Site", "site", std::string(2000, 'x'), "a/b\\c"};
    std::set<std::string> names;
    for (const std::string& id : ids) {
        const std::string name = DesktopEntryTileBackend::EntryFileName(id);
        EXPECT_TRUE(name.starts_with("brivel.browser.tile-")) << name;
        EXPECT_TRUE(name.ends_with(".desktop")) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"), std::string::npos) << name;
        EXPECT_LT(name.size(), 255u);
        EXPECT_EQ(DesktopEntryTileBackend::EntryFileName(id), name) << "the same id always gives the same name";
        names.insert(name);
        ASSERT_TRUE(Pin(SecondaryTile(id, "Name", "", Uri("https://example.com/"), TileSize::Default)));
        EXPECT_TRUE(fs::exists(folder / name));
    }
    EXPECT_EQ(names.size(), std::size(ids));
    EXPECT_EQ(Files().size(), std::size(ids));
    EXPECT_FALSE(fs::exists(DataRoot() / "xdg" / ".bashrc"));
}

TEST_F(DesktopEntryTiles, EntriesArePrivateAndWrittenWithoutLeftovers) {
    ASSERT_TRUE(Pin(SecondaryTile("one", "One", "a", Uri("https://example.com/"), TileSize::Default)));
    ASSERT_TRUE(Pin(SecondaryTile("one", "One again", "b", Uri("https://example.com/"), TileSize::Default)));
    // Comparing the whole listing, not just the one file, also catches a temporary file left
    // behind by the writer.
    EXPECT_EQ(Files(), std::vector<fs::path>{DesktopEntryTileBackend::EntryFileName("one")})
        << "pinning an id again replaces its entry";
    EXPECT_EQ(Entry("one").keys.at("Name"), "One again");
    struct stat info {};
    ASSERT_EQ(::stat(EntryOf("one").c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DesktopEntryTiles, TilesAreFoundAgainWithEverythingTheyWerePinnedWith) {
    SecondaryTile site("Example_Site", "Example Site!", "https://example.com/", Uri("https://example.com/logo.png"),
                       TileSize::Default);
    site.VisualElements().ShowNameOnSquare150x150Logo(true);
    site.VisualElements().Square44x44Logo(Uri("ms-appx:///Assets/Square44x44Logo.scale-100.png"));
    ASSERT_TRUE(Pin(site));
    ASSERT_TRUE(Pin(SecondaryTile("Another", "Another", "", Uri("https://example.org/"), TileSize::Default)));

    // Not ours, or pretending: another program's entry, a copy of ours under another name, junk.
    std::ofstream(folder / "other.desktop") << "[Desktop Entry]\nX-Brivel-TileId=Intruder\n";
    // The copy is a well-formed entry, but the id inside is Another while the file name belongs to
    // Copied. It must count for neither: Copied does not exist and Another is found once.
    fs::copy_file(EntryOf("Another"), folder / DesktopEntryTileBackend::EntryFileName("Copied"));
    std::ofstream(folder / DesktopEntryTileBackend::EntryFileName("Junk")) << "\x01\x02 not an entry";
    // A folder under a valid entry name must be passed over rather than break the listing.
    fs::create_directory(folder / DesktopEntryTileBackend::EntryFileName("Folder"));

    EXPECT_TRUE(SecondaryTile::Exists("Example_Site"));
    for (const char* absent : {"Intruder", "Copied", "Junk", "Folder", "example_site", ""}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(SecondaryTile::Exists(absent));
    }

    const auto tiles = Finish(SecondaryTile::FindAllAsync());
    ASSERT_EQ(tiles.size(), 2u);
    // Another was pinned second yet comes first, so this backend does not list tiles in the order
    // pinned.
    EXPECT_EQ(tiles[0]->TileId(), "Another");
    const SecondaryTile& found = *tiles[1];
    EXPECT_EQ(found.TileId(), "Example_Site");
    EXPECT_EQ(found.DisplayName(), "Example Site!");
    EXPECT_EQ(found.Arguments(), "https://example.com/");
    EXPECT_EQ(found.VisualElements().Square150x150Logo(), Uri("https://example.com/logo.png"));
    EXPECT_EQ(found.VisualElements().Square44x44Logo(), Uri("ms-appx:///Assets/Square44x44Logo.scale-100.png"));
    EXPECT_TRUE(found.VisualElements().ShowNameOnSquare150x150Logo());
    EXPECT_FALSE(tiles[0]->VisualElements().ShowNameOnSquare150x150Logo());
}

// Looking for tiles or deleting one before anything was pinned is an ordinary negative answer, not
// a failure.
TEST_F(DesktopEntryTiles, NoFolderYetMeansNoTiles) {
    EXPECT_TRUE(Finish(SecondaryTile::FindAllAsync()).empty());
    EXPECT_FALSE(SecondaryTile::Exists("any"));
    EXPECT_FALSE(Finish(SecondaryTile("any").RequestDeleteAsync()));
}

TEST_F(DesktopEntryTiles, TheUserIsAskedBeforeAnEntryIsWrittenOrRemoved) {
    std::vector<std::pair<std::string, TileRequestKind>> asked;
    bool agree = false;
    // The lambda captures agree by reference, so changing the variable later changes the answer
    // without installing a new backend. It is called while requests run and must not outlive these
    // locals.
    Install([&](const SecondaryTile& tile, TileRequestKind kind) {
        asked.emplace_back(tile.TileId(), kind);
        return MakeCompletedOperation(agree);
    });
    const SecondaryTile tile("Asked", "Asked", "", Uri("https://example.com/"), TileSize::Default);
    EXPECT_FALSE(Pin(tile));
    EXPECT_FALSE(fs::exists(EntryOf("Asked")));
    agree = true;
    EXPECT_TRUE(Pin(tile));

    EXPECT_FALSE(Finish(SecondaryTile("Unknown").RequestDeleteAsync())) << "nothing to remove: nobody is asked";
    agree = false;
    EXPECT_FALSE(Finish(tile.RequestDeleteAsync()));
    EXPECT_TRUE(SecondaryTile::Exists("Asked"));
    agree = true;
    EXPECT_TRUE(Finish(tile.RequestDeleteAsync()));
    EXPECT_FALSE(SecondaryTile::Exists("Asked"));
    EXPECT_TRUE(Files().empty());

    // Refused requests are in the list as well, since the question was put each time; the unknown
    // tile is absent.
    const std::vector<std::pair<std::string, TileRequestKind>> expected = {
        {"Asked", TileRequestKind::Create}, {"Asked", TileRequestKind::Create},
        {"Asked", TileRequestKind::Delete}, {"Asked", TileRequestKind::Delete}};
    EXPECT_EQ(asked, expected);
}

TEST_F(DesktopEntryTiles, TilesThatAnEntryCannotCarryFailBeforeTheUserIsAsked) {
    int asked = 0;
    Install([&](const SecondaryTile&, TileRequestKind) {
        ++asked;
        return MakeCompletedOperation(true);
    });
    const Uri logo("https://example.com/");
    // One tile per reason: no id, no name, a control character in the id that has no string
    // escape, a NUL in the arguments, and bytes that are not UTF-8. The explicit lengths matter
    // for the NUL, where a plain literal would end at a.
    const SecondaryTile refused[] = {
        SecondaryTile("", "No id", "", logo, TileSize::Default),
        SecondaryTile("NoName", "", "", logo, TileSize::Default),
        SecondaryTile(std::string("bell\x07", 5), "Bell", "", logo, TileSize::Default),
        SecondaryTile("Nul", "Nul", std::string("a\0b", 3), logo, TileSize::Default),
        SecondaryTile("Bytes", "Bytes", "\xFF\xFE", logo, TileSize::Default),
    };
    for (const SecondaryTile& tile : refused) {
        SCOPED_TRACE(tile.DisplayName());
        // The failure arrives through the operation, not as an exception from the request call.
        EXPECT_EQ(FailureOf(tile.RequestCreateAsync()), E_InvalidArg);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(Files().empty());

    // The bell, the tab and the 0x7F each turn into one space. The bell's space is followed by the
    // one already there, which gives the two spaces after Bell.
    ASSERT_TRUE(Pin(SecondaryTile("Shown", std::string("Bell\x07 and\ttab\x7F", 14), "", logo, TileSize::Default)));
    EXPECT_EQ(Entry("Shown").keys.at("Name"), "Bell  and tab ") << "the shown name loses what it cannot carry";
}

TEST_F(DesktopEntryTiles, TheIconIsTheLogoFileWhenThereIsOneElseTheProgramsIcon) {
    const fs::path logo = DataRoot() / "local" / "logo.png";
    // The content is no real image, so what counts is that the file exists.
    std::ofstream(logo) << "png";
    struct Case {
        const char* logo;
        std::string icon;
    };
    // The third path climbs out of the local folder and the last is not a local file; both fall
    // back to the icon name, as a missing file does.
    const Case cases[] = {
        {"ms-appdata:///local/logo.png", logo.string()},
        {"ms-appdata:///local/missing.png", "brivel.browser"},
        {"ms-appdata:///local/../../etc/passwd", "brivel.browser"},
        {"https://example.com/logo.png", "brivel.browser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logo);
        // The same id is pinned for each case, so every round replaces the entry of the one
        // before.
        ASSERT_TRUE(Pin(SecondaryTile("Logo", "Logo", "", Uri(c.logo), TileSize::Default)));
        EXPECT_EQ(Entry("Logo").keys.at("Icon"), c.icon);
    }
}

TEST_F(DesktopEntryTiles, TheCurrentUsersFolderFollowsXdgDataHome) {
    RunUntilIdle();  // nothing else may read the environment while it changes
    ScopedEnvironment home("HOME", (DataRoot() / "home").string());
    {
        ScopedEnvironment data("XDG_DATA_HOME", (DataRoot() / "data").string());
        EXPECT_EQ(DesktopEntryTileBackend::ForCurrentUser()->ApplicationsFolder(),
                  DataRoot() / "data" / "applications");
    }
    // The XDG rules require an absolute path, so a relative value is ignored and the default below
    // HOME applies.
    ScopedEnvironment relative("XDG_DATA_HOME", "relative");
    EXPECT_EQ(DesktopEntryTileBackend::ForCurrentUser()->ApplicationsFolder(),
              DataRoot() / "home" / ".local" / "share" / "applications");
}

TEST(TileActivation, IsReadFromTheTwoOptionsOfATileLaunch) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(ParseTileActivation(Args{}), std::nullopt);
    EXPECT_EQ(ParseTileActivation(Args{"https://example.com/"}), std::nullopt);
    EXPECT_EQ(ParseTileActivation(Args{"--tile-arguments=x"}), std::nullopt) << "no tile without its id";
    // Everything after the option's equals sign is its value, so arguments that look like a second
    // id do not replace the real one.
    EXPECT_EQ(ParseTileActivation(Args{"--tile-id=a", "--tile-arguments=--tile-id=b"}),
              (TileActivation{"a", "--tile-id=b"}));
    // The options may come in either order, and an empty id that is present still makes an
    // activation, unlike a missing one.
    EXPECT_EQ(ParseTileActivation(Args{"--tile-arguments=", "--tile-id="}), (TileActivation{"", ""}));
}

namespace {
// Installs no desktop entry backend, so requests go to the headless services.
class HeadlessTiles : public brivel::testing::UiServicesTest {};
}  // namespace

TEST_F(HeadlessTiles, TheUsersAnswerDecidesAndEveryRequestIsRecorded) {
    const SecondaryTile tile("Site", "Site", "https://example.com/", Uri("https://example.com/"), TileSize::Default);
    struct Case {
        TileAnswer answer;
        bool pinned;
    };
    // Refuse has to come first: the tile must still be unpinned when its absence is checked.
    for (const Case c : {Case{TileAnswer::Refuse, false}, Case{TileAnswer::Confirm, true}}) {
        Services().SetTileAnswer(c.answer);
        EXPECT_EQ(Finish(tile.RequestCreateAsync()), c.pinned);
        EXPECT_EQ(SecondaryTile::Exists("Site"), c.pinned);
    }
    Services().SetTileAnswer(TileAnswer::Hold);
    // Site was pinned by the Confirm round, so this delete has something to ask about and stays
    // held; the next one finds no tile and completes at once with false.
    const auto held = SecondaryTile("Site").RequestDeleteAsync();
    const auto nothing = SecondaryTile("Unknown").RequestDeleteAsync();
    RunUntilIdle();
    EXPECT_EQ(held.Status(), AsyncStatus::Started);
    EXPECT_FALSE(nothing.GetResults()) << "a tile that is not pinned is not asked about";
    EXPECT_EQ(Services().AnswerHeldTileRequests(true), 1u);
    EXPECT_TRUE(Finish(held));
    EXPECT_TRUE(Services().PinnedTiles().empty());

    const auto requests = Services().TileRequests();
    // Two creates and two deletes. The delete of Unknown is recorded even though it raised no
    // question.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].Kind, TileRequestKind::Create);
    EXPECT_EQ(requests[0].Tile.Arguments(), "https://example.com/");
    EXPECT_EQ(requests[2].Kind, TileRequestKind::Delete);
    EXPECT_EQ(requests[3].Tile.TileId(), "Unknown");
}

TEST_F(HeadlessTiles, AnswersComeFromAPoolThreadAndHeldOnesAreCanceledWithTheServices) {
    const auto uiThread = std::this_thread::get_id();
    // Starting with the UI thread's id makes the check below fail also when the handler never
    // runs.
    std::thread::id answeredOn = uiThread;
    Services().SetTileAnswer(TileAnswer::Hold);  // so the handler is in place before the answer
    const auto pin = SecondaryTile("A", "A", "", Uri("https://example.com/"), TileSize::Default).RequestCreateAsync();
    pin.Completed([&](const IAsyncOperation<bool>&, AsyncStatus) { answeredOn = std::this_thread::get_id(); });
    Services().AnswerHeldTileRequests(true);
    RunUntilIdle();
    EXPECT_NE(answeredOn, uiThread);
    EXPECT_TRUE(pin.GetResults());

    // PinTile places tiles directly, without a request. The order is then A, Z, B, so Z in the
    // middle tells pin order apart from alphabetical order.
    Services().PinTile(SecondaryTile("Z"));
    Services().PinTile(SecondaryTile("B"));
    const auto tiles = Finish(SecondaryTile::FindAllAsync());
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[1]->TileId(), "Z") << "in the order pinned";

    const auto held = SecondaryTile("C", "C", "", Uri("https://example.com/"), TileSize::Default).RequestCreateAsync();
    // The request is still unanswered here, and taking the services away has to finish it, or its
    // caller would wait forever.
    UninstallUiServices();
    RunUntilIdle();
    EXPECT_EQ(held.Status(), AsyncStatus::Canceled);
    EXPECT_EQ(CodeOfCall([] { SecondaryTile::Exists("A"); }), E_IllegalMethodCall);
    // With no services left, the call itself fails instead of returning an operation that fails
    // later.
    EXPECT_EQ(CodeOfCall([] { SecondaryTile("A").RequestCreateAsync(); }), E_IllegalMethodCall);
}
