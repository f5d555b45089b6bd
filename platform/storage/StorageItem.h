#pragma once
// What files and folders have in common, and the options for name collisions.
#include <cstdint>
#include <string>

#include "platform/core/Async.h"

namespace platform::storage {

enum class StorageItemTypes : std::uint32_t { None = 0, File = 1, Folder = 2 };

// What CreateFileAsync / CreateFolderAsync do when the name is taken.
enum class CreationCollisionOption {
    GenerateUniqueName = 0,  // "name (2).ext", "name (3).ext", ...
    ReplaceExisting = 1,     // a new, empty item replaces the existing one
    FailIfExists = 2,        // E_AlreadyExists (the default)
    OpenIfExists = 3,        // the existing item
};

// What CopyAsync does when the name is taken in the destination folder.
enum class NameCollisionOption {
    GenerateUniqueName = 0,
    ReplaceExisting = 1,
    FailIfExists = 2,
};

// A file or a folder. Items are handles to a path: copying one copies the handle. Operations
// on an item that no longer exists fail with E_FileNotFound.
class IStorageItem {
public:
    virtual ~IStorageItem() = default;

    // The item's name with its extension (UTF-8).
    virtual std::string Name() const = 0;
    // The item's absolute path (UTF-8).
    virtual std::string Path() const = 0;
    virtual bool IsOfType(StorageItemTypes type) const = 0;
    // Deletes the item (a folder with all it holds).
    virtual core::IAsyncAction DeleteAsync() const = 0;
};

}  // namespace platform::storage
