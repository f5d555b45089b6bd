#pragma once
// A test on the headless backend: a fresh platform and simulated device per test (a Linux
// desktop), application data in a private folder, and a check that no failure escaped a
// handler unless the test said how many would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessSystem.h"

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

    platform::headless::HeadlessPlatform& Platform() { return *platform_; }
    platform::headless::HeadlessSystem& System() { return *system_; }
    // Leaves the test without system services (calls to them then fail as illegal calls).
    void UninstallSystemServices() { system_.reset(); }
    void RunUntilIdle() { platform_->RunUntilIdle(); }
    void AdvanceTime(platform::core::TimeSpan by) { platform_->AdvanceTime(by); }
    // A folder of this test's own, removed afterwards.
    const std::filesystem::path& DataRoot() const { return dataRoot_->Path(); }

private:
    std::shared_ptr<platform::headless::HeadlessPlatform> platform_;
    std::shared_ptr<platform::headless::HeadlessSystem> system_;
    std::unique_ptr<TempFolder> dataRoot_;
    std::size_t expectedFailures_ = 0;
    bool configureApplicationData_ = true;
};

}  // namespace brivel::testing
