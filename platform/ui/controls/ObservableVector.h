/*
 * Wraps a std::vector so that edits made through it are checked first and announced afterwards.
 * Each edit follows the same path: check the index if there is one, run the validator on incoming
 * values, change items_, then raise VectorChanged. A refusal therefore leaves the list as it was,
 * and handlers already see the new contents.
 */
#pragma once
// A list that tells its owner and a presenter when it changes (command bar commands, grid
// definitions, items). Owners may refuse an entry before it goes in.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Event.h"

namespace platform::ui {

enum class CollectionChange { Reset = 0, ItemInserted = 1, ItemRemoved = 2, ItemChanged = 3 };

struct VectorChangedEventArgs {
    // The type is qualified because the member of the same name hides the enum inside this struct.
    ui::CollectionChange CollectionChange = ui::CollectionChange::Reset;
    // For a removal this is the place the entry had: taking the last of three gives 2, by then
    // equal to Size(). Reset carries 0, which points at no entry.
    std::uint32_t Index = 0;
};

template <class T>
class ObservableVector {
public:
    using Validator = std::function<void(const T&)>;

    ObservableVector() = default;
    explicit ObservableVector(Validator validator) : validator_(std::move(validator)) {}
    ObservableVector(const ObservableVector&) = delete;
    ObservableVector& operator=(const ObservableVector&) = delete;

    std::uint32_t Size() const noexcept { return static_cast<std::uint32_t>(items_.size()); }
    bool Empty() const noexcept { return items_.empty(); }
    // The reference lasts only until the list next changes, as with a vector element.
    const T& GetAt(std::uint32_t index) const {
        CheckIndex(index, items_.size());
        return items_[index];
    }
    std::optional<std::uint32_t> IndexOf(const T& value) const
        requires std::equality_comparable<T>
    {
        const auto found = std::find(items_.begin(), items_.end(), value);
        if (found == items_.end()) return std::nullopt;
        return static_cast<std::uint32_t>(found - items_.begin());
    }
    const std::vector<T>& Items() const noexcept { return items_; }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }

    void Append(T value) { InsertAt(Size(), std::move(value)); }
    void InsertAt(std::uint32_t index, T value) {
        // The limit is one past the size so that index == Size() is accepted, which is how Append
        // works.
        CheckIndex(index, items_.size() + 1);
        Validate(value);
        items_.insert(items_.begin() + index, std::move(value));
        Notify(CollectionChange::ItemInserted, index);
    }
    void SetAt(std::uint32_t index, T value) {
        CheckIndex(index, items_.size());
        Validate(value);
        items_[index] = std::move(value);
        Notify(CollectionChange::ItemChanged, index);
    }
    void RemoveAt(std::uint32_t index) {
        CheckIndex(index, items_.size());
        items_.erase(items_.begin() + index);
        Notify(CollectionChange::ItemRemoved, index);
    }
    // Takes out only the first equal entry; later duplicates stay. Without a match it returns
    // false and raises nothing.
    bool Remove(const T& value)
        requires std::equality_comparable<T>
    {
        const auto index = IndexOf(value);
        if (!index) return false;
        RemoveAt(*index);
        return true;
    }
    void Clear() {
        items_.clear();
        // Raised even if the list was empty already.
        Notify(CollectionChange::Reset, 0);
    }
    void ReplaceAll(std::vector<T> values) {
        // Checks the whole batch before touching items_, so one refused value keeps all the old
        // entries. Listeners then get one Reset, not an event for each entry.
        for (const auto& value : values) Validate(value);
        items_ = std::move(values);
        Notify(CollectionChange::Reset, 0);
    }

    core::Event<ObservableVector&, const VectorChangedEventArgs&> VectorChanged;

private:
    // The limit is exclusive, so with an empty list a limit of 0 rejects each index.
    static void CheckIndex(std::size_t index, std::size_t limit) {
        if (index >= limit) throw core::HResultError(core::E_InvalidArg, "index out of range");
    }
    void Validate(const T& value) const {
        if (validator_) validator_(value);
    }
    void Notify(ui::CollectionChange change, std::uint32_t index) {
        VectorChanged.RaiseGuarded("VectorChanged", *this, VectorChangedEventArgs{change, index});
    }

    Validator validator_;
    std::vector<T> items_;
};

}  // namespace platform::ui
