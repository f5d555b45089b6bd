#pragma once
// The application's data: its local settings and its local and temporary folders. Where they
// live is set by the backend (Configure) before anything uses them.
#include <filesystem>

#include "platform/storage/ApplicationDataContainer.h"
#include "platform/storage/StorageFolder.h"

namespace platform::storage {

struct ApplicationDataPaths {
    std::filesystem::path localFolder;
    std::filesystem::path temporaryFolder;
    std::filesystem::path settingsFile;
};

// The program's places, after the XDG base directory rules:
// $XDG_DATA_HOME/brivel (default ~/.local/share/brivel) for the local folder, with the
// settings in settings.json there, and $XDG_CACHE_HOME/brivel (default ~/.cache/brivel) for
// the temporary folder. A relative XDG variable is ignored, as those rules say.
ApplicationDataPaths DefaultXdgPaths();

class ApplicationData {
public:
    // Throws HResultError(E_IllegalMethodCall) before Configure.
    static ApplicationData& Current();
    static bool IsConfigured() noexcept;
    // Sets where application data lives: creates the folders that are missing (new ones
    // private to the user), opens the settings file, and makes the result Current(). Calling
    // it again replaces everything for later callers of Current(); what earlier callers hold
    // stays valid (and keeps using the earlier places). Throws HResultError when a folder
    // cannot be created or a path is empty; Current() is then unchanged.
    static void Configure(const ApplicationDataPaths& paths);

    ApplicationDataContainer& LocalSettings() noexcept { return *localSettings_; }
    StorageFolder LocalFolder() const { return StorageFolder(paths_.localFolder); }
    StorageFolder TemporaryFolder() const { return StorageFolder(paths_.temporaryFolder); }
    const ApplicationDataPaths& Paths() const noexcept { return paths_; }

    ApplicationData(const ApplicationData&) = delete;
    ApplicationData& operator=(const ApplicationData&) = delete;
    ~ApplicationData();

private:
    explicit ApplicationData(ApplicationDataPaths paths);

    ApplicationDataPaths paths_;
    std::unique_ptr<ApplicationDataContainer> localSettings_;
};

}  // namespace platform::storage
