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
#include "platform/storage/FileSystemDetail.h"

namespace platform::storage {

namespace fs = std::filesystem;
using core::HResultError;

namespace {

void CheckText(std::string_view text, std::string_view what) {
    if (!core::IsValidUtf8(text))
        throw HResultError(core::E_InvalidArg, "a setting " + std::string(what) + " must be valid UTF-8");
}

// Removes temporary files an interrupted write of `file` left behind.
void RemoveStaleTemporaries(const fs::path& file) {
    const std::string prefix = detail::TemporaryNamePrefix(file);
    std::error_code ec;
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

ApplicationDataContainer::ApplicationDataContainer(fs::path file) : file_(std::move(file)) { Load(); }

void ApplicationDataContainer::Load() {
    RemoveStaleTemporaries(file_);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) return;  // nothing saved yet

    std::string problem;
    try {
        const std::vector<std::uint8_t> bytes = detail::ReadWholeFile(file_);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!core::IsValidUtf8(text)) {
            problem = "not valid UTF-8";
        } else {
            const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
            if (document.is_discarded()) {
                problem = "not JSON";
            } else if (!document.is_object()) {
                problem = "not a JSON object";
            } else {
                Map values;
                for (const auto& [key, value] : document.items()) {
                    if (!value.is_string()) {
                        problem = "the value of '" + key + "' is not a string";
                        break;
                    }
                    values.emplace(key, value.get<std::string>());
                }
                if (problem.empty()) {
                    values_ = std::move(values);
                    return;
                }
            }
        }
    } catch (const std::exception& error) {
        problem = std::string("unreadable: ") + error.what();
    } catch (...) {
        problem = "unreadable";
    }

    // Damaged: keep it for the user (or a bug report) and start empty.
    values_.clear();
    const std::string base = file_.filename().string() + ".damaged-" + core::UtcStampText();
    try {
        for (unsigned n = 1; n <= 10000; ++n) {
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

std::optional<std::string> ApplicationDataContainer::Lookup(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
}

void ApplicationDataContainer::Insert(std::string_view key, std::string value) {
    CheckText(key, "key");
    CheckText(value, "value");
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end() && it->second == value) return;
    // The change is written from a copy and kept only once the file holds it.
    Map next = values_;
    next.insert_or_assign(std::string(key), std::move(value));
    Persist(next);
    values_ = std::move(next);
}

bool ApplicationDataContainer::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

bool ApplicationDataContainer::Remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    Map next = values_;
    next.erase(std::string(key));
    Persist(next);
    values_ = std::move(next);
    return true;
}

void ApplicationDataContainer::Clear() {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return;
    Persist(Map{});
    values_.clear();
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
