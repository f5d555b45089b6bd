// Until the shell and the desktop backend stand, the program demonstrates what does: page
// messages through the bridge to handlers on the window's UI thread, and the user agents.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tessaline/bridge/MurrelHandler.h"
#include "Tessaline/helpers/DeviceDetails.h"
#include "platform/core/Dispatcher.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/DeviceInformation.h"
#include "platform/web/UrlMonikerSession.h"
#include "webview/UserAgent.h"
#include "webview/UserAgentManager.h"

namespace {

using platform::core::CoreDispatcherPriority;
using platform::web::ScriptValue;

std::filesystem::path DemonstrationFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brivel-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

}  // namespace

int main() {
    try {
        auto platform = platform::headless::HeadlessPlatform::Install();
        platform::system::SetDeviceFacts(platform::system::ReadLinuxDeviceFacts());
        const auto folder = DemonstrationFolder();
        platform::storage::ApplicationData::Configure({folder / "local", folder / "temp", folder / "settings.json"});
        platform::storage::ApplicationData::Current().LocalSettings().Insert("DeviceVersion", "Desktop");

        // The window's bridge object: handlers run on pool threads and hand over to the UI thread.
        auto window = platform->MainDispatcher();
        auto handlerUI = std::make_shared<Tessaline::WinRT::MurrelHandler>();
        handlerUI->ReceivedData([window](const std::string& data) {
            window->RunAsync(CoreDispatcherPriority::Normal,
                             [data] { std::printf("window received message \"%s\"\n", data.c_str()); });
        });
        handlerUI->ContextMenuOpening([window](int x, int y) {
            window->RunAsync(CoreDispatcherPriority::Low,
                             [x, y] { std::printf("window asked for its context menu at (%d, %d)\n", x, y); });
        });
        // As page script calls the object named "HandlerUI".
        handlerUI->InvokeFromScript("sendData", {ScriptValue{std::string("FocusOnAddressBar")}});
        handlerUI->InvokeFromScript("sendData", {ScriptValue{std::string("eventType=zoomIn")}});
        handlerUI->InvokeFromScript("showContextMenu", {ScriptValue{120.0}, ScriptValue{48.0}});
        platform->RunUntilIdle();

        using Tessaline::Classes::DeviceDetails;
        using webview::UserAgentManager;
        std::printf("\ndevice: %s by %s, %s\n", DeviceDetails::PhoneName().c_str(), DeviceDetails::Manufacturer().c_str(),
                    DeviceDetails::ProcessorArchitecture().c_str());
        std::printf("desktop agent: %s\n", UserAgentManager::DesktopUserAgent().c_str());
        std::printf("mobile agent:  %s\n", UserAgentManager::MobileUserAgent().c_str());
        std::printf("iOS agent:     %s\n", UserAgentManager::iOSUserAgent().c_str());
        UserAgentManager::ChangeUserAgent(UserAgentManager::DeviceMode::Desktop);
        std::printf("agent in force: %s\n", webview::UserAgent::GetUserAgent().c_str());

        platform->Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brivel: %s\n", e.what());
        return 1;
    }
}
