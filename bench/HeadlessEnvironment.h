#pragma once
// The headless backend for a benchmark: a platform, system services and web engine of their own,
// application data in a temporary folder, and the package content of the build.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/headless/HeadlessWebEngine.h"
#include "platform/storage/ApplicationData.h"

namespace brivel::bench {

class HeadlessEnvironment {
public:
    HeadlessEnvironment() {
        namespace fs = std::filesystem;
        if (!::getenv("BRIVEL_PACKAGE_DIR")) ::setenv("BRIVEL_PACKAGE_DIR", BRIVEL_BENCH_PACKAGE_DIR, 1);
        std::string pattern = (fs::temp_directory_path() / "brivel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        platform_ = platform::headless::HeadlessPlatform::Install();
        system_ = platform::headless::HeadlessSystem::Install();
        engine_ = platform::headless::HeadlessWebEngine::Install();
        platform::storage::ApplicationData::Configure(
            {folder_ / "local", folder_ / "temp", folder_ / "local" / "settings.json"});
    }
    ~HeadlessEnvironment() {
        platform_->RunUntilIdle();
        engine_->Uninstall();
        engine_.reset();
        system_.reset();
        platform_->Shutdown();
        platform_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HeadlessEnvironment(const HeadlessEnvironment&) = delete;
    HeadlessEnvironment& operator=(const HeadlessEnvironment&) = delete;

    void RunUntilIdle() { platform_->RunUntilIdle(); }
    platform::headless::HeadlessWebEngine& WebEngine() { return *engine_; }

private:
    std::filesystem::path folder_;
    std::shared_ptr<platform::headless::HeadlessPlatform> platform_;
    std::shared_ptr<platform::headless::HeadlessSystem> system_;
    std::shared_ptr<platform::headless::HeadlessWebEngine> engine_;
};

}  // namespace brivel::bench
