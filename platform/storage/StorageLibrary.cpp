#include "platform/storage/StorageLibrary.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"
#include "platform/storage/FileSystemDetail.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

constinit core::BackendSlot<StorageLibraryBackend> installed;

struct LibraryNames {
    std::string_view name;
    std::string_view key;
};

std::optional<LibraryNames> NamesOf(KnownLibraryId library) {
    switch (library) {
        case KnownLibraryId::Music: return LibraryNames{"Music", "XDG_MUSIC_DIR"};
        case KnownLibraryId::Pictures: return LibraryNames{"Pictures", "XDG_PICTURES_DIR"};
        case KnownLibraryId::Videos: return LibraryNames{"Videos", "XDG_VIDEOS_DIR"};
        case KnownLibraryId::Documents: return LibraryNames{"Documents", "XDG_DOCUMENTS_DIR"};
    }
    return std::nullopt;
}

LibraryNames RequireNames(KnownLibraryId library) {
    if (auto names = NamesOf(library)) return *names;
    throw core::HResultError(core::E_InvalidArg, "unknown library " + KnownLibraryIdName(library));
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

bool Consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// One line of user-dirs.dirs, read as xdg-user-dirs' own lookup reads it.
std::optional<fs::path> ReadLine(std::string_view line, std::string_view key, const fs::path& home) {
    SkipBlanks(line);
    if (!Consume(line, key)) return std::nullopt;
    SkipBlanks(line);
    if (!Consume(line, "=")) return std::nullopt;
    SkipBlanks(line);
    if (!Consume(line, "\"")) return std::nullopt;
    const bool relative = Consume(line, "$HOME");
    if (relative ? !(line.starts_with('/') || line.starts_with('"')) : !line.starts_with('/')) return std::nullopt;
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            closed = true;
            break;
        }
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    if (!closed) return std::nullopt;
    if (!relative) return fs::path(value).lexically_normal();
    while (value.starts_with('/')) value.erase(0, 1);
    return value.empty() ? home : (home / value).lexically_normal();
}

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    throw core::HResultError(core::E_Fail, "the user has no home folder");
}

std::string ReadSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string KnownLibraryIdName(KnownLibraryId library) {
    if (auto names = NamesOf(library)) return std::string(names->name);
    return std::to_string(static_cast<int>(library));
}

fs::path XdgUserFolder(std::string_view key, std::string_view fallbackName, const fs::path& home,
                       std::string_view userDirs) {
    std::optional<fs::path> found;
    while (!key.empty() && !userDirs.empty()) {
        const auto end = userDirs.find('\n');
        const std::string_view line = userDirs.substr(0, end);
        userDirs = end == std::string_view::npos ? std::string_view() : userDirs.substr(end + 1);
        if (auto folder = ReadLine(line, key, home)) found = std::move(folder);
    }
    if (found) return *found;
    return fallbackName.empty() ? home : home / fallbackName;
}

fs::path DefaultUserFolder(std::string_view key, std::string_view fallbackName) {
    const fs::path home = HomeFolder();
    fs::path config = home / ".config";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
    return XdgUserFolder(key, fallbackName, home, ReadSmallFile(config / "user-dirs.dirs"));
}

fs::path XdgLibraryFolder(KnownLibraryId library, const fs::path& home, std::string_view userDirs) {
    const LibraryNames names = RequireNames(library);
    return XdgUserFolder(names.key, names.name, home, userDirs);
}

fs::path DefaultLibraryFolder(KnownLibraryId library) {
    const LibraryNames names = RequireNames(library);
    return DefaultUserFolder(names.key, names.name);
}

void InstallStorageLibraryBackend(std::shared_ptr<StorageLibraryBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallStorageLibraryBackend(const std::shared_ptr<StorageLibraryBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

StorageLibrary::StorageLibrary(KnownLibraryId library, fs::path folder)
    : library_(library), folder_(core::NormalizedAbsolute(folder)) {
    std::error_code error;
    if (fs::is_directory(folder_, error)) folders_.emplace_back(folder_);
}

core::IAsyncOperation<std::shared_ptr<StorageLibrary>> StorageLibrary::GetLibraryAsync(KnownLibraryId library) {
    if (!NamesOf(library))
        return detail::FailedWith<std::shared_ptr<StorageLibrary>>(
            core::E_InvalidArg, "unknown library " + KnownLibraryIdName(library));
    return detail::RunOnPool<std::shared_ptr<StorageLibrary>>([library, backend = installed.Get()] {
        fs::path folder = backend ? backend->LibraryFolder(library) : DefaultLibraryFolder(library);
        return std::make_shared<StorageLibrary>(library, std::move(folder));
    });
}

}  // namespace platform::storage
