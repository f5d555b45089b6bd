/*
 * Wraps the POSIX file calls that the storage classes share and turns their errno values into
 * HResultError. A write goes to a temporary file beside the target, is flushed, and only then
 * renamed over it, so a failure before the rename leaves the old content in place. The temporary
 * names follow a fixed pattern, by which leftovers of killed writes are later found and removed. A
 * hook shared by the whole process, guarded by a mutex, can make chosen steps of a write fail.
 */
#include "platform/storage/FileSystemDetail.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/core/Text.h"

namespace platform::storage::detail {

namespace fs = std::filesystem;
using core::HResultError;

// ENOTDIR counts as not found because a parent in the path is a file, so nothing can exist below
// it. Errors not listed, such as ENOSPC or EIO, become E_Fail.
core::HResult CodeOfErrno(int error) noexcept {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return core::E_FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return core::E_AccessDenied;
        case EEXIST:
            return core::E_AlreadyExists;
        case ENAMETOOLONG:
        case EINVAL:
            return core::E_InvalidArg;
        default:
            return core::E_Fail;
    }
}

void ThrowErrno(int error, std::string_view what, const fs::path& path) {
    throw HResultError(CodeOfErrno(error), std::string(what) + " '" + path.string() + "': " + std::strerror(error));
}

void ThrowError(core::HResult code, std::string_view what, const fs::path& path) {
    throw HResultError(code, std::string(what) + " '" + path.string() + "'");
}

// reject throws, so each test runs only if the earlier ones passed. The limit counts bytes, not
// characters: 128 two-byte letters make 256 and are refused. The message holds a sanitized copy,
// since the name itself may be invalid UTF-8.
void CheckItemName(std::string_view name) {
    const auto reject = [&](std::string_view why) {
        throw HResultError(core::E_InvalidArg,
                           "'" + core::SanitizeUtf8(name) + "' is not a valid item name: " + std::string(why));
    };
    if (name.empty()) reject("empty");
    if (name == "." || name == "..") reject("a dot segment");
    if (name.size() > 255) reject("longer than 255 bytes");
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') reject("more than one path segment");
    if (!core::IsValidUtf8(name)) reject("not valid UTF-8");
}

// The number goes before the last extension of a file: "a.tar.gz" with 2 gives "a.tar (2).gz". A
// name such as ".profile" has no extension, so it becomes ".profile (2)", and a folder "v1.2"
// becomes "v1.2 (2)".
std::string NumberedName(std::string_view name, unsigned n, bool isFile) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    if (isFile) {
        const fs::path path{std::string(name)};
        const std::string extension = path.extension().string();
        if (!extension.empty()) {
            std::string stem(name.substr(0, name.size() - extension.size()));
            return stem + suffix + extension;
        }
    }
    return std::string(name) + suffix;
}

namespace {

std::mutex hookMutex;
std::shared_ptr<const WriteFaultHook> faultHook;

// Copies the pointer under the mutex but calls the hook outside it, so the hook may itself call
// SetWriteFaultHook, and replacing it does not destroy one that is running. Zero means no fault.
int InjectedFault(WriteStep step, const fs::path& target) {
    std::shared_ptr<const WriteFaultHook> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = faultHook;
    }
    return hook && *hook ? (*hook)(step, target) : 0;
}

}  // namespace

// One write may take fewer bytes than asked: if 6 of 10 are taken, the next call starts at 6 with
// 4 left. Returns 0 or the errno value, and leaves fd open for the caller.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // durability of a rename is best effort; the content is already safe
    ::fsync(fd);
    ::close(fd);
}

std::string TemporaryNamePrefix(const fs::path& target) {
    std::string name = target.filename().string();
    // Leaves room for the additions: 1 + 200 + 5 for ".tmp-" + 6 random characters is 212, within
    // the usual 255-byte limit.
    if (name.size() > 200) name.resize(200);
    return "." + name + ".tmp-";
}

std::pair<int, fs::path> CreateTemporaryFile(const fs::path& folder, const fs::path& target) {
    std::string pattern = (folder / (TemporaryNamePrefix(target) + "XXXXXX")).string();
    // mkostemp replaces the X's in place, so pattern then holds the real name. The caller owns
    // both the descriptor and the file.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) ThrowErrno(errno, "cannot create a temporary file for", target);
    return {fd, fs::path(pattern)};
}

void SetWriteFaultHook(WriteFaultHook hook) {
    std::lock_guard lock(hookMutex);
    faultHook = hook ? std::make_shared<const WriteFaultHook>(std::move(hook)) : nullptr;
}

void WriteFileAtomically(const fs::path& requested, std::span<const std::uint8_t> bytes, mode_t newFileMode) {
    fs::path target = requested;
    std::error_code ec;
    // Renaming over a link would replace the link itself, so the write goes to the file it points
    // to.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    mode_t mode = newFileMode;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) ThrowErrno(EISDIR, "cannot write", target);
        if (!S_ISREG(existing.st_mode)) ThrowError(core::E_AccessDenied, "cannot replace what is not a regular file:", target);
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
        mode = existing.st_mode & 07777;
    }

    if (int error = InjectedFault(WriteStep::CreateTemp, target))
        ThrowErrno(error, "cannot create a temporary file for", target);
    const auto created = CreateTemporaryFile(folder, target);
    const int fd = created.first;
    const fs::path& temp = created.second;

    // The error is passed by value because close and unlink may overwrite errno. `open` is false
    // once close has been called, even if it failed: Linux has given up the descriptor by then,
    // and its number may already belong to another file.
    const auto fail = [&](int error, std::string_view what, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        ThrowErrno(error, what, target);
    };

    // mkostemp creates the file as 0600; fchmod sets the wanted mode without the umask.
    if (::fchmod(fd, mode) != 0) fail(errno, "cannot set the mode of", true);
    // Writing in two parts lets an injected fault strike with a partly written temporary file: 5
    // bytes go as 2, then 3.
    const std::size_t half = bytes.size() / 2;
    if (int error = WriteAll(fd, bytes.first(half))) fail(error, "cannot write", true);
    if (int error = InjectedFault(WriteStep::Write, target)) fail(error, "cannot write", true);
    if (int error = WriteAll(fd, bytes.subspan(half))) fail(error, "cannot write", true);
    if (int error = InjectedFault(WriteStep::Sync, target)) fail(error, "cannot flush", true);
    // Must come before the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    if (::fsync(fd) != 0) fail(errno, "cannot flush", true);
    if (::close(fd) != 0) fail(errno, "cannot write", false);
    if (int error = InjectedFault(WriteStep::Rename, target)) fail(error, "cannot replace", false);
    if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno, "cannot replace", false);
    SyncFolder(folder);
}

std::pair<int, struct stat> OpenRegularFile(const fs::path& path) {
    // Not blocking: opening a pipe with no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) ThrowErrno(errno, "cannot open", path);
    struct stat info {};
    // Asks about the opened descriptor, not the path, so the checks hold for the very file that
    // will be read.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowErrno(error, "cannot read", path);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        ThrowErrno(EISDIR, "cannot read", path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        ThrowError(core::E_AccessDenied, "cannot read what is not a regular file:", path);
    }
    // A regular file never blocks; reads go on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {fd, info};
}

// The size only sets the reservation. Reading goes on until read returns 0, so a file that grew or
// shrank meanwhile, or reports size 0, is still read to its end.
std::vector<std::uint8_t> ReadWholeFile(const fs::path& path) {
    const auto [fd, info] = OpenRegularFile(path);
    std::vector<std::uint8_t> bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            ThrowErrno(error, "cannot read", path);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

// Call it with the target's FileLock held, since a write still under way has a temporary file of
// the same pattern. For "a.json" the prefix ".a.json.tmp-" has 12 characters, so only names of 18
// match.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = TemporaryNamePrefix(target);
    std::error_code ec;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            // A separate error code, because the loop ends when ec is set; one file that cannot be
            // removed does not stop the rest.
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// Returns false, with `from` left in place, when `to` is taken; other failures throw. Only errors
// that mean the flag is not supported lead on to the fallbacks.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) ThrowErrno(errno, "cannot rename", from);
    // A file system without RENAME_NOREPLACE: a hard link fails rather than replace.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // No hard links either (or a folder): check, then rename. Racy, but only on such file systems.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, "cannot rename", from);
    return true;
}

}  // namespace platform::storage::detail
