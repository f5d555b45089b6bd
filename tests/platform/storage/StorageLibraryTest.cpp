/*
 * Checks how a library folder is found, from the bottom up. XdgLibraryFolder works on text passed
 * to it, so its rules are tested as a table without touching the disk. DefaultLibraryFolder adds
 * the HOME and XDG_CONFIG_HOME variables and the user-dirs.dirs file, which the test redirects
 * into its data root. StorageLibrary::GetLibraryAsync is then run with folders and access rights
 * set on the test's Services(), set before the request they should affect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/StorageLibrary.h"
#include "tests/support/UiServicesTest.h"

using namespace platform::core;
using namespace platform::storage;
using brivel::testing::CodeOfCall;
using brivel::testing::ScopedEnvironment;
namespace fs = std::filesystem;

namespace {
class StorageLibraryTest : public brivel::testing::UiServicesTest {};
}  // namespace

TEST(StorageLibraryNames, AreTheEnumeratorsAndANumberForAnythingElse) {
    EXPECT_EQ(KnownLibraryIdName(KnownLibraryId::Music), "Music");
    EXPECT_EQ(KnownLibraryIdName(KnownLibraryId::Pictures), "Pictures");
    EXPECT_EQ(KnownLibraryIdName(KnownLibraryId::Videos), "Videos");
    EXPECT_EQ(KnownLibraryIdName(KnownLibraryId::Documents), "Documents");
    // A value without an enumerator gives its number as text instead of failing.
    EXPECT_EQ(KnownLibraryIdName(static_cast<KnownLibraryId>(42)), "42");
}

TEST(XdgLibraryFolder, ReadsUserDirsAsTheLookupOfXdgUserDirsDoes) {
    // The home folder is only a prefix for the results; it need not exist.
    const fs::path home = "/home/ada";
    struct Case {
        const char* name;
        const char* userDirs;
        fs::path music;
    };
    // A line that cannot be used counts as absent, so the result falls back to Music in the home
    // folder. Keys must match whole: XDG_MUSIC_DIRS is a different key. In the escape case the
    // text holds $HOME/a\"b\\c, and each escaping backslash is dropped, which leaves a"b\c as the
    // folder name.
    const Case cases[] = {
        {"no file", "", "/home/ada/Music"},
        {"relative to home", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "/home/ada/Musik"},
        {"absolute", "XDG_MUSIC_DIR=\"/srv/music\"\n", "/srv/music"},
        {"blanks around the sign", "  XDG_MUSIC_DIR =\t\"$HOME/M\"\n", "/home/ada/M"},
        {"escaped quote and backslash", "XDG_MUSIC_DIR=\"$HOME/a\\\"b\\\\c\"\n", "/home/ada/a\"b\\c"},
        {"home itself", "XDG_MUSIC_DIR=\"$HOME\"\n", "/home/ada"},
        {"the last line wins", "XDG_MUSIC_DIR=\"$HOME/one\"\nXDG_MUSIC_DIR=\"$HOME/two\"\n", "/home/ada/two"},
        {"other keys and comments", "# XDG_MUSIC_DIR=\"/x\"\nXDG_VIDEOS_DIR=\"/v\"\nXDG_MUSIC_DIRS=\"/y\"\n",
         "/home/ada/Music"},
        {"a relative value is no value", "XDG_MUSIC_DIR=\"Music2\"\n", "/home/ada/Music"},
        {"no quotes", "XDG_MUSIC_DIR=$HOME/x\n", "/home/ada/Music"},
        {"unterminated", "XDG_MUSIC_DIR=\"$HOME/x\n", "/home/ada/Music"},
        {"$HOME glued to a name", "XDG_MUSIC_DIR=\"$HOMEx\"\n", "/home/ada/Music"},
        {"dot segments are resolved", "XDG_MUSIC_DIR=\"$HOME/a/../b\"\n", "/home/ada/b"},
        {"carriage returns", "XDG_MUSIC_DIR=\"$HOME/crlf\"\r\n", "/home/ada/crlf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XdgLibraryFolder(KnownLibraryId::Music, home, c.userDirs), c.music);
    }
    // One text with three keys shows that each id reads its own line and not just the first or
    // last one.
    const char* all = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(XdgLibraryFolder(KnownLibraryId::Pictures, home, all), "/home/ada/Bilder");
    EXPECT_EQ(XdgLibraryFolder(KnownLibraryId::Videos, home, all), "/home/ada/Filme");
    EXPECT_EQ(XdgLibraryFolder(KnownLibraryId::Documents, home, all), "/home/ada/Dokumente");
    // An unknown id has no key and no default name, so the call throws instead of returning the
    // home folder.
    EXPECT_EQ(CodeOfCall([&] { XdgLibraryFolder(static_cast<KnownLibraryId>(9), home, all); }), E_InvalidArg);
}

TEST_F(StorageLibraryTest, TheDefaultFolderFollowsHomeAndTheXdgConfigFolder) {
    RunUntilIdle();  // nothing else may read the environment while it changes
    const fs::path home = DataRoot() / "home";
    const fs::path config = DataRoot() / "config";
    fs::create_directories(config);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the lookup reads it.
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
    {
        // The guards put the old values back at the end of the block, so the second block does not
        // inherit the first one's config folder.
        ScopedEnvironment setHome("HOME", home.string());
        ScopedEnvironment setConfig("XDG_CONFIG_HOME", config.string());
        EXPECT_EQ(DefaultLibraryFolder(KnownLibraryId::Documents), home / "Docs");
        // The file has no line for music, so the default name under the redirected home is used.
        // That folder was never created: the lookup returns a path and does not ask whether it
        // exists.
        EXPECT_EQ(DefaultLibraryFolder(KnownLibraryId::Music), home / "Music");
    }
    {
        ScopedEnvironment setHome("HOME", home.string());
        ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(DefaultLibraryFolder(KnownLibraryId::Documents), home / "Documents")
            << "a relative XDG_CONFIG_HOME is ignored, and ~/.config has no file";
    }
}

TEST_F(StorageLibraryTest, AGrantedLibraryHasItsFolderAndAMissingFolderIsNoFolderYet) {
    const fs::path pictures = DataRoot() / "Pictures";
    fs::create_directories(pictures);
    Services().SetLibraryFolder(KnownLibraryId::Pictures, pictures);
    // This folder is deliberately never created, in contrast to Pictures.
    Services().SetLibraryFolder(KnownLibraryId::Music, DataRoot() / "NoMusic");

    const auto library = Finish(StorageLibrary::GetLibraryAsync(KnownLibraryId::Pictures));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->LibraryId(), KnownLibraryId::Pictures);
    EXPECT_EQ(library->SaveFolder().FileSystemPath(), pictures);
    ASSERT_EQ(library->Folders().size(), 1u);
    EXPECT_EQ(library->Folders()[0].FileSystemPath(), pictures);

    const auto music = Finish(StorageLibrary::GetLibraryAsync(KnownLibraryId::Music));
    // SaveFolder() names the configured place even before it exists, while Folders() lists it only
    // once it is there. Code that walks Folders() must therefore cope with an empty list.
    EXPECT_EQ(music->SaveFolder().FileSystemPath(), DataRoot() / "NoMusic");
    EXPECT_TRUE(music->Folders().empty());
}

TEST_F(StorageLibraryTest, ARefusedLibraryFailsAsAccessDeniedAndAnUnknownOneAsInvalid) {
    Services().SetLibraryAccess(KnownLibraryId::Videos, false);
    EXPECT_EQ(FailureOf(StorageLibrary::GetLibraryAsync(KnownLibraryId::Videos)), E_AccessDenied);
    // The number matches no library, which is an invalid argument and not a matter of access.
    EXPECT_EQ(FailureOf(StorageLibrary::GetLibraryAsync(static_cast<KnownLibraryId>(-1))), E_InvalidArg);
    // The earlier refusal is not remembered: once access is granted, the next request for the same
    // library succeeds.
    Services().SetLibraryAccess(KnownLibraryId::Videos, true);
    Services().SetLibraryFolder(KnownLibraryId::Videos, DataRoot());
    EXPECT_TRUE(Finish(StorageLibrary::GetLibraryAsync(KnownLibraryId::Videos)));
}
