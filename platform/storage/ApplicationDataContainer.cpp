/*
 * Holds string settings in memory and mirrors them to a JSON file that several processes may
 * share. Construction loads the file, or moves a damaged one aside and starts empty. Insert,
 * Remove and Clear hand a small edit to Change, which rereads the file under a file lock, applies
 * the edit and writes the result back before memory is updated. The reading methods use only the
 * copy in memory, under the object's mutex.
 */
#include "platform/storage/ApplicationDataContainer.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Backend.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/FileSystemDetail.h"

namespace platform::storage {

namespace fs = std::filesystem;
using core::HResultError;

namespace {

// Refuses text the file could not carry: the JSON library throws when it writes invalid UTF-8, and
// Parse rejects a file that contains it.
void CheckText(std::string_view text, std::string_view what) {
    if (!core::IsValidUtf8(text))
        throw HResultError(core::E_InvalidArg, "a setting " + std::string(what) + " must be valid UTF-8");
}

}  // namespace

// Accepts only an object whose values are strings: {"a":"1"} gives one setting, while {"a":1} is
// refused as a whole, with no partial result. An empty object gives an empty map, which is a
// success and differs from nullopt. The reason for a refusal goes to problem, which may be null.
std::optional<std::map<std::string, std::string>> ApplicationDataContainer::Parse(std::string_view text,
                                                                                 std::string* problem) {
    const auto refuse = [problem](std::string why) -> std::optional<std::map<std::string, std::string>> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (!core::IsValidUtf8(text)) return refuse("not valid UTF-8");
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return refuse("not JSON");
    if (!document.is_object()) return refuse("not a JSON object");
    std::map<std::string, std::string> values;
    for (const auto& item : document.items()) {
        if (!item.value().is_string()) return refuse("the value of '" + item.key() + "' is not a string");
        values.emplace(item.key(), item.value().get<std::string>());
    }
    return values;
}

ApplicationDataContainer::ApplicationDataContainer(fs::path file) : file_(std::move(file)) {
    // Under the lock no other process writes the file, so what temporaries are left are stale.
    std::optional<FileLock> lock;
    // Failing to get the lock is only logged, so settings can still be read, for instance where no
    // lock can be made. The lock is declared outside the try block so that it is still held during
    // Load().
    try {
        lock.emplace(FileLock::Acquire(file_));
        lock->RemoveStaleTemporaries();
    } catch (const std::exception& error) {
        core::EventLog::Warning("settings file '" + file_.string() + "' is read without its lock: " + error.what());
    }
    Load();
}

// Turns exceptions into an empty result with the reason in problem, so callers handle an
// unreadable file and a malformed one the same way.
std::optional<ApplicationDataContainer::Map> ApplicationDataContainer::ReadFile(std::string& problem) const {
    try {
        const std::vector<std::uint8_t> bytes = detail::ReadWholeFile(file_);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (auto values = Parse(text, &problem)) return Map(values->begin(), values->end());
    } catch (const std::exception& error) {
        problem = std::string("unreadable: ") + error.what();
    } catch (...) {
        problem = "unreadable";
    }
    return std::nullopt;
}

void ApplicationDataContainer::Load() {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing counts as a file
    // that is there, not as nothing saved.
    if (!fs::exists(fs::symlink_status(file_, ec))) return;  // nothing saved yet

    std::string problem;
    if (auto values = ReadFile(problem)) {
        values_ = std::move(*values);
        return;
    }

    // Damaged: keep it for the user (or a bug report) and start empty.
    values_.clear();
    const std::string base = file_.filename().string() + ".damaged-" + core::UtcStampText();
    try {
        for (unsigned n = 1; n <= 10000; ++n) {
            // The first try uses the plain stamped name and later ones add -2, -3 and so on, so a
            // damaged file kept earlier under the same stamp is not overwritten.
            const fs::path aside = file_.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
            if (detail::RenameNoReplace(file_, aside)) {
                damagedKeptAs_ = aside;
                break;
            }
        }
    } catch (const std::exception& error) {
        core::EventLog::Warning("settings file '" + file_.string() + "' is damaged (" + std::string(problem) +
                                ") and could not be kept aside: " + error.what());
        return;
    }
    const std::string kept = damagedKeptAs_ ? damagedKeptAs_->string() : std::string("(nowhere)");
    core::EventLog::Warning("settings file '" + file_.string() + "' is damaged (" + problem + "); kept as '" + kept +
                            "', starting empty");
}

void ApplicationDataContainer::Persist(const Map& values) const {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values) document[key] = value;
    const std::string text = document.dump(2) + "\n";
    detail::WriteFileAtomically(file_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Runs one read-modify-write cycle; change edits the map and returns whether anything needs
// saving. Say memory holds a=1 and another process has since added b=2: inserting c=3 writes all
// three, where starting from memory would lose b. When the file is missing or cannot be read, the
// values in memory are the starting point.
bool ApplicationDataContainer::Change(const std::function<bool(Map&)>& change) {
    std::lock_guard lock(mutex_);
    // Another process may have written since: the change applies to what the file holds now.
    const FileLock fileLock = FileLock::Acquire(file_);
    std::string problem;
    std::error_code ec;
    Map current = values_;
    if (fs::exists(fs::symlink_status(file_, ec)))
        if (auto stored = ReadFile(problem)) current = std::move(*stored);
    Map next = current;
    if (!change(next)) {
        // Nothing to write, but memory still takes over what was just read from the file.
        values_ = std::move(current);
        return false;
    }
    // The change is written from a copy and kept only once the file holds it.
    Persist(next);
    values_ = std::move(next);
    return true;
}

// Answers from memory, so a value written by another process shows up only after the next Change()
// here. The result is a copy and stays good after the lock is released.
std::optional<std::string> ApplicationDataContainer::Lookup(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
}

void ApplicationDataContainer::Insert(std::string_view key, std::string value) {
    CheckText(key, "key");
    CheckText(value, "value");
    Change([&](Map& values) {
        // An equal value already stored means no write. The comparison is with the values Change()
        // just read, not with older ones in memory.
        if (auto it = values.find(key); it != values.end() && it->second == value) return false;
        values.insert_or_assign(std::string(key), value);
        return true;
    });
}

bool ApplicationDataContainer::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

bool ApplicationDataContainer::Remove(std::string_view key) {
    return Change([&](Map& values) {
        const auto it = values.find(key);
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    });
}

void ApplicationDataContainer::Clear() {
    // Also removes settings that other processes saved, since the map passed in comes from the
    // file.
    Change([](Map& values) {
        if (values.empty()) return false;
        values.clear();
        return true;
    });
}

std::size_t ApplicationDataContainer::Size() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

std::map<std::string, std::string> ApplicationDataContainer::Values() const {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

std::optional<fs::path> ApplicationDataContainer::DamagedFileKeptAs() const {
    std::lock_guard lock(mutex_);
    return damagedKeptAs_;
}

}  // namespace platform::storage
