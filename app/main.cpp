// Until the desktop backend stands, the program runs on the headless backend: it starts as it
// will there, lets the arrival's waits pass, prints what the window shows and ends.
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/App.h"
#include "app/Item.h"
#include "app/MainPage.h"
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

}  // namespace

int main(int argc, char** argv) {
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
