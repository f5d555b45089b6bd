#pragma once
// An exclusive lock on a file that every process of the program respects, held on a lock file
// beside it (".<name>.lock"). Whoever changes the file takes it around the whole
// read-modify-write, so no process writes over a change it has not read, and while it is held
// no write of the file is under way: what temporary files of it are left were left by a write
// that was killed.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/core/Async.h"

namespace platform::storage {

class FileLock {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{10'000};

    // Waits on the calling thread until the lock is had; fails with HResultError(E_Fail) when
    // someone holds it past `timeout`, or with the error of the lock file that cannot be made.
    static FileLock Acquire(const std::filesystem::path& file, std::chrono::milliseconds timeout = DefaultTimeout);
    // The same on the thread pool.
    static core::IAsyncOperation<std::shared_ptr<FileLock>> AcquireAsync(std::filesystem::path file,
                                                                       std::chrono::milliseconds timeout = DefaultTimeout);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Lets the lock go.
    ~FileLock();

    const std::filesystem::path& File() const noexcept { return file_; }
    // Removes the temporary files that killed writes of the file left behind.
    void RemoveStaleTemporaries() const;

    // The lock file that guards `file`, and whether a name is one (folder listings leave them out).
    static std::filesystem::path LockFileOf(const std::filesystem::path& file);
    static bool IsLockFileName(std::string_view name) noexcept;

private:
    FileLock(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {}

    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace platform::storage
