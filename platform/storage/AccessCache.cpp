/*
 * Keeps the future-access and most-recently-used lists in process memory, one pair for each local
 * folder path. The two static entry points look up the pair for the current application data and
 * wrap one of its shared states in a small handle. Handles to the same list therefore share its
 * entries and the mutex that guards them, and a handle goes on using its own list after the
 * application data is configured elsewhere.
 */
#include "platform/storage/AccessCache.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>

#include "platform/core/Errors.h"
#include "platform/storage/ApplicationData.h"

namespace platform::storage {

struct StorageItemAccessList::State {
    const bool mostRecentlyUsed;
    const std::uint32_t maximum;

    struct Entry {
        AccessListEntry entry;
        std::string path;
    };
    mutable std::mutex mutex;
    std::vector<Entry> entries;  // in the order Entries() gives them

    State(bool mru, std::uint32_t max) : mostRecentlyUsed(mru), maximum(max) {}
};

namespace {

constexpr std::uint32_t MostRecentlyUsedMaximum = 25;
constexpr std::uint32_t FutureAccessMaximum = 1000;

struct Lists {
    std::shared_ptr<StorageItemAccessList::State> futureAccess =
        std::make_shared<StorageItemAccessList::State>(false, FutureAccessMaximum);
    std::shared_ptr<StorageItemAccessList::State> mostRecentlyUsed =
        std::make_shared<StorageItemAccessList::State>(true, MostRecentlyUsedMaximum);
};

// By the local folder of the application data in use.
Lists ListsOfCurrentData() {
    static std::mutex mutex;
    static auto* lists = new std::map<std::string, Lists>();  // outlives every static that may hold a list
    const std::string key = ApplicationData::IsConfigured() ? ApplicationData::Current().Paths().localFolder.string() : "";
    std::lock_guard lock(mutex);
    // operator[] makes the pair on the first request for a key. The copy returned shares its two
    // states with the map, so what one caller adds the next one sees.
    return (*lists)[key];
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", as the system's tokens look.
std::string NewToken() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::uint64_t high = random();
    const std::uint64_t low = random();
    char text[40];
    // Two 64-bit numbers fill the 32 hex digits: 8+4+4 from the first, 4+12 from the second. With
    // four dashes, two braces and the terminating zero that is 39 bytes, which the buffer of 40
    // holds.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

}  // namespace

std::string StorageItemAccessList::Add(const IStorageItem& item, std::string metadata) {
    State::Entry added{{NewToken(), std::move(metadata)}, item.Path()};
    // Copied here because added is moved into the list below.
    std::string token = added.entry.Token;
    std::lock_guard lock(state_->mutex);
    auto& entries = state_->entries;
    if (state_->mostRecentlyUsed) {
        // Newest goes to the front, so trimming cuts the oldest: with 25 held, the insertion makes
        // 26 and the last one is dropped.
        entries.insert(entries.begin(), std::move(added));
        if (entries.size() > state_->maximum) entries.resize(state_->maximum);
    } else {
        // Tested before the insertion, so a refused item leaves the list as it was.
        if (entries.size() >= state_->maximum)
            throw core::HResultError(core::E_Fail, "the future-access list is full");
        entries.push_back(std::move(added));
    }
    return token;
}

std::vector<AccessListEntry> StorageItemAccessList::Entries() const {
    std::lock_guard lock(state_->mutex);
    std::vector<AccessListEntry> result;
    result.reserve(state_->entries.size());
    for (const auto& entry : state_->entries) result.push_back(entry.entry);
    return result;
}

void StorageItemAccessList::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->entries.clear();
}

std::uint32_t StorageItemAccessList::MaximumItemsAllowed() const noexcept { return state_->maximum; }

StorageItemAccessList StorageApplicationPermissions::FutureAccessList() {
    return StorageItemAccessList(ListsOfCurrentData().futureAccess);
}

StorageItemAccessList StorageApplicationPermissions::MostRecentlyUsedList() {
    return StorageItemAccessList(ListsOfCurrentData().mostRecentlyUsed);
}

}  // namespace platform::storage
