#pragma once
// A file on disk. Blocking I/O runs on the thread pool; failures are failed operations
// carrying HResultError (E_InvalidArg, E_FileNotFound, E_AccessDenied, E_AlreadyExists, E_Fail).
#include <filesystem>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/storage/StorageItem.h"

namespace platform::storage {

class StorageFolder;

class StorageFile final : public IStorageItem {
public:
    // The file at `path` (made absolute; not checked: operations on a missing file fail with
    // E_FileNotFound). Browser code gets files from folders or the lookups below.
    explicit StorageFile(std::filesystem::path path);

    // The file at an absolute path: E_InvalidArg for a relative path or a folder,
    // E_FileNotFound when absent.
    static core::IAsyncOperation<StorageFile> GetFileFromPathAsync(std::string path);
    // The file an application address names:
    //   ms-appx:///path (or ms-appx://brivel.browser/path, or ms-appx-web://...) -> the
    //     package content folder (app::PackageInstalledPath()),
    //   ms-appdata:///local/path -> ApplicationData's local folder,
    //   ms-appdata:///temp/path  -> ApplicationData's temporary folder.
    // Query and fragment are ignored. An address whose path would leave its folder (a ".."
    // segment, escaped or not, an empty segment, an escaped "/" or "\", a symbolic link that
    // points outside) or that names another package fails with E_AccessDenied; another scheme
    // or folder fails with E_InvalidArg; a missing file with E_FileNotFound.
    static core::IAsyncOperation<StorageFile> GetFileFromApplicationUriAsync(const core::Uri& uri);

    std::string Name() const override;
    std::string Path() const override;
    bool IsOfType(StorageItemTypes type) const override { return type == StorageItemTypes::File; }
    const std::filesystem::path& FileSystemPath() const noexcept { return path_; }

    // The name without its extension ("index" for "index.html").
    std::string DisplayName() const;
    // The extension with its dot (".html"), or empty.
    std::string FileType() const;

    // A copy of this file in `folder`, named `newName` (this file's name by default). The
    // copy is written beside its destination first, so an existing file is replaced whole or
    // not at all. A folder holding the name fails with E_AlreadyExists.
    core::IAsyncOperation<StorageFile> CopyAsync(const StorageFolder& folder) const;
    core::IAsyncOperation<StorageFile> CopyAsync(const StorageFolder& folder, std::string newName,
                                                 NameCollisionOption option = NameCollisionOption::FailIfExists) const;

    // The file under a new name in the same folder; this handle keeps naming the old path.
    // Renaming to its own name does nothing. FailIfExists fails with E_AlreadyExists when the
    // name is taken; ReplaceExisting replaces a file (not a folder) of that name.
    core::IAsyncOperation<StorageFile> RenameAsync(
        std::string desiredName, NameCollisionOption option = NameCollisionOption::FailIfExists) const;

    core::IAsyncAction DeleteAsync() const override;

private:
    std::filesystem::path path_;
};

}  // namespace platform::storage
