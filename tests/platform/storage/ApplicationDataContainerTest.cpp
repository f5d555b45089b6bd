/*
 * Checks that the settings container and its JSON file stay in step, through ordinary changes,
 * failed writes, killed writers, damaged files and concurrent threads. A fault hook is called at
 * the steps of a write (create the temporary file, write, sync, rename); it returns 0 to go on or
 * an errno to make that step fail, and the tests also use it to count writes or end the process.
 * Persistence is checked by opening another container on the same path, which has to rely on the
 * file. The parameterised suites run one body over a table of damaged contents or write steps.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/storage/ApplicationDataContainer.h"
#include "tests/platform/storage/StorageTest.h"

namespace {

namespace fs = std::filesystem;
using brivel::testing::ReadFileText;
using brivel::testing::ScopedWriteFault;
using brivel::testing::StorageTest;
using brivel::testing::WriteFileText;
using platform::core::HResultError;
using platform::storage::ApplicationData;
using platform::storage::ApplicationDataContainer;
using platform::storage::detail::WriteStep;

// Supplies words for generated test names, which may not contain punctuation or spaces. The switch
// has no default, so compilers that warn about unhandled enumerators point here when a step is
// added; the last return covers values outside the enum.
std::string StepName(WriteStep step) {
    switch (step) {
        case WriteStep::CreateTemp:
            return "CreateTemp";
        case WriteStep::Write:
            return "Write";
        case WriteStep::Sync:
            return "Sync";
        case WriteStep::Rename:
            return "Rename";
    }
    return "Unknown";
}

class SettingsTest : public StorageTest {
protected:
    fs::path SettingsFile() const { return Paths().settingsFile; }

    // What the settings file holds, as a map (fails the test when it is not an object of strings).
    std::map<std::string, std::string> FileValues() const {
        // parse throws on malformed text and get throws on a value that is not a string. gtest
        // reports such an exception as a failure of the running test, so callers need no check of
        // their own.
        const auto document = nlohmann::json::parse(ReadFileText(SettingsFile()));
        EXPECT_TRUE(document.is_object());
        return document.get<std::map<std::string, std::string>>();
    }

    // Files in the settings folder whose names start with `prefix`.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(SettingsFile().parent_path()))
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
        // Directory iteration has no fixed order; sorting makes the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    // These two prefixes must match the names the container gives its files. If the temporary
    // pattern changed, the checks that no temporary file is left would pass without looking at
    // anything; InterruptedWriteTest, which expects to find one, would fail and show it.
    std::vector<fs::path> Temporaries() const { return FilesStartingWith(".settings.json.tmp-"); }
    std::vector<fs::path> KeptAside() const { return FilesStartingWith("settings.json.damaged-"); }
};

TEST_F(SettingsTest, StartsEmptyWithoutAFile) {
    auto& settings = Data().LocalSettings();
    EXPECT_EQ(settings.Size(), 0u);
    EXPECT_FALSE(settings.Lookup("anything"));
    EXPECT_FALSE(settings.HasKey("anything"));
    // Removing an absent key reports false and does not count as a change, so it must not create
    // the file either.
    EXPECT_FALSE(settings.Remove("anything"));
    EXPECT_FALSE(fs::exists(SettingsFile())) << "nothing to save, nothing written";
    EXPECT_FALSE(settings.DamagedFileKeptAs());
}

TEST_F(SettingsTest, InsertLookupRemove) {
    auto& settings = Data().LocalSettings();
    settings.Insert("homePage", "https://example.org/");
    settings.Insert("theme", "dark");
    // The second Insert under one key replaces the value, which is why the size below is 2 and not
    // 3.
    settings.Insert("theme", "light");
    EXPECT_EQ(settings.Lookup("homePage"), "https://example.org/");
    EXPECT_EQ(settings.Lookup("theme"), "light");
    EXPECT_TRUE(settings.HasKey("theme"));
    EXPECT_EQ(settings.Size(), 2u);
    EXPECT_TRUE(settings.Remove("theme"));
    EXPECT_FALSE(settings.Remove("theme"));
    EXPECT_FALSE(settings.HasKey("theme"));
    EXPECT_EQ(settings.Values(), (std::map<std::string, std::string>{{"homePage", "https://example.org/"}}));
    EXPECT_EQ(FileValues(), settings.Values());
}

TEST_F(SettingsTest, PersistedAndReadBackByANewContainer) {
    {
        auto& settings = Data().LocalSettings();
        settings.Insert("homePage", "https://example.org/");
        // An empty value is still an entry: it has to come back as a key with "" and not vanish.
        settings.Insert("empty", "");
        // The key holds a four-byte UTF-8 character; the value holds quotes, a backslash and a
        // newline. They have to survive JSON escaping and parsing byte for byte.
        settings.Insert("unicode \xF0\x9F\x8C\x8D", "caf\xC3\xA9 \"quoted\" \\ \n line");
        settings.Insert("removed", "x");
        settings.Remove("removed");
    }
    // A second container on the same path has none of the first one's memory, so these values come
    // from the file.
    ApplicationDataContainer reopened(SettingsFile());
    EXPECT_EQ(reopened.Values(), (std::map<std::string, std::string>{
                                     {"empty", ""},
                                     {"homePage", "https://example.org/"},
                                     {"unicode \xF0\x9F\x8C\x8D", "caf\xC3\xA9 \"quoted\" \\ \n line"},
                                 }));
    EXPECT_FALSE(reopened.DamagedFileKeptAs());

    // And through ApplicationData, configured again on the same places.
    ApplicationData::Configure(Paths());
    EXPECT_EQ(Data().LocalSettings().Lookup("homePage"), "https://example.org/");
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(SettingsTest, ClearRemovesEverything) {
    auto& settings = Data().LocalSettings();
    settings.Insert("a", "1");
    settings.Insert("b", "2");
    settings.Clear();
    EXPECT_EQ(settings.Size(), 0u);
    EXPECT_TRUE(FileValues().empty());
}

TEST_F(SettingsTest, InsertingTheSameValueDoesNotRewrite) {
    auto& settings = Data().LocalSettings();
    settings.Insert("theme", "dark");
    int writes = 0;
    // Installed after the first Insert, so that write is not counted. The hook returns 0 and lets
    // the steps proceed; one rewrite of the file passes CreateTemp once, which makes that step a
    // count of whole writes.
    ScopedWriteFault counting([&](WriteStep step, const fs::path&) {
        if (step == WriteStep::CreateTemp) ++writes;
        return 0;
    });
    settings.Insert("theme", "dark");
    EXPECT_EQ(writes, 0);
    settings.Insert("theme", "light");
    EXPECT_EQ(writes, 1);
}

TEST_F(SettingsTest, InvalidUtf8IsRefused) {
    auto& settings = Data().LocalSettings();
    settings.Insert("kept", "yes");
    // One bad key and one bad value: 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte
    // sequence that ends too early.
    for (auto [key, value] : std::vector<std::pair<std::string, std::string>>{{"bad\xFF", "v"}, {"k", "bad\xC3"}}) {
        try {
            settings.Insert(key, value);
            ADD_FAILURE() << "accepted invalid UTF-8";
        } catch (const HResultError& error) {
            EXPECT_EQ(error.Code(), platform::core::E_InvalidArg);
        }
    }
    // The refusal has to come before any change: neither the map nor the file may hold a trace of
    // the two attempts.
    EXPECT_EQ(settings.Values(), (std::map<std::string, std::string>{{"kept", "yes"}}));
    EXPECT_EQ(FileValues(), settings.Values());
}

struct DamagedCase {
    const char* name;
    // A std::string and not a char pointer, because one case has a NUL byte inside its content.
    std::string content;
};

class DamagedSettingsTest : public SettingsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettingsTest, KeptAsideAndStartsEmpty) {
    const std::string content = GetParam().content;
    WriteFileText(SettingsFile(), content);

    // Built by hand on the path, because the damage must be on disk before the container that
    // meets it exists.
    ApplicationDataContainer settings(SettingsFile());
    EXPECT_EQ(settings.Size(), 0u);
    EXPECT_FALSE(fs::exists(SettingsFile())) << "the damaged file must be moved out of the way";
    const auto kept = KeptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(settings.DamagedFileKeptAs(), kept.front());
    EXPECT_EQ(ReadFileText(kept.front()), content) << "kept as it was";
    // The name carries a UTC time: settings.json.damaged-YYYYMMDDTHHMMSSZ
    const std::string name = kept.front().filename().string();
    // The date is a sample used for its length: 22 characters of prefix plus 16 of time stamp make
    // 38. The digits themselves are not compared.
    EXPECT_EQ(name.size(), std::string("settings.json.damaged-20270101T000000Z").size()) << name;
    EXPECT_EQ(name.back(), 'Z') << name;

    // The container works, and the new file is good.
    settings.Insert("fresh", "start");
    // Opening once more shows that the file written after the damage is not itself taken for a
    // damaged one.
    ApplicationDataContainer reopened(SettingsFile());
    EXPECT_EQ(reopened.Lookup("fresh"), "start");
    EXPECT_FALSE(reopened.DamagedFileKeptAs());
}

// The rows cover text that is not JSON, JSON that is not an object, objects with a value that is
// not a string, and broken Unicode. NumberValue has a good entry beside the bad one: a single
// wrong value condemns the whole file. NulBytes needs its explicit length of 11, or the string
// would end at the NUL and become another truncated case. DeeplyNested is well-formed, but its
// 20000 levels would strain a parser that recurses once per level.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSettingsTest,
    ::testing::Values(
        DamagedCase{"Empty", ""}, DamagedCase{"NotJson", "this is not JSON"},
        DamagedCase{"Truncated", "{\"homePage\": \"https://exa"}, DamagedCase{"TrailingGarbage", "{\"a\": \"b\"} {"},
        DamagedCase{"Array", "[\"a\", \"b\"]"}, DamagedCase{"String", "\"just text\""}, DamagedCase{"Number", "42"},
        DamagedCase{"Null", "null"}, DamagedCase{"NumberValue", "{\"a\": \"b\", \"zoom\": 125}"},
        DamagedCase{"BoolValue", "{\"a\": true}"}, DamagedCase{"NullValue", "{\"a\": null}"},
        DamagedCase{"ObjectValue", "{\"a\": {\"b\": \"c\"}}"}, DamagedCase{"ArrayValue", "{\"a\": [\"b\"]}"},
        DamagedCase{"InvalidUtf8InValue", "{\"a\": \"caf\xC3\"}"}, DamagedCase{"InvalidUtf8InKey", "{\"\xFF\": \"x\"}"},
        DamagedCase{"InvalidUtf8OutsideStrings", "{\"a\": \"b\"}\xFE"},
        DamagedCase{"LoneSurrogateEscape", "{\"a\": \"\\ud800\"}"},
        DamagedCase{"NulBytes", std::string("{\"a\": \"b\"\0}", 11)},
        DamagedCase{"DeeplyNested", std::string(20000, '[') + std::string(20000, ']')}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AnUnreadableFileIsKeptAside) {
    // A folder where the file should be cannot be read as one.
    fs::create_directories(SettingsFile() / "inside");
    ApplicationDataContainer settings(SettingsFile());
    EXPECT_EQ(settings.Size(), 0u);
    ASSERT_EQ(KeptAside().size(), 1u);
    // Whatever stands at the path is moved as it is, contents included. That frees the name, so
    // the Insert below can put a regular file there.
    EXPECT_TRUE(fs::is_directory(KeptAside().front() / "inside"));
    settings.Insert("works", "yes");
    EXPECT_EQ(FileValues(), settings.Values());
}

TEST_F(SettingsTest, AKeptFileIsNeverOverwritten) {
    // The headless clock stands still, so all three get the same time in their names.
    std::vector<std::string> contents{"first damage", "[\"second\"]", "{\"third\": 3}"};
    // Each round puts new damage at the same path and opens a new container, so the second and
    // third have to find a name that is not yet taken.
    for (const auto& content : contents) {
        WriteFileText(SettingsFile(), content);
        ApplicationDataContainer settings(SettingsFile());
        EXPECT_EQ(settings.Size(), 0u);
    }
    const auto kept = KeptAside();
    ASSERT_EQ(kept.size(), 3u);
    std::vector<std::string> keptContents;
    for (const auto& path : kept) keptContents.push_back(ReadFileText(path));
    // Both sides are sorted because the names chosen on a clash, and so the order of the files,
    // are left open here; what counts is that the three contents survive.
    std::sort(keptContents.begin(), keptContents.end());
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(keptContents, contents);
}

TEST_F(SettingsTest, AByteOrderMarkIsAccepted) {
    // EF BB BF is the byte order mark in UTF-8. It has to be skipped, not treated as damage that
    // sends a good file aside.
    WriteFileText(SettingsFile(), "\xEF\xBB\xBF{\"a\": \"b\"}");
    ApplicationDataContainer settings(SettingsFile());
    EXPECT_EQ(settings.Lookup("a"), "b");
    EXPECT_TRUE(KeptAside().empty());
}

// A write that fails at any step leaves the old file whole, no temporary file, and the
// container as it was.
class FailedWriteTest : public SettingsTest, public ::testing::WithParamInterface<std::pair<WriteStep, int>> {};

TEST_P(FailedWriteTest, LeavesTheOldFileAndRollsBack) {
    const auto [failingStep, error] = GetParam();
    auto& settings = Data().LocalSettings();
    settings.Insert("homePage", "https://old.example/");
    settings.Insert("theme", "dark");
    // Taken before the fault is installed, so the two inserts above reach the disk and this is the
    // state each failed change must leave behind.
    const std::string before = ReadFileText(SettingsFile());

    // The init-captures make plain copies, because not every compiler lets a lambda capture
    // structured bindings directly.
    ScopedWriteFault fault([failingStep = failingStep, error = error](WriteStep step, const fs::path&) {
        return step == failingStep ? error : 0;
    });
    // Runs one change and requires an HResultError with a failing code. It then checks that the
    // file's bytes, the two original entries and the size are unchanged and that no temporary file
    // remains. Since a failed change leaves this same state, the calls below can follow one
    // another under one fault.
    const auto expectFailure = [&](auto&& change, const char* what) {
        try {
            change();
            ADD_FAILURE() << what << " did not report the failed write";
        } catch (const HResultError& failure) {
            EXPECT_TRUE(platform::core::Failed(failure.Code()));
        }
        EXPECT_EQ(ReadFileText(SettingsFile()), before) << what;
        EXPECT_TRUE(Temporaries().empty()) << what;
        EXPECT_EQ(settings.Lookup("homePage"), "https://old.example/") << what;
        EXPECT_EQ(settings.Lookup("theme"), "dark") << what;
        EXPECT_EQ(settings.Size(), 2u) << what;
    };
    // The new content is far longer than the old file, so any part of it that reached the settings
    // file would show in the comparison.
    expectFailure([&] { settings.Insert("homePage", std::string(100000, 'n')); }, "changing a value");
    expectFailure([&] { settings.Insert("added", "value"); }, "adding a key");
    EXPECT_FALSE(settings.HasKey("added"));
    expectFailure([&] { settings.Remove("theme"); }, "removing a key");
    expectFailure([&] { settings.Clear(); }, "clearing");

    // The fault is still in force here: opening an intact file must work even when writing does
    // not.
    ApplicationDataContainer reopened(SettingsFile());
    EXPECT_EQ(reopened.Values(), settings.Values());
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedWriteTest,
                         ::testing::Values(std::pair{WriteStep::CreateTemp, ENOSPC},
                                           std::pair{WriteStep::Write, ENOSPC}, std::pair{WriteStep::Write, EIO},
                                           std::pair{WriteStep::Sync, EIO}, std::pair{WriteStep::Rename, EACCES}),
                         [](const auto& info) {
                             // The Write step occurs twice in the table, with ENOSPC and EIO, so
                             // the errno number is needed to keep the test names unique.
                             return StepName(info.param.first) + "Errno" + std::to_string(info.param.second);
                         });

TEST_F(SettingsTest, AFullDiskIsReportedAsAFailure) {
    auto& settings = Data().LocalSettings();
    // Only the Write step fails, so the temporary file's creation is let through first.
    ScopedWriteFault fault([](WriteStep step, const fs::path&) { return step == WriteStep::Write ? ENOSPC : 0; });
    try {
        settings.Insert("a", "b");
        FAIL() << "no failure";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.Code(), platform::core::E_Fail);
    }
    EXPECT_FALSE(settings.HasKey("a"));
    // This was the first write, so a failure must leave no file at all, not an empty or partial
    // one.
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

TEST_F(SettingsTest, AFolderThatIsGoneIsReportedAndNothingDiverges) {
    auto& settings = Data().LocalSettings();
    settings.Insert("a", "1");
    // Takes the folder away under an open container. The next write has nowhere to put its
    // temporary file, and the container reports that instead of creating the folder again.
    fs::remove_all(SettingsFile().parent_path());
    try {
        settings.Insert("b", "2");
        FAIL() << "no failure";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.Code(), platform::core::E_FileNotFound);
    }
    // The failed key is rolled back, while "a" stays in memory although its file is gone.
    EXPECT_EQ(settings.Values(), (std::map<std::string, std::string>{{"a", "1"}}));
    fs::create_directories(SettingsFile().parent_path());
    // A save writes the whole map and not just the change, so this one also brings "a" back to
    // disk.
    settings.Insert("b", "2");
    EXPECT_EQ(FileValues(), settings.Values());
}

// A process killed in the middle of a write (after half of the new content reached the
// temporary file, or after all of it, before the rename) leaves the old file whole.
class InterruptedWriteTest : public SettingsTest, public ::testing::WithParamInterface<WriteStep> {};

TEST_P(InterruptedWriteTest, LeavesTheOldFile) {
    // The "fast" style forks and runs the statement straight away in the child, without starting
    // the test program again. The child therefore works on the container and file prepared here.
    GTEST_FLAG_SET(death_test_style, "fast");
    auto& settings = Data().LocalSettings();
    settings.Insert("homePage", "https://old.example/");
    const std::string before = ReadFileText(SettingsFile());
    const WriteStep killedAt = GetParam();

    // The hook is set inside the statement, so it exists in the child alone and the parent's later
    // calls run without it. If the chosen step were never reached, the child would not exit with 3
    // and the check would fail.
    EXPECT_EXIT(
        {
            platform::storage::detail::SetWriteFaultHook([killedAt](WriteStep step, const fs::path&) {
                // _exit runs no destructors and no exit handlers, so nothing tidies up the
                // temporary file, just as when a process is killed.
                if (step == killedAt) ::_exit(3);
                return 0;
            });
            settings.Insert("homePage", std::string(200000, 'x'));
        },
        ::testing::ExitedWithCode(3), "");

    // What the killed process left: the old file, and perhaps a temporary file.
    EXPECT_EQ(ReadFileText(SettingsFile()), before);
    // Has to be counted before the file is reopened, because opening is what removes the leftover.
    EXPECT_EQ(Temporaries().size(), 1u) << "the killed writer's temporary file";
    ApplicationDataContainer reopened(SettingsFile());
    EXPECT_EQ(reopened.Lookup("homePage"), "https://old.example/");
    EXPECT_FALSE(reopened.DamagedFileKeptAs());
    EXPECT_TRUE(Temporaries().empty()) << "opening removes what an interrupted write left";
}

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedWriteTest, ::testing::Values(WriteStep::Write, WriteStep::Rename),
                         [](const auto& info) { return StepName(info.param); });

TEST_F(SettingsTest, ConcurrentInsertsLoseNothing) {
    auto& settings = Data().LocalSettings();
    constexpr int kThreads = 8;
    constexpr int kKeysPerThread = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kKeysPerThread; ++i) {
                try {
                    // Each thread writes keys of its own, so their final values do not depend on
                    // timing. As i stays below 1000, no two keys share a value: thread 3, key 7
                    // gives 3007.
                    settings.Insert("thread" + std::to_string(t) + ".key" + std::to_string(i),
                                    std::to_string(t * 1000 + i));
                    settings.Insert("shared", std::to_string(t));  // one key everyone writes
                    // Removes every fifth key again, 0, 5 and so on up to 35, which is 8 of a
                    // thread's 40.
                    if (i % 5 == 0) settings.Remove("thread" + std::to_string(t) + ".key" + std::to_string(i));
                    (void)settings.Lookup("shared");
                    (void)settings.Values();
                } catch (...) {
                    // An exception that left the thread function would call std::terminate and end
                    // the whole test program, so it is counted here and checked after the join.
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);

    const auto values = settings.Values();
    // 8 threads keep 40 - 8 = 32 keys each, and the shared key adds one: 8 * 32 + 1 = 257. A lost
    // insert or remove would change the sum.
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kThreads * (kKeysPerThread - kKeysPerThread / 5) + 1));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kKeysPerThread; ++i) {
            const auto value = settings.Lookup("thread" + std::to_string(t) + ".key" + std::to_string(i));
            if (i % 5 == 0)
                EXPECT_FALSE(value);
            else
                EXPECT_EQ(value, std::to_string(t * 1000 + i));
        }
    }
    EXPECT_EQ(FileValues(), values) << "the file matches memory";
    // Reads the file through a new container as well, so the result of the contest is checked by
    // the real loading path and not just by the JSON helper.
    EXPECT_EQ(ApplicationDataContainer(SettingsFile()).Values(), values);
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(SettingsTest, TheFileIsPrivateToTheUser) {
    Data().LocalSettings().Insert("a", "b");
    struct stat info {};
    ASSERT_EQ(::stat(SettingsFile().c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner. The file comes into
    // place by a rename, so this is the mode its temporary file had.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
