#pragma once
// The local settings: string keys to string values, kept in one JSON file (an object of
// strings). Every change rewrites the file atomically before the call returns; opening a
// container reads the file back. Thread-safe, and safe between processes: each change takes the
// file's lock (FileLock), applies itself to what the file holds then (another process's changes
// included) and writes that back.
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
    // Temporary files that a killed write left are removed.
    explicit ApplicationDataContainer(std::filesystem::path file);
    ApplicationDataContainer(const ApplicationDataContainer&) = delete;
    ApplicationDataContainer& operator=(const ApplicationDataContainer&) = delete;

    std::optional<std::string> Lookup(std::string_view key) const;
    // Sets `key` to `value` and writes the file (not when the value is already that). Throws
    // HResultError(E_InvalidArg) for a key or value that is not valid UTF-8. When the file
    // cannot be written (or its lock not had), throws HResultError with the old file intact and
    // the container unchanged.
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

    // The settings a file's text holds: a JSON object of strings, in valid UTF-8; nullopt (and
    // why, in `problem`) for anything else.
    static std::optional<std::map<std::string, std::string>> Parse(std::string_view text,
                                                                   std::string* problem = nullptr);

private:
    using Map = std::map<std::string, std::string, std::less<>>;
    void Load();
    std::optional<Map> ReadFile(std::string& problem) const;
    void Persist(const Map& values) const;  // with mutex_ held
    // Applies `change` to the file's current values under both locks; writes when it reports a
    // change. Whether it did.
    bool Change(const std::function<bool(Map&)>& change);

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    Map values_;
    std::optional<std::filesystem::path> damagedKeptAs_;
};

}  // namespace platform::storage
