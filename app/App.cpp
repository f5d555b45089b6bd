/*
 * Main turns the command line into an activation, configures storage if nobody has, and runs the
 * application, whose constructor loads the resources and applies the stored theme. Launches and
 * general activations queue their navigation on the main view's dispatcher, while file and share
 * activations navigate at once through ShowInitialPage. All of these routes meet in RootFrame,
 * which finds or makes the current window's frame, so they need a thread that has a window. A
 * launch also starts the clearing of the recent lists and the jump list.
 */
#include "app/App.h"

#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "app/AddressClassifier.h"
#include "app/MainPage.h"
#include "app/Settings.h"
#include "platform/app/CommandLine.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/storage/AccessCache.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/JumpList.h"
#include "platform/ui/items/NavigationTransitionInfo.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/visualstates/ThemeResources.h"

namespace brivel {

namespace app = platform::app;
namespace core = platform::core;
namespace storage = platform::storage;
namespace ui = platform::ui;
using core::ApiInformation;

namespace {

constexpr std::string_view CoreApplicationType = "Windows.ApplicationModel.Core.CoreApplication";

}  // namespace

// Application data must be configured by now, because the first statement asks for the current
// settings. The pointer kept is borrowed, not owned.
App::App() {
    localSettings = &storage::ApplicationData::Current().LocalSettings();
    InitializeComponent();
    // The theme as stored before this start; a first start runs in the platform's default.
    if (const auto theme = settings::PrepareAtStart(*localSettings)) {
        // A stored theme other than Dark or Light matches neither test and leaves the requested
        // theme untouched, as does no stored theme.
        if (*theme == ui::ElementTheme::Dark) RequestedTheme(app::ApplicationTheme::Dark);
        if (*theme == ui::ElementTheme::Light) RequestedTheme(app::ApplicationTheme::Light);
    }
    // The event is this object's own, so it cannot outlive it.
    Suspending += [this](app::Application& sender, app::SuspendingEventArgs& e) { OnSuspending(sender, e); };
}

void App::InitializeComponent() {
    _contentLoaded = true;
    RegisterShellTypes();
    LoadResources();
}

void App::LoadResources() {
    // Loading finishes before the assignment below, so a load that throws leaves the current
    // resources as they were.
    const auto loaded = ui::markup::MarkupLoader::Load(ResourcesPath).Require<ui::ResourceDictionary>(ResourcesPath);
    ui::ApplicationResources::Current() = *loaded;
}

std::shared_ptr<ui::Frame> App::RootFrame() {
    const auto window = ui::Window::Current();
    if (!window)
        throw core::HResultError(core::E_IllegalMethodCall, "App: an activation reached a thread without a window");
    // The cast gives null both for an empty window and for content that is not a frame; in either
    // case a new frame becomes the content.
    auto frame = std::dynamic_pointer_cast<ui::Frame>(window->Content());
    if (!frame) {
        frame = ui::Make<ui::Frame>();
        window->Content(frame);
    }
    return frame;
}

// The work runs later, after this method may have returned, so the lambda holds its own share of
// the event arguments.
void App::OnLaunched(const std::shared_ptr<app::LaunchActivatedEventArgs>& e) {
    // A failure in there is reported by the dispatcher.
    (void)ui::CoreApplication::MainView()->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal, [e] {
        const bool canEnablePrelaunch = ApiInformation::IsMethodPresent(CoreApplicationType, "EnablePrelaunch");
        const auto frame = RootFrame();
        // A prelaunch skips the navigation and leaves a new frame empty; the next ordinary launch
        // fills it.
        if (!e->PrelaunchActivated()) {
            if (canEnablePrelaunch) TryEnablePrelaunch();
            // Also when the frame shows the main page already: the cached page takes the arguments.
            frame->Navigate(MainPage::PageTypeName, e->Arguments());
        }
        // Nothing waits for this coroutine, so the window's activation does not depend on the jump
        // list being loaded or saved.
        if (ApiInformation::IsApiContractPresent(core::UniversalApiContract, 2)) ClearRUL();
        ui::Window::Current()->Activate();
    });
}

void App::TryEnablePrelaunch() { ui::CoreApplication::EnablePrelaunch(true); }

core::FireAndForget App::ClearRUL() {
    storage::StorageApplicationPermissions::FutureAccessList().Clear();
    storage::StorageApplicationPermissions::MostRecentlyUsedList().Clear();
    // The two access lists are cleared before this test, so they are emptied even where jump lists
    // are not supported.
    if (!storage::JumpList::IsSupported()) co_return;
    auto loading = storage::JumpList::LoadCurrentAsync();
    const auto jumpList = co_await loading;
    // Turning off the system group and clearing the items are separate steps, and neither reaches
    // the system until the save below.
    jumpList->SystemGroupKind(storage::JumpListSystemGroupKind::None);
    jumpList->Items().clear();
    auto saving = jumpList->SaveAsync();
    co_await saving;
}

void App::OnActivated(const std::shared_ptr<app::IActivatedEventArgs>& args) {
    (void)ui::CoreApplication::MainView()->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal, [args] {
        const auto frame = RootFrame();
        // The main page tells the kinds apart.
        frame->Navigate(MainPage::PageTypeName, ui::BoxValue(args),
                        std::make_shared<ui::SuppressNavigationTransitionInfo>());
        ui::Window::Current()->Activate();
    });
}

void App::ShowInitialPage(std::string_view pageType, const std::shared_ptr<app::IActivatedEventArgs>& args) {
    const auto frame = RootFrame();
    frame->Navigate(pageType, ui::BoxValue(args));
    // The content decides, not the first call's result: if the frame is still empty, the page is
    // tried once more without a parameter. A frame that already shows a page never gets the second
    // try or the exception.
    if (!frame->Content().has_value() && !frame->Navigate(pageType))
        throw core::HResultError(core::E_Fail, "Failed to create initial page");
    ui::Window::Current()->Activate();
}

void App::OnFileActivated(const std::shared_ptr<app::FileActivatedEventArgs>& args) {
    ShowInitialPage(MainPage::PageTypeName, args);
}

void App::OnShareTargetActivated(const std::shared_ptr<app::ShareTargetActivatedEventArgs>& args) {
    // Without its page the share is not taken.
    if (!ui::Frame::IsPageTypeRegistered(ShareTargetPageType)) return;
    ShowInitialPage(ShareTargetPageType, args);
}

void App::OnSuspending(app::Application&, app::SuspendingEventArgs& e) {
    // Nothing is saved.
    e.SuspendingOperation().GetDeferral().Complete();
}

int Program::Main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments;
        // Starts at 1 to skip the program's name: with argc 2, only argv[1] is parsed.
        for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
        auto parsed = app::ParseCommandLine(arguments);
        if (parsed.ShowUsage) {
            std::fputs(app::CommandLineUsage().c_str(), stdout);
            return 0;
        }
        // Must come before Start, since the App constructor reads the application data. A
        // configuration already in place is kept.
        if (!storage::ApplicationData::IsConfigured()) storage::ApplicationData::Configure(storage::DefaultXdgPaths());
        PrepareAddressClassifier();
        // The App is made by the factory given to Start, not here, so a standard exception from
        // its constructor that leaves Start is logged below and gives exit code 1.
        app::Application::Start([] { return std::make_shared<App>(); }, std::move(parsed.Activation));
        return 0;
    } catch (const std::exception& e) {
        platform::core::EventLog::Warning(e.what());
        return 1;
    }
}

}  // namespace brivel
