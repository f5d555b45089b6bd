/*
 * Runs copies, renames, reads and writes of stored files and checks both the result of each call
 * and what then lies on the disk. The fixture makes files with plain helpers that go around the
 * code under test, then hands out handles to them. Await or FailureOf brings each asynchronous
 * operation to its end and yields its value or its error code. The failure tests mostly look at
 * the disk as well, since a refused or broken operation has to leave existing content alone.
 */
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "platform/storage/FileIO.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"
#include "tests/platform/storage/StorageTest.h"

namespace {

namespace fs = std::filesystem;
using brivel::testing::ReadFileText;
using brivel::testing::ScopedWriteFault;
using brivel::testing::StorageTest;
using brivel::testing::WriteFileText;
using platform::core::E_AlreadyExists;
using platform::core::E_FileNotFound;
using platform::storage::FileIO;
using platform::storage::NameCollisionOption;
using platform::storage::StorageFile;
using platform::storage::StorageFolder;

class StorageFileTest : public StorageTest {
protected:
    StorageFolder Local() { return Data().LocalFolder(); }
    fs::path LocalPath() const { return Paths().localFolder; }
    // Writes the content directly and not through FileIO, so a fault in FileIO's writing cannot
    // spoil the starting state.
    StorageFile MakeFile(const std::string& name, std::string_view content) {
        WriteFileText(LocalPath() / name, content);
        return StorageFile(LocalPath() / name);
    }
    // Keeps the order in which GetItemsAsync gives the items: folders first, then files by name.
    // "b (2).txt" comes before "b.txt" because a space sorts before a dot.
    std::vector<std::string> Names(const StorageFolder& folder) {
        std::vector<std::string> names;
        for (const auto& item : Await(folder.GetItemsAsync())) names.push_back(item->Name());
        return names;
    }
};

TEST_F(StorageFileTest, CopyKeepsTheNameAndContent) {
    StorageFile source = MakeFile("page.html", "<p>hello</p>");
    ::chmod(source.FileSystemPath().c_str(), 0640);
    StorageFolder target = Await(Local().CreateFolderAsync("backup"));
    StorageFile copy = Await(source.CopyAsync(target));
    EXPECT_EQ(copy.Path(), (LocalPath() / "backup" / "page.html").string());
    EXPECT_EQ(ReadFileText(copy.FileSystemPath()), "<p>hello</p>");
    struct stat info {};
    ASSERT_EQ(::stat(copy.FileSystemPath().c_str(), &info), 0);
    // The mask drops the file type bits that stat puts in the same field. 0640 is neither 0600 nor
    // 0644, so a mode left at a common default would show.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the copy keeps the mode";
    EXPECT_EQ(Names(target), (std::vector<std::string>{"page.html"})) << "no temporary file is left";
}

TEST_F(StorageFileTest, CopyCollisionOptions) {
    StorageFile source = MakeFile("a.txt", "new");
    StorageFolder target = Await(Local().CreateFolderAsync("t"));
    WriteFileText(target.FileSystemPath() / "b.txt", "old");

    EXPECT_EQ(FailureOf(source.CopyAsync(target, "b.txt")), E_AlreadyExists) << "FailIfExists is the default";
    EXPECT_EQ(ReadFileText(target.FileSystemPath() / "b.txt"), "old");
    EXPECT_EQ(Await(source.CopyAsync(target, "b.txt", NameCollisionOption::GenerateUniqueName)).Name(), "b (2).txt");
    // Each call takes the next free number: b.txt and "b (2).txt" exist by now, so this one gets
    // 3.
    EXPECT_EQ(Await(source.CopyAsync(target, "b.txt", NameCollisionOption::GenerateUniqueName)).Name(), "b (3).txt");
    StorageFile replaced = Await(source.CopyAsync(target, "b.txt", NameCollisionOption::ReplaceExisting));
    EXPECT_EQ(replaced.Name(), "b.txt");
    EXPECT_EQ(ReadFileText(target.FileSystemPath() / "b.txt"), "new");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"b (2).txt", "b (3).txt", "b.txt"}));

    // ReplaceExisting replaces files only. A folder of that name makes the copy fail under either
    // option and is still listed afterwards.
    fs::create_directory(target.FileSystemPath() / "dir.txt");
    EXPECT_EQ(FailureOf(source.CopyAsync(target, "dir.txt", NameCollisionOption::ReplaceExisting)), E_AlreadyExists);
    EXPECT_EQ(FailureOf(source.CopyAsync(target, "dir.txt")), E_AlreadyExists);
    EXPECT_EQ(Names(target), (std::vector<std::string>{"dir.txt", "b (2).txt", "b (3).txt", "b.txt"}));
}

TEST_F(StorageFileTest, CopyOntoItself) {
    StorageFile source = MakeFile("same.txt", "content");
    EXPECT_EQ(FailureOf(source.CopyAsync(Local())), E_AlreadyExists);
    // Source and target are one file here. A copy that emptied its target before reading the
    // source would lose the content.
    Await(source.CopyAsync(Local(), "same.txt", NameCollisionOption::ReplaceExisting));
    EXPECT_EQ(ReadFileText(source.FileSystemPath()), "content");
    EXPECT_EQ(Await(source.CopyAsync(Local(), "same.txt", NameCollisionOption::GenerateUniqueName)).Name(),
              "same (2).txt");
}

TEST_F(StorageFileTest, CopyFailures) {
    StorageFile missing(LocalPath() / "missing.txt");
    EXPECT_EQ(FailureOf(missing.CopyAsync(Local(), "x.txt")), E_FileNotFound);
    StorageFile source = MakeFile("a.txt", "a");
    // This time the source exists and the target folder does not; the code is the same as for a
    // missing source.
    EXPECT_EQ(FailureOf(source.CopyAsync(StorageFolder(LocalPath() / "gone"))), E_FileNotFound);
}

TEST_F(StorageFileTest, ALargeCopyIsWhole) {
    // 3 MiB plus 17 bytes is no multiple of a power-of-two block, so a copy made in such blocks
    // must also handle a short last one.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 251 bytes, an odd prime, so a block lost, doubled or moved by a
    // power of two changes the content.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
    StorageFile source = MakeFile("big.bin", big);
    StorageFile copy = Await(source.CopyAsync(Local(), "copy.bin"));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(ReadFileText(copy.FileSystemPath()) == big);
}

TEST_F(StorageFileTest, ReadAndWriteText) {
    StorageFile file = Await(Local().CreateFileAsync("notes.txt"));
    EXPECT_EQ(Await(FileIO::ReadTextAsync(file)), "");
    Await(FileIO::WriteTextAsync(file, "caf\xC3\xA9 \xF0\x9F\x8C\x8D\nline two"));
    EXPECT_EQ(ReadFileText(file.FileSystemPath()), "caf\xC3\xA9 \xF0\x9F\x8C\x8D\nline two") << "UTF-8, no mark";
    EXPECT_EQ(Await(FileIO::ReadTextAsync(file)), "caf\xC3\xA9 \xF0\x9F\x8C\x8D\nline two");
    // The new text is shorter than the old one, so a write that left the old tail in place would
    // be seen.
    Await(FileIO::WriteTextAsync(file, "shorter"));
    EXPECT_EQ(Await(FileIO::ReadTextAsync(file)), "shorter");
}

TEST_F(StorageFileTest, ReadTextDecodes) {
    EXPECT_EQ(Await(FileIO::ReadTextAsync(MakeFile("bom.txt", "\xEF\xBB\xBFhello"))), "hello")
        << "a UTF-8 mark is dropped";
    EXPECT_EQ(Await(FileIO::ReadTextAsync(MakeFile("two.txt", "\xEF\xBB\xBF\xEF\xBB\xBFx"))), "\xEF\xBB\xBFx")
        << "only one mark is a mark";
    // The length 6 keeps the zero bytes of the UTF-16 text. The mark FF FE means low byte first:
    // 68 00 is "h" and E9 00 is U+00E9, which is C3 A9 in UTF-8. The next case has the mark FE FF
    // and the bytes swapped.
    EXPECT_EQ(Await(FileIO::ReadTextAsync(MakeFile("le.txt", std::string("\xFF\xFEh\0\xE9\0", 6)))), "h\xC3\xA9");
    EXPECT_EQ(Await(FileIO::ReadTextAsync(MakeFile("be.txt", std::string("\xFE\xFF\0h\0\xE9", 6)))), "h\xC3\xA9");
    // FF never occurs in valid UTF-8 and turns into U+FFFD, the bytes EF BF BD, while the text
    // around it survives. The literals are split because "b" is a hex digit and would otherwise be
    // read as part of the escape.
    EXPECT_EQ(Await(FileIO::ReadTextAsync(MakeFile("bad.txt",
                                                   "a\xFF"
                                                   "b"))),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(StorageFileTest, ReadAndWriteBytes) {
    StorageFile file = Await(Local().CreateFileAsync("data.bin"));
    // Zero bytes and the pair FF FE have to come back as they are: the buffer calls do no decoding
    // and do not stop at a zero.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 0xFF, 0xFE, 0, 42};
    Await(FileIO::WriteBufferAsync(file, bytes));
    EXPECT_EQ(Await(FileIO::ReadBufferAsync(file)), bytes);
    std::vector<std::uint8_t> other{9, 8, 7};
    auto write = FileIO::WriteBytesAsync(file, other);
    other.assign(3, 0);  // the bytes were copied when the write started
    Await(write);
    EXPECT_EQ(Await(FileIO::ReadBufferAsync(file)), (std::vector<std::uint8_t>{9, 8, 7}));
    // Writing no bytes is valid and empties the file.
    Await(FileIO::WriteBufferAsync(file, {}));
    EXPECT_TRUE(Await(FileIO::ReadBufferAsync(file)).empty());
}

TEST_F(StorageFileTest, IoOnAFileThatIsGoneFails) {
    StorageFile file = Await(Local().CreateFileAsync("gone.txt"));
    fs::remove(file.FileSystemPath());
    EXPECT_EQ(FailureOf(FileIO::ReadTextAsync(file)), E_FileNotFound);
    EXPECT_EQ(FailureOf(FileIO::ReadBufferAsync(file)), E_FileNotFound);
    EXPECT_EQ(FailureOf(FileIO::WriteTextAsync(file, "x")), E_FileNotFound);
    EXPECT_FALSE(fs::exists(file.FileSystemPath())) << "a write does not bring a deleted file back";
}

TEST_F(StorageFileTest, AFailedWriteLeavesTheOldContent) {
    StorageFile file = MakeFile("state.json", "{\"old\": true}");
    using platform::storage::detail::WriteStep;
    // The hook is asked at each step with that step's name and returns an errno value, or 0 to let
    // the step go on. Here just the writing of the data fails, as on a full disk.
    ScopedWriteFault fault([](WriteStep step, const fs::path&) { return step == WriteStep::Write ? ENOSPC : 0; });
    EXPECT_EQ(FailureOf(FileIO::WriteTextAsync(file, std::string(100000, 'n'))), platform::core::E_Fail);
    EXPECT_EQ(ReadFileText(file.FileSystemPath()), "{\"old\": true}");
    EXPECT_EQ(Names(Local()), (std::vector<std::string>{"state.json"}));
    // Counted from the directory itself, so a leftover would show even if GetItemsAsync did not
    // list it.
    std::size_t temporaries = 0;
    for (const auto& entry : fs::directory_iterator(LocalPath()))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++temporaries;
    EXPECT_EQ(temporaries, 0u) << "no temporary file is left";
}

TEST_F(StorageFileTest, WritesKeepTheFileMode) {
    StorageFile file = MakeFile("script.sh", "#!/bin/sh\n");
    ::chmod(file.FileSystemPath().c_str(), 0750);
    Await(FileIO::WriteTextAsync(file, "#!/bin/sh\necho hi\n"));
    struct stat info {};
    ASSERT_EQ(::stat(file.FileSystemPath().c_str(), &info), 0);
    // The execute bits are still there after the rewrite; new content must not reset the file to a
    // default mode.
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(StorageFileTest, AWriteThroughASymbolicLinkReplacesItsTarget) {
    StorageFile real = MakeFile("real.txt", "old");
    fs::create_symlink(real.FileSystemPath(), LocalPath() / "link.txt");
    Await(FileIO::WriteTextAsync(StorageFile(LocalPath() / "link.txt"), "new"));
    // The link must still be a link: a write that renamed its new file over the link's own path
    // would replace it and leave real.txt old.
    EXPECT_TRUE(fs::is_symlink(LocalPath() / "link.txt"));
    EXPECT_EQ(ReadFileText(real.FileSystemPath()), "new");
}

TEST_F(StorageFileTest, ResultsArriveOnTheAwaitingView) {
    // A coroutine on the main view's dispatcher resumes there after the pool work.
    StorageFile file = MakeFile("view.txt", "from the pool");
    std::string text;
    std::thread::id resumedOn;
    // The lambda captures nothing and takes all it needs as parameters, since those live in the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement. The two references stay valid because the coroutine finishes within RunUntilIdle
    // below.
    [](StorageFile f, std::string& out, std::thread::id& where) -> platform::core::FireAndForget {
        out = co_await FileIO::ReadTextAsync(f);
        where = std::this_thread::get_id();
    }(file, text, resumedOn);
    RunUntilIdle();
    EXPECT_EQ(text, "from the pool");
    // RunUntilIdle runs the view's queue on the test's thread, so that is where the coroutine must
    // go on after the read.
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(StorageFileTest, RenameCollisionOptions) {
    StorageFile file = MakeFile("a.json", "mine");
    WriteFileText(LocalPath() / "b.json", "theirs");

    EXPECT_EQ(FailureOf(file.RenameAsync("b.json")), E_AlreadyExists) << "FailIfExists is the default";
    EXPECT_EQ(ReadFileText(LocalPath() / "b.json"), "theirs");
    // A new name must be a single file name; a rename cannot move the file to another folder.
    EXPECT_EQ(FailureOf(file.RenameAsync("../b.json")), platform::core::E_InvalidArg);
    EXPECT_EQ(Await(file.RenameAsync("a.json")).Name(), "a.json") << "its own name changes nothing";

    StorageFile unique = Await(file.RenameAsync("b.json", NameCollisionOption::GenerateUniqueName));
    EXPECT_EQ(unique.Name(), "b (2).json");
    EXPECT_EQ(ReadFileText(unique.FileSystemPath()), "mine");
    EXPECT_FALSE(fs::exists(LocalPath() / "a.json"));
    // A rename returns a new handle and leaves the old one on a.json, so later calls have to use
    // the returned one.
    EXPECT_EQ(FailureOf(file.RenameAsync("c.json")), E_FileNotFound) << "the old handle names a path now gone";

    StorageFile replaced = Await(unique.RenameAsync("b.json", NameCollisionOption::ReplaceExisting));
    EXPECT_EQ(ReadFileText(replaced.FileSystemPath()), "mine");
    fs::create_directory(LocalPath() / "dir.json");
    // As with copies, a folder is never replaced, whichever option is given.
    EXPECT_EQ(FailureOf(replaced.RenameAsync("dir.json", NameCollisionOption::ReplaceExisting)), E_AlreadyExists);
    EXPECT_EQ(FailureOf(replaced.RenameAsync("dir.json")), E_AlreadyExists);
    EXPECT_EQ(Names(Local()), (std::vector<std::string>{"dir.json", "b.json"}));
}

}  // namespace
