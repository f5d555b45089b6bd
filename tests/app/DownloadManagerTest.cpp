/*
 * Drives the shell's download path headlessly: a tab reports content it cannot show, a dialog
 * offers to open or save it, a button or link starts the transfer, and toasts, files on disk and
 * launched files show the outcome. Transfers run against a loopback HTTP server, or against a
 * scripted backend where a test must choose the progress reports and the moment of the end. The
 * usual order is Unviewable, then a press, then Transfer, which waits for the closing toast. Two
 * plain tests check the naming and program rules without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/DownloadManager.h"
#include "app/MainPage.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Uri.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessPickers.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/DownloadsFolder.h"
#include "platform/system/BackgroundDownloader.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/items/ValueBox.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ShellTest.h"

using namespace std::chrono_literals;
using brivel::DownloadManager;
using platform::core::Uri;
namespace fs = std::filesystem;
namespace sys = platform::system;
namespace ui = platform::ui;

namespace {

// 3018 bytes: an 18-byte head and 3000 filler characters. Comparing a saved file with it shows a
// cut or altered transfer.
const std::string Body = std::string("%PDF-1.4\n% sample\n") + std::string(3000, 'x');

// Reads in binary so that line ends stay as they are. A file that cannot be opened reads as an
// empty string, which makes the comparison fail without throwing.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The error_code overload turns a folder that does not exist into an empty list, so "no files"
// holds whether or not the folder was ever made. Sorting is needed because directory order is
// unspecified.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A transfer that reports what the test says, then ends as the test says.
class ScriptedTransfers final : public sys::DownloadBackend {
public:
    // Transfers no bytes: it records where the file should go and how to report progress, then
    // hands out an operation that stays pending until the test completes or fails done. There is
    // one done per object, so each scripted download needs its own instance.
    platform::core::IAsyncAction Transfer(sys::DownloadTransfer transfer, Progress progress) override {
        target = transfer.Target;
        report = std::move(progress);
        return done.Operation();
    }
    // Set when the transfer starts. A test that plays a successful download has to write this file
    // itself.
    fs::path target;
    Progress report;
    platform::core::AsyncSource<void> done;
};

class DownloadTest : public brivel::testing::ShellTest {
protected:
    // The routes are registered before the server starts. The page is then opened and given 200 ms
    // of test time to settle, and a tab is added if it has none, because Unviewable needs a
    // selected tab with a web view.
    void SetUp() override {
        ShellTest::SetUp();
        server.Routes().Get("/files/report.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(Body, "application/pdf");
        });
        server.Routes().Get("/files/setup.sh", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("#!/bin/sh\necho hi\n", "application/x-sh");
        });
        server.Routes().Get("/files/missing.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        server.Start();
        Open();
        RunUntilIdle();
        AdvanceTime(200ms);
        RunUntilIdle();
        if (page->PivotMain->Items().Size() == 0) page->AddTab();
        RunUntilIdle();
    }

    // The tab reports content it cannot show; the dialog opens.
    void Unviewable(const Uri& uri, std::string suggested = {}, std::shared_ptr<void> hold = {}) {
        const auto view = page->PivotMain->SelectedWebViewItem()->WebView();
        WebEngine().RaiseUnviewableContentIdentified(*view, uri, "application/octet-stream", std::move(suggested),
                                                     std::move(hold));
        // Lets the dialog open before returning, so callers can press its buttons straight away.
        RunUntilIdle();
    }
    // Until one more transfer has ended (its success or failure toast), for ten seconds at most.
    void Transfer() {
        // Counts ended downloads by the second text of their toasts. The first text carries the
        // file name and the start toast says "Download started!", so neither can be mistaken for
        // an end.
        const auto ended = [this] {
            std::size_t count = 0;
            for (const auto& toast : System().ShownToasts())
                if (toast.View.Texts.size() == 2 &&
                    (toast.View.Texts[1] == "Download completed!" || toast.View.Texts[1] == "Download failed!"))
                    ++count;
            return count;
        };
        // The starting count is taken here, so call this directly after the press. If the loop ran
        // in between and the end toast had already come, the wait would go on for the full 2000
        // rounds of 5 ms.
        const auto before = ended();
        for (int i = 0; i < 2000 && ended() == before; ++i) {
            RunUntilIdle();
            // A real sleep, not AdvanceTime, because the loopback server answers in real time.
            // Running out of rounds is not reported here; the caller's own checks then fail.
            std::this_thread::sleep_for(5ms);
        }
        RunUntilIdle();
    }
    fs::path SavedFolder() { return Finish(platform::storage::DownloadsFolder::ProgramFolderAsync()); }
    // The folder for files that are opened, not saved. It is separate from SavedFolder, so a test
    // can tell which of the two a download went to.
    fs::path OpenFolder() {
        return platform::storage::ApplicationData::Current().TemporaryFolder().FileSystemPath() / "Downloads";
    }
    std::vector<std::string> ToastTitles() {
        std::vector<std::string> titles;
        for (const auto& toast : System().ShownToasts()) titles.push_back(toast.View.Title());
        return titles;
    }
    // The texts of the dialog's lines and links, in order.
    static std::vector<std::string> DialogLines(const ui::ContentDialog& dialog) {
        std::vector<std::string> lines;
        // The content is a panel whose direct children are text blocks or rows of links. Links
        // come out in square brackets, as "[Save As]", so a link cannot pass for a line of text.
        // Content of another kind gives an empty list.
        const auto panel = std::dynamic_pointer_cast<ui::StackPanel>(ui::UnboxValue<ui::ElementPtr>(dialog.Content()));
        if (!panel) return lines;
        for (const auto& child : panel->Children()) {
            if (const auto text = std::dynamic_pointer_cast<ui::TextBlock>(child)) lines.push_back(text->Text());
            if (const auto row = std::dynamic_pointer_cast<ui::StackPanel>(child))
                for (const auto& link : row->Children())
                    if (const auto button = std::dynamic_pointer_cast<ui::HyperlinkButton>(link))
                        lines.push_back("[" + button->ContentText() + "]");
        }
        return lines;
    }
    // Looks only at links inside the nested rows and matches the whole text; the result is null
    // when no link has it.
    static std::shared_ptr<ui::HyperlinkButton> LinkOf(const ui::ContentDialog& dialog, const std::string& text) {
        const auto panel = std::dynamic_pointer_cast<ui::StackPanel>(ui::UnboxValue<ui::ElementPtr>(dialog.Content()));
        for (const auto& child : panel->Children())
            if (const auto row = std::dynamic_pointer_cast<ui::StackPanel>(child))
                for (const auto& link : row->Children())
                    if (const auto button = std::dynamic_pointer_cast<ui::HyperlinkButton>(link);
                        button && button->ContentText() == text)
                        return button;
        return nullptr;
    }
    static void SetDevice(bool phone, bool closeButton) {
        // Works on a copy of the current table and changes just these two entries. Each one is
        // erased as well as inserted, so a call fully replaces what an earlier call in the same
        // test set.
        auto table = platform::core::ApiInformation::CurrentFeatureTable();
        const std::string hardware = "Windows.Phone.UI.Input.HardwareButtons";
        const std::string close = "Windows.UI.Xaml.Controls.ContentDialog.CloseButtonText";
        if (phone) table.types.insert(hardware);
        else table.types.erase(hardware);
        if (closeButton) table.properties.insert(close);
        else table.properties.erase(close);
        platform::core::ApiInformation::SetFeatureTable(std::move(table));
    }

    brivel::testing::LoopbackServer server;
};

}  // namespace

TEST(DownloadNameTest, TheNameIsOneSafeFileNameFromTheEngineOrTheAddress) {
    struct Row {
        const char* address;
        const char* suggested;
        const char* name;
        const char* extension;
    };
    // A name suggested by the engine wins over the address. From an address the last path segment
    // is taken before decoding, so "a%20b%2Fc.txt" becomes "a b/c.txt" and then "a b_c.txt", not
    // "c.txt". An address with no usable segment gives "download". The extension starts at the
    // last dot, hence "._etc_passwd" for ".._.._etc_passwd", and a name that ends in a dot has
    // none.
    const Row rows[] = {
        {"https://h.example/files/report.pdf", "", "report.pdf", ".pdf"},
        {"https://h.example/files/report.pdf?x=1#top", "", "report.pdf", ".pdf"},
        {"https://h.example/a%20b%2Fc.txt", "", "a b_c.txt", ".txt"},
        {"https://h.example/..%2F..%2Fetc%2Fpasswd", "", ".._.._etc_passwd", "._etc_passwd"},
        {"https://h.example/%2E%2E", "", "download", ""},
        {"https://h.example/get", "..", "_", ""},
        {"https://h.example/", "", "download", ""},
        {"https://h.example/dir/?name=x.pdf", "", "download", ""},
        {"https://h.example/archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {"https://h.example/name.", "", "name.", ""},
        {"https://h.example/%20%20", "", "download", ""},
        {"https://h.example/get?id=4", "Quarterly report.PDF", "Quarterly report.PDF", ".PDF"},
        {"https://h.example/get", "../../.bashrc", ".._.._.bashrc", ".bashrc"},
        {"https://h.example/get", "line\nbreak.txt", "line_break.txt", ".txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address + std::string(" / ") + row.suggested);
        const auto manager = DownloadManager::Create(Uri(row.address), row.suggested);
        EXPECT_EQ(manager->FileName, row.name);
        EXPECT_EQ(manager->FileExtension, row.extension);
    }
}

TEST(DownloadNameTest, ProgramsAreKnownByTheirRealExtensionInAnyCase) {
    // Trailing dots and spaces must not hide the extension: "setup.exe . " still counts as .exe.
    for (const char* name : {"setup.exe", "SETUP.EXE", "x.Msi", "run.sh", "tool.AppImage", "app.desktop",
                             "game.jar", "setup.exe.", "setup.exe . ", "a.bat", "a.cmd", "a.com", "a.scr", "a.run"})
        EXPECT_TRUE(DownloadManager::IsProgram(name)) << name;
    // Only the last extension counts, and it must match whole: "setup.exe.txt" is text, "a.shx" is
    // not .sh, and "exe" has no extension at all.
    for (const char* name : {"report.pdf", "exe", "setup.exe.txt", "notes", "a.shx", "download"})
        EXPECT_FALSE(DownloadManager::IsProgram(name)) << name;
    // From an address, the query is no part of the extension.
    EXPECT_TRUE(DownloadManager::IsProgram(DownloadManager::Create(Uri("https://h.example/setup.exe?v=2"))->FileName));
}

TEST_F(DownloadTest, TheDialogOffersWhatTheDeviceAndTheFileAllow) {
    struct Row {
        bool phone;
        bool closeButton;
        const char* address;
        const char* primary;
        const char* secondary;
        const char* close;
        std::vector<std::string> links;
    };
    // Open is never offered for a program, whatever the case of its extension. A phone gets no
    // Cancel button. Without a phone or a close button, Cancel takes the second button, so Save
    // moves to the first and Open turns into a link.
    const Row rows[] = {
        {true, false, "/files/report.pdf", "Open", "Save", "", {"[Save As]"}},
        {true, false, "/files/setup.EXE", "Save", "", "", {"[Save As]"}},
        {false, true, "/files/report.pdf", "Open", "Save", "Cancel", {"[Save As]"}},
        {false, true, "/files/setup.exe", "Save", "Cancel", "", {"[Save As]"}},
        {false, true, "/files/install.sh", "Save", "Cancel", "", {"[Save As]"}},
        {false, false, "/files/report.pdf", "Save", "Cancel", "", {"[Open file]", "[Save As]"}},
        {false, false, "/files/setup.exe", "Save", "Cancel", "", {"[Save As]"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.address) + (row.phone ? " phone" : "") + (row.closeButton ? " close" : ""));
        SetDevice(row.phone, row.closeButton);
        Unviewable(Uri(std::string("https://files.example:8443") + row.address));
        const auto dialog = Dialogs().OpenContentDialog();
        ASSERT_TRUE(dialog);
        const auto shown = Dialogs().ShownContentDialogs().back();
        // None of these addresses has a query, so the path's last part is the expected file name
        // as it stands.
        const std::string name = fs::path(row.address).filename().string();
        EXPECT_EQ(shown.Title, "What to do with \"" + name + "\"?");
        EXPECT_EQ(shown.PrimaryButtonText, row.primary);
        EXPECT_EQ(shown.SecondaryButtonText, row.secondary);
        EXPECT_EQ(shown.CloseButtonText, row.close);
        // The format line keeps the case of the address, ".EXE" for setup.EXE, and the URL line
        // shows the host without its port 8443.
        std::vector<std::string> lines = {"File name: " + name, "File format: " + fs::path(name).extension().string(),
                                          "URL: files.example"};
        lines.insert(lines.end(), row.links.begin(), row.links.end());
        EXPECT_EQ(DialogLines(*dialog), lines);
        // The dialog must be gone before the next row, because a new one would wait behind it and
        // the old one would be checked again.
        dialog->Hide();
        RunUntilIdle();
    }
    // Nothing was downloaded by closing them.
    EXPECT_TRUE(System().ShownToasts().empty());
}

TEST_F(DownloadTest, SaveFetchesTheWholeFileIntoTheDownloadsFolderWithItsToasts) {
    // Saves the same address twice to show that the second file neither replaces the first nor
    // fails. SetDevice is not called, so the second button being Save depends on the default
    // feature table.
    for (int round = 0; round < 2; ++round) {
        Unviewable(server.At("/files/report.pdf"));
        Dialogs().PressSecondary();
        Transfer();
    }
    const auto names = FileNames(SavedFolder());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), "report.pdf"), names.end());
    // One file keeps the plain name. For the other only the "report" start is required, so the way
    // it is made unique may change freely.
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(name.starts_with("report")) << name;
        EXPECT_EQ(ReadAll(SavedFolder() / name), Body);
        const auto permissions = fs::status(SavedFolder() / name).permissions();
        // Saved files must carry no execute bit for owner, group or others.
        EXPECT_EQ(permissions & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec), fs::perms::none);
    }
    const auto toasts = System().ShownToasts();
    // Each round gives a start toast and an end toast, so indexes 0 and 1 belong to the first
    // save, 2 and 3 to the second.
    ASSERT_EQ(toasts.size(), 4u);
    EXPECT_EQ(toasts[0].View.Texts, (std::vector<std::string>{"Downloading \"report.pdf\"...", "Download started!"}));
    ASSERT_TRUE(toasts[0].ExpirationTime);
    ASSERT_TRUE(toasts[0].View.Audio);
    EXPECT_TRUE(toasts[0].View.Audio->Silent);
    EXPECT_EQ(toasts[0].View.Duration, sys::ToastDuration::Short);
    EXPECT_EQ(toasts[1].View.Texts, (std::vector<std::string>{"Downloaded \"report.pdf\"", "Download completed!"}));
    EXPECT_EQ(toasts[3].View.Texts[1], "Download completed!");
    // Saving must not open the file.
    EXPECT_TRUE(System().LaunchedFiles().empty());
}

TEST_F(DownloadTest, AFailedTransferLeavesNoFileAndShowsTheFailure) {
    // A port that nothing listens on any more.
    auto closed = std::make_unique<brivel::testing::LoopbackServer>();
    // Starting a server and then destroying it yields an address with a port that was just given
    // up, so the connection is refused. The other address does get an answer, with status 404 and
    // a body, which must count as a failure too and not be saved as the file.
    closed->Start();
    const Uri refused = closed->At("/files/report.pdf");
    closed.reset();
    for (const Uri& address : {server.At("/files/missing.pdf"), refused}) {
        SCOPED_TRACE(address.AbsoluteUri());
        // Toasts add up over both addresses, so each round checks for two more than before: the
        // start and the failure.
        const auto before = System().ShownToasts().size();
        Unviewable(address);
        Dialogs().PressSecondary();
        Transfer();
        EXPECT_TRUE(FileNames(SavedFolder()).empty());
        const auto toasts = System().ShownToasts();
        ASSERT_EQ(toasts.size(), before + 2);
        EXPECT_EQ(toasts.back().View.Texts[1], "Download failed!");
        EXPECT_TRUE(toasts.back().View.Title().starts_with("Download failed \"")) << toasts.back().View.Title();
    }
}

TEST_F(DownloadTest, OpenKeepsOneTemporaryFolderAndOpensEachWholeFileOnce) {
    SetDevice(false, true);
    Unviewable(server.At("/files/report.pdf"));
    Dialogs().PressPrimary();
    Transfer();
    ASSERT_TRUE(fs::is_directory(OpenFolder()));
    // The marker shows that the second download reuses the folder. If the folder were emptied or
    // made anew, the marker would be gone.
    std::ofstream(OpenFolder() / "marker") << "kept";
    Unviewable(server.At("/files/report.pdf"));
    Dialogs().PressPrimary();
    Transfer();
    const auto names = FileNames(OpenFolder());
    ASSERT_EQ(names.size(), 3u);  // the marker and two files
    EXPECT_EQ(ReadAll(OpenFolder() / "marker"), "kept");
    const auto launched = System().LaunchedFiles();
    ASSERT_EQ(launched.size(), 2u);
    // Two downloads of one address need two files, or the second would overwrite what the first
    // had already opened.
    EXPECT_NE(launched[0], launched[1]);
    for (const auto& file : launched) {
        EXPECT_EQ(file.parent_path(), OpenFolder());
        EXPECT_EQ(ReadAll(file), Body);
    }
    EXPECT_TRUE(FileNames(SavedFolder()).empty());
}

TEST_F(DownloadTest, AFileThatCannotBeMadeShowsTheFailureAndFetchesNothing) {
    // Something else holds the temporary folder's name.
    fs::create_directories(OpenFolder().parent_path());
    // A plain file under the folder's name makes creating the folder fail, so there is nowhere to
    // put the download. Its parent is created first, as writing this file needs it.
    std::ofstream(OpenFolder()) << "not a folder";
    Unviewable(server.At("/files/report.pdf"));
    Dialogs().PressPrimary();
    RunUntilIdle();
    const auto toasts = System().ShownToasts();
    // A single toast means that the start was never announced: the failure came before any
    // transfer.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].View.Texts, (std::vector<std::string>{"Download failed \"report.pdf\"", "Download failed!"}));
    EXPECT_EQ(ReadAll(OpenFolder()), "not a folder");
    EXPECT_TRUE(System().LaunchedFiles().empty());
}

TEST_F(DownloadTest, TheOpenFileLinkAndSaveAsCloseTheDialogAndDownload) {
    // On this device Open is a link and not a button, so the test reaches it through LinkOf.
    SetDevice(false, false);
    Unviewable(server.At("/files/report.pdf"));
    LinkOf(*Dialogs().OpenContentDialog(), "Open file")->Invoke();
    Transfer();
    EXPECT_FALSE(Dialogs().OpenContentDialog());
    EXPECT_EQ(System().LaunchedFiles().size(), 1u);

    // Save As: the picker suggests the name; cancelling it downloads nothing.
    Unviewable(server.At("/files/report.pdf"));
    LinkOf(*Dialogs().OpenContentDialog(), "Save As")->Invoke();
    RunUntilIdle();
    ASSERT_TRUE(Pickers().IsSavePickerOpen());
    EXPECT_EQ(Pickers().ShownSavePickers().back().SuggestedFileName, "report.pdf");
    Pickers().CancelSavePicker();
    RunUntilIdle();
    EXPECT_FALSE(Dialogs().OpenContentDialog());
    // A fresh starting count, so that the check below covers only the toasts of the save that
    // follows.
    const auto toastsAfterCancel = System().ShownToasts().size();

    Unviewable(server.At("/files/report.pdf"));
    LinkOf(*Dialogs().OpenContentDialog(), "Save As")->Invoke();
    RunUntilIdle();
    const fs::path chosen = DataRoot() / "chosen.pdf";
    // The save goes to the exact path picked, not to the downloads folder.
    Pickers().ChooseSaveFile(chosen);
    Transfer();
    EXPECT_FALSE(Dialogs().OpenContentDialog());
    EXPECT_EQ(ReadAll(chosen), Body);
    EXPECT_EQ(System().ShownToasts().size(), toastsAfterCancel + 2);
    // Still the one launch from "Open file" above: Save As does not open what it saved.
    EXPECT_EQ(System().LaunchedFiles().size(), 1u);
}

TEST_F(DownloadTest, AFileToOpenIsOpenedOnlyOnceWholeWhateverTheReportsSay) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
        bool succeeds;
    };
    // Each report is bytes received and total, where a total of 0 stands for an unknown size. The
    // rows are cases in which taking "received equals total" for the end would go wrong: {0, 0} is
    // equal before anything has arrived, {100, 100} comes twice, and in the last row it is
    // followed by a failure.
    const Row rows[] = {
        {"unknown size", {{0, 0}, {10, 0}, {3000, 0}}, true},
        {"100 % twice", {{50, 100}, {100, 100}, {100, 100}}, true},
        {"fails at 100 %", {{100, 100}}, false},
    };
    SetDevice(false, true);
    // Launched files add up over the rows, so the expected count does too: 1, 2, and still 2 after
    // the row that fails.
    std::size_t expected = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto transfers = std::make_shared<ScriptedTransfers>();
        sys::InstallDownloadBackend(transfers);
        Unviewable(Uri("https://files.example/report.pdf"));
        Dialogs().PressPrimary();
        RunUntilIdle();
        // Shows that the press has reached the backend; calling an empty report below would throw.
        ASSERT_TRUE(transfers->report);
        for (const auto& [received, total] : row.reports) {
            transfers->report(received, total);
            RunUntilIdle();
        }
        // No report may open the file, not even one of 100 %. Only the end of the operation may.
        EXPECT_EQ(System().LaunchedFiles().size(), expected);
        if (row.succeeds) {
            // The file is written before the result is set, since the shell may open it as soon as
            // the transfer completes.
            std::ofstream(transfers->target) << "whole";
            transfers->done.SetResult();
            ++expected;
        } else {
            transfers->done.SetFailure(std::make_exception_ptr(platform::core::HResultError(platform::core::E_Fail, "broken")));
        }
        RunUntilIdle();
        EXPECT_EQ(System().LaunchedFiles().size(), expected);
        // A failed transfer must leave nothing at its target, while an opened file has to stay for
        // the program that reads it.
        EXPECT_EQ(fs::exists(transfers->target), row.succeeds);
        // Removes this row's backend so that the next row starts with a new one and a pending
        // done.
        sys::UninstallDownloadBackend(transfers);
    }
}

TEST_F(DownloadTest, TheEnginesHoldIsKeptWhileTheDownloadNeedsItAndReleasedAfter) {
    // Cancelled: let go of at once.
    auto hold = std::make_shared<int>(1);
    std::weak_ptr<int> held = hold;
    // The test moves its own reference away, so the weak pointer expires exactly when the download
    // side drops the last one.
    Unviewable(Uri("https://files.example/report.pdf"), {}, std::move(hold));
    EXPECT_FALSE(held.expired());
    Dialogs().PressClose();
    RunUntilIdle();
    EXPECT_TRUE(held.expired());

    // Saved: kept until the transfer ends.
    const auto transfers = std::make_shared<ScriptedTransfers>();
    sys::InstallDownloadBackend(transfers);
    hold = std::make_shared<int>(2);
    held = hold;
    Unviewable(Uri("https://files.example/report.pdf"), {}, std::move(hold));
    Dialogs().PressSecondary();
    RunUntilIdle();
    // The dialog has closed by now but the transfer is still pending, so the hold must outlive the
    // dialog.
    EXPECT_FALSE(held.expired());
    transfers->done.SetResult();
    RunUntilIdle();
    EXPECT_TRUE(held.expired());
    sys::UninstallDownloadBackend(transfers);
}

TEST_F(DownloadTest, TheDialogWaitsForAnOpenDialogInsteadOfVanishing) {
    auto other = ui::Make<ui::ContentDialog>();
    other->Title(ui::BoxValue(std::string("Alert")));
    other->PrimaryButtonText("OK");
    auto shown = other->ShowAsync();
    RunUntilIdle();
    Unviewable(server.At("/files/report.pdf"));
    EXPECT_EQ(Dialogs().OpenContentDialog(), other);
    // This press answers the alert, the only dialog open so far. Only then may the download's own
    // dialog appear.
    Dialogs().PressPrimary();
    RunUntilIdle();
    ASSERT_TRUE(Dialogs().OpenContentDialog());
    EXPECT_EQ(Dialogs().OpenContentDialog()->TitleText(), "What to do with \"report.pdf\"?");
}
