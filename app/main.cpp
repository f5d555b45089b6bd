// The program runs on the desktop backend, in a window, when there is a display to show it on.
// Without a display it runs the same backend offscreen: it starts as it would on the desktop,
// lets the window's pages load, prints what the window shows and ends. --headless runs the
// simulated backend of the tests instead, which fetches nothing, and prints in the same way.
//
// The options of the program itself, beside those of the activation (platform/app/CommandLine.h),
// are listed in ProgramOptions below; the shell never sees them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/Item.h"
#include "app/MainPage.h"
#include "platform/app/CommandLine.h"
#include "platform/core/EventLog.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/system/DeviceInformation.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/Window.h"
#include "webview/WebViewCore.h"

#ifdef BRIVEL_WITH_QT
#include "platform/core/Dispatcher.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/core/QtCore.h"
#endif

namespace {

using namespace std::chrono_literals;

constexpr std::string_view HeadlessOption = "--headless";
constexpr std::string_view LogJsonOption = "--log-json";
constexpr std::string_view AutomationOption = "--automation";

struct ProgramOption {
    std::string_view name;
    std::string_view help;
};
constexpr ProgramOption ProgramOptions[] = {
    {HeadlessOption, "run on the simulated backend of the tests (no window, nothing fetched),\n"
                     "                 print what the window shows and end"},
    {LogJsonOption, "one JSON object per line on standard output at the program's key events"},
    {AutomationOption, "JSON commands on standard input work the windows (not with --headless)"},
};

std::string Usage() {
    std::string usage = platform::app::CommandLineUsage();
    usage += "\nWithout a display the page is loaded offscreen, what the window shows is printed, and\n"
             "the program ends.\n\nOptions for tools that drive the program:\n";
    for (const auto& option : ProgramOptions) {
        usage += "  " + std::string(option.name);
        usage += std::string(option.name.size() < 15 ? 15 - option.name.size() : 1, ' ');
        usage += std::string(option.help) + "\n";
    }
    return usage;
}

std::shared_ptr<brivel::MainPage> MainWindowPage() {
    const auto main = platform::ui::CoreApplication::MainView();
    const auto frame = std::dynamic_pointer_cast<platform::ui::Frame>(main->Window()->Content());
    return frame ? std::dynamic_pointer_cast<brivel::MainPage>(frame->CurrentPage()) : nullptr;
}

void PrintWindow() {
    const auto page = MainWindowPage();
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
    std::printf("window title: \"%s\"\n",
                platform::ui::CoreApplication::MainView()->ApplicationView()->Title().c_str());
    std::fflush(stdout);
}

int RunHeadless(int argc, char** argv) {
    // What the desktop has of the platform, less what needs a person at the screen (media keys,
    // printing, pickers).
    platform::headless::HeadlessOptions options;
    options.media = options.printing = options.pickers = false;
    options.application = true;
    options.device = platform::system::ReadLinuxDeviceFacts();
    platform::headless::HeadlessBackend backend(std::move(options));
    const int result = brivel::Program::Main(argc, argv);
    if (result == 0 && platform::app::Application::Current()) {
        backend.Platform().AdvanceTime(std::chrono::seconds(5));
        PrintWindow();
    }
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

// Every tab has its page (a failed one may still turn into an error page: so it holds a while).
bool PagesLoaded() {
    const auto page = MainWindowPage();
    if (!page || page->PivotMain->Tabs().empty()) return false;
    for (const auto& tab : page->PivotMain->Tabs())
        if (!tab->WebViewCore()->IsPageLoaded) return false;
    return true;
}

// Prints the window once its pages have loaded, or once it has waited long enough, and ends.
platform::core::FireAndForget PrintWhenLoaded() {
    constexpr auto Deadline = 30s;
    constexpr auto Poll = 100ms;
    constexpr int QuietPolls = 5;
    const auto deadline = platform::core::Clock::now() + Deadline;
    // The arrival's own waits come first.
    auto arrival = platform::core::Delay(1s);
    co_await arrival;
    int quiet = 0;
    while (quiet < QuietPolls && platform::core::Clock::now() < deadline) {
        auto poll = platform::core::Delay(Poll);
        co_await poll;
        quiet = PagesLoaded() ? quiet + 1 : 0;
    }
    PrintWindow();
    if (const auto application = platform::app::Application::Current()) application->Exit();
}

int RunDesktop(int argc, char** argv, bool automation, bool offscreen) {
    // A later start only hands over: it makes nothing of Qt, nor starts the web engine.
    if (const auto handed = platform::qt::HandOverToRunningInstance(argc, argv)) return *handed;
    // The engine draws a window no one sees; the pages load as they would on a display.
    if (offscreen) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::qt::InstallQtPlatform(argc, argv);
    if (automation) platform::qt::InstallQtAutomation();
    if (offscreen)
        (void)platform::ui::CoreApplication::MainView()->Dispatcher()->RunAsync(
            platform::core::CoreDispatcherPriority::Normal, [] { PrintWhenLoaded(); });
    const int result = brivel::Program::Main(argc, argv);
    platform::qt::ShutdownQtPlatform();
    return result;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    bool headless = false;
    bool automation = false;
    std::vector<std::string> activation;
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
            if (argument.starts_with("--") && !platform::app::IsActivationOption(argument)) {
                std::fprintf(stderr, "brivel: unknown option %s\n\n%s", argv[i], Usage().c_str());
                return 2;
            }
            activation.emplace_back(argument);
        }
        arguments.push_back(argv[i]);
    }
    // The usage needs no backend.
    if (std::ranges::find(activation, platform::app::HelpOption) != activation.end()) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    const int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
#ifdef BRIVEL_WITH_QT
    if (!headless) return RunDesktop(count, arguments.data(), automation, !HasDisplay());
#endif
    if (automation) platform::core::EventLog::Warning("--automation needs the desktop backend; it is ignored");
    (void)headless;
    return RunHeadless(count, arguments.data());
}
