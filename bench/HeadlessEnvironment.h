/*
 * Gives a benchmark a headless backend whose application data lies in a fresh temporary folder, so
 * runs don't share stored state. Construction settles the package folder, makes the temporary
 * folder and then builds the backend on paths inside it; destruction goes the other way. Callers
 * drive pending work with RunUntilIdle and reach the web engine through a reference that is valid
 * only while the environment lives.
 */
#pragma once
// The headless backend for a benchmark: a platform, system services and web engine of their own,
// application data in a temporary folder, and the package content of the build.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/headless/HeadlessBackend.h"

namespace brivel::bench {

class HeadlessEnvironment {
public:
    HeadlessEnvironment() {
        namespace fs = std::filesystem;
        // A value already in the environment wins over the build's folder, and it must be in place
        // before the backend is made.
        if (!::getenv("BRIVEL_PACKAGE_DIR")) ::setenv("BRIVEL_PACKAGE_DIR", BRIVEL_BENCH_PACKAGE_DIR, 1);
        std::string pattern = (fs::temp_directory_path() / "brivel-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so folder_ is taken from pattern only
        // afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        platform::headless::HeadlessOptions options;
        options.views = options.uiServices = options.dialogs = false;
        options.media = options.printing = options.pickers = false;
        options.applicationData = {folder_ / "local", folder_ / "temp", folder_ / "local" / "settings.json"};
        backend_ = std::make_unique<platform::headless::HeadlessBackend>(std::move(options));
    }
    ~HeadlessEnvironment() {
        // The backend goes first, as its data paths lie in the folder removed next.
        backend_.reset();
        // With an error code, a failed removal is not thrown as a filesystem error, which would
        // end the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HeadlessEnvironment(const HeadlessEnvironment&) = delete;
    HeadlessEnvironment& operator=(const HeadlessEnvironment&) = delete;

    void RunUntilIdle() { backend_->RunUntilIdle(); }
    platform::headless::HeadlessWebEngine& WebEngine() { return backend_->WebEngine(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::headless::HeadlessBackend> backend_;
};

}  // namespace brivel::bench
