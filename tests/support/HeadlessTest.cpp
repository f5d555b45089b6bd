#include "tests/support/HeadlessTest.h"

#include <stdlib.h>

#include "platform/core/Errors.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/DeviceInformation.h"
#include "platform/web/UrlMonikerSession.h"

namespace brivel::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brivel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void HeadlessTest::SetUp() {
    platform::core::ResetUnhandledFailureCount();
    dataRoot_ = std::make_unique<TempFolder>();
    platform_ = platform::headless::HeadlessPlatform::Install();
    system_ = platform::headless::HeadlessSystem::Install();
    views_ = platform::headless::HeadlessViews::Install();
    uiServices_ = platform::headless::HeadlessUiServices::Install();
    dialogs_ = platform::headless::HeadlessDialogs::Install();
    webEngine_ = platform::headless::HeadlessWebEngine::Install();
    media_ = platform::headless::HeadlessMedia::Install();
    printing_ = platform::headless::HeadlessPrinting::Install();
    pickers_ = platform::headless::HeadlessPickers::Install(dataRoot_->Path() / "Downloads");
    platform::system::SetDeviceFacts({.productName = "Brivel Test Desktop",
                                      .manufacturer = "Brivel Test Maker",
                                      .deviceFamily = std::string(platform::system::DesktopDeviceFamily),
                                      .operatingSystem = "Linux"});
    platform::web::UrlMonikerSession::Reset();
    const auto& root = dataRoot_->Path();
    if (configureApplicationData_)
        platform::storage::ApplicationData::Configure({root / "local", root / "temp", root / "local" / "settings.json"});
}

void HeadlessTest::TearDown() {
    // Released while the loop still runs: they cancel open dialogs, held launches and tile requests.
    RunUntilIdle();
    pickers_.reset();
    printing_->Uninstall();
    printing_.reset();
    media_.reset();
    webEngine_->Uninstall();
    webEngine_.reset();
    dialogs_.reset();
    uiServices_.reset();
    views_.reset();
    system_.reset();
    platform_->Shutdown();
    platform_.reset();
    dataRoot_.reset();
    EXPECT_EQ(platform::core::UnhandledFailureCount(), expectedFailures_)
        << "failures escaped handlers (see standard error)";
}

}  // namespace brivel::testing
