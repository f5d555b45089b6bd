/*
 * Finds the user's downloads folder and creates new files in the program's own folder below it.
 * The folder comes from the installed backend or, without one, from the XDG lookup; UserFolder
 * then adds the program's name. Public calls take the backend from the shared slot on the caller's
 * thread and pass it on as a shared pointer, so the pool work keeps the one it started with. A
 * refused option or name comes back as a failed operation, not as an exception.
 */
#include "platform/storage/DownloadsFolder.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"
#include "platform/core/PackageIdentity.h"
#include "platform/storage/FileSystemDetail.h"
#include "platform/storage/StorageFolder.h"
#include "platform/storage/StorageLibrary.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

constinit core::BackendSlot<DownloadsFolderBackend> installed;

constexpr std::string_view DownloadsKey = "XDG_DOWNLOAD_DIR";
constexpr std::string_view DownloadsName = "Downloads";

// Turns down relative paths, the bare root and ".." segments: "/home/u/dl" passes, while "dl", "/"
// and "/home/u/../x" do not. An empty value is not absolute, so it fails too.
bool Usable(const fs::path& folder) {
    if (!folder.is_absolute() || folder == folder.root_path()) return false;
    for (const auto& segment : folder)
        if (segment == "..") return false;
    return true;
}

// The path is tested here whatever its source, since a backend may return a relative one, which
// would depend on the working directory. It may block, so callers run it on the pool.
fs::path UserFolder(const std::shared_ptr<DownloadsFolderBackend>& backend) {
    fs::path folder = backend ? backend->Folder() : DefaultDownloadsFolder();
    if (!folder.is_absolute())
        detail::ThrowError(core::E_Fail, "the downloads folder is no absolute path", folder);
    return folder.lexically_normal() / std::string(app::PackageDisplayName);
}

// A coroutine whose parameters are taken by value: they must stay alive while it is suspended,
// after the caller has returned.
core::IAsyncOperation<StorageFile> Create(std::string name, CreationCollisionOption option,
                                          std::shared_ptr<DownloadsFolderBackend> backend) {
    auto made = detail::RunOnPool<fs::path>([backend = std::move(backend)] {
        fs::path folder = UserFolder(backend);
        std::error_code error;
        // If the path cannot be examined, exists yields false and create_directories below is left
        // to report the trouble.
        if (fs::exists(folder, error) && !fs::is_directory(folder, error))
            detail::ThrowError(core::E_AlreadyExists, "the downloads folder's name is taken by a file", folder);
        // A folder that is already there is no error, so each new file can go through this step.
        fs::create_directories(folder, error);
        if (error) detail::ThrowErrno(error.value(), "cannot create the downloads folder", folder);
        return folder;
    });
    const fs::path folder = co_await made;
    auto created = StorageFolder(folder).CreateFileAsync(std::move(name), option);
    auto file = co_await created;
    co_return file;
}

}  // namespace

fs::path XdgDownloadsFolder(const char* environment, const fs::path& home, std::string_view userDirs) {
    if (environment && *environment) {
        const fs::path value(environment);
        if (Usable(value)) return value.lexically_normal();
    }
    fs::path folder = XdgUserFolder(DownloadsKey, DownloadsName, home, userDirs);
    // The last fallback is returned as it is, without the Usable test.
    return Usable(folder) ? folder : home / DownloadsName;
}

fs::path DefaultDownloadsFolder() {
    if (const char* environment = std::getenv("XDG_DOWNLOAD_DIR"); environment && Usable(environment))
        return fs::path(environment).lexically_normal();
    fs::path folder = DefaultUserFolder(DownloadsKey, DownloadsName);
    return Usable(folder) ? folder : DefaultUserFolder({}, {}) / DownloadsName;
}

void InstallDownloadsFolderBackend(std::shared_ptr<DownloadsFolderBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallDownloadsFolderBackend(const std::shared_ptr<DownloadsFolderBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

core::IAsyncOperation<fs::path> DownloadsFolder::ProgramFolderAsync() {
    return detail::RunOnPool<fs::path>([backend = installed.Get()] { return UserFolder(backend); });
}

core::IAsyncOperation<StorageFile> DownloadsFolder::CreateFileAsync(std::string desiredName) {
    return CreateFileAsync(std::move(desiredName), CreationCollisionOption::FailIfExists);
}

core::IAsyncOperation<StorageFile> DownloadsFolder::CreateFileAsync(std::string desiredName,
                                                                    CreationCollisionOption option) {
    try {
        if (option != CreationCollisionOption::FailIfExists && option != CreationCollisionOption::GenerateUniqueName)
            throw core::HResultError(core::E_InvalidArg,
                                     "the downloads folder only takes new files (FailIfExists or GenerateUniqueName)");
        detail::CheckItemName(desiredName);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFile>();
    }
    return Create(std::move(desiredName), option, installed.Get());
}

}  // namespace platform::storage
