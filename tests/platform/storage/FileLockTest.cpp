// The lock between processes, the sweep of what killed writes left, and files that are no
// regular files: each fails at once instead of waiting for ever.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/ApplicationDataContainer.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/StorageFile.h"
#include "tests/platform/storage/StorageTest.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using brivel::testing::ReadFileText;
using brivel::testing::StorageTest;
using brivel::testing::WriteFileText;
using platform::core::HResultError;
using platform::storage::ApplicationDataContainer;
using platform::storage::FileLock;
using platform::storage::StorageFile;

class FileLockTest : public StorageTest {
protected:
    fs::path Folder() const { return Paths().localFolder; }
};

TEST_F(FileLockTest, OneHolderAtATimeAndAWaitThatEnds) {
    const fs::path file = Folder() / "shared.json";
    // Holding the lock in an optional lets the test end the hold at a chosen point: reset() below
    // destroys the object and frees the lock.
    std::optional<FileLock> held(FileLock::Acquire(file));
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)FileLock::Acquire(file, 100ms);
        ADD_FAILURE() << "a second holder got the lock";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.Code(), platform::core::E_Fail);
    }
    // The limit is fifty times the 100 ms asked for, so a slow machine passes while a wait that
    // ignores its timeout does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the wait ends at its deadline";
    // Another file's lock is another lock.
    (void)FileLock::Acquire(Folder() / "other.json", 100ms);
    // The same call that failed above must now succeed; an exception from it would fail the test.
    held.reset();
    (void)FileLock::Acquire(file, 100ms);
}

TEST_F(FileLockTest, TheSweepTakesOnlyTheFilesOwnTemporaries) {
    const fs::path file = Folder() / "shared.json";
    // A temporary's name is a dot, the file's own name, ".tmp-" and six characters. "a1B2c3" and
    // "zzzzzz" fit, while "toolong" has seven characters and stays, as does the temporary of
    // other.json.
    for (const char* name : {".shared.json.tmp-a1B2c3", ".shared.json.tmp-zzzzzz", ".other.json.tmp-a1B2c3",
                             ".shared.json.tmp-toolong", "shared.json", "notes.txt"})
        WriteFileText(Folder() / name, "x");
    // The unnamed lock lives until the end of the full statement, so the sweep runs while the lock
    // is held.
    FileLock::Acquire(file).RemoveStaleTemporaries();
    for (const char* gone : {".shared.json.tmp-a1B2c3", ".shared.json.tmp-zzzzzz"})
        EXPECT_FALSE(fs::exists(Folder() / gone)) << gone;
    for (const char* kept : {".other.json.tmp-a1B2c3", ".shared.json.tmp-toolong", "shared.json", "notes.txt"})
        EXPECT_TRUE(fs::exists(Folder() / kept)) << kept;
    // The lock file is the program's own, never one of the folder's items.
    const auto items = Await(Data().LocalFolder().GetItemsAsync());
    for (const auto& item : items) EXPECT_FALSE(FileLock::IsLockFileName(item->Name())) << item->Name();
}

TEST_F(FileLockTest, APipeIsNeitherReadNorCopiedNorReplaced) {
    const fs::path pipe = Folder() / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const StorageFile file(pipe);
    // Each of these would wait for a writer to the pipe if it opened it for reading.
    EXPECT_EQ(FailureOf(platform::storage::FileIO::ReadTextAsync(file)), platform::core::E_AccessDenied);
    EXPECT_EQ(FailureOf(platform::storage::FileIO::ReadBufferAsync(file)), platform::core::E_AccessDenied);
    EXPECT_EQ(FailureOf(file.CopyAsync(Data().TemporaryFolder())), platform::core::E_AccessDenied);
    EXPECT_EQ(FailureOf(platform::storage::FileIO::WriteTextAsync(file, "{}")), platform::core::E_AccessDenied);
    // A write that put a regular file in the pipe's place would leave the path existing, so the
    // kind of the node is checked and not just its presence.
    struct stat info {};
    ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(FileLockTest, ASettingsPipeIsKeptAsideAtOnce) {
    const fs::path pipe = Folder() / "pipe-settings.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ApplicationDataContainer settings(pipe);
    // The constructor has to return with no values instead of blocking on the pipe. Setting the
    // pipe aside frees the path, so the insert below can store to it.
    EXPECT_EQ(settings.Size(), 0u);
    ASSERT_TRUE(settings.DamagedFileKeptAs());
    settings.Insert("a", "b");
    // A second container on the same path finds the value, which shows that it reached the disk
    // and not just the first container's memory.
    EXPECT_EQ(ApplicationDataContainer(pipe).Lookup("a"), "b");
}

TEST_F(FileLockTest, TwoProcessesChangingTheSettingsLoseNothing) {
    const fs::path file = Folder() / "two.json";
    constexpr int perProcess = 100;
    // Stored before the fork, this value is lost if either child writes the file from its own keys
    // alone.
    ApplicationDataContainer(file).Insert("before", "yes");
    // Each process keeps its own copy in memory, as two instances of the program do.
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // An exception must not travel up into the test framework's copy inside the child, so
            // it becomes exit code 1 for the parent to see. The child leaves through _exit, or it
            // would go on with the loop, fork again and run the rest of the tests.
            int code = 0;
            try {
                ApplicationDataContainer settings(file);
                // The keys run from p0.0 to p0.99 and from p1.0 to p1.99, so no insert replaces
                // another and a missing key means a lost write.
                for (int i = 0; i < perProcess; ++i) settings.Insert("p" + std::to_string(child) + "." + std::to_string(i), "v");
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED comes first; a child
        // killed by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto values = ApplicationDataContainer(file).Values();
    // Two times 100 keys plus "before" makes 201.
    EXPECT_EQ(values.size(), 2u * perProcess + 1) << ReadFileText(file).substr(0, 200);
    EXPECT_EQ(values.count("before"), 1u);
}

}  // namespace
