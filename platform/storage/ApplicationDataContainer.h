#pragma once
// The local settings: string keys to string values, kept in one JSON file (an object of
// strings). Every change rewrites the file atomically before the call returns; opening a
// container reads the file back. Thread-safe.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::storage {

class ApplicationDataContainer {
public:
    // Opens the settings kept in `file`. A missing file is an empty container. A damaged one
    // (unreadable, not JSON, not an object, a value that is not a string, invalid UTF-8) is
    // renamed aside to "<file>.damaged-<UTC time>[-n]" (never over an earlier one) and the
    // container starts empty. Never throws for the file's content.
    explicit ApplicationDataContainer(std::filesystem::path file);
    ApplicationDataContainer(const ApplicationDataContainer&) = delete;
    ApplicationDataContainer& operator=(const ApplicationDataContainer&) = delete;

    std::optional<std::string> Lookup(std::string_view key) const;
    // Sets `key` to `value` and writes the file (not when the value is already that). Throws
    // HResultError(E_InvalidArg) for a key or value that is not valid UTF-8. When the file
    // cannot be written, throws HResultError with the old file intact and the container
    // unchanged.
    void Insert(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    // Removes `key` and writes the file; false (and no write) when it was not there. A write
    // failure throws HResultError and leaves the key in place.
    bool Remove(std::string_view key);
    // Removes every key (one write). A write failure throws and leaves them all in place.
    void Clear();
    std::size_t Size() const;
    std::map<std::string, std::string> Values() const;

    const std::filesystem::path& File() const noexcept { return file_; }
    // Where a damaged file found when opening was kept, if one was.
    std::optional<std::filesystem::path> DamagedFileKeptAs() const;

private:
    using Map = std::map<std::string, std::string, std::less<>>;
    void Load();
    void Persist(const Map& values) const;  // with mutex_ held

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    Map values_;
    std::optional<std::filesystem::path> damagedKeptAs_;
};

}  // namespace platform::storage
