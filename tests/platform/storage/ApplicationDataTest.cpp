/*
 * Tests the data that the whole process shares: Configure builds it from three paths and Current
 * hands out a reference to it. The fixture has configured it before a test body runs; the tests
 * then configure again, with old references held, with threads reading or with unusable paths, and
 * check which places are in force. The last test checks the default paths and needs no fixture,
 * only environment variables set for the length of a block.
 */
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "platform/storage/ApplicationData.h"
#include "platform/storage/StorageFile.h"
#include "tests/platform/storage/StorageTest.h"

namespace {

namespace fs = std::filesystem;
using brivel::testing::ScopedEnvironment;
using brivel::testing::StorageTest;
using platform::core::HResultError;
using platform::storage::ApplicationData;
using platform::storage::ApplicationDataPaths;
using platform::storage::DefaultXdgPaths;

using ApplicationDataTest = StorageTest;

TEST_F(ApplicationDataTest, ConfigureCreatesThePlaces) {
    EXPECT_TRUE(ApplicationData::IsConfigured());
    EXPECT_TRUE(fs::is_directory(Paths().localFolder));
    EXPECT_TRUE(fs::is_directory(Paths().temporaryFolder));
    EXPECT_EQ(Data().LocalFolder().Path(), Paths().localFolder.string());
    EXPECT_EQ(Data().LocalFolder().Name(), "local");
    EXPECT_EQ(Data().TemporaryFolder().Path(), Paths().temporaryFolder.string());
    EXPECT_EQ(Data().LocalSettings().File(), Paths().settingsFile);
    struct stat info {};
    ASSERT_EQ(::stat(Paths().localFolder.c_str(), &info), 0);
    // The mask leaves just the permission bits: full access for the owner and none for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a new data folder is private to the user";
}

TEST_F(ApplicationDataTest, ConfigureAgainReplacesEverythingAndKeepsOldReferencesValid) {
    // References on purpose: both must stay usable after Configure has put other data in their
    // place.
    auto& oldData = Data();
    auto& oldSettings = oldData.LocalSettings();
    oldSettings.Insert("where", "first");

    const ApplicationDataPaths second{DataRoot() / "second" / "local", DataRoot() / "second" / "temp",
                                      DataRoot() / "second" / "settings" / "s.json"};
    ApplicationData::Configure(second);
    // The two addresses can be compared because the old object is still alive; the address of a
    // freed one could have been used again.
    EXPECT_NE(&Data(), &oldData);
    EXPECT_EQ(Data().LocalFolder().Path(), second.localFolder.string());
    EXPECT_FALSE(Data().LocalSettings().HasKey("where"));
    Data().LocalSettings().Insert("where", "second");
    EXPECT_TRUE(fs::exists(second.settingsFile));

    // What was handed out before still works, on the earlier places.
    EXPECT_EQ(oldSettings.Lookup("where"), "first");
    // The old container must still be able to save, not merely answer from memory.
    oldSettings.Insert("still", "works");
    EXPECT_EQ(oldData.LocalFolder().Path(), Paths().localFolder.string());
}

TEST_F(ApplicationDataTest, ConfigureWhileOthersReadIsSafe) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                // The reference is used for two calls, and Configure may replace the current data
                // between them. This works only as long as replaced data is kept alive.
                auto& data = ApplicationData::Current();
                (void)data.LocalSettings().Lookup("x");
                (void)data.LocalFolder().Path();
            }
        });
    for (int i = 0; i < 20; ++i) {
        // A new root for each round, so no round can find a value left by an earlier one.
        const fs::path root = DataRoot() / ("round" + std::to_string(i));
        ApplicationData::Configure({root / "local", root / "temp", root / "settings.json"});
        Data().LocalSettings().Insert("x", std::to_string(i));
    }
    // Must be set before the joins, or the readers would loop on and join would never return.
    stop = true;
    for (auto& reader : readers) reader.join();
    // Rounds run from 0 to 19, and each writes its own number, so the last configured place holds
    // 19.
    EXPECT_EQ(Data().LocalSettings().Lookup("x"), "19");
}

TEST_F(ApplicationDataTest, AFailedConfigureChangesNothing) {
    // A regular file where a parent folder is needed makes creating the folder impossible. Unlike
    // permission bits, this also stops a test run as root.
    const fs::path blocker = DataRoot() / "blocker";
    brivel::testing::WriteFileText(blocker, "a file, not a folder");
    try {
        ApplicationData::Configure({blocker / "local", DataRoot() / "t", DataRoot() / "s.json"});
        FAIL() << "configured under a file";
    } catch (const HResultError& error) {
        EXPECT_TRUE(platform::core::Failed(error.Code()));
    }
    try {
        // An empty path is refused as an argument, with a definite code; for the failure above,
        // the exact code is left open.
        ApplicationData::Configure({"", DataRoot() / "t", DataRoot() / "s.json"});
        FAIL() << "configured an empty path";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.Code(), platform::core::E_InvalidArg);
    }
    // After both failures the places set by the fixture are still the current ones.
    EXPECT_EQ(Data().LocalFolder().Path(), Paths().localFolder.string());
}

TEST_F(ApplicationDataTest, TheLocalFolderWorks) {
    auto file = Await(Data().LocalFolder().CreateFileAsync("notes.txt"));
    EXPECT_EQ(file.Path(), (Paths().localFolder / "notes.txt").string());
    auto temp = Await(Data().TemporaryFolder().CreateFolderAsync("downloads"));
    EXPECT_TRUE(fs::is_directory(Paths().temporaryFolder / "downloads"));
    EXPECT_EQ(temp.Name(), "downloads");
}

TEST(DefaultXdgPathsTest, FollowsTheEnvironment) {
    {
        // Each block sets what it depends on through objects that end with the block, so the three
        // cases do not build on one another.
        ScopedEnvironment data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnvironment cache("XDG_CACHE_HOME", "/xdg/cache");
        const ApplicationDataPaths paths = DefaultXdgPaths();
        EXPECT_EQ(paths.localFolder, fs::path("/xdg/data/brivel"));
        EXPECT_EQ(paths.settingsFile, fs::path("/xdg/data/brivel/settings.json"));
        EXPECT_EQ(paths.temporaryFolder, fs::path("/xdg/cache/brivel"));
    }
    {
        ScopedEnvironment home("HOME", "/home/someone");
        // nullopt stands for a variable that is not set at all, as opposed to the empty one in the
        // last block.
        ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
        // The XDG rules accept absolute paths only, so this value is passed over and the folder
        // falls back to .cache under HOME.
        ScopedEnvironment cache("XDG_CACHE_HOME", "relative/is/ignored");
        const ApplicationDataPaths paths = DefaultXdgPaths();
        EXPECT_EQ(paths.localFolder, fs::path("/home/someone/.local/share/brivel"));
        EXPECT_EQ(paths.settingsFile, fs::path("/home/someone/.local/share/brivel/settings.json"));
        EXPECT_EQ(paths.temporaryFolder, fs::path("/home/someone/.cache/brivel"));
    }
    {
        ScopedEnvironment home("HOME", "/home/someone");
        // Set but empty counts as not set, so the default under HOME applies.
        ScopedEnvironment data("XDG_DATA_HOME", "");
        EXPECT_EQ(DefaultXdgPaths().localFolder, fs::path("/home/someone/.local/share/brivel"));
    }
}

}  // namespace
