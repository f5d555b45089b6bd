#include "platform/headless/HeadlessBackend.h"

#include <utility>

#include "platform/ui/visualstates/ThemeResources.h"

namespace platform::headless {

HeadlessBackend::HeadlessBackend(HeadlessOptions options) {
    platform_ = HeadlessPlatform::Install();
    if (options.device) system::SetDeviceFacts(std::move(*options.device));
    system_ = HeadlessSystem::Install();
    if (options.views) views_ = HeadlessViews::Install();
    if (options.uiServices) uiServices_ = HeadlessUiServices::Install();
    if (options.dialogs) dialogs_ = HeadlessDialogs::Install();
    if (options.webEngine) webEngine_ = HeadlessWebEngine::Install();
    if (options.media) media_ = HeadlessMedia::Install();
    if (options.printing) printing_ = HeadlessPrinting::Install();
    if (options.pickers) pickers_ = HeadlessPickers::Install(std::move(options.downloadsFolder));
    if (options.applicationData) storage::ApplicationData::Configure(std::move(*options.applicationData));
    if (options.application) application_ = HeadlessApplication::Install();
}

namespace {
// A destructor's run of the loop: work still pending after the limit is dropped by the
// shutdown (a caller that wants to hear of a hang runs the loop dry first).
void SettleForShutdown(HeadlessPlatform& platform) noexcept {
    try {
        platform.RunUntilIdle();
    } catch (...) {
    }
}
}  // namespace

HeadlessBackend::~HeadlessBackend() {
    // Released while the loop still runs: they end the application, cancel open dialogs, held
    // launches and tile requests.
    SettleForShutdown(*platform_);
    if (application_) {
        application_.reset();
        SettleForShutdown(*platform_);
    }
    pickers_.reset();
    if (printing_) printing_->Uninstall();
    printing_.reset();
    media_.reset();
    if (webEngine_) webEngine_->Uninstall();
    webEngine_.reset();
    dialogs_.reset();
    uiServices_.reset();
    // The application's resources and theme are the run's: its brushes belong to its windows.
    ui::ApplicationResources::Reset();
    views_.reset();
    system_.reset();
    platform_->Shutdown();
    platform_.reset();
}

}  // namespace platform::headless
