#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/BookmarkStore.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/FileSystemDetail.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessTest.h"

namespace {

using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;

namespace fs = std::filesystem;
using brivel::Bookmark;
using brivel::BookmarkList;
using brivel::BookmarkStore;
using brivel::IsBookmarked;
using platform::core::AsyncStatus;
using platform::core::IAsyncOperation;

// (SiteURL, Title) of an entry.
extern "C" char** environ;

// A second process on the same file (tests/app/BookmarkWriter.cpp); its pid.
pid_t StartWriter(const fs::path& folder, const std::string& prefix, int count, bool killedWhileWriting = false) {
    std::vector<std::string> arguments{BOOKMARK_WRITER, folder.string(), prefix, std::to_string(count)};
    if (killedWhileWriting) arguments.emplace_back("--killed-while-writing");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// How the process ended: its exit code, or minus the signal that ended it.
int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

using Entry = std::pair<std::optional<std::string>, std::optional<std::string>>;
using Entries = std::vector<Entry>;

Entries TextsOf(const BookmarkList& list) {
    Entries entries;
    for (const auto& bookmark : list) entries.emplace_back(bookmark->SiteURL, bookmark->Title);
    return entries;
}

BookmarkList ListOf(const Entries& entries) {
    BookmarkList list;
    for (const auto& [url, title] : entries) list.push_back(std::make_shared<Bookmark>(Bookmark{title, url}));
    return list;
}

class BookmarkStoreTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        store.emplace();
    }
    void TearDown() override {
        platform::storage::detail::SetWriteFaultHook(nullptr);
        HeadlessTest::TearDown();
    }

    fs::path Local() const { return platform::storage::ApplicationData::Current().Paths().localFolder; }
    fs::path File() const { return Local() / "favorites.json"; }
    // The names of the kept-aside damaged files, in name order.
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(Local()))
            if (item.path().filename().string().starts_with("favorites.json.damaged-"))
                names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every name in the local folder but the lock files.
    std::vector<std::string> AllNames() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(Local()))
            if (!platform::storage::FileLock::IsLockFileName(item.path().filename().string()))
                names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The window under test; made once the local folder exists.
    std::optional<BookmarkStore> store;
};

TEST(BookmarkFormat, SerializeWritesTheExactText) {
    const struct {
        const char* name;
        Entries entries;
        std::string text;
    } cases[] = {
        {"empty", {}, "[]"},
        {"one", {{"https://a.example/", "A"}}, R"([{"SiteURL":"https://a.example/","Title":"A"}])"},
        {"order kept",
         {{"u1", "t1"}, {"u2", "t2"}},
         R"([{"SiteURL":"u1","Title":"t1"},{"SiteURL":"u2","Title":"t2"}])"},
        {"null members", {{std::nullopt, std::nullopt}}, R"([{"SiteURL":null,"Title":null}])"},
        {"empty texts", {{"", ""}}, R"([{"SiteURL":"","Title":""}])"},
        {"quotes and backslash", {{"a\\b", "say \"hi\""}}, R"([{"SiteURL":"a\\b","Title":"say \"hi\""}])"},
        {"control characters",
         {{"x", std::string("\n\t\r\b\f\x01\x1f\0", 8)}},
         R"([{"SiteURL":"x","Title":"\n\t\r\b\f\u0001\u001f\u0000"}])"},
        {"non-ASCII and solidus as they are",
         {{"https://b.example/a?q=1&r=2", "Größe — 日本 😀 \x7f"}},
         "[{\"SiteURL\":\"https://b.example/a?q=1&r=2\",\"Title\":\"Größe — 日本 😀 \x7f\"}]"},
        {"invalid UTF-8 becomes U+FFFD",
         {{"u",
           "a\xff"
           "b"}},
         "[{\"SiteURL\":\"u\",\"Title\":\"a\xEF\xBF\xBD"
         "b\"}]"},
        // Well-formed only by the letter: each refused byte becomes one U+FFFD.
        {"invalid UTF-8: surrogate, overlong, cut short",
         {{"a\xED\xA0\x80z", "a\xC0\xAFz"}, {"\xEF\xBF\xBD", "a\xE6\x97"}},
         "[{\"SiteURL\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\",\"Title\":\"a\xEF\xBF\xBD\xEF\xBF\xBDz\"},"
         "{\"SiteURL\":\"\xEF\xBF\xBD\",\"Title\":\"a\xEF\xBF\xBD\"}]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BookmarkStore::Serialize(ListOf(c.entries)), c.text) << c.name;
        const auto back = BookmarkStore::Parse(c.text);
        ASSERT_TRUE(back) << c.name;
        if (!std::string(c.name).starts_with("invalid UTF-8")) {
            EXPECT_EQ(TextsOf(*back), c.entries) << c.name;
        }
    }
    BookmarkList withHole = ListOf({{"u", "t"}});
    withHole.push_back(nullptr);
    EXPECT_EQ(BookmarkStore::Serialize(withHole), R"([{"SiteURL":"u","Title":"t"}])") << "an empty slot is no entry";
}

TEST(BookmarkFormat, ParseAcceptsWhatAWriterMayProduce) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* name;
        std::string text;
        Entries entries;
    } cases[] = {
        {"empty", "[]", {}},
        {"members in another order", R"([{"Title":"T","SiteURL":"u"}])", {{"u", "T"}}},
        {"whitespace, BOM and escapes",
         "\xEF\xBB\xBF [ {\"SiteURL\" : \"a\\/b\\u00e9\\ud83d\\ude00\", \"Title\":null} ]\r\n",
         {{"a/b\xC3\xA9\xF0\x9F\x98\x80", std::nullopt}}},
        {"unknown members",
         R"([{"Icon":{"a":[1,{"SiteURL":"no"}]},"SiteURL":"u","Extra":[],"Title":"T"}])",
         {{"u", "T"}}},
        {"values that are not strings",
         R"([{"SiteURL":5,"Title":["x"]},{"SiteURL":true,"Title":{"a":"b"}},{"SiteURL":1.5e3}])",
         {{std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}}},
        {"missing members", R"([{},{"Title":"only"}])", {{std::nullopt, std::nullopt}, {std::nullopt, "only"}}},
        {"the last of a repeated member", R"([{"Title":"a","Title":"b","SiteURL":"u"}])", {{"u", "b"}}},
        {"deep nesting in an unknown member", "[{\"x\":" + deep + ",\"SiteURL\":\"u\"}]", {{"u", std::nullopt}}},
    };
    for (const auto& c : cases) {
        const auto list = BookmarkStore::Parse(c.text);
        ASSERT_TRUE(list) << c.name;
        EXPECT_EQ(TextsOf(*list), c.entries) << c.name;
    }
}

TEST(BookmarkFormat, ParseRejectsWhatIsNotAnArrayOfObjects) {
    const std::string cases[] = {
        "",
        " ",
        "null",
        "{}",
        R"({"SiteURL":"u","Title":"t"})",
        R"("[]")",
        "[1]",
        "[[]]",
        R"([{"SiteURL":"u"},"x"])",
        R"([{"SiteURL":"u"})",
        "[{\"SiteURL\":\"u\"},]",
        "[] []",
        "[]x",
        "[{\"Title\":\"\xff\"}]",
        R"([{"Title":"\ud800"}])",
        "[/* note */]",
        std::string("\xFF\xFE[\0]\0", 6),
        std::string(100000, '['),
    };
    for (const auto& text : cases) EXPECT_FALSE(BookmarkStore::Parse(text)) << text.substr(0, 40);
}

TEST(BookmarkFormat, IsBookmarkedWhenAnyEntryHasTheAddress) {
    const BookmarkList list =
        ListOf({{"https://a/", "A"}, {std::nullopt, "none"}, {"https://b/", "B"}, {"https://b/", "B2"}});
    EXPECT_TRUE(IsBookmarked(list, "https://a/"));
    EXPECT_TRUE(IsBookmarked(list, "https://b/")) << "two entries still count";
    EXPECT_FALSE(IsBookmarked(list, "https://A/")) << "addresses compare exactly";
    EXPECT_FALSE(IsBookmarked(list, ""));
    EXPECT_FALSE(IsBookmarked({}, "https://a/"));
}

TEST_F(BookmarkStoreTest, AMissingFileIsCreatedAsAnEmptyArray) {
    ASSERT_FALSE(fs::exists(File()));
    EXPECT_TRUE(Finish(store->LoadAsync()).empty());
    EXPECT_EQ(ReadBytes(File()), "[]");
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"favorites.json"})) << "no temporary file is left";
}

TEST_F(BookmarkStoreTest, AnExistingFileIsReadNotRewritten) {
    const std::string text =
        "[\n  {\"Title\": \"Home\", \"SiteURL\": \"https://home.example/\", \"Pinned\": true}\n]\n";
    WriteBytes(File(), text);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(File(), old);

    EXPECT_EQ(TextsOf(Finish(store->LoadAsync())), (Entries{{"https://home.example/", "Home"}}));
    EXPECT_EQ(ReadBytes(File()), text);
    EXPECT_EQ(fs::last_write_time(File()), old);
}

TEST_F(BookmarkStoreTest, AnEmptyFileIsTakenAsNoBookmarks) {
    // What a crash between creating the file and writing "[]" leaves.
    WriteBytes(File(), "");
    EXPECT_TRUE(Finish(store->LoadAsync()).empty());
    EXPECT_EQ(ReadBytes(File()), "[]");
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(BookmarkStoreTest, AddingAndRemovingKeepTheOrder) {
    Finish(store->LoadAsync());
    Finish(store->AddAsync({"A", "https://a/"}));
    Finish(store->AddAsync({"B", "https://b/"}));
    EXPECT_EQ(TextsOf(Finish(store->AddAsync({std::nullopt, "https://c/"}))),
              (Entries{{"https://a/", "A"}, {"https://b/", "B"}, {"https://c/", std::nullopt}}));
    EXPECT_EQ(ReadBytes(File()), R"([{"SiteURL":"https://a/","Title":"A"},{"SiteURL":"https://b/","Title":"B"},)"
                                 R"({"SiteURL":"https://c/","Title":null}])");

    EXPECT_EQ(TextsOf(Finish(store->RemoveEntryAsync(1, {"B", "https://b/"}))),
              (Entries{{"https://a/", "A"}, {"https://c/", std::nullopt}}));
    EXPECT_EQ(ReadBytes(File()), R"([{"SiteURL":"https://a/","Title":"A"},{"SiteURL":"https://c/","Title":null}])");
    EXPECT_EQ(TextsOf(Finish(store->RemoveAsync("https://a/"))), (Entries{{"https://c/", std::nullopt}}));
    EXPECT_TRUE(Finish(store->RemoveAsync("https://c/")).empty());
    EXPECT_EQ(ReadBytes(File()), "[]") << "removing the last leaves an empty array";
}

// A change starts from the file as it is, not from what this process last wrote: an edit of
// the same size at once after a write is read, and a text of another writer is written anew.
TEST_F(BookmarkStoreTest, AChangeReadsWhatOthersWroteSinceItsLastOne) {
    Finish(store->AddAsync({"A", "https://a/"}));
    WriteBytes(File(), R"([{"SiteURL":"https://b/","Title":"B"}])");
    EXPECT_EQ(TextsOf(Finish(store->AddAsync({"C", "https://c/"}))), (Entries{{"https://b/", "B"}, {"https://c/", "C"}}));
    WriteBytes(File(), "[ {\"Title\":\"D\",\"SiteURL\":\"https://d/\",\"Extra\":1} ]");
    EXPECT_EQ(TextsOf(Finish(store->AddAsync({"E", "https://e/"}))), (Entries{{"https://d/", "D"}, {"https://e/", "E"}}));
    EXPECT_EQ(ReadBytes(File()), R"([{"SiteURL":"https://d/","Title":"D"},{"SiteURL":"https://e/","Title":"E"}])");
}

TEST_F(BookmarkStoreTest, TheSameAddressTwice) {
    Finish(store->AddAsync({"one", "https://d/"}));
    Finish(store->AddAsync({"other", "https://e/"}));
    const BookmarkList list = Finish(store->AddAsync({"two", "https://d/"}));
    EXPECT_TRUE(IsBookmarked(list, "https://d/"));

    // Removing the address removes every entry with it.
    EXPECT_EQ(TextsOf(Finish(store->RemoveAsync("https://d/"))), (Entries{{"https://e/", "other"}}));
    EXPECT_EQ(ReadBytes(File()), R"([{"SiteURL":"https://e/","Title":"other"}])");
}

TEST_F(BookmarkStoreTest, ARemovalThatFindsNothingDoesNotWrite) {
    const std::string text = R"([ {"SiteURL":"https://a/","Title":"A"} ])";
    WriteBytes(File(), text);
    EXPECT_EQ(TextsOf(Finish(store->RemoveAsync("https://zzz/"))), (Entries{{"https://a/", "A"}}));
    EXPECT_EQ(TextsOf(Finish(store->RemoveEntryAsync(0, {"A", "https://zzz/"}))), (Entries{{"https://a/", "A"}}));
    EXPECT_EQ(ReadBytes(File()), text);
}

TEST_F(BookmarkStoreTest, RemovingAnEntryTakesThatEntry) {
    // Three entries with the same texts: the row's place decides which one goes.
    WriteBytes(File(), BookmarkStore::Serialize(ListOf({{"u", "t"}, {"x", "X"}, {"u", "t"}, {"u", "other"}})));
    EXPECT_EQ(TextsOf(Finish(store->RemoveEntryAsync(2, {"t", "u"}))),
              (Entries{{"u", "t"}, {"x", "X"}, {"u", "other"}}));

    // Another window removed "x" since this one showed the list: its row 2 ("u", "other") is now at 1.
    BookmarkStore other;
    Finish(other.RemoveAsync("x"));
    EXPECT_EQ(TextsOf(Finish(store->RemoveEntryAsync(2, {"other", "u"}))), (Entries{{"u", "t"}}));
    // The nearest match wins, also past the end of the list now held.
    EXPECT_TRUE(Finish(store->RemoveEntryAsync(7, {"t", "u"})).empty());
}

TEST_F(BookmarkStoreTest, ADamagedFileIsKeptAsideByteForByte) {
    const std::string cases[] = {
        "not json",
        R"({"SiteURL":"https://a/","Title":"A"})",
        "[1,2,3]",
        "[{\"SiteURL\":\"https://a/\",\"Title\":\"\xff\xfe\"}]",
        R"([{"SiteURL":"https://a/","Title":"A"},{"SiteURL")",
        std::string("\xFF\xFE[\0]\0", 6),
    };
    std::size_t kept = 0;
    for (const auto& bytes : cases) {
        WriteBytes(File(), bytes);
        EXPECT_TRUE(Finish(store->LoadAsync()).empty());
        EXPECT_EQ(ReadBytes(File()), "[]");
        const auto names = KeptAside();
        ASSERT_EQ(names.size(), ++kept) << "an earlier kept file is never overwritten";
        // Kept files of one second share a stamp and are then numbered: the newest sorts last
        // within its stamp, so look it up by content.
        bool found = false;
        for (const auto& name : names) found = found || ReadBytes(Local() / name) == bytes;
        EXPECT_TRUE(found) << bytes.substr(0, 20);
    }
    const auto names = KeptAside();
    EXPECT_EQ(names.front().size(), std::string("favorites.json.damaged-20000101T000000Z").size());
    EXPECT_TRUE(std::find(names.begin(), names.end(), names.front() + "-2") != names.end());
}

TEST_F(BookmarkStoreTest, AChangeMendsADamagedFileFirst) {
    WriteBytes(File(), "[{");
    EXPECT_EQ(TextsOf(Finish(store->AddAsync({"A", "https://a/"}))), (Entries{{"https://a/", "A"}}));
    EXPECT_EQ(ReadBytes(File()), R"([{"SiteURL":"https://a/","Title":"A"}])");
    ASSERT_EQ(KeptAside().size(), 1u);
    EXPECT_EQ(ReadBytes(Local() / KeptAside().front()), "[{");
}

TEST_F(BookmarkStoreTest, AFolderInThePlaceOfTheFile) {
    fs::create_directory(File());
    EXPECT_TRUE(Finish(store->LoadAsync()).empty()) << "loading never fails";
    const auto add = store->AddAsync({"A", "https://a/"});
    EXPECT_EQ(FailureOf(add), platform::core::E_AccessDenied) << "a change that cannot be kept says so";
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(BookmarkStoreTest, AFailedWriteFailsTheChangeAndKeepsTheFile) {
    Finish(store->AddAsync({"A", "https://a/"}));
    const std::string before = ReadBytes(File());
    {
        using platform::storage::detail::WriteStep;
        platform::storage::detail::SetWriteFaultHook(
            [](WriteStep step, const fs::path&) { return step == WriteStep::Write ? ENOSPC : 0; });
        EXPECT_EQ(FailureOf(store->AddAsync({"B", "https://b/"})), platform::core::E_Fail);
        EXPECT_EQ(FailureOf(store->RemoveAsync("https://a/")), platform::core::E_Fail);
        platform::storage::detail::SetWriteFaultHook(nullptr);
    }
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(AllNames(), (std::vector<std::string>{"favorites.json"}));
    EXPECT_EQ(TextsOf(Finish(store->AddAsync({"C", "https://c/"}))),
              (Entries{{"https://a/", "A"}, {"https://c/", "C"}}))
        << "the store goes on after a failure";
}

TEST_F(BookmarkStoreTest, TwoWindowsAddingAtOnceKeepEveryBookmark) {
    constexpr int perWindow = 40;
    BookmarkStore first;
    BookmarkStore second;
    std::vector<IAsyncOperation<BookmarkList>> firstOps, secondOps;
    const auto addAll = [](const BookmarkStore& window, std::string prefix,
                           std::vector<IAsyncOperation<BookmarkList>>& ops) {
        for (int i = 0; i < perWindow; ++i)
            ops.push_back(window.AddAsync({prefix + std::to_string(i), "https://" + prefix + "/" + std::to_string(i)}));
    };
    std::thread a(addAll, std::cref(first), "a", std::ref(firstOps));
    std::thread b(addAll, std::cref(second), "b", std::ref(secondOps));
    a.join();
    b.join();
    RunUntilIdle();

    std::vector<std::size_t> sizes;
    for (const auto* ops : {&firstOps, &secondOps})
        for (const auto& op : *ops) {
            ASSERT_EQ(op.Status(), AsyncStatus::Completed);
            sizes.push_back(op.GetResults().size());
        }
    std::sort(sizes.begin(), sizes.end());
    for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], i + 1) << "each change saw all the earlier ones";

    const BookmarkList all = Finish(store->LoadAsync());
    ASSERT_EQ(all.size(), 2u * perWindow);
    // Each window's own bookmarks stay in the order it added them.
    for (const char* prefix : {"a", "b"}) {
        int next = 0;
        for (const auto& entry : all)
            if (entry->Title->starts_with(prefix)) {
                EXPECT_EQ(*entry->Title, prefix + std::to_string(next++));
            }
        EXPECT_EQ(next, perWindow);
    }
}

TEST_F(BookmarkStoreTest, TwoProcessesAddingAtOnceLoseNothing) {
    constexpr int perProcess = 200;
    Finish(store->LoadAsync());
    const pid_t first = StartWriter(Local(), "a", perProcess);
    const pid_t second = StartWriter(Local(), "b", perProcess);
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_EQ(WaitFor(second), 0);
    const BookmarkList all = Finish(store->LoadAsync());
    EXPECT_EQ(all.size(), 2u * perProcess);
    for (const char* prefix : {"a", "b"}) {
        int next = 0;
        for (const auto& entry : all) {
            if (entry->Title && entry->Title->starts_with(prefix)) {
                EXPECT_EQ(*entry->Title, prefix + std::to_string(next++));
            }
        }
        EXPECT_EQ(next, perProcess) << prefix;
    }
}

TEST_F(BookmarkStoreTest, AKilledWriteLeavesNoTemporaryFileAfterTheNextStart) {
    Finish(store->AddAsync({"A", "https://a/"}));
    const std::string before = ReadBytes(File());
    EXPECT_EQ(WaitFor(StartWriter(Local(), "k", 1, /*killedWhileWriting=*/true)), -SIGKILL);
    const auto temporaries = [&] {
        std::size_t found = 0;
        for (const auto& name : AllNames()) found += name.starts_with(".favorites.json.tmp-");
        return found;
    };
    ASSERT_EQ(temporaries(), 1u) << "the killed process left its half-written copy";

    // The next start's first look at the file sweeps it away.
    BookmarkStore next;
    EXPECT_EQ(TextsOf(Finish(next.LoadAsync())), (Entries{{"https://a/", "A"}}));
    EXPECT_EQ(temporaries(), 0u);
    EXPECT_EQ(ReadBytes(File()), before);
}

TEST_F(BookmarkStoreTest, APipeInPlaceOfTheFileFailsAtOnce) {
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    // Each would wait for a writer to the pipe for ever if it opened it.
    EXPECT_TRUE(Finish(store->LoadAsync()).empty());
    EXPECT_EQ(FailureOf(store->AddAsync({"A", "https://a/"})), platform::core::E_AccessDenied);
    EXPECT_EQ(FailureOf(store->RemoveAsync("https://a/")), platform::core::E_AccessDenied);
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it is";
}

TEST_F(BookmarkStoreTest, AWindowResumesOnItsOwnThread) {
    BookmarkList seen;
    std::thread::id resumedOn;
    [](const BookmarkStore& window, BookmarkList& out, std::thread::id& where) -> platform::core::FireAndForget {
        auto add = window.AddAsync({"A", "https://a/"});
        out = co_await add;
        where = std::this_thread::get_id();
    }(*store, seen, resumedOn);
    RunUntilIdle();
    EXPECT_EQ(TextsOf(seen), (Entries{{"https://a/", "A"}}));
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(BookmarkStoreTest, AChangeOutlivesItsStore) {
    IAsyncOperation<BookmarkList> add;
    {
        BookmarkStore shortLived;
        add = shortLived.AddAsync({"A", "https://a/"});
    }
    EXPECT_EQ(TextsOf(Finish(add)), (Entries{{"https://a/", "A"}}));
    EXPECT_EQ(ReadBytes(File()), R"([{"SiteURL":"https://a/","Title":"A"}])");
}

}  // namespace
