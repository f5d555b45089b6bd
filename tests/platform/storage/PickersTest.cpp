// The save picker, the downloads folder and their headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/HeadlessPickers.h"
#include "platform/storage/DownloadsFolder.h"
#include "platform/storage/Pickers.h"
#include "platform/storage/StorageFile.h"
#include "platform/ui/views/CoreApplication.h"
#include "tests/platform/storage/StorageTest.h"

namespace brivel::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform::storage;
using platform::core::E_AlreadyExists;
using platform::core::E_IllegalMethodCall;
using platform::core::E_InvalidArg;
using platform::headless::HeadlessPickers;

// The environment is asked first, then the last matching line of the file, then Downloads under
// home. A refused value falls through to the next source: "dl" is relative, so the file's
// $HOME/Fetched wins and gives /home/ann/Fetched. $HOME/../.. comes to / and is refused like a
// plain root.
TEST(DownloadsFolderRules, XdgValuesAreTakenOnlyWhenSafe) {
    const fs::path home = "/home/ann";
    struct Case {
        const char* name;
        // Null means the variable is not set and "" that it is set but empty; both fall through to
        // the file.
        const char* environment;
        std::string userDirs;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"nothing set", nullptr, "", home / "Downloads"},
        {"the file, under home", nullptr, "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", home / "Fetched"},
        {"the file, absolute", nullptr, "XDG_DOWNLOAD_DIR=\"/data/dl\"", "/data/dl"},
        {"the file's last line wins", nullptr, "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n",
         home / "b"},
        {"another key is not it", nullptr, "XDG_DOWNLOAD_DIR_OLD=\"/x\"\nXDG_DESKTOP_DIR=\"/y\"\n", home / "Downloads"},
        {"a relative value in the file", nullptr, "XDG_DOWNLOAD_DIR=\"Fetched\"\n", home / "Downloads"},
        {"a value climbing to the root", nullptr, "XDG_DOWNLOAD_DIR=\"$HOME/../..\"\n", home / "Downloads"},
        {"the environment first", "/mnt/dl", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", "/mnt/dl"},
        {"a relative environment value", "dl", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", home / "Fetched"},
        {"an environment value with ..", "/mnt/../etc", "", home / "Downloads"},
        {"the root from the environment", "/", "", home / "Downloads"},
        {"an empty environment value", "", "", home / "Downloads"},
    };
    for (const auto& c : cases) EXPECT_EQ(XdgDownloadsFolder(c.environment, home, c.userDirs), c.expected) << c.name;
}

TEST(DownloadsFolderRules, TheCurrentUsersFolderComesFromTheirFiles) {
    TempFolder root;
    WriteFileText(root.Path() / "config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
    // HOME is what $HOME in the file expands to, and XDG_CONFIG_HOME is where the file is looked
    // for, so both have to point into the temporary folder before the first call.
    ScopedEnvironment home("HOME", root.Path().string());
    ScopedEnvironment config("XDG_CONFIG_HOME", (root.Path() / "config").string());
    {
        // Without this, a value set in the session that runs the tests would win over the file.
        // The inner block ends the override before the next one sets the variable.
        ScopedEnvironment unset("XDG_DOWNLOAD_DIR", std::nullopt);
        EXPECT_EQ(DefaultDownloadsFolder(), root.Path() / "Fetched");
        EXPECT_EQ(PickerLocationFolder(PickerLocationId::Downloads), root.Path() / "Fetched");
    }
    ScopedEnvironment set("XDG_DOWNLOAD_DIR", "/srv/downloads");
    // The file still names Fetched, so this result shows that the environment wins over it.
    EXPECT_EQ(DefaultDownloadsFolder(), "/srv/downloads");
}

class DownloadsFolderTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        pickers_ = HeadlessPickers::Install(DataRoot() / "Downloads");
    }
    void TearDown() override {
        // The backend goes before the base class takes its own state down, the reverse of the
        // order in SetUp.
        pickers_.reset();
        StorageTest::TearDown();
    }
    fs::path ProgramFolder() const { return DataRoot() / "Downloads" / "Brivel"; }

private:
    std::shared_ptr<HeadlessPickers> pickers_;
};

TEST_F(DownloadsFolderTest, FilesGoIntoTheProgramsOwnFolderAndNeverOverAnExistingOne) {
    EXPECT_EQ(Await(DownloadsFolder::ProgramFolderAsync()), ProgramFolder());
    const StorageFile first = Await(DownloadsFolder::CreateFileAsync("report.pdf"));
    EXPECT_EQ(first.FileSystemPath(), ProgramFolder() / "report.pdf");
    // Creation puts the file on the disk at once; the caller does not get a mere path to be filled
    // later.
    EXPECT_TRUE(fs::is_regular_file(first.FileSystemPath()));
    WriteFileText(first.FileSystemPath(), "kept");

    const StorageFile second =
        Await(DownloadsFolder::CreateFileAsync("report.pdf", CreationCollisionOption::GenerateUniqueName));
    // Numbering starts at 2 and goes before the extension, so the file keeps its type.
    EXPECT_EQ(second.Name(), "report (2).pdf");
    EXPECT_EQ(FailureOf(DownloadsFolder::CreateFileAsync("report.pdf")), E_AlreadyExists);
    // The two options that could hand out or empty a file already there are refused as bad
    // arguments, not quietly treated as another option.
    for (const auto option : {CreationCollisionOption::ReplaceExisting, CreationCollisionOption::OpenIfExists})
        EXPECT_EQ(FailureOf(DownloadsFolder::CreateFileAsync("report.pdf", option)), E_InvalidArg)
            << static_cast<int>(option);
    EXPECT_EQ(ReadFileText(first.FileSystemPath()), "kept");
}

TEST_F(DownloadsFolderTest, NamesThatAreNoSingleFileNameAreRefused) {
    // GenerateUniqueName rules out a name collision as the cause of the failure. The backslash is
    // refused as well, although Linux allows it in a file name.
    for (const char* name : {"", ".", "..", "../escape.txt", "a/b", "sub\\file"})
        EXPECT_EQ(FailureOf(DownloadsFolder::CreateFileAsync(name, CreationCollisionOption::GenerateUniqueName)),
                  E_InvalidArg)
            << name;
    // Taken from the program's folder, "../escape.txt" would land in Downloads; taken from
    // Downloads, it would land one level higher. Both places must stay empty.
    EXPECT_FALSE(fs::exists(DataRoot() / "escape.txt"));
    EXPECT_FALSE(fs::exists(DataRoot() / "Downloads" / "escape.txt"));
}

TEST_F(DownloadsFolderTest, AFileHoldingTheProgramFoldersNameFailsTheCreation) {
    // A regular file now stands where the program's folder has to be made. The creation must fail
    // and leave that file's content alone.
    WriteFileText(ProgramFolder(), "not a folder");
    EXPECT_EQ(FailureOf(DownloadsFolder::CreateFileAsync("a.txt")), E_AlreadyExists);
    EXPECT_EQ(ReadFileText(ProgramFolder()), "not a folder");
}

TEST(FileTypeChoices, KeepTheirOrderAndRefuseBadExtensions) {
    FileSavePicker picker;
    auto& choices = picker.FileTypeChoices();
    // Insert returns whether it replaced a choice of the same name, so the first insert of each
    // name gives false.
    EXPECT_FALSE(choices.Insert("HTML Files", {".htm", ".html"}));
    EXPECT_FALSE(choices.Insert("All files", {"."}));
    EXPECT_FALSE(choices.Insert("Text Files", {".txt"}));
    EXPECT_TRUE(choices.Insert("HTML Files", {".html"})) << "a second insert replaces";
    std::vector<std::string> names;
    for (const auto& choice : choices) names.push_back(choice.Name);
    // The replaced choice keeps its first place instead of moving to the end.
    EXPECT_EQ(names, (std::vector<std::string>{"HTML Files", "All files", "Text Files"}));
    EXPECT_EQ(choices.Lookup("HTML Files"), std::vector<std::string>{".html"});
    EXPECT_TRUE(choices.Remove("All files"));
    EXPECT_FALSE(choices.HasKey("All files"));
    EXPECT_EQ(CodeOfCall([&] { choices.Lookup("All files"); }), E_InvalidArg);

    // The length 4 is needed for the entry with a zero byte: without it the string would stop at
    // the zero and become ".a", a valid extension. The last entry is a dot and 255 characters, 256
    // in all.
    const std::vector<std::string> bad = {"", "txt", "*.txt", ".t?t", ".a/b", ".a\\b", std::string(".a\0b", 4),
                                          ".a\nb", "." + std::string(255, 'x')};
    for (const auto& extension : bad) {
        // A valid extension stands before the bad one, so an Insert that stored entries while
        // still checking them would leave "Bad" behind and fail the HasKey test below.
        EXPECT_EQ(CodeOfCall([&] { choices.Insert("Bad", {".ok", extension}); }), E_InvalidArg) << extension;
        // An empty default extension is allowed and means none, so "x", which has no dot, takes
        // its place here.
        EXPECT_EQ(CodeOfCall([&] { picker.DefaultFileExtension(extension.empty() ? "x" : extension); }), E_InvalidArg)
            << extension;
    }
    EXPECT_FALSE(choices.HasKey("Bad")) << "a refused insert adds nothing";
    EXPECT_EQ(CodeOfCall([&] { choices.Insert("", {".txt"}); }), E_InvalidArg);
    EXPECT_EQ(CodeOfCall([&] { choices.Insert("None", {}); }), E_InvalidArg);
    picker.DefaultFileExtension(".tar.gz");
    // The empty string clears the default set just before, and an extension with two dots was
    // accepted there.
    picker.DefaultFileExtension("");
    EXPECT_EQ(picker.DefaultFileExtension(), "");
}

TEST(SaveNames, SuggestedNamesBecomeOneFileName) {
    const std::string e_acute = "\xC3\xA9";
    struct Case {
        std::string in;
        std::string out;
    };
    // Separators and control characters each become "_", and a name that is only "." or ".."
    // becomes a single "_". The limit is 255 bytes: 254 letters plus the two bytes of the accented
    // one make 256, and a cut at 255 would leave half a character, so 254 remain.
    const std::vector<Case> cases = {
        {"News: today", "News: today"},
        {"a/b\\c", "a_b_c"},
        {"line\nbreak\ttab", "line_break_tab"},
        {"..", "_"},
        {".", "_"},
        {"", ""},
        {".hidden", ".hidden"},
        {std::string(254, 'x') + e_acute, std::string(254, 'x')},  // the cut never splits a character
        {std::string(300, 'y'), std::string(255, 'y')},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeSuggestedFileName(c.in), c.out) << c.in;
}

TEST(SaveNames, APickedNameWithoutExtensionGetsTheChosenOne) {
    // The first extension of the chosen type is the one added. A lone "." stands for any type and
    // adds nothing.
    const std::vector<FileTypeChoice> choices = {{"HTML Files", {".htm", ".html"}}, {"All files", {"."}}};
    struct Case {
        fs::path picked;
        // An index into the choices, or no value when the backend does not tell which type was
        // chosen.
        std::optional<std::size_t> choice;
        std::string defaultExtension;
        fs::path expected;
    };
    // A name that already has an extension is kept, so page.txt stays even under "HTML Files". The
    // default extension is used only when no valid choice is known: index 7 with two choices leads
    // to .txt, index 1 does not.
    const std::vector<Case> cases = {
        {"/d/page", 0, "", "/d/page.htm"},
        {"/d/page.txt", 0, "", "/d/page.txt"},
        {"/d/page", 1, ".txt", "/d/page"},  // "All files" adds nothing, even with a default
        {"/d/page", std::nullopt, ".txt", "/d/page.txt"},
        {"/d/page", 7, ".txt", "/d/page.txt"},  // an index past the choices counts as none
        {"/d/page", std::nullopt, "", "/d/page"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavePathWithExtension({c.picked, c.choice}, choices, c.defaultExtension), c.expected) << c.picked;
}

class SavePickerTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        WriteFileText(DataRoot() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
        // Together with the file written above, these two variables make the documents folder come
        // out as Papers under the data root. They are held in optionals so that they start here
        // and end in TearDown, not with the fixture object.
        home_.emplace("HOME", DataRoot().string());
        config_.emplace("XDG_CONFIG_HOME", (DataRoot() / "config").string());
        pickers_ = HeadlessPickers::Install();
        picker_.SuggestedStartLocation(PickerLocationId::DocumentsLibrary);
        picker_.FileTypeChoices().Insert("HTML Files", {".htm", ".html"});
        picker_.FileTypeChoices().Insert("All files", {"."});
        picker_.SuggestedFileName("Weather / today");
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the backend first, then the variables, then
        // the base.
        pickers_.reset();
        config_.reset();
        home_.reset();
        StorageTest::TearDown();
    }

    HeadlessPickers& Pickers() { return *pickers_; }
    void UninstallPickers() { pickers_.reset(); }
    FileSavePicker& Picker() { return picker_; }

private:
    std::optional<ScopedEnvironment> home_;
    std::optional<ScopedEnvironment> config_;
    std::shared_ptr<HeadlessPickers> pickers_;
    FileSavePicker picker_;
};

TEST_F(SavePickerTest, TheBackendIsAskedWithTheSettingsAndTheFolderOfTheLocation) {
    // The pick stays pending until the backend is answered. Running the queue until idle lets the
    // request reach the backend, so it can be looked at while still open.
    const auto pick = Picker().PickSaveFileAsync();
    RunUntilIdle();
    ASSERT_TRUE(Pickers().IsSavePickerOpen());
    const auto shown = Pickers().ShownSavePickers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].View, platform::ui::CoreApplication::MainView());
    EXPECT_EQ(shown[0].SuggestedStartLocation, PickerLocationId::DocumentsLibrary);
    EXPECT_EQ(shown[0].StartFolder, DataRoot() / "Papers");
    // The slash set in SetUp was replaced before the backend saw the name, so a backend never gets
    // a suggestion with a folder in it.
    EXPECT_EQ(shown[0].SuggestedFileName, "Weather _ today");
    EXPECT_EQ(shown[0].FileTypeChoices, Picker().FileTypeChoices().Choices());
    Pickers().CancelSavePicker();
    // A null file is how a cancelled pick ends; it is no error.
    EXPECT_EQ(Await(pick), nullptr);
}

TEST_F(SavePickerTest, AChosenFileIsCreatedWithTheChoicesExtensionAndAnExistingOneKeepsItsContent) {
    const auto pick = Picker().PickSaveFileAsync();
    RunUntilIdle();
    // This answers the picker already open. Choice 0 is "HTML Files", so "page" becomes page.htm,
    // and the file is created empty.
    Pickers().ChooseSaveFile(DataRoot() / "page", 0);
    const auto file = Await(pick);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->FileSystemPath(), DataRoot() / "page.htm");
    EXPECT_EQ(ReadFileText(file->FileSystemPath()), "");

    WriteFileText(DataRoot() / "old.html", "old page");
    // The callback answers later picks as soon as they are shown, so the next Await needs no step
    // in between.
    Pickers().AnswerSavePickers([&](const FileSavePickerRequest&) {
        return PickedSaveFile{DataRoot() / "old.html", 1};
    });
    const auto again = Await(Picker().PickSaveFileAsync());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->FileSystemPath(), DataRoot() / "old.html");
    EXPECT_EQ(ReadFileText(DataRoot() / "old.html"), "old page") << "written only when the program writes";
    EXPECT_FALSE(Pickers().IsSavePickerOpen());
}

TEST_F(SavePickerTest, APickTellsWhetherItMadeTheFile) {
    // The existing file is empty, just as a new one would be, so IsNew cannot be judged from the
    // size.
    WriteFileText(DataRoot() / "old.html", "");
    for (const auto& [name, isNew] : {std::pair{"old.html", false}, std::pair{"new.html", true}}) {
        // Before C++20 a lambda could not capture a structured binding, so name = name copies it
        // into a variable of the lambda's own.
        Pickers().AnswerSavePickers([&, name = name](const FileSavePickerRequest&) {
            return PickedSaveFile{DataRoot() / name, 0};
        });
        const auto picked = Await(Picker().PickSaveFileTellingAsync());
        ASSERT_TRUE(picked && picked->File) << name;
        EXPECT_EQ(picked->File->FileSystemPath(), DataRoot() / name);
        EXPECT_EQ(picked->IsNew, isNew) << name;
        EXPECT_TRUE(fs::exists(DataRoot() / name));
    }
    // No value from the callback counts as a cancel, and here the result is an empty optional and
    // not a null file.
    Pickers().AnswerSavePickers([](const FileSavePickerRequest&) { return std::nullopt; });
    EXPECT_EQ(Await(Picker().PickSaveFileTellingAsync()), std::nullopt);
}

TEST_F(SavePickerTest, PicksThatCannotBecomeAFileFail) {
    Pickers().AnswerSavePickers([](const FileSavePickerRequest&) { return PickedSaveFile{"relative.html", 0}; });
    EXPECT_EQ(FailureOf(Picker().PickSaveFileAsync()), E_InvalidArg);
    // Choice 0 turns "folder" into "folder.htm", which is a directory. The refusal therefore
    // depends on the path after the extension was added.
    fs::create_directories(DataRoot() / "folder.htm");
    Pickers().AnswerSavePickers([&](const FileSavePickerRequest&) { return PickedSaveFile{DataRoot() / "folder", 0}; });
    EXPECT_EQ(FailureOf(Picker().PickSaveFileAsync()), platform::core::E_AccessDenied);
}

TEST_F(SavePickerTest, WithoutChoicesTheCallIsIllegalAndWithoutABackendItEndsAsCancelled) {
    FileSavePicker bare;
    EXPECT_EQ(FailureOf(bare.PickSaveFileAsync()), E_IllegalMethodCall);
    // The call fails before the backend is asked, so nothing was ever shown.
    EXPECT_TRUE(Pickers().ShownSavePickers().empty());

    const auto open = Picker().PickSaveFileAsync();
    RunUntilIdle();
    UninstallPickers();
    EXPECT_EQ(Await(open), nullptr) << "a picker open when its backend goes is cancelled";
    // With no backend installed at all, a new pick ends at once like a cancelled one instead of
    // hanging.
    EXPECT_EQ(Await(Picker().PickSaveFileAsync()), nullptr);
}

TEST_F(SavePickerTest, AnswersGoToTheOldestOpenPickerAndNoneOpenIsAMistakeOfTheTest) {
    EXPECT_THROW(Pickers().CancelSavePicker(), std::logic_error);
    const auto first = Picker().PickSaveFileAsync();
    // Running the queue after each pick fixes the order in which the two pickers open.
    RunUntilIdle();
    const auto second = Picker().PickSaveFileAsync();
    RunUntilIdle();
    ASSERT_EQ(Pickers().ShownSavePickers().size(), 2u);
    // The cancel goes to the first picker and takes it off the list, so the choice that follows
    // reaches the second.
    Pickers().CancelSavePicker();
    Pickers().ChooseSaveFile(DataRoot() / "second.html");
    EXPECT_EQ(Await(first), nullptr);
    const auto file = Await(second);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Name(), "second.html");
}

}  // namespace
}  // namespace brivel::testing
