/*
 * Gives each test its own headless platform and takes it down again. SetUp clears the failure
 * count, makes a temporary folder and hands paths under it to a new backend. TearDown drains the
 * loop, drops the backend and then the folder, and compares the failures counted since SetUp with
 * the number the test announced.
 */
#include "tests/support/HeadlessTest.h"

#include <stdlib.h>

#include "platform/core/Errors.h"
#include "platform/web/UrlMonikerSession.h"

namespace brivel::testing {

TempFolder::TempFolder() {
    // mkdtemp fills in the six X's in place, so the pattern has to be a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "brivel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void HeadlessTest::SetUp() {
    platform::core::ResetUnhandledFailureCount();
    dataRoot_ = std::make_unique<TempFolder>();
    platform::web::UrlMonikerSession::Reset();
    const auto& root = dataRoot_->Path();
    platform::headless::HeadlessOptions options;
    options.downloadsFolder = root / "Downloads";
    options.device = platform::system::DeviceFacts{.productName = "Brivel Test Desktop",
                                                   .manufacturer = "Brivel Test Maker",
                                                   .deviceFamily = std::string(platform::system::DesktopDeviceFamily),
                                                   .operatingSystem = "Linux"};
    if (configureApplicationData_)
        options.applicationData = platform::storage::ApplicationDataPaths{root / "local", root / "temp",
                                                                          root / "local" / "settings.json"};
    backend_ = std::make_unique<platform::headless::HeadlessBackend>(std::move(options));
}

void HeadlessTest::TearDown() {
    // A loop that does not run dry is the test's failure, heard here before the backend goes.
    RunUntilIdle();
    // The backend holds paths inside the folder, so it goes first.
    backend_.reset();
    dataRoot_.reset();
    EXPECT_EQ(platform::core::UnhandledFailureCount(), expectedFailures_)
        << "failures escaped handlers (see standard error)";
}

}  // namespace brivel::testing
