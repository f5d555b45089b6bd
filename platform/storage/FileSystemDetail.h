#pragma once
// The storage runtime's own file-system layer: error mapping, name checks, atomic writes,
// and running blocking work on the thread pool. Not for browser code; tests use the fault seam.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Errors.h"
#include "platform/core/Paths.h"
#include "platform/core/ThreadPool.h"

namespace platform::storage::detail {

// The status code for a system error number: ENOENT/ENOTDIR -> E_FileNotFound,
// EACCES/EPERM/EROFS/EISDIR -> E_AccessDenied, EEXIST -> E_AlreadyExists,
// ENAMETOOLONG/EINVAL -> E_InvalidArg, anything else (ENOSPC, EIO, ...) -> E_Fail.
core::HResult CodeOfErrno(int error) noexcept;
[[noreturn]] void ThrowErrno(int error, std::string_view what, const std::filesystem::path& path);
[[noreturn]] void ThrowError(core::HResult code, std::string_view what, const std::filesystem::path& path);

// Throws HResultError(E_InvalidArg) unless `name` is one path segment: not empty, not "." or
// "..", no "/", "\" or NUL, valid UTF-8, at most 255 bytes.
void CheckItemName(std::string_view name);

// "name (n).ext" for a file ("archive.tar (2).gz"), "name (n)" for a folder.
std::string NumberedName(std::string_view name, unsigned n, bool isFile);

// The steps of an atomic write, in order. The fault hook is consulted before each one; for
// Write it is consulted when half of the bytes are in the temporary file.
enum class WriteStep { CreateTemp, Write, Sync, Rename };
// Returns 0 to go on, or an errno value to make that step fail as the system call would.
using WriteFaultHook = std::function<int(WriteStep step, const std::filesystem::path& target)>;
// Test seam: installs `hook` for every atomic write in the process (an empty hook removes it).
void SetWriteFaultHook(WriteFaultHook hook);

// Replaces the file at `target` (a symbolic link is followed) by one holding `bytes`: written
// to a temporary file in the same folder, flushed to disk, then renamed over the target, so
// the target holds either its old or its new content, never a part. On failure the temporary
// file is removed, the target is untouched, and HResultError is thrown. A new file gets
// `newFileMode`; an existing one keeps its mode. A target that is there but is not a regular
// file (a folder, a pipe, a device) is refused with E_AccessDenied.
void WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         mode_t newFileMode = 0600);
// Temporary files for `target` are named TemporaryNamePrefix(target) + 6 random characters:
// "." + the name (cut to 200 bytes, so the whole stays a valid name) + ".tmp-".
std::string TemporaryNamePrefix(const std::filesystem::path& target);
// Creates a new temporary file for `target` in `folder` (mode 0600); its descriptor and path.
std::pair<int, std::filesystem::path> CreateTemporaryFile(const std::filesystem::path& folder,
                                                          const std::filesystem::path& target);
// Writes all of `bytes` to `fd`; 0 or an errno value.
int WriteAll(int fd, std::span<const std::uint8_t> bytes);
// Flushes a folder's entries to disk (best effort: errors are ignored).
void SyncFolder(const std::filesystem::path& folder);

// Opens a regular file (a symbolic link is followed) for reading, without ever waiting on a
// pipe or a device: a folder fails with E_AccessDenied (EISDIR), any other item that is not a
// regular file with E_AccessDenied too. The descriptor and what fstat says of it.
std::pair<int, struct stat> OpenRegularFile(const std::filesystem::path& path);
// The whole content of a regular file (OpenRegularFile's refusals apply).
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Removes the temporary files that interrupted atomic writes of `target` left in its folder.
// Only safe while no write of `target` runs (FileLock).
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Renames without replacing an existing item; false (and nothing renamed) when `to` exists.
// Throws HResultError on other failures.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Runs `work` on the thread pool; the operation completes with what it returns or fails with
// what it throws.
template <class T, class Work>
core::IAsyncOperation<T> RunOnPool(Work work) {
    core::AsyncSource<T> source;
    auto operation = source.Operation();
    core::ThreadPool::RunAsync([source, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                source.SetResult();
            } else {
                source.SetResult(work());
            }
        } catch (...) {
            source.SetFailure(std::current_exception());
        }
    });
    return operation;
}

template <class T>
core::IAsyncOperation<T> FailedWith(core::HResult code, std::string message) {
    return core::MakeFailedOperation<T>(std::make_exception_ptr(core::HResultError(code, std::move(message))));
}

template <class T>
core::IAsyncOperation<T> FailedWithCurrent() {
    return core::MakeFailedOperation<T>(std::current_exception());
}

}  // namespace platform::storage::detail
