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
#include "platform/web/WebView.h"
#include "tests/support/Files.h"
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
    std::string_view TypeName() const override { return "SettingsPage"; }
};

class ActionsTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ui::Frame::RegisterPageType("SettingsPage", [] { return ui::Make<StandInSettingsPage>(); });
        server_.Routes().Get("/article", [this](const httplib::Request& request, httplib::Response& response) {
            agent_ = request.get_header_value("User-Agent");
            response.set_content(ArticleBody, "text/html");
        });
        server_.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<p>not here</p>", "text/html");
        });
        server_.Routes().Get("/notes.txt", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("trail notes\nday two", "text/plain");
        });
        server_.Routes().Get("/gone.txt", [](const httplib::Request&, httplib::Response& response) {
            response.status = 410;
            response.set_content("gone", "text/plain");
        });
        server_.Start();
        // The web views show what the server serves; the program's own download asks the server.
        for (const char* path : {"/article", "/missing", "/notes.txt", "/gone.txt"})
            WebEngine().AddPage(server_.At(path).AbsoluteUri(), {200, "Trail: notes?", ArticleBody, false});
        WebEngine().AddPage("https://one.example/", {200, "Same title", "<p>one</p>", false});
        WebEngine().AddPage("https://two.example/", {200, "Same title", "<p>two</p>", false});
        WebEngine().AddPage("https://untitled.example/path", {200, "", "<p>untitled</p>", false});
        WebEngine().AddPage("https://marks.example/", {200, "  \"a\",'b';c:d/e\\f?g<h>i*j|k  ", "<p>x</p>", false});
    }

    // A plain launch: the window with its home tab loaded.
    std::shared_ptr<MainPage> Window() {
        Open(std::string());
        Settle();
        return page;
    }
    void Settle() {
        RunUntilIdle();
        AdvanceTime(200ms);
        RunUntilIdle();
    }
    std::shared_ptr<WebViewPivotItem> Selected() const { return page->PivotMain->SelectedWebViewItem(); }
    std::shared_ptr<WebViewPivotItem> NewTab() {
        page->AddTab();
        Settle();
        return Selected();
    }
    void Go(const std::shared_ptr<WebViewPivotItem>& tab, const Uri& address) {
        tab->WebView()->Navigate(address);
        Settle();
    }
    void Go(const std::shared_ptr<WebViewPivotItem>& tab, std::string_view address) { Go(tab, Uri(address)); }

    std::vector<std::string> DialogTitles() const {
        std::vector<std::string> titles;
        for (const auto& shown : const_cast<ActionsTest*>(this)->Dialogs().ShownContentDialogs())
            titles.push_back(shown.Title);
        return titles;
    }
    std::vector<std::string> Evaluated(const std::shared_ptr<WebViewPivotItem>& tab) {
        std::vector<std::string> scripts;
        for (const auto& run : WebEngine().ScriptsRun(*tab->WebView()))
            if (run.functionName == "eval" && run.arguments.size() == 1) scripts.push_back(run.arguments[0]);
        return scripts;
    }
    std::size_t CountOf(const std::shared_ptr<WebViewPivotItem>& tab, const std::string& script) {
        std::size_t count = 0;
        for (const auto& run : Evaluated(tab)) count += run == script;
        return count;
    }

    static constexpr const char* ArticleBody = "<html><head><title>Trail</title></head><body>Ridge</body></html>";
    LoopbackServer server_;
    std::string agent_;
};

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
    EXPECT_EQ(jobs[0].previewPages[0], page->currentWebView);
    EXPECT_EQ(jobs[0].pages, (std::vector<platform::system::PageElement>{page->currentWebView}));
    EXPECT_EQ(jobs[0].completion, PrintTaskCompletion::Submitted);

    // The tab selected when the pages are asked for is the one printed.
    const auto first = page->currentWebView;
    Printing().HoldNext();
    page->PrintButton->Invoke();
    RunUntilIdle();
    const auto second = NewTab();
    ASSERT_NE(page->currentWebView, first);
    Printing().Finish(PrintTaskCompletion::Submitted);
    RunUntilIdle();
    jobs = Printing().Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].pages, (std::vector<platform::system::PageElement>{second->WebView()}));
    EXPECT_TRUE(Dialogs().ShownContentDialogs().empty());
}

TEST_F(ActionsTest, HowAPrintEndsDecidesTheDialog) {
    Window();
    struct Row {
        PrintTaskCompletion completion;
        std::optional<std::string> content;
    };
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
    EXPECT_EQ(DialogTitles(), (std::vector<std::string>{"Another"})) << "the error waits its turn";
    Dialogs().PressPrimary();
    RunUntilIdle();
    ASSERT_EQ(DialogTitles(), (std::vector<std::string>{"Another", "Printing error"}));
    EXPECT_EQ(Dialogs().ShownContentDialogs().back().Content, "\r\nSorry, printing can't proceed at this time.");
    Dialogs().PressPrimary();
    RunUntilIdle();
}

TEST_F(ActionsTest, ArrivalsRegisterForPrintingOnceAndWithoutSupportNothingShows) {
    Window();
    Open();  // a second arrival (a later launch)
    Settle();
    ASSERT_TRUE(page->printMan && page->printDoc && page->printDocSource);
    EXPECT_EQ(page->printMan->PrintTaskRequested.Count(), 1u);
    EXPECT_EQ(page->printDoc->Paginate.Count(), 1u);
    EXPECT_EQ(page->printDoc->AddPages.Count(), 1u);
    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    RunUntilIdle();
    EXPECT_FALSE(page->printMan || page->printDoc || page->printDocSource);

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
    void Playing(std::string_view address, const std::string& test) {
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
        AdvanceTime(page->timer->Interval());
        RunUntilIdle();
    }
};

TEST_F(MediaTest, WithoutMediaEveryCheckDisablesTheControls) {
    Window();
    Go(Selected(), server_.At("/article"));
    Tick();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(Shown()->IsEnabled);
    const auto published = Media().PublishCount();
    Tick();
    EXPECT_GT(Media().PublishCount(), published) << "each check updates the display";
}

TEST_F(MediaTest, TheControlsShowThePlayingTabAndTheirButtonsActOnIt) {
    Window();
    const auto still = Selected();
    GoMedia(still, "https://still.example/");
    const auto audio = NewTab();
    GoMedia(audio, "https://audio.example/");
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
    EXPECT_EQ(page->MediaControls->PlaybackStatus(), MediaPlaybackStatus::Paused);
    ASSERT_TRUE(Media().PressButton(SystemMediaTransportControlsButton::Play));
    RunUntilIdle();
    EXPECT_EQ(CountOf(audio, WebViewExtensions::PlayScript()), 1u);
    EXPECT_EQ(page->MediaControls->PlaybackStatus(), MediaPlaybackStatus::Playing);

    // Stop and Next are not offered; nothing plays any more: the first tab with media is shown
    // paused, with the display as it was, and takes the buttons.
    EXPECT_FALSE(Media().PressButton(SystemMediaTransportControlsButton::Stop));
    EXPECT_FALSE(Media().PressButton(SystemMediaTransportControlsButton::Next));
    WebEngine().ClearScriptRules();
    Tick();
    EXPECT_EQ(Shown()->PlaybackStatus, MediaPlaybackStatus::Paused);
    EXPECT_EQ(Shown()->Display.Title, "audio page");
    ASSERT_TRUE(Media().PressButton(SystemMediaTransportControlsButton::Play));
    RunUntilIdle();
    EXPECT_EQ(CountOf(still, WebViewExtensions::PlayScript()), 1u);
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
    Tick();
    Go(Selected(), server_.At("/article"));
    ASSERT_TRUE(Media().PressButton(SystemMediaTransportControlsButton::Play)) << "still enabled until the next check";
    RunUntilIdle();
    EXPECT_EQ(CountOf(Selected(), WebViewExtensions::PlayScript()), 0u);
    EXPECT_EQ(page->MediaControls->PlaybackStatus(), MediaPlaybackStatus::Playing);
}

TEST_F(MediaTest, TheEnergySaverSlowsTheChecksDown) {
    Window();
    GoMedia(Selected(), "https://video.example/");
    const auto checks = [&] { return CountOf(Selected(), WebViewExtensions::VideoTestScript()); };
    const auto before = checks();
    AdvanceTime(8s);
    EXPECT_EQ(checks() - before, 4u) << "every 2 s";

    System().SetEnergySaverStatus(EnergySaverStatus::On);
    RunUntilIdle();
    EXPECT_EQ(page->timer->Interval(), 4s);
    const auto saving = checks();
    AdvanceTime(8s);
    EXPECT_EQ(checks() - saving, 2u) << "every 4 s";

    for (const auto status : {EnergySaverStatus::Off, EnergySaverStatus::On, EnergySaverStatus::Disabled}) {
        System().SetEnergySaverStatus(status);
        RunUntilIdle();
        EXPECT_EQ(page->timer->Interval(), status == EnergySaverStatus::On ? 4s : 2s);
    }
}

}  // namespace
