#pragma once
// A test on the headless backend: a fresh platform and simulated device per test (a Linux
// desktop with one view), application data in a private folder, and a check that no failure escaped a
// handler unless the test said how many would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/Async.h"
#include "platform/core/Errors.h"

#include "platform/headless/HeadlessBackend.h"

namespace brivel::testing {

// A folder for the test's files, removed when it goes out of scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest() = default;
    // For tests of what happens before the program has said where its data lives.
    struct WithoutApplicationData {};
    explicit HeadlessTest(WithoutApplicationData) : configureApplicationData_(false) {}

    void SetUp() override;
    void TearDown() override;

    // The failures this test expects to escape handlers.
    void ExpectUnhandledFailures(std::size_t count) { expectedFailures_ = count; }

    platform::headless::HeadlessPlatform& Platform() { return backend_->Platform(); }
    platform::headless::HeadlessSystem& System() { return backend_->System(); }
    platform::headless::HeadlessViews& Views() { return backend_->Views(); }
    platform::headless::HeadlessDialogs& Dialogs() { return backend_->Dialogs(); }
    platform::headless::HeadlessWebEngine& WebEngine() { return backend_->WebEngine(); }
    platform::headless::HeadlessUiServices& UiServices() { return backend_->UiServices(); }
    platform::headless::HeadlessMedia& Media() { return backend_->Media(); }
    platform::headless::HeadlessPrinting& Printing() { return backend_->Printing(); }
    // Downloads go to DataRoot()/Downloads, never to the user's own folder.
    platform::headless::HeadlessPickers& Pickers() { return backend_->Pickers(); }
    // Leave the test without these services (calls to them then fail as illegal calls).
    void UninstallSystemServices() { backend_->UninstallSystemServices(); }
    void UninstallViews() { backend_->UninstallViews(); }
    void UninstallUiServices() { backend_->UninstallUiServices(); }
    void UninstallDialogs() { backend_->UninstallDialogs(); }
    void UninstallWebEngine() { backend_->UninstallWebEngine(); }
    void RunUntilIdle() { backend_->RunUntilIdle(); }

    // The operation's result after the loop ran dry; the test fails when it did not complete.
    template <class T>
    T Finish(const platform::core::IAsyncOperation<T>& operation) {
        RunUntilIdle();
        EXPECT_EQ(operation.Status(), platform::core::AsyncStatus::Completed);
        return operation.GetResults();
    }
    // The code an operation failed with after the loop ran dry (S_Ok when it did not fail).
    template <class T>
    platform::core::HResult FailureOf(const platform::core::IAsyncOperation<T>& operation) {
        RunUntilIdle();
        if (operation.Status() != platform::core::AsyncStatus::Error) return platform::core::S_Ok;
        return operation.ErrorCode();
    }
    void AdvanceTime(platform::core::TimeSpan by) { Platform().AdvanceTime(by); }
    // A folder of this test's own, removed afterwards.
    const std::filesystem::path& DataRoot() const { return dataRoot_->Path(); }

private:
    std::unique_ptr<TempFolder> dataRoot_;
    std::unique_ptr<platform::headless::HeadlessBackend> backend_;
    std::size_t expectedFailures_ = 0;
    bool configureApplicationData_ = true;
};

// The code a call fails with, S_Ok when it does not.
template <class Call>
platform::core::HResult CodeOfCall(Call&& call) {
    try {
        call();
    } catch (const platform::core::HResultError& e) {
        return e.Code();
    }
    return platform::core::S_Ok;
}

}  // namespace brivel::testing
