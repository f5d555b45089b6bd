#pragma once
// The user's known libraries (music, pictures, videos, documents): on Linux the XDG user folders.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Async.h"
#include "platform/storage/StorageFolder.h"

namespace platform::storage {

enum class KnownLibraryId { Music = 0, Pictures = 1, Videos = 2, Documents = 3 };

// The enumerator's name ("Music"); the number as decimal text for a value that is no enumerator.
std::string KnownLibraryIdName(KnownLibraryId library);

// Where a library lives by the xdg-user-dirs rules: its key ("XDG_MUSIC_DIR") in the text of
// user-dirs.dirs ("$HOME/..." or an absolute path in double quotes, the last line wins), else
// the folder of the library's name under `home` ("Music"). Throws HResultError(E_InvalidArg)
// for a value that is no KnownLibraryId.
std::filesystem::path XdgLibraryFolder(KnownLibraryId library, const std::filesystem::path& home,
                                       std::string_view userDirs);
// The same for the current user: $HOME and $XDG_CONFIG_HOME/user-dirs.dirs (by default
// ~/.config/user-dirs.dirs). Blocking; throws HResultError(E_Fail) when the user has no home.
std::filesystem::path DefaultLibraryFolder(KnownLibraryId library);

// Any xdg-user-dirs folder by its key ("XDG_DOWNLOAD_DIR"), read as above; `fallbackName`
// under `home` when the key is absent (`home` itself for an empty name).
std::filesystem::path XdgUserFolder(std::string_view key, std::string_view fallbackName,
                                    const std::filesystem::path& home, std::string_view userDirs);
// The same for the current user (blocking; E_Fail without a home).
std::filesystem::path DefaultUserFolder(std::string_view key, std::string_view fallbackName);

class StorageLibraryBackend {
public:
    virtual ~StorageLibraryBackend() = default;
    // Blocking, called on a pool thread. Throws HResultError(E_AccessDenied) when the user has
    // not granted the program access to the library.
    virtual std::filesystem::path LibraryFolder(KnownLibraryId library) = 0;
};

// Without a backend the libraries are the current user's XDG folders, open to the program.
void InstallStorageLibraryBackend(std::shared_ptr<StorageLibraryBackend> backend) noexcept;
void UninstallStorageLibraryBackend(const std::shared_ptr<StorageLibraryBackend>& expected) noexcept;

class StorageLibrary {
public:
    // Fails with HResultError(E_AccessDenied) when access is refused, E_InvalidArg for a value
    // that is no KnownLibraryId.
    static core::IAsyncOperation<std::shared_ptr<StorageLibrary>> GetLibraryAsync(KnownLibraryId library);

    KnownLibraryId LibraryId() const noexcept { return library_; }
    // Where new items of the library go (the folder may not exist yet).
    StorageFolder SaveFolder() const { return StorageFolder(folder_); }
    // The library's folders that exist, as they stood when the library was got.
    const std::vector<StorageFolder>& Folders() const noexcept { return folders_; }

    StorageLibrary(KnownLibraryId library, std::filesystem::path folder);

private:
    KnownLibraryId library_;
    std::filesystem::path folder_;
    std::vector<StorageFolder> folders_;
};

}  // namespace platform::storage
