#pragma once
// The application's lists of files it was given: the future-access list (items it may open
// again later) and the most-recently-used list. The lists belong to the application's data:
// each place ApplicationData is configured with has lists of its own. They live as long as the
// process; nothing else on the system reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/StorageItem.h"

namespace platform::storage {

struct AccessListEntry {
    std::string Token;
    std::string Metadata;
    friend bool operator==(const AccessListEntry&, const AccessListEntry&) = default;
};

class StorageItemAccessList {
public:
    // Remembers the item; the token names it in the list. The most-recently-used list drops its
    // oldest entry when full; a full future-access list throws HResultError(E_Fail).
    std::string Add(const IStorageItem& item, std::string metadata = {});
    // The most-recently-used list newest first; the future-access list in the order added.
    std::vector<AccessListEntry> Entries() const;
    void Clear();
    std::uint32_t MaximumItemsAllowed() const noexcept;

    struct State;

private:
    friend class StorageApplicationPermissions;
    explicit StorageItemAccessList(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class StorageApplicationPermissions {
public:
    StorageApplicationPermissions() = delete;
    static StorageItemAccessList FutureAccessList();
    static StorageItemAccessList MostRecentlyUsedList();
};

}  // namespace platform::storage
