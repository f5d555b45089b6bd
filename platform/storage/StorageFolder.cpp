/*
 * Carries out the folder operations with POSIX calls and std::filesystem. An operation that takes
 * an item name checks it on the calling thread, turning a thrown error into a failed operation,
 * and then passes a lambda to detail::RunOnPool that makes the system calls and throws on failure.
 * The lambdas capture copies of paths and names, not the folder object, so the handle may be
 * destroyed while the work runs. The three listing operations share List, which sorts entries into
 * folders and files through ItemAt. No lock is held across calls, so creation lets the system call
 * itself decide whether a name is free.
 */
#include "platform/storage/StorageFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/storage/FileLock.h"
#include "platform/storage/FileSystemDetail.h"
#include "platform/storage/StorageFile.h"

namespace platform::storage {

namespace fs = std::filesystem;
using core::IAsyncAction;
using core::IAsyncOperation;

namespace {

// More candidates than anyone needs before giving up on a unique name.
constexpr unsigned kMaxUniqueNames = 10000;

// wantFile is the kind the caller asked for, so the message names the opposite kind as the holder.
[[noreturn]] void NameTakenByOtherKind(const fs::path& target, bool wantFile) {
    detail::ThrowError(core::E_AlreadyExists,
                       wantFile ? "a folder holds the name of the file" : "a file holds the name of the folder",
                       target);
}

// 0 when created; an errno value otherwise.
int CreateFileExclusively(const fs::path& path) {
    // O_EXCL makes the test for the name and the creation one step, so two callers racing for a
    // name cannot both get it. A symbolic link holding the name counts as taken even when it
    // points nowhere.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Returned, not thrown, because GenerateUniqueName treats EEXIST as a reason to try the next
    // name while FailIfExists reports it.
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// A link to a folder counts as a folder, since stat follows links; a path that cannot be examined
// gives false.
bool IsDirectory(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What a name refers to, following symbolic links: the item, or null when absent. Items
// that are neither files nor folders (pipes, sockets, devices) count as absent.
std::shared_ptr<IStorageItem> ItemAt(const fs::path& path, bool throwOnError = true) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // These three codes mean that no item can be reached: a missing name or dangling link, a
        // parent that is not a folder, or a loop of links. Other errors, such as a denied
        // permission, leave the question open and so are thrown unless the caller opted out.
        if (!throwOnError || errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return nullptr;
        detail::ThrowErrno(errno, "cannot look at", path);
    }
    if (S_ISDIR(info.st_mode)) return std::make_shared<StorageFolder>(path);
    if (S_ISREG(info.st_mode)) return std::make_shared<StorageFile>(path);
    return nullptr;
}

// "." + name + ".tmp-" + 6 characters (detail::TemporaryNamePrefix), or a lock file (FileLock).
bool IsOwnWorkingName(std::string_view name) {
    // 13 is the shortest match: a dot, one character of name, ".tmp-" and 6 characters. In
    // ".a.tmp-Xy12Zq" the part at 13 - 11 = 2 is ".tmp-". Testing the size first also keeps the
    // subtraction from wrapping around.
    return (name.size() >= 13 && name.front() == '.' && name.substr(name.size() - 11, 5) == ".tmp-") ||
           FileLock::IsLockFileName(name);
}

struct Listing {
    std::vector<StorageFolder> folders;
    std::vector<StorageFile> files;
};

Listing List(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot list", folder);
    if (!S_ISDIR(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "not a folder", folder);
    Listing listing;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) detail::ThrowErrno(ec.value(), "cannot list", folder);
    // Errors go into ec, so each step has to be checked before its entry is used.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) detail::ThrowErrno(ec.value(), "cannot list", folder);
        // Our own temporary and lock files are not items; neither is what cannot be looked at.
        if (IsOwnWorkingName(it->path().filename().string())) continue;
        // With false, one entry that cannot be examined is skipped instead of failing the whole
        // listing. A link is listed as the kind of item it points to.
        if (auto item = ItemAt(it->path(), false)) {
            // ItemAt makes only these two types, so the static casts are valid; a third item type
            // would need its own branch here.
            if (item->IsOfType(StorageItemTypes::Folder))
                listing.folders.push_back(static_cast<StorageFolder&>(*item));
            else
                listing.files.push_back(static_cast<StorageFile&>(*item));
        }
    }
    // A failed increment can leave the iterator at the end, which stops the loop before the check
    // inside it runs. Without this one a partly read folder would pass for a complete listing.
    if (ec) detail::ThrowErrno(ec.value(), "cannot list", folder);
    // Directory order is unspecified, hence the sort. Names compare byte by byte, so "B.txt" comes
    // before "a.txt".
    const auto byName = [](const auto& a, const auto& b) { return a.Name() < b.Name(); };
    std::sort(listing.folders.begin(), listing.folders.end(), byName);
    std::sort(listing.files.begin(), listing.files.end(), byName);
    return listing;
}

}  // namespace

StorageFolder::StorageFolder(fs::path path) : path_(core::NormalizedAbsolute(path)) {}

IAsyncOperation<StorageFolder> StorageFolder::GetFolderFromPathAsync(std::string path) {
    const fs::path folder(path);
    // Tested before a handle is built, because the constructor would make a relative path absolute
    // instead of refusing it.
    if (path.empty() || !folder.is_absolute())
        return detail::FailedWith<StorageFolder>(core::E_InvalidArg, "'" + path + "' is not an absolute path");
    return detail::RunOnPool<StorageFolder>([folder] {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot find the folder", folder);
        if (!S_ISDIR(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "not a folder", folder);
        return StorageFolder(folder);
    });
}

// The root folder "/" has no last component, so its name is empty.
std::string StorageFolder::Name() const { return path_.filename().string(); }
std::string StorageFolder::Path() const { return path_.string(); }

IAsyncOperation<StorageFolder> StorageFolder::CreateFolderAsync(std::string name,
                                                                CreationCollisionOption option) const {
    try {
        // Must come before the name is joined to the path: joining an absolute name would discard
        // the folder, and ".." would lead out of it.
        detail::CheckItemName(name);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFolder>();
    }
    return detail::RunOnPool<StorageFolder>([folder = path_, name, option] {
        const fs::path target = folder / name;
        switch (option) {
            case CreationCollisionOption::GenerateUniqueName:
                // The first try is the plain name, the second uses number 2, and the last uses
                // number 10000.
                for (unsigned n = 1; n <= kMaxUniqueNames; ++n) {
                    const fs::path candidate = n == 1 ? target : folder / detail::NumberedName(name, n, false);
                    // mkdir both tests and takes the name, so a name that another process grabs
                    // meanwhile only moves the loop on.
                    if (::mkdir(candidate.c_str(), 0777) == 0) return StorageFolder(candidate);
                    if (errno != EEXIST) detail::ThrowErrno(errno, "cannot create the folder", candidate);
                }
                // This call must not return: control would run on into the next case, which
                // deletes the target.
                detail::ThrowError(core::E_AlreadyExists, "no unique name is left for the folder", target);
            case CreationCollisionOption::ReplaceExisting: {
                std::error_code ec;
                // A missing target is not an error here. A link is removed itself, not what it
                // points to. If another process takes the name before the mkdir below, the
                // operation fails.
                fs::remove_all(target, ec);
                if (ec) detail::ThrowErrno(ec.value(), "cannot replace", target);
                if (::mkdir(target.c_str(), 0777) != 0) detail::ThrowErrno(errno, "cannot create the folder", target);
                return StorageFolder(target);
            }
            case CreationCollisionOption::OpenIfExists:
                if (::mkdir(target.c_str(), 0777) == 0) return StorageFolder(target);
                if (errno != EEXIST) detail::ThrowErrno(errno, "cannot create the folder", target);
                // EEXIST tells only that the name is taken, not by what. A link to a folder is
                // accepted.
                if (!IsDirectory(target)) NameTakenByOtherKind(target, false);
                return StorageFolder(target);
            case CreationCollisionOption::FailIfExists:
            // An option value outside the enumeration is treated as FailIfExists, so it cannot
            // replace anything.
            default:
                if (::mkdir(target.c_str(), 0777) != 0) detail::ThrowErrno(errno, "cannot create the folder", target);
                return StorageFolder(target);
        }
    });
}

IAsyncOperation<StorageFolder> StorageFolder::GetFolderAsync(std::string name) const {
    try {
        detail::CheckItemName(name);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFolder>();
    }
    return detail::RunOnPool<StorageFolder>([target = path_ / name] {
        struct stat info {};
        if (::stat(target.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot find the folder", target);
        if (!S_ISDIR(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "not a folder", target);
        return StorageFolder(target);
    });
}

IAsyncOperation<StorageFile> StorageFolder::CreateFileAsync(std::string name, CreationCollisionOption option) const {
    try {
        detail::CheckItemName(name);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFile>();
    }
    return detail::RunOnPool<StorageFile>([folder = path_, name, option] {
        const fs::path target = folder / name;
        switch (option) {
            case CreationCollisionOption::GenerateUniqueName:
                for (unsigned n = 1; n <= kMaxUniqueNames; ++n) {
                    const fs::path candidate = n == 1 ? target : folder / detail::NumberedName(name, n, true);
                    // Success leaves an empty file on disk, which keeps the name reserved for the
                    // caller.
                    const int error = CreateFileExclusively(candidate);
                    if (error == 0) return StorageFile(candidate);
                    if (error != EEXIST) detail::ThrowErrno(error, "cannot create the file", candidate);
                }
                detail::ThrowError(core::E_AlreadyExists, "no unique name is left for the file", target);
            case CreationCollisionOption::ReplaceExisting: {
                if (IsDirectory(target)) NameTakenByOtherKind(target, true);
                // An existing file is emptied in place, so it keeps its permissions and other hard
                // links to it see the change. Through a symbolic link, the file it points to is
                // emptied.
                const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                if (fd < 0) {
                    // Covers a folder that took the name after the check above.
                    if (errno == EISDIR) NameTakenByOtherKind(target, true);
                    detail::ThrowErrno(errno, "cannot create the file", target);
                }
                ::close(fd);
                return StorageFile(target);
            }
            case CreationCollisionOption::OpenIfExists: {
                // Without O_EXCL or O_TRUNC this creates a missing file and leaves the content of
                // an existing one alone. The file has to be readable for the open to succeed.
                const int fd = ::open(target.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
                if (fd < 0) {
                    if (errno == EISDIR || IsDirectory(target)) NameTakenByOtherKind(target, true);
                    detail::ThrowErrno(errno, "cannot open the file", target);
                }
                struct stat info {};
                // fstat examines what was actually opened, even if the name has since passed to
                // something else. The result is kept so that the descriptor is closed before any
                // throw.
                const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
                ::close(fd);
                if (!regular)
                    detail::ThrowError(core::E_AlreadyExists, "something that is not a file holds the name", target);
                return StorageFile(target);
            }
            case CreationCollisionOption::FailIfExists:
            default: {
                const int error = CreateFileExclusively(target);
                if (error != 0) detail::ThrowErrno(error, "cannot create the file", target);
                return StorageFile(target);
            }
        }
    });
}

IAsyncOperation<StorageFile> StorageFolder::GetFileAsync(std::string name) const {
    try {
        detail::CheckItemName(name);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFile>();
    }
    return detail::RunOnPool<StorageFile>([target = path_ / name] {
        struct stat info {};
        if (::stat(target.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot find the file", target);
        if (S_ISDIR(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "a folder, not a file", target);
        // A pipe, socket or device fails here, whereas TryGetItemAsync gives null for it.
        if (!S_ISREG(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "not a regular file", target);
        return StorageFile(target);
    });
}

IAsyncOperation<std::shared_ptr<IStorageItem>> StorageFolder::TryGetItemAsync(std::string name) const {
    try {
        detail::CheckItemName(name);
    } catch (...) {
        return detail::FailedWithCurrent<std::shared_ptr<IStorageItem>>();
    }
    // ItemAt throws by default, so null means absent or neither file nor folder, and a denied
    // permission is a failed operation.
    return detail::RunOnPool<std::shared_ptr<IStorageItem>>([target = path_ / name] { return ItemAt(target); });
}

IAsyncOperation<std::vector<std::shared_ptr<IStorageItem>>> StorageFolder::GetItemsAsync() const {
    return detail::RunOnPool<std::vector<std::shared_ptr<IStorageItem>>>([folder = path_] {
        Listing listing = List(folder);
        std::vector<std::shared_ptr<IStorageItem>> items;
        items.reserve(listing.folders.size() + listing.files.size());
        // The listing is local, so its handles are moved out; folders go first and each group
        // keeps its sorted order.
        for (auto& item : listing.folders) items.push_back(std::make_shared<StorageFolder>(std::move(item)));
        for (auto& item : listing.files) items.push_back(std::make_shared<StorageFile>(std::move(item)));
        return items;
    });
}

IAsyncOperation<std::vector<StorageFile>> StorageFolder::GetFilesAsync() const {
    // The whole folder is examined and sorted either way; the folders found are dropped.
    return detail::RunOnPool<std::vector<StorageFile>>([folder = path_] { return List(folder).files; });
}

IAsyncOperation<std::vector<StorageFolder>> StorageFolder::GetFoldersAsync() const {
    return detail::RunOnPool<std::vector<StorageFolder>>([folder = path_] { return List(folder).folders; });
}

IAsyncAction StorageFolder::DeleteAsync() const {
    return detail::RunOnPool<void>([folder = path_] {
        struct stat info {};
        // remove_all reports no error for a missing path, so this check is what makes deleting an
        // absent folder fail. lstat looks at a link itself, which lets the next test tell a link
        // from a folder.
        if (::lstat(folder.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot delete the folder", folder);
        if (!S_ISDIR(info.st_mode) && !(S_ISLNK(info.st_mode) && IsDirectory(folder)))
            detail::ThrowError(core::E_InvalidArg, "not a folder", folder);
        std::error_code ec;
        // For a link to a folder only the link goes and the folder's content stays. After an
        // error, what was already deleted is not restored.
        fs::remove_all(folder, ec);
        if (ec) detail::ThrowErrno(ec.value(), "cannot delete the folder", folder);
    });
}

}  // namespace platform::storage
