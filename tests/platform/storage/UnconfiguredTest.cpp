// In a program of its own: nothing here may configure ApplicationData.
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/StorageFile.h"
#include "tests/support/HeadlessTest.h"

namespace {

using platform::core::HResultError;
using platform::storage::ApplicationData;

// Passes the base class a tag instead of using its default construction, so that these tests begin
// with ApplicationData unconfigured.
class UnconfiguredTest : public brivel::testing::HeadlessTest {
protected:
    UnconfiguredTest() : HeadlessTest(WithoutApplicationData{}) {}
};

TEST_F(UnconfiguredTest, CurrentBeforeConfigureThrows) {
    // Confirms the starting condition; if something had configured the data earlier, the rest
    // would prove nothing.
    EXPECT_FALSE(ApplicationData::IsConfigured());
    try {
        (void)ApplicationData::Current();
        FAIL() << "Current() before Configure";
    } catch (const HResultError& error) {
        EXPECT_EQ(error.Code(), platform::core::E_IllegalMethodCall);
    }
}

TEST_F(UnconfiguredTest, AppDataAddressesFailBeforeConfigure) {
    // Unlike Current(), this call does not throw. It returns an operation, and the same error code
    // arrives through its status after the loop has run.
    auto operation = platform::storage::StorageFile::GetFileFromApplicationUriAsync(
        platform::core::Uri("ms-appdata:///local/settings.json"));
    RunUntilIdle();
    EXPECT_EQ(operation.Status(), platform::core::AsyncStatus::Error);
    EXPECT_EQ(operation.ErrorCode(), platform::core::E_IllegalMethodCall);
}

}  // namespace
