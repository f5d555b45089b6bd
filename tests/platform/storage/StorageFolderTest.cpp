/*
 * Runs StorageFolder and StorageFile on a real directory and compares what they report with what
 * std::filesystem sees there. The tests start operations on the folder from Local(), and Await or
 * FailureOf runs the loop until each has ended, so the steps take effect in the written order and
 * later ones build on files left by earlier ones. Three failures are kept apart: a taken name, a
 * name that leads to nothing, and a name or kind of item that does not fit. The parameterized
 * suite near the end feeds a table of bad names to the calls that take a name and then looks for
 * side effects outside the folder.
 */
#include <sys/stat.h>

#include "platform/storage/FileIO.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"
#include "tests/platform/storage/StorageTest.h"

namespace {

namespace fs = std::filesystem;
using brivel::testing::ReadFileText;
using brivel::testing::StorageTest;
using brivel::testing::WriteFileText;
using platform::core::E_AlreadyExists;
using platform::core::E_FileNotFound;
using platform::core::E_InvalidArg;
using platform::storage::CreationCollisionOption;
using platform::storage::IStorageItem;
using platform::storage::StorageFile;
using platform::storage::StorageFolder;
using platform::storage::StorageItemTypes;

// Offers two independent routes to one folder: Local() goes through ApplicationData, while
// LocalPath() is the plain path the fixture configured. Comparing them means the storage classes
// are not checked against their own answers.
class StorageFolderTest : public StorageTest {
protected:
    StorageFolder Local() { return Data().LocalFolder(); }
    fs::path LocalPath() const { return Paths().localFolder; }
};

TEST_F(StorageFolderTest, CreateAndGetFiles) {
    StorageFile file = Await(Local().CreateFileAsync("page.html"));
    EXPECT_EQ(file.Name(), "page.html");
    EXPECT_EQ(file.DisplayName(), "page");
    EXPECT_EQ(file.FileType(), ".html");
    EXPECT_EQ(file.Path(), (LocalPath() / "page.html").string());
    EXPECT_TRUE(file.IsOfType(StorageItemTypes::File));
    EXPECT_FALSE(file.IsOfType(StorageItemTypes::Folder));
    EXPECT_TRUE(fs::is_regular_file(LocalPath() / "page.html"));
    // Creating is enough to put a file of zero bytes on disk; no write has to follow.
    EXPECT_EQ(fs::file_size(LocalPath() / "page.html"), 0u);

    // Path() identifies the item: two handles obtained separately for one file must report the
    // same string.
    EXPECT_EQ(Await(Local().GetFileAsync("page.html")).Path(), file.Path());
    EXPECT_EQ(FailureOf(Local().GetFileAsync("missing.html")), E_FileNotFound);
    EXPECT_EQ(FailureOf(Local().CreateFileAsync("page.html")), E_AlreadyExists) << "FailIfExists is the default";
}

TEST_F(StorageFolderTest, NamesWithoutExtensions) {
    // Only the last dot splits a name. "README" has none, so it is its own display name and the
    // type is empty; "backup.tar.gz" splits into "backup.tar" and ".gz".
    StorageFile plain = Await(Local().CreateFileAsync("README"));
    EXPECT_EQ(plain.DisplayName(), "README");
    EXPECT_EQ(plain.FileType(), "");
    StorageFile archive = Await(Local().CreateFileAsync("backup.tar.gz"));
    EXPECT_EQ(archive.DisplayName(), "backup.tar");
    EXPECT_EQ(archive.FileType(), ".gz");
}

TEST_F(StorageFolderTest, CreateFileCollisionOptions) {
    // Seeded without the storage classes, so there is content that OpenIfExists can keep and
    // ReplaceExisting must drop.
    WriteFileText(LocalPath() / "a.txt", "old");
    StorageFile opened = Await(Local().CreateFileAsync("a.txt", CreationCollisionOption::OpenIfExists));
    EXPECT_EQ(ReadFileText(opened.FileSystemPath()), "old") << "OpenIfExists keeps the content";
    StorageFile replaced = Await(Local().CreateFileAsync("a.txt", CreationCollisionOption::ReplaceExisting));
    EXPECT_EQ(replaced.Path(), opened.Path());
    EXPECT_EQ(ReadFileText(replaced.FileSystemPath()), "") << "ReplaceExisting gives an empty file";
    EXPECT_EQ(FailureOf(Local().CreateFileAsync("a.txt", CreationCollisionOption::FailIfExists)), E_AlreadyExists);
    // With a free name OpenIfExists has nothing to open and creates the file instead of failing.
    StorageFile created = Await(Local().CreateFileAsync("new.txt", CreationCollisionOption::OpenIfExists));
    EXPECT_TRUE(fs::exists(created.FileSystemPath()));
}

TEST_F(StorageFolderTest, GenerateUniqueNameForFiles) {
    // The plain name counts as the first, so numbering starts at 2: the four rounds give
    // report.pdf, then (2), (3) and (4).
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(
            Await(Local().CreateFileAsync("report.pdf", CreationCollisionOption::GenerateUniqueName)).Name());
    EXPECT_EQ(names, (std::vector<std::string>{"report.pdf", "report (2).pdf", "report (3).pdf", "report (4).pdf"}));
    // Without an extension the number goes at the very end of the name.
    EXPECT_EQ(Await(Local().CreateFileAsync("Makefile", CreationCollisionOption::GenerateUniqueName)).Name(),
              "Makefile");
    EXPECT_EQ(Await(Local().CreateFileAsync("Makefile", CreationCollisionOption::GenerateUniqueName)).Name(),
              "Makefile (2)");
    // The number goes in front of the last extension only, by the same split as DisplayName and
    // FileType: "a.tar" + " (2)" + ".gz".
    EXPECT_EQ(Await(Local().CreateFileAsync("a.tar.gz", CreationCollisionOption::GenerateUniqueName)).Name(),
              "a.tar.gz");
    EXPECT_EQ(Await(Local().CreateFileAsync("a.tar.gz", CreationCollisionOption::GenerateUniqueName)).Name(),
              "a.tar (2).gz");
    // A gap is filled: the first free number is taken.
    fs::remove(LocalPath() / "report (2).pdf");
    // Now report.pdf, (3) and (4) exist, so the result is (2); counting on from the highest number
    // would give (5).
    EXPECT_EQ(Await(Local().CreateFileAsync("report.pdf", CreationCollisionOption::GenerateUniqueName)).Name(),
              "report (2).pdf");
}

TEST_F(StorageFolderTest, GenerateUniqueNameWhenAFolderHoldsTheName) {
    // Files and folders share one set of names, so a directory called data.json blocks a file of
    // that name.
    fs::create_directory(LocalPath() / "data.json");
    EXPECT_EQ(Await(Local().CreateFileAsync("data.json", CreationCollisionOption::GenerateUniqueName)).Name(),
              "data (2).json");
    // Opening and replacing work only on an item of the same kind. For a file request, a directory
    // in the way is neither opened nor deleted, and the call reports the name as taken.
    EXPECT_EQ(FailureOf(Local().CreateFileAsync("data.json", CreationCollisionOption::OpenIfExists)), E_AlreadyExists);
    EXPECT_EQ(FailureOf(Local().CreateFileAsync("data.json", CreationCollisionOption::ReplaceExisting)),
              E_AlreadyExists);
    EXPECT_EQ(FailureOf(Local().CreateFileAsync("data.json")), E_AlreadyExists);
    // An item of the wrong kind is an invalid argument, not a missing file, so a caller can tell
    // the two apart.
    EXPECT_EQ(FailureOf(Local().GetFileAsync("data.json")), E_InvalidArg);
}

TEST_F(StorageFolderTest, CreateAndGetFolders) {
    StorageFolder cache = Await(Local().CreateFolderAsync("cache"));
    EXPECT_EQ(cache.Name(), "cache");
    EXPECT_TRUE(cache.IsOfType(StorageItemTypes::Folder));
    EXPECT_TRUE(fs::is_directory(LocalPath() / "cache"));
    EXPECT_EQ(FailureOf(Local().CreateFolderAsync("cache")), E_AlreadyExists);
    EXPECT_EQ(Await(Local().CreateFolderAsync("cache", CreationCollisionOption::OpenIfExists)).Path(), cache.Path());
    EXPECT_EQ(Await(Local().CreateFolderAsync("cache", CreationCollisionOption::GenerateUniqueName)).Name(),
              "cache (2)");
    // Splitting at the dot as for a file would turn the second folder into "v1 (2).2"; folder
    // names are numbered as a whole.
    EXPECT_EQ(Await(Local().CreateFolderAsync("v1.2", CreationCollisionOption::GenerateUniqueName)).Name(), "v1.2");
    EXPECT_EQ(Await(Local().CreateFolderAsync("v1.2", CreationCollisionOption::GenerateUniqueName)).Name(), "v1.2 (2)")
        << "a folder's name has no extension";

    // The folder needs content here, as replacing an empty one would look the same as leaving it
    // alone.
    WriteFileText(LocalPath() / "cache" / "old.bin", "x");
    Await(Local().CreateFolderAsync("cache", CreationCollisionOption::ReplaceExisting));
    EXPECT_TRUE(fs::is_directory(LocalPath() / "cache"));
    EXPECT_FALSE(fs::exists(LocalPath() / "cache" / "old.bin")) << "ReplaceExisting starts an empty folder";

    // The handle from before the replacement still compares equal, because the new folder stands
    // at the same path.
    EXPECT_EQ(Await(Local().GetFolderAsync("cache")).Path(), cache.Path());
    EXPECT_EQ(FailureOf(Local().GetFolderAsync("nope")), E_FileNotFound);
    WriteFileText(LocalPath() / "plain.txt", "");
    EXPECT_EQ(FailureOf(Local().GetFolderAsync("plain.txt")), E_InvalidArg);
    // The rule for mixed kinds holds the other way round too: a file is not opened as a folder.
    EXPECT_EQ(FailureOf(Local().CreateFolderAsync("plain.txt", CreationCollisionOption::OpenIfExists)),
              E_AlreadyExists);

    // The inner Await must finish first: "a" has to be on disk before "b" can be created in it.
    StorageFolder nested = Await(Await(Local().CreateFolderAsync("a")).CreateFolderAsync("b"));
    EXPECT_EQ(nested.Path(), (LocalPath() / "a" / "b").string());
}

TEST_F(StorageFolderTest, TryGetItem) {
    // Absence is an ordinary null result here, where GetFileAsync fails with E_FileNotFound.
    EXPECT_EQ(Await(Local().TryGetItemAsync("absent.txt")), nullptr);
    EXPECT_EQ(Await(StorageFolder(LocalPath() / "gone").TryGetItemAsync("x")), nullptr) << "in a missing folder too";

    WriteFileText(LocalPath() / "file.txt", "text");
    fs::create_directory(LocalPath() / "folder");
    // The static type is only the interface; what lies on disk decides whether a StorageFile or a
    // StorageFolder is behind it. The casts below rely on that, and the file must be good enough
    // to read from.
    std::shared_ptr<IStorageItem> file = Await(Local().TryGetItemAsync("file.txt"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsOfType(StorageItemTypes::File));
    EXPECT_EQ(file->Name(), "file.txt");
    EXPECT_EQ(file->Path(), (LocalPath() / "file.txt").string());
    ASSERT_NE(std::dynamic_pointer_cast<StorageFile>(file), nullptr);
    EXPECT_EQ(Await(platform::storage::FileIO::ReadTextAsync(*std::dynamic_pointer_cast<StorageFile>(file))), "text");

    std::shared_ptr<IStorageItem> folder = Await(Local().TryGetItemAsync("folder"));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsOfType(StorageItemTypes::Folder));
    EXPECT_NE(std::dynamic_pointer_cast<StorageFolder>(folder), nullptr);

    // The link itself is a directory entry, but its target does not exist. The lookup follows the
    // link, so the item counts as absent.
    fs::create_symlink(LocalPath() / "nowhere", LocalPath() / "dangling");
    EXPECT_EQ(Await(Local().TryGetItemAsync("dangling")), nullptr);
}

TEST_F(StorageFolderTest, GetItemsListsFoldersThenFiles) {
    // Files and folders are each created in reverse order, so a listing that merely followed
    // creation would start with b.txt.
    WriteFileText(LocalPath() / "b.txt", "");
    WriteFileText(LocalPath() / "a.txt", "");
    fs::create_directory(LocalPath() / "z-folder");
    fs::create_directory(LocalPath() / "c-folder");
    // Has the name form of a temporary file that belongs to an unfinished write. Listings must
    // leave it out, so the folder holds three files but two are reported.
    WriteFileText(LocalPath() / ".a.txt.tmp-Ab12Cd", "a write under way");
    std::vector<std::string> names;
    for (const auto& item : Await(Local().GetItemsAsync())) names.push_back(item->Name());
    // settings.json is not there: nothing was saved yet.
    EXPECT_EQ(names, (std::vector<std::string>{"c-folder", "z-folder", "a.txt", "b.txt"}));
    EXPECT_EQ(Await(Local().GetFilesAsync()).size(), 2u);
    EXPECT_EQ(Await(Local().GetFoldersAsync()).size(), 2u);
    // Listing a missing folder is a failure and not an empty list, which would look like a folder
    // with nothing in it.
    EXPECT_EQ(FailureOf(StorageFolder(LocalPath() / "gone").GetItemsAsync()), E_FileNotFound);
}

TEST_F(StorageFolderTest, DeleteFilesAndFolders) {
    StorageFolder folder = Await(Local().CreateFolderAsync("doomed"));
    // Taken before the folder goes, to see what a handle does once its parent has been deleted.
    StorageFile inside = Await(folder.CreateFileAsync("inside.txt"));
    StorageFile alone = Await(Local().CreateFileAsync("alone.txt"));
    Await(alone.DeleteAsync());
    EXPECT_FALSE(fs::exists(alone.FileSystemPath()));
    // A handle outlives its file. It can still be asked for its path, but a second delete finds
    // nothing and says so.
    EXPECT_EQ(FailureOf(alone.DeleteAsync()), E_FileNotFound);
    // The folder still holds inside.txt, so deleting must take the content along; the handle to
    // that file then fails as missing.
    Await(folder.DeleteAsync());
    EXPECT_FALSE(fs::exists(folder.FileSystemPath()));
    EXPECT_EQ(FailureOf(folder.DeleteAsync()), E_FileNotFound);
    EXPECT_EQ(FailureOf(inside.DeleteAsync()), E_FileNotFound);
    // Deleting children must not take the parent folder with it.
    EXPECT_TRUE(fs::is_directory(LocalPath()));
}

TEST_F(StorageFolderTest, OperationsInAMissingFolderFail) {
    // Building a StorageFolder from a path does not require the folder to exist; the problem only
    // shows when an operation runs.
    StorageFolder gone(LocalPath() / "gone");
    // Missing parents are not created on demand, so a stale handle cannot bring its folder back.
    EXPECT_EQ(FailureOf(gone.CreateFileAsync("a.txt")), E_FileNotFound);
    EXPECT_EQ(FailureOf(gone.CreateFolderAsync("a")), E_FileNotFound);
    EXPECT_EQ(FailureOf(gone.GetFileAsync("a.txt")), E_FileNotFound);
}

TEST_F(StorageFolderTest, FromPath) {
    EXPECT_EQ(Await(StorageFolder::GetFolderFromPathAsync(LocalPath().string())).Path(), LocalPath().string());
    // The trailing slash is dropped, so that both spellings give the same Path() string.
    EXPECT_EQ(Await(StorageFolder::GetFolderFromPathAsync(LocalPath().string() + "/")).Path(), LocalPath().string());
    // A relative path is refused outright and not resolved against the working directory, which
    // would make the result depend on where the program was started.
    EXPECT_EQ(FailureOf(StorageFolder::GetFolderFromPathAsync("relative/folder")), E_InvalidArg);
    EXPECT_EQ(FailureOf(StorageFolder::GetFolderFromPathAsync((LocalPath() / "none").string())), E_FileNotFound);
    WriteFileText(LocalPath() / "f.txt", "");
    // Each lookup insists on its own kind: a file path is invalid for a folder, and a folder path
    // below is invalid for a file.
    EXPECT_EQ(FailureOf(StorageFolder::GetFolderFromPathAsync((LocalPath() / "f.txt").string())), E_InvalidArg);
    EXPECT_EQ(Await(StorageFile::GetFileFromPathAsync((LocalPath() / "f.txt").string())).Name(), "f.txt");
    EXPECT_EQ(FailureOf(StorageFile::GetFileFromPathAsync(LocalPath().string())), E_InvalidArg);
    EXPECT_EQ(FailureOf(StorageFile::GetFileFromPathAsync((LocalPath() / "none.txt").string())), E_FileNotFound);
    EXPECT_EQ(FailureOf(StorageFile::GetFileFromPathAsync("f.txt")), E_InvalidArg);
}

// A name must be one path segment: nothing given as a name may reach outside the folder.
class InvalidNameTest : public StorageFolderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(InvalidNameTest, IsRejectedEverywhere) {
    const std::string name = GetParam();
    // Something the name could reach if it were taken as a path.
    WriteFileText(DataRoot() / "outside.txt", "secret");
    // Gives "sub/some.txt" an existing parent, so that only the check of the name can stop it.
    // Likewise "../outside.txt" would lead from the local folder to the file just written in the
    // data root.
    fs::create_directories(LocalPath() / "sub");
    StorageFile someFile = Await(Local().CreateFileAsync("some.txt"));

    EXPECT_EQ(FailureOf(Local().CreateFileAsync(name)), E_InvalidArg);
    // The name has to be refused before the option matters: replacing "../outside.txt" would
    // otherwise wipe a file outside the folder.
    for (auto option : {CreationCollisionOption::GenerateUniqueName, CreationCollisionOption::ReplaceExisting,
                        CreationCollisionOption::OpenIfExists})
        EXPECT_EQ(FailureOf(Local().CreateFileAsync(name, option)), E_InvalidArg);
    EXPECT_EQ(FailureOf(Local().CreateFolderAsync(name)), E_InvalidArg);
    EXPECT_EQ(FailureOf(Local().CreateFolderAsync(name, CreationCollisionOption::ReplaceExisting)), E_InvalidArg);
    EXPECT_EQ(FailureOf(Local().GetFileAsync(name)), E_InvalidArg);
    EXPECT_EQ(FailureOf(Local().GetFolderAsync(name)), E_InvalidArg);
    // Null stands for a valid name with no item; a bad name is still a failure.
    EXPECT_EQ(FailureOf(Local().TryGetItemAsync(name)), E_InvalidArg);
    EXPECT_EQ(FailureOf(someFile.CopyAsync(Local(), name)), E_InvalidArg);
    // An error code alone does not prove that nothing happened first, so the outside file and the
    // folder itself are looked at again.
    EXPECT_EQ(ReadFileText(DataRoot() / "outside.txt"), "secret");
    EXPECT_TRUE(fs::is_directory(LocalPath()));
}

// Besides dots and both kinds of slash, the table has a NUL inside a name, with the length 3 given
// so that the string does not end at it, a byte that is not valid UTF-8, and 256 characters, one
// more than the usual limit of 255 bytes for a file name.
INSTANTIATE_TEST_SUITE_P(Table, InvalidNameTest,
                         ::testing::Values("", ".", "..", "../outside.txt", "sub/some.txt", "/etc/passwd", "a\\b",
                                           "..\\outside.txt", std::string("a\0b", 3), "bad\xFF",
                                           std::string(256, 'n')));

TEST_F(StorageFolderTest, UnusualButValidNames) {
    // Dots are refused only where the whole name is "." or "..", so "..." and "a..b" pass.
    // "%2e%2e" is not decoded and "~" is not expanded; both are plain names.
    for (std::string name : {"with space.txt", "caf\xC3\xA9.txt", "...", ".hidden", "a..b", "%2e%2e", "~"}) {
        StorageFile file = Await(Local().CreateFileAsync(name));
        EXPECT_EQ(file.Name(), name);
        // The reported name could be right while the file landed elsewhere, so its parent is
        // checked as well.
        EXPECT_EQ(file.FileSystemPath().parent_path(), LocalPath()) << name;
    }
}

}  // namespace
