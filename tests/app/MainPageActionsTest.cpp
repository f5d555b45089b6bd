// Actions on the page of the main window, on the headless backend: saving into a picked file,
// sharing, pinning, scrolling, printing, the system media controls and the energy saver. Web
// pages that the program downloads again come from loopback servers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/MainPage.h"
#include "app/WebViewPivotItem.h"
#include "platform/core/PackageIdentity.h"
#include "platform/core/ApiInformation.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessMedia.h"
#include "platform/headless/HeadlessPickers.h"
#include "platform/headless/HeadlessPrinting.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/headless/HeadlessUiServices.h"
#include "platform/headless/HeadlessWebEngine.h"
#include "platform/system/PowerManager.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/Files.h"
#include "tests/support/HeldScripts.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ShellTest.h"
#include "webview/BuiltInPages.h"
#include "webview/UserAgent.h"
#include "webview/WebViewCore.h"
#include "webview/WebViewExtensions.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using namespace std::chrono_literals;
using brivel::MainPage;
using brivel::WebViewPivotItem;
using brivel::testing::LoopbackServer;
using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;
using platform::core::Uri;
using platform::headless::HeadlessScriptRule;
using platform::storage::FileSavePickerRequest;
using platform::storage::PickedSaveFile;
using platform::system::EnergySaverStatus;
using platform::system::MediaPlaybackStatus;
using platform::system::MediaPlaybackType;
using platform::system::PrintTaskCompletion;
using platform::system::SystemMediaTransportControlsButton;
using webview::WebViewExtensions;


// Stands for the settings page, which the frame leaves the main page for.
class StandInSettingsPage : public ui::Page {
public:
    // The name here, the one given to RegisterPageType in SetUp and the one the print tests pass
    // to Navigate must be the same string.
    std::string_view TypeName() const override { return "SettingsPage"; }
};

// Each test drives the real main page and reads the outcome from the headless services. An action
// starts work that goes on after the call returns, so a test runs the loop until idle before it
// checks a result. A check placed before that run looks at the state in between, such as a
// disabled button.
class ActionsTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ui::Frame::RegisterPageType("SettingsPage", [] { return ui::Make<StandInSettingsPage>(); });
        server_.Routes().Get("/article", [this](const httplib::Request& request, httplib::Response& response) {
            agent_ = request.get_header_value("User-Agent");
            response.set_content(ArticleBody, "text/html");
        });
        // The error answer carries an HTML body on purpose: a save that looked at the body and not
        // at the status would write "not here" into the file.
        server_.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<p>not here</p>", "text/html");
        });
        server_.Routes().Get("/notes.txt", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("trail notes\nday two", "text/plain");
        });
        // The type is text but the status is 410, so a share that judged by type alone would offer
        // the word "gone" as the page's text.
        server_.Routes().Get("/gone.txt", [](const httplib::Request&, httplib::Response& response) {
            response.status = 410;
            response.set_content("gone", "text/plain");
        });
        // The addresses registered below are asked from the server after it has started. The
        // engine answers them itself with status 200 and the article body, even for /missing and
        // /gone.txt, so a failure in a test comes from the program's own download and not from
        // loading the page.
        server_.Start();
        // The web views show what the server serves; the program's own download asks the server.
        for (const char* path : {"/article", "/missing", "/notes.txt", "/gone.txt"})
            WebEngine().AddPage(server_.At(path).AbsoluteUri(), {200, "Trail: notes?", ArticleBody, false});
        // Two addresses share one title, so a tile keyed by title would merge them.
        WebEngine().AddPage("https://one.example/", {200, "Same title", "<p>one</p>", false});
        WebEngine().AddPage("https://two.example/", {200, "Same title", "<p>two</p>", false});
        // The empty title makes the tile name fall back to the host, without the path.
        WebEngine().AddPage("https://untitled.example/path", {200, "", "<p>untitled</p>", false});
        // The title mixes letters with characters that a tile name may not keep, and has spaces at
        // both ends to show that they are trimmed.
        WebEngine().AddPage("https://marks.example/", {200, "  \"a\",'b';c:d/e\\f?g<h>i*j|k  ", "<p>x</p>", false});
    }

    // A plain launch: the window with its home tab loaded.
    std::shared_ptr<MainPage> Window() {
        Open(std::string());
        Settle();
        return page;
    }

    // The user picks `path` in every save picker from now on.
    void PickAlways(const fs::path& path) {
        // The path is captured by value because the answer is called later, after this method has
        // returned. A later call replaces the answer, which lets a loop pick a new target for each
        // row.
        Pickers().AnswerSavePickers([path](const FileSavePickerRequest&) { return PickedSaveFile{path, 0}; });
    }
    void Save() {
        // This completes in one go only when a picker answer was set before. Without one the
        // picker stays open, so the test of overlapping saves calls SavePageAs itself.
        page->SavePageAs(Selected());
        RunUntilIdle();
    }
    std::vector<std::string> DialogTitles() const {
        std::vector<std::string> titles;
        // The list holds the dialogs in the order they appeared and keeps those already closed, so
        // titles add up over a test. The cast is there because Dialogs() is not callable on a
        // const fixture.
        for (const auto& shown : const_cast<ActionsTest*>(this)->Dialogs().ShownContentDialogs())
            titles.push_back(shown.Title);
        return titles;
    }
    std::vector<std::string> Evaluated(const std::shared_ptr<WebViewPivotItem>& tab) {
        std::vector<std::string> scripts;
        // Other calls into the page are skipped: a run counts when it is an eval with exactly one
        // argument, the script text. The order of running is kept, which the scroll test relies
        // on.
        for (const auto& run : WebEngine().ScriptsRun(*tab->WebView()))
            if (run.functionName == "eval" && run.arguments.size() == 1) scripts.push_back(run.arguments[0]);
        return scripts;
    }
    std::size_t CountOf(const std::shared_ptr<WebViewPivotItem>& tab, const std::string& script) {
        std::size_t count = 0;
        // The comparison is on the whole text and adds 1 for a match and 0 otherwise.
        for (const auto& run : Evaluated(tab)) count += run == script;
        return count;
    }

    // The title in this markup is "Trail", while the engine reports "Trail: notes?". The
    // difference shows which of the two a suggested file name was taken from.
    static constexpr const char* ArticleBody = "<html><head><title>Trail</title></head><body>Ridge</body></html>";
    LoopbackServer server_;
    // Holds the User-Agent of the latest request for /article. The engine serves its pages without
    // asking this server, so a value here comes from a download by the program.
    std::string agent_;
};

// --- Save page as ---------------------------------------------------------------------------

TEST_F(ActionsTest, SavingWritesWhatEachKindOfPageIsMadeOf) {
    Window();
    const fs::path localCopy = DataRoot() / "temp" / "LocalFiles" / "walk.html";
    WriteBytes(localCopy, "<p>a local walk</p>");
    // The engine shows it, but no server listens there: the download fails.
    const std::string unserved = "http://127.0.0.1:1/";
    WebEngine().AddPage(unserved, {200, "No file", "<p>x</p>", false});
    // The expected start page is read from the installed package, so editing Home.html does not
    // break the test.
    const auto startFile = fs::path(platform::app::PackageInstalledPath()) / "PagesHTML" / "Home.html";

    struct Row {
        std::string address;
        std::optional<std::string> expected;  // none: nothing is written
    };
    // The rows cover a built-in page, a file in the app's data, a page fetched over HTTP and a
    // download that fails. Their order matters further down, where index 2 is taken to be the
    // article.
    const std::vector<Row> rows = {
        {std::string(webview::BuiltInPages::StartPage), (ReadBytes(startFile))},
        {"ms-appdata:///temp/LocalFiles/walk.html", "<p>a local walk</p>"},
        {server_.At("/article").AbsoluteUri(), ArticleBody},
        {unserved, std::nullopt},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        // Each row gets its own target, saved0.html to saved3.html, so a file left by one row
        // cannot satisfy the check of the next.
        const fs::path target = DataRoot() / ("saved" + std::to_string(n++) + ".html");
        Go(Selected(), row.address);
        PickAlways(target);
        Save();
        if (row.expected) {
            EXPECT_EQ((ReadBytes(target)), *row.expected);
        } else {
            EXPECT_FALSE(fs::exists(target)) << "the empty file the picker made goes again";
            EXPECT_EQ(DialogTitles().back(), "Saving error");
            Dialogs().PressPrimary();
            RunUntilIdle();
        }
        // Checked for successful and failed rows alike: however a save ends, the button and the
        // media timer must come back, or the next row could not save.
        EXPECT_TRUE(page->SaveAsButton->IsEnabled());
        EXPECT_TRUE(page->timer->IsEnabled());
    }
    // The article row is the one that reaches this server, so the value was set by that download.
    EXPECT_EQ(agent_, webview::UserAgent::GetUserAgent()) << "the download asks as the program does";

    const auto shown = Pickers().ShownSavePickers();
    // The failed save showed its picker too, hence one picker per row. Stopping here on a mismatch
    // also protects the fixed index used below.
    ASSERT_EQ(shown.size(), rows.size());
    // The colon and question mark go to the picker unchanged, unlike tile names, where such
    // characters are replaced.
    EXPECT_EQ(shown[2].SuggestedFileName, "Trail: notes?") << "the title as the web view reports it, no extension";
    EXPECT_EQ(shown[2].SuggestedStartLocation, platform::storage::PickerLocationId::DocumentsLibrary);
    // Stops the test before index 4 is read from a shorter list.
    ASSERT_EQ(shown[2].FileTypeChoices.size(), 6u);
    EXPECT_EQ(shown[2].FileTypeChoices.front().Name, "HTML Files");
    EXPECT_EQ(shown[2].FileTypeChoices.front().Extensions, (std::vector<std::string>{".htm", ".html"}));
    EXPECT_EQ(shown[2].FileTypeChoices[4].Extensions.size(), 11u);
    EXPECT_EQ(shown[2].FileTypeChoices.back().Name, "All files");
    EXPECT_TRUE(shown[2].DefaultFileExtension.empty());
}

TEST_F(ActionsTest, CancellingOrFailingLeavesTheWindowReadyAndNoFileBehind) {
    Window();
    // The web view loads this page normally. The 404 is met when the program downloads it again to
    // save it.
    Go(Selected(), server_.At("/missing"));
    // Cancelled: nothing written, nothing said.
    Pickers().AnswerSavePickers([](const FileSavePickerRequest&) { return std::nullopt; });
    Save();
    EXPECT_TRUE(page->SaveAsButton->IsEnabled());
    EXPECT_TRUE(page->timer->IsEnabled());
    EXPECT_TRUE(Dialogs().ShownContentDialogs().empty());

    // An error status is no page: the new file goes, an existing one keeps what it held.
    const fs::path fresh = DataRoot() / "fresh.html";
    const fs::path kept = DataRoot() / "kept.html";
    // This file exists before the save, which separates it from the fresh one. If the target were
    // emptied before the status of the download was known, the older page would be lost.
    WriteBytes(kept, "an older page");
    for (const auto& target : {fresh, kept}) {
        PickAlways(target);
        Save();
        // Looked at while the error dialog is still open: the window is ready without waiting for
        // the user to close it.
        EXPECT_TRUE(page->SaveAsButton->IsEnabled());
        EXPECT_TRUE(page->timer->IsEnabled());
        // Guards the back() below, which needs a dialog in the list.
        ASSERT_TRUE(Dialogs().OpenContentDialog());
        EXPECT_EQ(Dialogs().ShownContentDialogs().back().Content, "\nSorry, Brivel can't save this page.");
        Dialogs().PressPrimary();
        RunUntilIdle();
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ((ReadBytes(kept)), "an older page");
    // Two titles for three saves: the cancelled one added none.
    EXPECT_EQ(DialogTitles(), (std::vector<std::string>{"Saving error", "Saving error"}));
}

TEST_F(ActionsTest, ASaveWhileOneRunsAndATabWithoutAPageOpenNoPicker) {
    Window();
    Go(Selected(), server_.At("/article"));
    // No picker answer is set in this test, so this save stops at the open picker and counts as
    // running until it is cancelled.
    page->SavePageAs(Selected());
    RunUntilIdle();
    ASSERT_TRUE(Pickers().IsSavePickerOpen());
    EXPECT_FALSE(page->SaveAsButton->IsEnabled());
    EXPECT_FALSE(page->timer->IsEnabled()) << "the media timer rests while the user picks";
    page->SavePageAs(Selected());  // the "SavePageAs" message does not wait for the button
    RunUntilIdle();
    EXPECT_EQ(Pickers().ShownSavePickers().size(), 1u);
    // Cancelling ends the first save, and with it the state that turned the second one away.
    Pickers().CancelSavePicker();
    RunUntilIdle();
    EXPECT_TRUE(page->SaveAsButton->IsEnabled());

    // A null tab must be accepted and ignored, as must a tab on about:blank. The picker count
    // below stays at 1, the one cancelled above.
    page->SavePageAs(nullptr);
    const auto blank = NewTab();
    Go(blank, "about:blank");
    page->SavePageAs(blank);
    RunUntilIdle();
    EXPECT_EQ(Pickers().ShownSavePickers().size(), 1u);
    EXPECT_TRUE(page->SaveAsButton->IsEnabled());
}

TEST_F(ActionsTest, TheSaveButtonSavesTheSelectedTab) {
    Window();
    Go(Selected(), server_.At("/article"));
    PickAlways(DataRoot() / "clicked.html");
    // The button passes no tab, so the page has to take the selected one itself.
    page->SaveAsButton->Invoke();
    RunUntilIdle();
    EXPECT_EQ((ReadBytes(DataRoot() / "clicked.html")), ArticleBody);
}

// --- Share ------------------------------------------------------------------------------------

TEST_F(ActionsTest, SharingOffersTheLinkAndForATextFileItsTextThroughTheDeferral) {
    Window();
    struct Row {
        std::string path;
        std::optional<std::string> text;
    };
    // The article is HTML and offers its link alone. The notes offer link and text. The last row
    // is a text file whose download fails, and the share still goes ahead with the link.
    for (const Row& row : {Row{"/article", std::nullopt}, Row{"/notes.txt", "trail notes\nday two"},
                           Row{"/gone.txt", std::nullopt}}) {
        SCOPED_TRACE(row.path);
        Go(Selected(), server_.At(row.path));
        page->ShareButton->Invoke();
        // Checked before the loop runs: the button must be off as soon as it is pressed, or a
        // second press could start another share.
        EXPECT_FALSE(page->ShareButton->IsEnabled());
        RunUntilIdle();
        ASSERT_TRUE(UiServices().IsShareUIOpen());
        const auto shown = UiServices().SharesShown().back();
        ASSERT_TRUE(shown.Data);
        EXPECT_EQ(shown.Data->Properties().Title(), "URL Share");
        EXPECT_EQ(shown.Data->Properties().Description(), "Share URL from site");
        EXPECT_EQ(Finish(shown.Data->GetWebLinkAsync()), server_.At(row.path));
        EXPECT_EQ(shown.Data->Contains(ui::StandardDataFormats::Text()), row.text.has_value());
        if (row.text) {
            // The engine shows the article body at this address too, so getting the notes proves
            // that the text was downloaded and not read from the web view.
            EXPECT_EQ(Finish(shown.Data->GetTextAsync()), *row.text);
        }
        // One row ends by choosing a target and the others by closing the share window. Both ways
        // must enable the button again.
        if (row.path == "/article") {
            UiServices().ShareTo("mail");
        } else {
            UiServices().CloseShareUI();
        }
        RunUntilIdle();
        EXPECT_TRUE(page->ShareButton->IsEnabled()) << "enabled again when the share ends";
    }
    // Three shares have run by now. Subscribing at each press would make this 3, and one request
    // would then be answered three times.
    EXPECT_EQ(ui::DataTransferManager::GetForCurrentView()->DataRequested.Count(), 1u)
        << "subscribed once for the window";
}

TEST_F(ActionsTest, ATabWithoutAnAddressSharesAndPinsNothing) {
    Window();
    const auto blank = NewTab();
    // Clears the address of a tab that is otherwise normal, so both actions have to cope with a
    // web view that has none.
    blank->WebViewCore()->URL.reset();
    page->ShareButton->Invoke();
    page->PinSiteStartMenuItem->Invoke();
    RunUntilIdle();
    EXPECT_TRUE(UiServices().SharesShown().empty());
    // With no share window there is no later event to enable the button, so it must not be left
    // disabled on this path.
    EXPECT_TRUE(page->ShareButton->IsEnabled());
    EXPECT_TRUE(UiServices().TileRequests().empty());
}

// --- Pin to start ---------------------------------------------------------------------------

TEST_F(ActionsTest, TilesAreNamedAfterTheTitleMadeSafeAndIdentifiedByTheAddress) {
    Window();
    struct Row {
        std::string address;
        std::string name;
    };
    // Reserved characters become their full-width forms, which lie 0xFEE0 higher: the colon U+003A
    // turns into U+FF1A and the bar U+007C into U+FF5C. Letters stay as they are.
    const std::vector<Row> rows = {
        {"https://marks.example/",
         "\uFF02a\uFF02\uFF0C\uFF07b\uFF07\uFF1Bc\uFF1Ad\uFF0Fe\uFF3Cf\uFF1Fg\uFF1Ch\uFF1Ei\uFF0Aj\uFF5Ck"},
        {"https://untitled.example/path", "untitled.example"},
        {"https://one.example/", "Same title"},
        {"https://two.example/", "Same title"},
    };
    for (const auto& row : rows) {
        // The same tab visits the four addresses in turn, so each pin has to read the address and
        // title of the moment.
        Go(Selected(), row.address);
        page->PinSiteStartMenuItem->Invoke();
        RunUntilIdle();
    }
    const auto pinned = UiServices().PinnedTiles();
    ASSERT_EQ(pinned.size(), rows.size()) << "two sites of one title get a tile each";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The identifier is the full address, and the name plays no part in it: the last two rows
        // differ here although their names are equal.
        EXPECT_EQ(pinned[i].TileId(), rows[i].address);
        EXPECT_EQ(pinned[i].DisplayName(), rows[i].name);
        EXPECT_EQ(pinned[i].Arguments(), rows[i].address) << "the tile opens the site";
    }
    // Pinned before: found, not asked again.
    page->PinSiteStartMenuItem->Invoke();
    RunUntilIdle();
    // Still four requests after five presses, because the last address already has its tile.
    EXPECT_EQ(UiServices().TileRequests().size(), rows.size());
    EXPECT_TRUE(System().ShownToasts().empty());
}

TEST_F(ActionsTest, APinThatFailsSaysSoAndARefusalSaysNothing) {
    Window();
    Go(Selected(), "https://one.example/");
    // A refusal is the user's own choice, so it ends without a toast. Taking the services away
    // below makes the pin itself fail, and that is reported.
    UiServices().SetTileAnswer(platform::headless::TileAnswer::Refuse);
    page->PinSiteStartMenuItem->Invoke();
    RunUntilIdle();
    EXPECT_TRUE(System().ShownToasts().empty());
    UninstallUiServices();
    page->PinSiteStartMenuItem->Invoke();
    RunUntilIdle();
    // Exactly one toast: the refusal before added none.
    ASSERT_EQ(System().ShownToasts().size(), 1u);
    EXPECT_EQ(System().ShownToasts()[0].View.Title(), "Error");
    EXPECT_EQ(System().ShownToasts()[0].View.Texts.back(), "Something gone wrong. Brivel can't pin the tile.");
}

// --- Scroll ---------------------------------------------------------------------------------

TEST_F(ActionsTest, HomeAndEndScrollTheSelectedPage) {
    Window();
    Go(Selected(), server_.At("/article"));
    page->HomeItem->Invoke();
    page->EndItem->Invoke();
    RunUntilIdle();
    const auto scripts = Evaluated(Selected());
    // Other scripts may have run in the page earlier, so the test needs at least two and looks at
    // the last two. The size check also keeps size() - 2 from wrapping around.
    ASSERT_GE(scripts.size(), 2u);
    EXPECT_EQ(scripts[scripts.size() - 2], " window.scrollTo(0,0); ");
    EXPECT_EQ(scripts.back(), " window.scrollTo(0,document.documentElement.scrollHeight); ");
    // A page that refuses scripts scrolls nothing, and nothing escapes.
    WebEngine().AddScriptRule({" window.scrollTo(0,0); ", false, std::nullopt});
    page->HomeItem->Invoke();
    RunUntilIdle();
}

// --- Print ----------------------------------------------------------------------------------

TEST_F(ActionsTest, PrintingPrintsTheSelectedWebViewAsOnePage) {
    Window();
    Go(Selected(), server_.At("/article"));
    page->PrintButton->Invoke();
    RunUntilIdle();
    auto jobs = Printing().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "Print");
    EXPECT_TRUE(jobs[0].hadDocument);
    EXPECT_EQ(jobs[0].pagination.count, 1);
    EXPECT_EQ(jobs[0].pagination.type, platform::system::PreviewPageCountType::Final);
    ASSERT_EQ(jobs[0].previewPages.size(), 1u);
    // The preview holds the live web view itself, compared by identity, not a copy or a picture of
    // it.
    EXPECT_EQ(jobs[0].previewPages[0], page->currentWebView);
    EXPECT_EQ(jobs[0].pages, (std::vector<platform::system::PageElement>{page->currentWebView}));
    EXPECT_EQ(jobs[0].completion, PrintTaskCompletion::Submitted);

    // The tab selected when the pages are asked for is the one printed.
    const auto first = page->currentWebView;
    // Holds the print back so that the selection can change between pressing the button and
    // producing the pages.
    Printing().HoldNext();
    page->PrintButton->Invoke();
    RunUntilIdle();
    const auto second = NewTab();
    // Makes sure the new tab really took the selection. Otherwise the check on the second job
    // could not tell the two tabs apart.
    ASSERT_NE(page->currentWebView, first);
    Printing().Finish(PrintTaskCompletion::Submitted);
    RunUntilIdle();
    jobs = Printing().Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    // The job started on the first tab prints the second, so the web view is looked up when pages
    // are added and not remembered from the press.
    EXPECT_EQ(jobs[1].pages, (std::vector<platform::system::PageElement>{second->WebView()}));
    EXPECT_TRUE(Dialogs().ShownContentDialogs().empty());
}

TEST_F(ActionsTest, HowAPrintEndsDecidesTheDialog) {
    Window();
    struct Row {
        PrintTaskCompletion completion;
        std::optional<std::string> content;
    };
    // Cancelled and abandoned prints end quietly. A failed one is the single outcome that tells
    // the user.
    for (const Row& row : {Row{PrintTaskCompletion::Canceled, std::nullopt},
                           Row{PrintTaskCompletion::Abandoned, std::nullopt},
                           Row{PrintTaskCompletion::Failed, "\nSorry, failed to print."}}) {
        Printing().CompleteWith(row.completion);
        page->PrintButton->Invoke();
        RunUntilIdle();
        if (!row.content) {
            EXPECT_FALSE(Dialogs().OpenContentDialog());
            continue;
        }
        ASSERT_TRUE(Dialogs().OpenContentDialog());
        const auto shown = Dialogs().ShownContentDialogs().back();
        EXPECT_EQ(shown.Title, "Printing error");
        EXPECT_EQ(shown.Content, *row.content);
        EXPECT_EQ(shown.PrimaryButtonText, "OK");
        Dialogs().PressPrimary();
        RunUntilIdle();
    }
    // One dialog over three prints, which also shows that the first two did not open one late.
    EXPECT_EQ(Dialogs().ShownContentDialogs().size(), 1u);
}

TEST_F(ActionsTest, APrintUIThatCannotShowWaitsForAnOpenDialogAndThenSaysSo) {
    Window();
    // After a departure the window has no print task to give.
    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    RunUntilIdle();
    auto other = ui::Make<ui::ContentDialog>();
    other->Title(ui::BoxValue(std::string("Another")));
    other->PrimaryButtonText("OK");
    const auto showing = other->ShowAsync();
    RunUntilIdle();
    page->PrintButton->Invoke();
    RunUntilIdle();
    // The print has already failed here, yet its dialog is not shown, because a second content
    // dialog must not open over the first.
    EXPECT_EQ(DialogTitles(), (std::vector<std::string>{"Another"})) << "the error waits its turn";
    Dialogs().PressPrimary();
    RunUntilIdle();
    ASSERT_EQ(DialogTitles(), (std::vector<std::string>{"Another", "Printing error"}));
    // This text belongs to a print window that could not open. A print that started and then
    // failed has a different message.
    EXPECT_EQ(Dialogs().ShownContentDialogs().back().Content, "\r\nSorry, printing can't proceed at this time.");
    Dialogs().PressPrimary();
    RunUntilIdle();
}

TEST_F(ActionsTest, ArrivalsRegisterForPrintingOnceAndWithoutSupportNothingShows) {
    Window();
    Open();  // a second arrival (a later launch)
    Settle();
    ASSERT_TRUE(page->printMan && page->printDoc && page->printDocSource);
    // Two arrivals, one handler on each event. A repeated registration would run the handlers
    // twice for one print.
    EXPECT_EQ(page->printMan->PrintTaskRequested.Count(), 1u);
    EXPECT_EQ(page->printDoc->Paginate.Count(), 1u);
    EXPECT_EQ(page->printDoc->AddPages.Count(), 1u);
    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    RunUntilIdle();
    // Departure releases the three objects together, and the next arrival has to make them again.
    EXPECT_FALSE(page->printMan || page->printDoc || page->printDocSource);

    // Without support the press does nothing at all. This differs from the test above, where
    // printing is supported but cannot proceed and the user is told.
    Printing().Supported(false);
    page->PrintButton->Invoke();
    RunUntilIdle();
    EXPECT_TRUE(Printing().Jobs().empty());
    EXPECT_TRUE(Dialogs().ShownContentDialogs().empty());
}

// --- Media controls and the energy saver ------------------------------------------------------

class MediaTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        for (const char* address : {"https://video.example/", "https://audio.example/", "https://still.example/"})
            WebEngine().AddPage(address, {200, std::string(address).substr(8, 5) + " page",
                                          "<video src=\"v.webm\"></video>", true});
    }
    void TearDown() override {
        // Set by the one test that wraps the engine factory. The wrapper is taken out before the
        // base class tears down what lies beneath it.
        if (held) platform::web::UninstallWebEngineFactory(held);
        ActionsTest::TearDown();
    }
    void Playing(std::string_view address, const std::string& test) {
        // The answer is tied to one address and one script, so a page can play audio while its
        // video test and the other tabs give no such answer.
        WebEngine().AddPageScriptRule(std::string(address), {test, false, "true"});
    }
    // The page loads, and a frame of it finishing tells the tab that it has media.
    void GoMedia(const std::shared_ptr<WebViewPivotItem>& tab, std::string_view address) {
        Go(tab, address);
        WebEngine().RaiseFrameNavigationCompleted(*tab->WebView(), Uri(std::string(address) + "frame"));
        Settle();
    }
    std::optional<platform::system::MediaControlsState> Shown() { return Media().PublishedState(*page->MediaControls); }
    // One tick of the media timer.
    void Tick() {
        // Reads the current interval instead of a fixed time, so a tick stays one tick when the
        // energy saver has changed it.
        AdvanceTime(page->timer->Interval());
        RunUntilIdle();
    }
    // Page scripts of the web views made from now on wait while it holds them.
    std::shared_ptr<brivel::testing::HeldScripts> held;
};

TEST_F(MediaTest, WithoutMediaEveryCheckDisablesTheControls) {
    Window();
    Go(Selected(), server_.At("/article"));
    Tick();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(Shown()->IsEnabled);
    // The state does not change between the two ticks, so the count of updates is what shows that
    // the second check took place.
    const auto published = Media().PublishCount();
    Tick();
    EXPECT_GT(Media().PublishCount(), published) << "each check updates the display";
}

TEST_F(MediaTest, TheControlsShowThePlayingTabAndTheirButtonsActOnIt) {
    Window();
    // This tab comes first and has media that does not play. It is there to catch a choice of the
    // first tab with media over the playing one.
    const auto still = Selected();
    GoMedia(still, "https://still.example/");
    const auto audio = NewTab();
    GoMedia(audio, "https://audio.example/");
    // Without both flags the still tab would be skipped for having no media, and the test would
    // not prove that playing decides.
    ASSERT_TRUE(still->WebViewCore()->IsPageHaveMedia && audio->WebViewCore()->IsPageHaveMedia);
    Playing("https://audio.example/", WebViewExtensions::AudioTestScript());
    Tick();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(Shown()->IsEnabled && Shown()->IsPlayEnabled && Shown()->IsPauseEnabled);
    EXPECT_EQ(Shown()->PlaybackStatus, MediaPlaybackStatus::Playing);
    EXPECT_EQ(Shown()->Display.Type, MediaPlaybackType::Music);
    EXPECT_EQ(Shown()->Display.Title, "audio page") << "the display carries this check's type and title";

    ASSERT_TRUE(Media().PressButton(SystemMediaTransportControlsButton::Pause));
    RunUntilIdle();
    EXPECT_EQ(CountOf(audio, WebViewExtensions::PauseScript()), 1u) << "the playing tab, not the first";
    EXPECT_EQ(CountOf(still, WebViewExtensions::PauseScript()), 0u);
    // The status follows the button at once, with no timer tick in between.
    EXPECT_EQ(page->MediaControls->PlaybackStatus(), MediaPlaybackStatus::Paused);
    ASSERT_TRUE(Media().PressButton(SystemMediaTransportControlsButton::Play));
    RunUntilIdle();
    EXPECT_EQ(CountOf(audio, WebViewExtensions::PlayScript()), 1u);
    EXPECT_EQ(page->MediaControls->PlaybackStatus(), MediaPlaybackStatus::Playing);

    // Stop and Next are not offered; nothing plays any more: the first tab with media is shown
    // paused, with the display as it was, and takes the buttons.
    EXPECT_FALSE(Media().PressButton(SystemMediaTransportControlsButton::Stop));
    EXPECT_FALSE(Media().PressButton(SystemMediaTransportControlsButton::Next));
    // Removes the answer that marked the audio page as playing, so the next check finds two tabs
    // with media and neither playing.
    WebEngine().ClearScriptRules();
    Tick();
    EXPECT_EQ(Shown()->PlaybackStatus, MediaPlaybackStatus::Paused);
    // The title still names the audio tab although the buttons now act on the first one: a paused
    // check changes the status and leaves the display alone.
    EXPECT_EQ(Shown()->Display.Title, "audio page");
    ASSERT_TRUE(Media().PressButton(SystemMediaTransportControlsButton::Play));
    RunUntilIdle();
    EXPECT_EQ(CountOf(still, WebViewExtensions::PlayScript()), 1u);
    // Still 1, from the press made while the audio was playing, so the last press went to the
    // first tab alone.
    EXPECT_EQ(CountOf(audio, WebViewExtensions::PlayScript()), 1u);
}

TEST_F(MediaTest, AVideoThatPlaysIsShownAsVideo) {
    Window();
    GoMedia(Selected(), "https://video.example/");
    Playing("https://video.example/", WebViewExtensions::VideoTestScript());
    Tick();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->Display.Type, MediaPlaybackType::Video);
    EXPECT_EQ(Shown()->Display.Title, "video page");
    EXPECT_EQ(Shown()->PlaybackStatus, MediaPlaybackStatus::Playing);
}

TEST_F(MediaTest, PlayWithoutMediaChangesNothing) {
    Window();
    GoMedia(Selected(), "https://video.example/");
    Playing("https://video.example/", WebViewExtensions::VideoTestScript());
    // This check enables the controls. The tab then moves to a page without media, and no tick
    // follows before the button is pressed.
    Tick();
    Go(Selected(), server_.At("/article"));
    ASSERT_TRUE(Media().PressButton(SystemMediaTransportControlsButton::Play)) << "still enabled until the next check";
    RunUntilIdle();
    EXPECT_EQ(CountOf(Selected(), WebViewExtensions::PlayScript()), 0u);
    // Playing is left over from the check above. With no tab to act on, the press neither runs a
    // script nor touches the status.
    EXPECT_EQ(page->MediaControls->PlaybackStatus(), MediaPlaybackStatus::Playing);
}

TEST_F(MediaTest, ACheckWaitingForThePageKeepsTheNextOneFromStarting) {
    held = std::make_shared<brivel::testing::HeldScripts>(platform::web::InstalledWebEngineFactory());
    // Must come before the window is made, since web views that already exist would not go through
    // the wrapper.
    platform::web::InstallWebEngineFactory(held);
    Window();
    Go(Selected(), "https://video.example/");
    // Set directly here, in place of the frame event that the other media tests raise.
    Selected()->WebViewCore()->IsPageHaveMedia = true;
    // Turned on after the page has loaded, so the script that gets held is the one from the media
    // check.
    held->holding = true;
    Tick();
    ASSERT_EQ(held->Held(), 1u) << "the check asks whether the video plays";
    Tick();
    Tick();
    // Two more ticks have passed. If checks could overlap, three scripts would be waiting in the
    // same page.
    EXPECT_EQ(held->Held(), 1u) << "no check starts while one waits";
    held->Release("");
    RunUntilIdle();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->PlaybackStatus, MediaPlaybackStatus::Paused);
    held->holding = true;
    Tick();
    EXPECT_EQ(held->Held(), 1u) << "the next tick checks again";
    // Lets the last check finish, so that no script is left waiting when the fixture is torn down.
    held->Release("");
    RunUntilIdle();
}

TEST_F(MediaTest, TheEnergySaverSlowsTheChecksDown) {
    Window();
    GoMedia(Selected(), "https://video.example/");
    // A check of a tab with media runs the video test once, so counting that script counts the
    // checks.
    const auto checks = [&] { return CountOf(Selected(), WebViewExtensions::VideoTestScript()); };
    // Loading and settling may have run checks already, so the test compares differences and not
    // totals.
    const auto before = checks();
    AdvanceTime(8s);
    // 8 s at an interval of 2 s gives 4 checks.
    EXPECT_EQ(checks() - before, 4u) << "every 2 s";

    System().SetEnergySaverStatus(EnergySaverStatus::On);
    RunUntilIdle();
    EXPECT_EQ(page->timer->Interval(), 4s);
    // A new starting point, taken after the change: the same 8 s now hold 2 checks.
    const auto saving = checks();
    AdvanceTime(8s);
    EXPECT_EQ(checks() - saving, 2u) << "every 4 s";

    // The saver is on when the loop starts, so Off shows the way back to 2 s. Disabled comes right
    // after On to show that it too restores the normal pace.
    for (const auto status : {EnergySaverStatus::Off, EnergySaverStatus::On, EnergySaverStatus::Disabled}) {
        System().SetEnergySaverStatus(status);
        RunUntilIdle();
        EXPECT_EQ(page->timer->Interval(), status == EnergySaverStatus::On ? 4s : 2s);
    }
}

}  // namespace
