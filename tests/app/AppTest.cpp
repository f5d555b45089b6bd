#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MainPage.h"
#include "app/Settings.h"
#include "platform/app/ActivatedEventArgs.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Uri.h"
#include "platform/headless/HeadlessApplication.h"
#include "platform/storage/AccessCache.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/JumpList.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/DeviceInformation.h"
#include "platform/system/Launcher.h"
#include "platform/system/UISettings.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "tests/support/HeadlessTest.h"
#include "webview/WebViewExtensions.h"
#include "webview/WebViewMenu.h"

namespace {

namespace app = platform::app;
namespace storage = platform::storage;
namespace ui = platform::ui;
using namespace std::chrono_literals;
using platform::core::ApiInformation;
using platform::core::AsyncStatus;
using platform::core::Uri;
using platform::headless::HeadlessApplication;

constexpr const char* StartPage = "ms-appx-web://brivel.browser/PagesHTML/Home.html";
constexpr const char* Example = "https://example.com/";

class StandInSharePage : public ui::Page {
public:
    std::string_view TypeName() const override { return "ShareTargetPage"; }
    std::shared_ptr<app::IActivatedEventArgs> parameter;

protected:
    void OnNavigatedTo(ui::NavigationEventArgs& e) override { parameter = app::ActivatedEventArgsOf(e.Parameter); }
};

class AppTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        application_ = HeadlessApplication::Install();
        WebEngine().AddPage(Example, {.title = "Example", .body = "<p>page</p>"});
    }
    void TearDown() override {
        // The window's short waits (360 ms at most) finish, so no handler is left suspended.
        AdvanceTime(std::chrono::seconds(1));
        ui::Frame::RegisterPageType("ShareTargetPage", nullptr);
        application_.reset();
        HeadlessTest::TearDown();
    }

    HeadlessApplication& Headless() { return *application_; }
    static storage::ApplicationDataContainer& Settings() {
        return storage::ApplicationData::Current().LocalSettings();
    }

    // Starts the program's application with `first` (a plain launch when null) and runs its loop dry.
    std::shared_ptr<brivel::App> Start(std::shared_ptr<app::IActivatedEventArgs> first = nullptr) {
        if (first) Headless().SetFirstActivation(std::move(first));
        std::shared_ptr<brivel::App> started;
        app::Application::Start([&] {
            started = std::make_shared<brivel::App>();
            return started;
        });
        RunUntilIdle();
        return started;
    }

    static std::shared_ptr<ui::Frame> MainFrame() {
        const auto window = ui::CoreApplication::MainView()->Window();
        return std::dynamic_pointer_cast<ui::Frame>(window->Content());
    }
    static std::shared_ptr<brivel::MainPage> MainWindowPage() {
        const auto frame = MainFrame();
        return frame ? std::dynamic_pointer_cast<brivel::MainPage>(frame->CurrentPage()) : nullptr;
    }
    static std::vector<std::string> Addresses() {
        std::vector<std::string> addresses;
        const auto page = MainWindowPage();
        if (!page) return addresses;
        for (const auto& tab : page->PivotMain->Tabs()) {
            const auto source = tab->WebView()->Source();
            addresses.push_back(source ? source->AbsoluteUri() : std::string());
        }
        return addresses;
    }
    static void WithoutContract2() {
        auto table = ApiInformation::CurrentFeatureTable();
        table.contracts[std::string(platform::core::UniversalApiContract)] = 1;
        ApiInformation::SetFeatureTable(std::move(table));
    }
    // Something in every list that ClearRUL clears.
    void FillRecentLists() {
        const storage::StorageFile file(DataRoot() / "recent.txt");
        storage::StorageApplicationPermissions::FutureAccessList().Add(file);
        storage::StorageApplicationPermissions::MostRecentlyUsedList().Add(file);
        Headless().SetJumpList({storage::JumpListSystemGroupKind::Recent,
                                {storage::JumpListItem::CreateWithArguments("--x", "X")}});
    }
    static bool AccessListsEmpty() {
        return storage::StorageApplicationPermissions::FutureAccessList().Entries().empty() &&
               storage::StorageApplicationPermissions::MostRecentlyUsedList().Entries().empty();
    }

    std::shared_ptr<HeadlessApplication> application_;
};

// Construction and the settings.

TEST_F(AppTest, AFirstStartWritesEveryDefaultAndKeepsThePlatformTheme) {
    const auto started = Start();
    ASSERT_TRUE(started);
    for (const auto key : brivel::settings::AllKeys) {
        SCOPED_TRACE(std::string(key));
        EXPECT_EQ(Settings().Lookup(key), brivel::settings::DefaultValue(key));
    }
    EXPECT_EQ(Settings().Lookup("theme"), "WD");
    EXPECT_EQ(Settings().Lookup("DeviceVersion"), "Desktop");
    EXPECT_EQ(Settings().Lookup("homePage"), "about:home");
    EXPECT_FALSE(started->RequestedTheme());
}

TEST_F(AppTest, OnAPhoneTheDeviceDefaultIsMobile) {
    platform::system::SetDeviceFacts({.productName = "Phone",
                                      .manufacturer = "Maker",
                                      .deviceFamily = platform::system::MobileDeviceFamily,
                                      .operatingSystem = "Linux"});
    Start();
    EXPECT_EQ(Settings().Lookup("DeviceVersion"), "Mobile");
}

TEST_F(AppTest, TheStoredThemeDecidesTheApplicationTheme) {
    struct Row {
        const char* theme;
        ui::Color background;
        std::optional<app::ApplicationTheme> expected;
    };
    const ui::Color black = ui::Color::FromArgb(0xFF, 0, 0, 0);
    const ui::Color white = ui::Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF);
    const std::vector<Row> rows = {
        {"WD", black, app::ApplicationTheme::Dark},
        {"WD", white, app::ApplicationTheme::Light},
        {"WD", ui::Color::FromArgb(0xFF, 0x33, 0x33, 0x33), std::nullopt},
        {"Dark", white, app::ApplicationTheme::Dark},
        {"Light", black, app::ApplicationTheme::Light},
        {"dark", black, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.theme) + " " + brivel::settings::ColorText(row.background));
        TearDown();
        SetUp();
        Settings().Insert("theme", row.theme);
        Settings().Insert("SearchEngine", "Lycos");
        System().SetColorValue(platform::system::UIColorType::Background, row.background);
        const auto started = Start();
        EXPECT_EQ(started->RequestedTheme(), row.expected);
        if (row.expected) {  // what the window's theme resources and elements follow
            EXPECT_EQ(ui::ApplicationResources::ActualTheme(),
                      *row.expected == app::ApplicationTheme::Dark ? ui::ElementTheme::Dark : ui::ElementTheme::Light);
        }
        EXPECT_EQ(Settings().Lookup("theme"), row.theme) << "a stored value is never overwritten";
        EXPECT_EQ(Settings().Lookup("SearchEngine"), "Lycos");
    }
}

// Launches.

TEST_F(AppTest, APlainLaunchShowsTheMainPageWithTheHomePageAndClearsTheRecentLists) {
    FillRecentLists();
    Start();
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
    EXPECT_TRUE(ui::CoreApplication::PrelaunchEnabled());
    EXPECT_TRUE(ui::CoreApplication::MainView()->Window()->IsShown());
    EXPECT_TRUE(AccessListsEmpty());
    ASSERT_EQ(Headless().JumpListSaves().size(), 1u);
    const storage::JumpListContent cleared{storage::JumpListSystemGroupKind::None, {}};
    EXPECT_EQ(Headless().CurrentJumpList(), cleared);
}

TEST_F(AppTest, APrelaunchNavigatesNothingButClearsTheListsAndActivates) {
    FillRecentLists();
    Start(std::make_shared<app::LaunchActivatedEventArgs>("", "App", true));
    const auto frame = MainFrame();
    ASSERT_TRUE(frame) << "the frame is made for the launch that follows";
    EXPECT_FALSE(frame->CurrentPage());
    EXPECT_FALSE(ui::CoreApplication::PrelaunchEnabled());
    EXPECT_TRUE(ui::CoreApplication::MainView()->Window()->IsShown());
    EXPECT_TRUE(AccessListsEmpty());
    EXPECT_EQ(Headless().JumpListSaves().size(), 1u);

    auto launch = Headless().StartAgain({});
    RunUntilIdle();
    EXPECT_EQ(launch.Status(), AsyncStatus::Completed);
    EXPECT_EQ(MainFrame(), frame);
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
}

TEST_F(AppTest, WithoutContract2NothingIsClearedAndWithoutAJumpListOnlyTheAccessLists) {
    FillRecentLists();
    WithoutContract2();
    Start();
    EXPECT_FALSE(AccessListsEmpty());
    EXPECT_TRUE(Headless().JumpListSaves().empty());
    application_.reset();
    TearDown();

    SetUp();
    FillRecentLists();
    Headless().SetJumpListSupported(false);
    Start();
    EXPECT_TRUE(AccessListsEmpty());
    EXPECT_TRUE(Headless().JumpListSaves().empty());
}

TEST_F(AppTest, ALaunchWithAnAddressWhileRunningOpensItInTheSameWindow) {
    Start();
    const auto page = MainWindowPage();
    ASSERT_TRUE(page);
    auto again = Headless().StartAgain({Example});
    RunUntilIdle();
    EXPECT_EQ(again.Status(), AsyncStatus::Completed);
    EXPECT_EQ(MainWindowPage(), page);
    EXPECT_EQ(ui::CoreApplication::Views().size(), 1u);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, Example}));
}

// Other activations.

TEST_F(AppTest, ProtocolAndToastActivationsGoToTheMainPageEvenWithASharePage) {
    ui::Frame::RegisterPageType("ShareTargetPage", [] { return ui::Make<StandInSharePage>(); });
    Start(std::make_shared<app::ProtocolActivatedEventArgs>(Uri(std::string("brivel:Go=") + Example)));
    std::vector<std::string> transitions;
    MainFrame()->Navigated += [&](ui::Frame&, ui::NavigationEventArgs& e) {
        transitions.emplace_back(e.NavigationTransitionInfo ? e.NavigationTransitionInfo->TypeName() : "");
    };
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, Example}));

    auto toast = Headless().Activate(std::make_shared<app::ToastNotificationActivatedEventArgs>("action=none"));
    RunUntilIdle();
    EXPECT_EQ(toast.Status(), AsyncStatus::Completed);
    EXPECT_TRUE(MainWindowPage());
    EXPECT_EQ(transitions, std::vector<std::string>{"SuppressNavigationTransitionInfo"});
    EXPECT_EQ(ui::CoreApplication::Views().size(), 1u);
}

TEST_F(AppTest, TheMenusNewTabAddressesComeBackToTheRunningWindowWithoutTheSystem) {
    using Events = webview::WebViewMenu::WebViewMenuEvents;
    using webview::WebViewExtensions;
    Start();
    AdvanceTime(1s);
    const auto page = MainWindowPage();
    ASSERT_TRUE(page);
    const auto answer = [&](std::string script, std::string text) {
        WebEngine().AddScriptRule({std::move(script), false, std::move(text)});
    };
    answer(WebViewExtensions::EditableTestScript(), "");
    answer(WebViewExtensions::PageSelectionScript(), "trail maps & more");
    answer(std::string(WebViewExtensions::TagNameScript), "A");
    answer(std::string(WebViewExtensions::LinkScript), "https://elsewhere.example/a%20b?q=x%26y");

    Events::Search(page->currentWebView);
    AdvanceTime(1s);
    Events::OpenLinkNewTab(page->currentWebView);
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, "https://www.bing.com/search?q=trail%20maps%20%26%20more",
                                                     "https://elsewhere.example/a%20b?q=x%26y"}));
    EXPECT_TRUE(System().LaunchedUris().empty());
    EXPECT_EQ(ui::CoreApplication::Views().size(), 1u);
}

TEST_F(AppTest, AFileActivationGoesToTheMainPage) {
    const auto path = DataRoot() / "opened.html";
    std::ofstream(path) << "<p>opened</p>";
    Start(std::make_shared<app::FileActivatedEventArgs>(
        std::vector<std::shared_ptr<storage::IStorageItem>>{std::make_shared<storage::StorageFile>(path)}));
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, "ms-appdata:///temp/LocalFiles/opened.html"}));
}

TEST_F(AppTest, AShareGoesToTheSharePageInItsOwnView) {
    Start();
    // After the start, whose registration of the shell's types it replaces.
    ui::Frame::RegisterPageType("ShareTargetPage", [] { return ui::Make<StandInSharePage>(); });
    auto args = std::make_shared<app::ShareTargetActivatedEventArgs>(
        std::make_shared<app::ShareOperation>(ui::DataPackageView{}));
    auto share = Headless().Activate(args);
    RunUntilIdle();
    EXPECT_EQ(share.Status(), AsyncStatus::Completed);
    const auto views = ui::CoreApplication::Views();
    ASSERT_EQ(views.size(), 2u);
    const auto frame = std::dynamic_pointer_cast<ui::Frame>(views[1]->Window()->Content());
    ASSERT_TRUE(frame);
    const auto sharePage = std::dynamic_pointer_cast<StandInSharePage>(frame->CurrentPage());
    ASSERT_TRUE(sharePage);
    EXPECT_EQ(sharePage->parameter, args);
    EXPECT_TRUE(views[1]->Window()->IsShown());
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage}) << "the main window is untouched";
}

TEST_F(AppTest, WithoutASharePageAShareIsNotTaken) {
    Start();
    auto share = Headless().Activate(std::make_shared<app::ShareTargetActivatedEventArgs>(
        std::make_shared<app::ShareOperation>(ui::DataPackageView{})));
    RunUntilIdle();
    EXPECT_EQ(share.Status(), AsyncStatus::Completed);
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
}

TEST_F(AppTest, AFrameThatTakesNoPageIsReportedAndTheProgramGoesOn) {
    Start(std::make_shared<app::LaunchActivatedEventArgs>("", "App", true));
    MainFrame()->Navigating += [](ui::Frame&, ui::NavigatingCancelEventArgs& e) { e.Cancel = true; };
    ExpectUnhandledFailures(1);
    auto file = Headless().Activate(std::make_shared<app::FileActivatedEventArgs>(
        std::vector<std::shared_ptr<storage::IStorageItem>>{}));
    RunUntilIdle();
    ASSERT_EQ(file.Status(), AsyncStatus::Error);
    try {
        file.GetResults();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Failed to create initial page"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(app::Application::Current());
}

// The share target page hands one shared item to the running main window, in process.
TEST_F(AppTest, AShareOpensOneItemInANewTabOfTheMainWindow) {
    const auto file = [&](const char* name) {
        const auto path = DataRoot() / name;
        std::ofstream(path) << "<p>" << name << "</p>";
        return std::make_shared<storage::StorageFile>(path);
    };
    const std::string Link = "https://example.com/shared";
    const std::string LinkOfHtml = "https://example.com/shared-html";
    for (const auto& address : {Link, LinkOfHtml}) WebEngine().AddPage(address, {.title = "Shared", .body = "<p>shared</p>"});
    struct Case {
        const char* what;
        std::function<void(ui::DataPackage&)> fill;
        std::optional<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"a link", [&](ui::DataPackage& d) { d.SetWebLink(Uri(Link)); }, Link},
        {"HTML with a link", [&](ui::DataPackage& d) { d.SetHtmlFormat("<a href=x>x</a>"), d.SetWebLink(Uri(LinkOfHtml)); },
         LinkOfHtml},
        {"two files", [&](ui::DataPackage& d) { d.SetStorageItems({file("first.html"), file("second.html")}); },
         "ms-appdata:///temp/LocalFiles/first.html"},
        {"HTML without a link, and a file",
         [&](ui::DataPackage& d) {
             d.SetHtmlFormat("<p>no link</p>");
             d.SetStorageItems({file("third.html")});
         },
         "ms-appdata:///temp/LocalFiles/third.html"},
        {"HTML without a link", [&](ui::DataPackage& d) { d.SetHtmlFormat("<p>no link</p>"); }, std::nullopt},
        {"text only", [&](ui::DataPackage& d) { d.SetText("just words"); }, std::nullopt},
    };
    Start();
    AdvanceTime(1s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto expected = Addresses();
        if (c.opened) expected.push_back(*c.opened);
        ui::DataPackage data;
        c.fill(data);
        std::vector<std::optional<std::string>> ended;
        auto operation = std::make_shared<app::ShareOperation>(
            data.GetView(), [&](const std::optional<std::string>& error) { ended.push_back(error); });
        auto share = Headless().Activate(std::make_shared<app::ShareTargetActivatedEventArgs>(operation));
        AdvanceTime(1s);
        EXPECT_EQ(share.Status(), AsyncStatus::Completed);
        EXPECT_EQ(ended, (std::vector<std::optional<std::string>>{std::nullopt})) << "reported completed once";
        EXPECT_EQ(ui::CoreApplication::Views().size(), 1u) << "the share's window went";
        EXPECT_EQ(Addresses(), expected);
    }
    EXPECT_TRUE(System().LaunchedUris().empty()) << "a share left the program";
}

// The way to the running application for the own addresses, answering that nothing took them.
class RefusingActivation final : public platform::system::OwnSchemeActivation {
public:
    std::optional<platform::core::IAsyncOperation<bool>> TryActivate(
        const Uri&, std::shared_ptr<const platform::core::ValueSet>) override {
        return platform::core::MakeCompletedOperation(false);
    }
};

TEST_F(AppTest, AShareTheMainWindowDoesNotTakeIsReportedAsAnError) {
    Start();
    AdvanceTime(1s);
    const auto refusing = std::make_shared<RefusingActivation>();
    platform::system::InstallOwnSchemeActivation(refusing);
    ui::DataPackage data;
    data.SetWebLink(Uri(Example));
    auto operation = std::make_shared<app::ShareOperation>(data.GetView());
    auto share = Headless().Activate(std::make_shared<app::ShareTargetActivatedEventArgs>(operation));
    AdvanceTime(1s);
    platform::system::UninstallOwnSchemeActivation(refusing);
    EXPECT_TRUE(operation->HasEnded());
    EXPECT_FALSE(operation->IsCompleted());
    ASSERT_TRUE(operation->Error());
    EXPECT_FALSE(operation->Error()->empty());
    EXPECT_EQ(ui::CoreApplication::Views().size(), 1u) << "the share's window went all the same";
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
    EXPECT_TRUE(System().LaunchedUris().empty()) << "the share went to another program";
}

TEST_F(AppTest, ASuspensionCompletesAtOnceAndChangesNothing) {
    Start();
    auto suspension = Headless().Suspend();
    RunUntilIdle();
    EXPECT_EQ(suspension.Status(), AsyncStatus::Completed);
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
}

// The program.

TEST_F(AppTest, MainPrintsTheUsageForHelpAndStartsNothing) {
    std::string program = "brivel", help = "--help";
    char* argv[] = {program.data(), help.data(), nullptr};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(brivel::Program::Main(2, argv), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), app::CommandLineUsage());
    EXPECT_FALSE(app::Application::Current());
}

TEST_F(AppTest, MainStartsTheApplicationWithTheCommandLineAsItsFirstActivation) {
    std::string program = "brivel", address = Example;
    char* argv[] = {program.data(), address.data(), nullptr};
    EXPECT_EQ(brivel::Program::Main(2, argv), 0);
    RunUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<brivel::App>(app::Application::Current()));
    EXPECT_EQ(Addresses(), std::vector<std::string>{Example});
}

}  // namespace
