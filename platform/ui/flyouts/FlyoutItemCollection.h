#pragma once
// The entries of a menu: an ordered list that tells its owner what joins and leaves it (an entry
// knows its menu), and raises VectorChanged so that a presenter can follow an open menu.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Event.h"
#include "platform/ui/controls/ObservableVector.h"

namespace platform::ui {

template <class T>
class FlyoutItemCollection {
public:
    using ItemPtr = std::shared_ptr<T>;
    // Called after an item joined (true) or left (false) the collection. It may refuse an item
    // that is about to join by throwing; the collection is then unchanged.
    using OwnerHook = std::function<void(const ItemPtr& item, bool joined)>;
    using AdmitHook = std::function<void(const ItemPtr& item)>;

    FlyoutItemCollection() = default;
    FlyoutItemCollection(AdmitHook admit, OwnerHook owner) : admit_(std::move(admit)), owner_(std::move(owner)) {}
    FlyoutItemCollection(const FlyoutItemCollection&) = delete;
    FlyoutItemCollection& operator=(const FlyoutItemCollection&) = delete;

    std::uint32_t Size() const noexcept { return static_cast<std::uint32_t>(items_.size()); }
    bool Empty() const noexcept { return items_.empty(); }
    // Throws HResultError(E_InvalidArg) for an index past the end.
    const ItemPtr& GetAt(std::uint32_t index) const {
        if (index >= items_.size()) throw core::HResultError(core::E_InvalidArg, "no item at that index");
        return items_[index];
    }
    std::optional<std::uint32_t> IndexOf(const ItemPtr& item) const {
        const auto found = std::find(items_.begin(), items_.end(), item);
        if (found == items_.end()) return std::nullopt;
        return static_cast<std::uint32_t>(found - items_.begin());
    }
    bool Contains(const ItemPtr& item) const { return IndexOf(item).has_value(); }

    void Append(ItemPtr item) { InsertAt(Size(), std::move(item)); }
    // Throws HResultError(E_InvalidArg) for a null item, an item already held, or an index past
    // the end (the end itself appends).
    void InsertAt(std::uint32_t index, ItemPtr item) {
        if (!item) throw core::HResultError(core::E_InvalidArg, "a null item cannot be added");
        if (Contains(item)) throw core::HResultError(core::E_InvalidArg, "the item is already in this collection");
        if (index > items_.size()) throw core::HResultError(core::E_InvalidArg, "no position at that index");
        if (admit_) admit_(item);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
        if (owner_) owner_(item, true);
        Notify(CollectionChange::ItemInserted, index);
    }
    void RemoveAt(std::uint32_t index) {
        if (index >= items_.size()) throw core::HResultError(core::E_InvalidArg, "no item at that index");
        ItemPtr removed = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        if (owner_) owner_(removed, false);
        Notify(CollectionChange::ItemRemoved, index);
    }
    // False when the item was not held.
    bool Remove(const ItemPtr& item) {
        const auto index = IndexOf(item);
        if (!index) return false;
        RemoveAt(*index);
        return true;
    }
    void Clear() {
        if (items_.empty()) return;
        auto removed = std::move(items_);
        items_.clear();
        if (owner_)
            for (const auto& item : removed) owner_(item, false);
        Notify(CollectionChange::Reset, 0);
    }

    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }
    const std::vector<ItemPtr>& Items() const noexcept { return items_; }

    core::Event<FlyoutItemCollection&, const VectorChangedEventArgs&> VectorChanged;

private:
    void Notify(ui::CollectionChange change, std::uint32_t index) {
        VectorChanged.RaiseGuarded("VectorChanged", *this, VectorChangedEventArgs{change, index});
    }

    std::vector<ItemPtr> items_;
    AdmitHook admit_;
    OwnerHook owner_;
};

}  // namespace platform::ui
