#pragma once
// The headless backend put together: the one place that installs its parts, used by the
// display-less program, the tests and the benchmarks alike (the desktop backend's counterpart is
// platform::qt::InstallQtPlatform).
//
// Installed in this order, each part on what the earlier ones stand up:
//   1. the platform (loop, virtual clock, feature table), its main dispatcher current on the
//      calling thread;
//   2. the device facts, when given;
//   3. the system services (launcher, toasts, network, power, UI settings, message dialogs);
//   4. the views (the view backend and the main view), the UI services (input pane, clipboard,
//      input injection, vibration, libraries, tiles, badges) and the content dialogs;
//   5. the web engine, the media controls, printing and the pickers (with the downloads folder
//      when one is given);
//   6. the application data's places, when given;
//   7. the application backend (activation, the jump list).
// Released, it lets the loop run dry, takes the parts away in the reverse order (the loop runs dry
// again after the application goes, so what its going queued still runs) and shuts the platform
// down last.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/headless/HeadlessApplication.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessMedia.h"
#include "platform/headless/HeadlessPickers.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessPrinting.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/headless/HeadlessUiServices.h"
#include "platform/headless/HeadlessViews.h"
#include "platform/headless/HeadlessWebEngine.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/DeviceInformation.h"

namespace platform::headless {

// What a caller needs of the backend. The platform and the system services are always there.
struct HeadlessOptions {
    bool views = true;
    bool uiServices = true;
    bool dialogs = true;
    bool webEngine = true;
    bool media = true;
    bool printing = true;
    bool pickers = true;
    bool application = false;
    // Where downloads go (the pickers' downloads folder); none when empty.
    std::filesystem::path downloadsFolder;
    std::optional<system::DeviceFacts> device;
    std::optional<storage::ApplicationDataPaths> applicationData;
};

class HeadlessBackend {
public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    HeadlessPlatform& Platform() { return *platform_; }
    HeadlessSystem& System() { return *system_; }
    HeadlessViews& Views() { return *views_; }
    HeadlessUiServices& UiServices() { return *uiServices_; }
    HeadlessDialogs& Dialogs() { return *dialogs_; }
    HeadlessWebEngine& WebEngine() { return *webEngine_; }
    HeadlessMedia& Media() { return *media_; }
    HeadlessPrinting& Printing() { return *printing_; }
    HeadlessPickers& Pickers() { return *pickers_; }
    HeadlessApplication& Application() { return *application_; }

    // Takes one part away early (calls to its services then fail as illegal calls, or find no
    // backend). The web engine stays reachable: it only stops making the engines of new views.
    void UninstallSystemServices() { system_.reset(); }
    void UninstallViews() { views_.reset(); }
    void UninstallUiServices() { uiServices_.reset(); }
    void UninstallDialogs() { dialogs_.reset(); }
    void UninstallWebEngine() {
        if (webEngine_) webEngine_->Uninstall();
    }
    void UninstallApplication() { application_.reset(); }

    void RunUntilIdle() { platform_->RunUntilIdle(); }

private:
    std::shared_ptr<HeadlessPlatform> platform_;
    std::shared_ptr<HeadlessSystem> system_;
    std::shared_ptr<HeadlessViews> views_;
    std::shared_ptr<HeadlessUiServices> uiServices_;
    std::shared_ptr<HeadlessDialogs> dialogs_;
    std::shared_ptr<HeadlessWebEngine> webEngine_;
    std::shared_ptr<HeadlessMedia> media_;
    std::shared_ptr<HeadlessPrinting> printing_;
    std::shared_ptr<HeadlessPickers> pickers_;
    std::shared_ptr<HeadlessApplication> application_;
};

}  // namespace platform::headless
