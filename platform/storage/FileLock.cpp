#include "platform/storage/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/storage/FileSystemDetail.h"

namespace platform::storage {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path FileLock::LockFileOf(const fs::path& file) {
    std::string name = file.filename().string();
    // Room for the dots and the suffix within one name.
    if (name.size() > 240) name.resize(240);
    return file.parent_path() / ("." + name + ".lock");
}

bool FileLock::IsLockFileName(std::string_view name) noexcept {
    return name.size() > 6 && name.front() == '.' && name.ends_with(".lock");
}

FileLock FileLock::Acquire(const fs::path& requested, std::chrono::milliseconds timeout) {
    const fs::path file = core::NormalizedAbsolute(requested);
    const fs::path lockFile = LockFileOf(file);
    // Never follows a link: the lock file is the program's own, in a folder of its own.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) detail::ThrowErrno(errno, "cannot make the lock file", lockFile);
    // Other processes hold it briefly; polling keeps the wait bounded without a signal.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = 1ms;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(file, fd);
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            detail::ThrowErrno(error, "cannot lock", lockFile);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            detail::ThrowError(core::E_Fail, "another process holds the lock on", file);
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

core::IAsyncOperation<std::shared_ptr<FileLock>> FileLock::AcquireAsync(fs::path file,
                                                                      std::chrono::milliseconds timeout) {
    return detail::RunOnPool<std::shared_ptr<FileLock>>(
        [file = std::move(file), timeout] { return std::make_shared<FileLock>(Acquire(file, timeout)); });
}

FileLock::FileLock(FileLock&& other) noexcept : file_(std::move(other.file_)), fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    // Closing the last descriptor of the open file lets the lock go.
    if (fd_ >= 0) ::close(fd_);
}

void FileLock::RemoveStaleTemporaries() const { detail::RemoveStaleTemporaries(file_); }

}  // namespace platform::storage
