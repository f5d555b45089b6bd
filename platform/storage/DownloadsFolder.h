#pragma once
// The user's downloads folder. The program creates its files in a folder of its own below it
// ("Brivel"), and may only add files there: it never opens or replaces what is already there.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Async.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageItem.h"

namespace platform::storage {

// The user's downloads folder by the XDG rules: $XDG_DOWNLOAD_DIR (`environment`, null when
// unset), else XDG_DOWNLOAD_DIR in the text of user-dirs.dirs, else "Downloads" under `home`.
// A value that is not absolute, holds a ".." segment or is the root is ignored.
std::filesystem::path XdgDownloadsFolder(const char* environment, const std::filesystem::path& home,
                                         std::string_view userDirs);
// The same for the current user. Blocking; E_Fail when the user has no home.
std::filesystem::path DefaultDownloadsFolder();

class DownloadsFolderBackend {
public:
    virtual ~DownloadsFolderBackend() = default;
    // The user's downloads folder (the program's own folder goes below it). Blocking, called on
    // a pool thread.
    virtual std::filesystem::path Folder() = 0;
};

// Without a backend the folder is DefaultDownloadsFolder().
void InstallDownloadsFolderBackend(std::shared_ptr<DownloadsFolderBackend> backend) noexcept;
void UninstallDownloadsFolderBackend(const std::shared_ptr<DownloadsFolderBackend>& expected) noexcept;

class DownloadsFolder {
public:
    DownloadsFolder() = delete;

    // The program's folder below the user's downloads folder, as it would be created.
    static core::IAsyncOperation<std::filesystem::path> ProgramFolderAsync();

    // A new file in the program's downloads folder (the folder is made when missing). Only
    // FailIfExists (the default; E_AlreadyExists) and GenerateUniqueName are allowed: the others
    // would hand the program a file it did not make, and fail with E_InvalidArg, as does a name
    // that is not one path segment.
    static core::IAsyncOperation<StorageFile> CreateFileAsync(std::string desiredName);
    static core::IAsyncOperation<StorageFile> CreateFileAsync(std::string desiredName,
                                                              CreationCollisionOption option);
};

}  // namespace platform::storage
