#pragma once
// A folder on disk. Every operation runs its blocking I/O on the thread pool; failures are
// failed operations carrying HResultError (E_InvalidArg for a name that is not one path
// segment, E_FileNotFound, E_AccessDenied, E_AlreadyExists, E_Fail).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Async.h"
#include "platform/storage/StorageItem.h"

namespace platform::storage {

class StorageFile;

class StorageFolder final : public IStorageItem {
public:
    // The folder at `path` (made absolute; not checked: operations on a missing folder fail
    // with E_FileNotFound). Browser code gets folders from ApplicationData, Package or the
    // operations below.
    explicit StorageFolder(std::filesystem::path path);

    // The folder at an absolute path: E_InvalidArg for a relative path or a file,
    // E_FileNotFound when absent.
    static core::IAsyncOperation<StorageFolder> GetFolderFromPathAsync(std::string path);

    std::string Name() const override;
    std::string Path() const override;
    bool IsOfType(StorageItemTypes type) const override { return type == StorageItemTypes::Folder; }
    const std::filesystem::path& FileSystemPath() const noexcept { return path_; }

    // A new subfolder. With OpenIfExists an existing folder is returned; ReplaceExisting
    // deletes what held the name first. A file holding the name: E_AlreadyExists (except
    // with ReplaceExisting and GenerateUniqueName).
    core::IAsyncOperation<StorageFolder> CreateFolderAsync(
        std::string name, CreationCollisionOption option = CreationCollisionOption::FailIfExists) const;
    // An existing subfolder: E_FileNotFound when absent, E_InvalidArg when the name is a file.
    core::IAsyncOperation<StorageFolder> GetFolderAsync(std::string name) const;

    // A new file in this folder. With OpenIfExists an existing file is returned as it is;
    // ReplaceExisting empties it. A folder holding the name: E_AlreadyExists (except with
    // GenerateUniqueName).
    core::IAsyncOperation<StorageFile> CreateFileAsync(
        std::string name, CreationCollisionOption option = CreationCollisionOption::FailIfExists) const;
    // An existing file: E_FileNotFound when absent, E_InvalidArg when the name is a folder.
    core::IAsyncOperation<StorageFile> GetFileAsync(std::string name) const;

    // The file or folder of that name (a StorageFile or a StorageFolder), or null when absent.
    core::IAsyncOperation<std::shared_ptr<IStorageItem>> TryGetItemAsync(std::string name) const;
    // What the folder holds: its folders, then its files, each sorted by name. Pipes, sockets
    // and devices are left out, and so are the temporary files of writes under way.
    core::IAsyncOperation<std::vector<std::shared_ptr<IStorageItem>>> GetItemsAsync() const;
    core::IAsyncOperation<std::vector<StorageFile>> GetFilesAsync() const;
    core::IAsyncOperation<std::vector<StorageFolder>> GetFoldersAsync() const;

    // Deletes the folder and all it holds.
    core::IAsyncAction DeleteAsync() const override;

private:
    std::filesystem::path path_;
};

}  // namespace platform::storage
