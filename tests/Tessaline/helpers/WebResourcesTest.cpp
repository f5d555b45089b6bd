/*
 * Sends addresses and files through WebResources and reads from the headless system what was
 * launched and which dialogs were shown. Navigate and Launch return before the outcome is known,
 * so the tests set the launch answer first, make the call, run until idle and then look. Addresses
 * never lead to a dialog here, whatever the answer; a file leads to one only when the launch
 * succeeds in running but nothing opens it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Tessaline/helpers/WebResources.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/ui/MessageDialog.h"
#include "tests/support/HeadlessTest.h"

using platform::headless::HeadlessSystem;
using platform::headless::LaunchAnswer;
using Tessaline::Classes::WebResources;

namespace {

using WebResourcesTest = brivel::testing::HeadlessTest;

// Stands for a storage file: anything that reports its path.
struct FakeFile {
    std::string path;
    const std::string& Path() const { return path; }
};

}  // namespace

TEST_F(WebResourcesTest, NavigateLaunchesAbsoluteAddressesAndIgnoresEverythingElse) {
    struct Case {
        const char* url;
        std::vector<std::string> launched;
    };
    for (const Case& c : {Case{"https://example.com/a b", {"https://example.com/a%20b"}},
                          Case{"brivel:Go=settings", {"brivel:Go=settings"}},
                          Case{"example.com/page", {}},
                          Case{"/relative/path", {}},
                          Case{"http://[::1", {}},
                          Case{"", {}}}) {
        SCOPED_TRACE(c.url);
        // The list of launches grows across the cases, so each one compares only the entries added
        // after this mark.
        const std::size_t before = System().LaunchedUris().size();
        WebResources::Navigate(c.url);
        RunUntilIdle();
        const auto launched = System().LaunchedUris();
        EXPECT_EQ(std::vector<std::string>(launched.begin() + static_cast<std::ptrdiff_t>(before), launched.end()),
                  c.launched);
    }
    EXPECT_TRUE(System().ShownDialogs().empty());
}

TEST_F(WebResourcesTest, NavigateReturnsBeforeTheAnswerAndShowsNothingForAnyAnswer) {
    System().SetLaunchAnswer(LaunchAnswer::Hold);
    WebResources::Navigate("mailto:someone@example.com");
    WebResources::Navigate("https://example.com/");
    EXPECT_EQ(System().LaunchedUris().size(), 2u) << "both calls returned while their launches wait";

    // Releases both held launches with the answer that nothing opened them, the one that brings up
    // a dialog for a file but must not for an address.
    System().AnswerHeldLaunches(LaunchAnswer::NothingOpened);
    RunUntilIdle();
    System().SetLaunchAnswer(LaunchAnswer::Failure);
    WebResources::Navigate("https://example.com/");
    RunUntilIdle();
    EXPECT_EQ(System().ShownDialogs().size(), 0u);

    // After this there is nothing left to record a launch, so the check is simply that neither
    // Navigate nor the queued work lets an error out.
    UninstallSystemServices();  // no launcher at all
    WebResources::Navigate("https://example.com/");
    RunUntilIdle();
}

TEST_F(WebResourcesTest, LaunchWithoutAFileDoesNothing) {
    // Three ways to have no file: a bare nullopt, a null pointer and an empty optional. Launch
    // must test each before asking for a path.
    WebResources::Launch(std::nullopt);
    WebResources::Launch(std::shared_ptr<FakeFile>());
    WebResources::Launch(std::optional<FakeFile>());
    RunUntilIdle();
    EXPECT_TRUE(System().LaunchedFiles().empty());
}

TEST_F(WebResourcesTest, AFileThatNothingOpensIsShownInASiteDialogUntilItIsClosed) {
    // The blank in the name shows that the dialog gives the plain file path and not an escaped
    // address, unlike Navigate.
    const std::filesystem::path file = DataRoot() / "saved page.html";
    System().SetLaunchAnswer(LaunchAnswer::NothingOpened);
    WebResources::Launch(std::make_shared<FakeFile>(FakeFile{file.string()}));
    RunUntilIdle();

    EXPECT_EQ(System().LaunchedFiles(), std::vector<std::filesystem::path>{file});
    const auto dialogs = System().ShownDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Title, "Site");
    EXPECT_EQ(dialogs[0].Content, file.string());
    EXPECT_EQ(dialogs[0].Commands, std::vector<std::string>{platform::ui::MessageDialog::CloseLabel});
    EXPECT_TRUE(dialogs[0].IsOpen);

    // Index 0 is the close command, the only one the dialog offers, so choosing it has to leave no
    // dialog open.
    System().ChooseDialogCommand(0);
    RunUntilIdle();
    EXPECT_EQ(System().OpenDialogCount(), 0u);
}

TEST_F(WebResourcesTest, TheDialogShowsTheFullPathOfARelativeFile) {
    System().SetLaunchAnswer(LaunchAnswer::NothingOpened);
    // A plain filesystem path is accepted too, without an object that reports its path. The dialog
    // completes it with the current directory.
    WebResources::Launch(std::filesystem::path("page.html"));
    RunUntilIdle();
    const auto dialogs = System().ShownDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Content, (std::filesystem::current_path() / "page.html").string());
}

TEST_F(WebResourcesTest, AFileThatOpensOrFailsToLaunchShowsNothing) {
    // A failed launch is kept apart from one that nothing opened: it stays silent, just like a
    // success.
    for (LaunchAnswer answer : {LaunchAnswer::Launched, LaunchAnswer::Failure}) {
        System().SetLaunchAnswer(answer);
        WebResources::Launch(std::filesystem::path("/tmp/a.html"));
        // Passes a temporary by value, so Launch must have taken what it needs from the file
        // before the statement ends, or keep its own copy for the queued work.
        WebResources::Launch(FakeFile{"/tmp/b.html"});
    }
    RunUntilIdle();
    EXPECT_EQ(System().LaunchedFiles(),
              (std::vector<std::filesystem::path>{"/tmp/a.html", "/tmp/b.html", "/tmp/a.html", "/tmp/b.html"}));
    EXPECT_TRUE(System().ShownDialogs().empty());
}
