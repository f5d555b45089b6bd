/*
 * Gives storage tests a fixture whose application data lies under the test's own data root, with
 * helpers that drive asynchronous operations to their end. SetUp configures ApplicationData with
 * paths below DataRoot(), and Data() then hands out the configured instance. Await and FailureOf
 * run the loop before they look at an operation, so a test reads like sequential code. The guards
 * change state shared by the whole process, the environment and the write fault hook, and undo the
 * change when their scope ends.
 */
#pragma once
// A headless test with application data in fresh folders under the test's data root.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Errors.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/FileSystemDetail.h"
#include "tests/support/HeadlessTest.h"

namespace brivel::testing {

// Sets (or unsets) an environment variable until the guard ends.
class ScopedEnvironment {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the guard; a string
    // literal does.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before the change, since setenv may invalidate the text getenv returned. An unset
        // variable leaves previous_ empty, which differs from a variable set to "".
        if (const char* old = ::getenv(name)) previous_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Installs an atomic-write fault hook until the guard ends.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(platform::storage::detail::WriteFaultHook hook) {
        platform::storage::detail::SetWriteFaultHook(std::move(hook));
    }
    // Clears the hook instead of putting an earlier one back, so these guards should not be
    // nested.
    ~ScopedWriteFault() { platform::storage::detail::SetWriteFaultHook(nullptr); }
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// A file that cannot be opened also gives "", so an empty result does not prove that the file
// exists.
inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Missing parent folders are created and old content is replaced. Binary mode and the explicit
// size keep line ends and NUL bytes as given, and the stream closes on return, so the text can be
// read at once.
inline void WriteFileText(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

class StorageTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The settings file lies inside the local folder, so once it is saved it is one of that
        // folder's files.
        paths_ = {DataRoot() / "local", DataRoot() / "temp", DataRoot() / "local" / "settings.json"};
        platform::storage::ApplicationData::Configure(paths_);
    }
    void TearDown() override {
        // Also covers a test that set the hook without a guard; left in place, it would make
        // writes of later tests fail.
        platform::storage::detail::SetWriteFaultHook(nullptr);
        HeadlessTest::TearDown();
    }

    const platform::storage::ApplicationDataPaths& Paths() const { return paths_; }
    platform::storage::ApplicationData& Data() { return platform::storage::ApplicationData::Current(); }

    // Runs the loop until the operation has finished and returns its result (or throws its failure).
    template <class T>
    T Await(const platform::core::IAsyncOperation<T>& operation) {
        // Operations make progress on the loop, so asking for the result before it has run could
        // find them still started.
        RunUntilIdle();
        EXPECT_NE(operation.Status(), platform::core::AsyncStatus::Started);
        return operation.GetResults();
    }

    // Runs the loop until the operation has finished, expects it to have failed, and returns its code.
    template <class T>
    platform::core::HResult FailureOf(const platform::core::IAsyncOperation<T>& operation) {
        RunUntilIdle();
        EXPECT_EQ(operation.Status(), platform::core::AsyncStatus::Error);
        const platform::core::HResult code = operation.ErrorCode();
        // A failure can be seen in two ways, as ErrorCode() and as the exception from
        // GetResults(). Both must carry the same code, and only then is the returned value
        // meaningful to the caller.
        try {
            operation.GetResults();
            ADD_FAILURE() << "GetResults of a failed operation did not throw";
        } catch (const platform::core::HResultError& error) {
            EXPECT_EQ(error.Code(), code);
        } catch (...) {
            ADD_FAILURE() << "the failure is not an HResultError";
        }
        return code;
    }

private:
    platform::storage::ApplicationDataPaths paths_;
};

}  // namespace brivel::testing
