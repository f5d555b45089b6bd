#include "tests/support/HeadlessTest.h"

#include <stdlib.h>

#include "platform/core/Errors.h"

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
}

void HeadlessTest::TearDown() {
    platform_->Shutdown();
    platform_.reset();
    dataRoot_.reset();
    EXPECT_EQ(platform::core::UnhandledFailureCount(), expectedFailures_)
        << "failures escaped handlers (see standard error)";
}

}  // namespace brivel::testing
