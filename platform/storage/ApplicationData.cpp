/*
 * Works out where application data lives, creates the folders and publishes the result as the
 * current instance. Configure checks and normalizes the paths, builds an instance whose
 * constructor makes the folders and loads the settings, and only then swaps the current pointer
 * under the registry's mutex. Current() and IsConfigured() read that pointer under the same mutex.
 * A failure while building therefore leaves the earlier instance current.
 */
#include "platform/storage/ApplicationData.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/storage/FileSystemDetail.h"

namespace platform::storage {

namespace fs = std::filesystem;
using core::HResultError;

namespace {

// Tries HOME, then the user's entry in the password database, then the root folder, so the caller
// gets a path in every case. An empty HOME counts as unset.
fs::path HomeFolder() {
    if (const char* home = ::getenv("HOME"); home && *home) return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

// An unset, empty or relative variable falls back to underHome: XDG_CACHE_HOME=cache gives
// ~/.cache, whatever the working directory is.
fs::path XdgBase(const char* variable, const fs::path& underHome) {
    if (const char* value = ::getenv(variable); value && *value && fs::path(value).is_absolute()) return value;
    return HomeFolder() / underHome;
}

// Creates `folder` if it is missing: its parents as usual, the folder itself private (0700).
void EnsureFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    if (folder.has_parent_path()) {
        fs::create_directories(folder.parent_path(), ec);
        if (ec) detail::ThrowErrno(ec.value(), "cannot create the folder", folder.parent_path());
    }
    // EEXIST is let through because another process may have created the folder since the test
    // above. It is also what mkdir reports when a plain file has the name, so the type is tested
    // again afterwards. A folder that already existed keeps its permissions.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        detail::ThrowErrno(errno, "cannot create the folder", folder);
    if (!fs::is_directory(folder, ec))
        detail::ThrowError(core::E_AlreadyExists, "a file is in the way of the folder", folder);
}

// Every configuration ever made stays alive (and at the same address), so references handed
// out before a later Configure never dangle. Never destroyed: pool threads may still use one
// when the process exits.
struct Registry {
    std::mutex mutex;
    ApplicationData* current = nullptr;
    std::vector<std::unique_ptr<ApplicationData>> all;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

ApplicationDataPaths DefaultXdgPaths() {
    const fs::path data = XdgBase("XDG_DATA_HOME", fs::path(".local") / "share") / "brivel";
    const fs::path cache = XdgBase("XDG_CACHE_HOME", ".cache") / "brivel";
    return ApplicationDataPaths{data, cache, data / "settings.json"};
}

// The folders come first: the container locks and reads the settings file as soon as it is
// constructed, and the file's folder may be neither of the other two.
ApplicationData::ApplicationData(ApplicationDataPaths paths) : paths_(std::move(paths)) {
    EnsureFolder(paths_.localFolder);
    EnsureFolder(paths_.temporaryFolder);
    EnsureFolder(paths_.settingsFile.parent_path());
    localSettings_ = std::make_unique<ApplicationDataContainer>(paths_.settingsFile);
}

ApplicationData::~ApplicationData() = default;

ApplicationData& ApplicationData::Current() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (!registry.current)
        throw HResultError(core::E_IllegalMethodCall, "ApplicationData is used before the backend configured it");
    // The reference stays good after the lock is released, since the registry keeps each instance
    // it is given.
    return *registry.current;
}

bool ApplicationData::IsConfigured() noexcept {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.current != nullptr;
}

void ApplicationData::Configure(const ApplicationDataPaths& requested) {
    if (requested.localFolder.empty() || requested.temporaryFolder.empty() || requested.settingsFile.empty())
        throw HResultError(core::E_InvalidArg,
                           "ApplicationData needs a local folder, a temporary folder and a settings file");
    ApplicationDataPaths paths{core::NormalizedAbsolute(requested.localFolder),
                               core::NormalizedAbsolute(requested.temporaryFolder),
                               core::NormalizedAbsolute(requested.settingsFile)};
    // A path that ends in a slash has no filename, for example /home/u/data/. It is refused here,
    // before any folder is created.
    if (!paths.settingsFile.has_filename())
        throw HResultError(core::E_InvalidArg, "the settings file '" + paths.settingsFile.string() + "' is a folder");
    // Built outside the lock: it reads the settings file.
    std::unique_ptr<ApplicationData> data(new ApplicationData(std::move(paths)));
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.current = data.get();
    registry.all.push_back(std::move(data));
}

}  // namespace platform::storage
