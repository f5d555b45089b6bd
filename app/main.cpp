// The program runs on the desktop backend when there is a display to show it on. With
// --headless, or without a display, it runs on the headless backend instead: it starts as it
// would on the desktop, lets the arrival's waits pass, prints what the window shows and ends.
//
// Options for tools that drive the program (the shell never sees them):
//   --log-json     one JSON object per line on standard output at the program's key events
//   --automation   JSON commands on standard input work the windows (desktop backend only)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/Item.h"
#include "app/MainPage.h"
#include "platform/core/EventLog.h"
#include "platform/headless/HeadlessApplication.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/headless/HeadlessUiServices.h"
#include "platform/headless/HeadlessViews.h"
#include "platform/headless/HeadlessWebEngine.h"
#include "platform/system/DeviceInformation.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/Window.h"

#ifdef BRIVEL_WITH_QT
#include "platform/app/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/core/QtCore.h"
#endif

namespace {

void PrintWindow() {
    const auto main = platform::ui::CoreApplication::MainView();
    const auto frame = std::dynamic_pointer_cast<platform::ui::Frame>(main->Window()->Content());
    const auto page = frame ? std::dynamic_pointer_cast<brivel::MainPage>(frame->CurrentPage()) : nullptr;
    if (!page) {
        std::puts("the window shows no main page");
        return;
    }
    const auto selected = page->PivotMain->SelectedWebViewItem();
    for (const auto& tab : page->PivotMain->Tabs()) {
        const auto source = tab->WebView()->Source();
        std::printf("%s tab \"%s\" at %s\n", tab == selected ? "*" : " ", tab->ListViewItem()->FullTitle().c_str(),
                    source ? source->AbsoluteUri().c_str() : "(nothing)");
    }
    std::printf("address box: \"%s\"\n", page->AddressAutoSuggestBox->Text().c_str());
    std::printf("window title: \"%s\"\n", main->ApplicationView()->Title().c_str());
}

constexpr std::string_view HeadlessOption = "--headless";
constexpr std::string_view LogJsonOption = "--log-json";
constexpr std::string_view AutomationOption = "--automation";

int RunHeadless(int argc, char** argv) {
    auto platform = platform::headless::HeadlessPlatform::Install();
    platform::system::SetDeviceFacts(platform::system::ReadLinuxDeviceFacts());
    auto system = platform::headless::HeadlessSystem::Install();
    auto views = platform::headless::HeadlessViews::Install();
    auto uiServices = platform::headless::HeadlessUiServices::Install();
    auto dialogs = platform::headless::HeadlessDialogs::Install();
    auto webEngine = platform::headless::HeadlessWebEngine::Install();
    auto application = platform::headless::HeadlessApplication::Install();

    const int result = brivel::Program::Main(argc, argv);
    if (result == 0 && platform::app::Application::Current()) {
        platform->AdvanceTime(std::chrono::seconds(5));
        PrintWindow();
    }

    application.reset();
    platform->RunUntilIdle();
    webEngine->Uninstall();
    platform->Shutdown();
    return result;
}

#ifdef BRIVEL_WITH_QT
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int RunDesktop(int argc, char** argv, bool automation) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The usage needs no window.
    if (platform::app::ParseCommandLine(arguments).ShowUsage) return brivel::Program::Main(argc, argv);
    platform::qt::InstallQtPlatform(argc, argv);
    if (automation) platform::qt::InstallQtAutomation();
    const auto handed = platform::qt::HandOverToRunningInstance(argc, argv);
    const int result = handed ? *handed : brivel::Program::Main(argc, argv);
    platform::qt::ShutdownQtPlatform();
    return result;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    bool headless = false;
    bool automation = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) {
            const std::string_view argument = argv[i];
            if (argument == HeadlessOption) {
                headless = true;
                continue;
            }
            if (argument == LogJsonOption) {
                platform::core::EventLog::EnableStandardOutput();
                continue;
            }
            if (argument == AutomationOption) {
                automation = true;
                continue;
            }
        }
        arguments.push_back(argv[i]);
    }
    const int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
#ifdef BRIVEL_WITH_QT
    if (!headless && HasDisplay()) return RunDesktop(count, arguments.data(), automation);
#endif
    if (automation) platform::core::EventLog::Warning("--automation needs the desktop backend; it is ignored");
    (void)headless;
    return RunHeadless(count, arguments.data());
}
