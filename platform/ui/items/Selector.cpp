/*
 * Holds the selection as an ordered list of index and item pairs and keeps properties, containers
 * and event in line with it. Requests from the user, from the properties and from a container's
 * IsSelected end in Select, while collection changes go straight to Apply with the old selection
 * moved to its new indices. Apply filters the request and Commit works out the difference, updates
 * containers and properties, then raises SelectionChanged. The syncing_ flag marks changes the
 * selector makes itself, so they do not come back as new requests.
 */
#include "platform/ui/items/Selector.h"

#include <algorithm>
#include <limits>

namespace platform::ui {

namespace {
// Stands in for the index of a selected item that is no longer there. Apply accepts only indices
// below the item count, so no live entry can match it.
constexpr std::uint32_t Gone = std::numeric_limits<std::uint32_t>::max();

// Items of a type without a comparer count as the same where their index says so.
bool SameItem(const Value& a, const Value& b) {
    // Two empty values are the same; an empty and a filled one are not.
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    if (a.type() != b.type()) return false;
    const auto equals = detail::FindValueEquality(a.type());
    return !equals || equals(a, b);
}

bool Contains(const std::vector<std::uint32_t>& indices, std::uint32_t index) {
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}
}  // namespace

// SelectorItem

const DependencyProperty& SelectorItem::IsSelectedProperty() {
    static const auto& p = DependencyProperty::Register("IsSelected", "SelectorItem", false);
    return p;
}

// Reports a change made on the container itself. Without a Selector as parent nothing happens yet;
// OnItemsChanged looks at IsSelected when the container arrives.
void SelectorItem::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ItemContainer::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &IsSelectedProperty()) return;
    if (auto selector = std::dynamic_pointer_cast<Selector>(Parent()))
        selector->OnContainerIsSelected(*this, IsSelected());
}

// Selector

const DependencyProperty& Selector::SelectedIndexProperty() {
    static const auto& p = DependencyProperty::Register("SelectedIndex", "Selector", -1);
    return p;
}
const DependencyProperty& Selector::SelectedItemProperty() {
    static const auto& p = DependencyProperty::Register("SelectedItem", "Selector", Value());
    return p;
}

std::vector<std::uint32_t> Selector::SelectedIndices() const {
    std::vector<std::uint32_t> indices;
    indices.reserve(selection_.size());
    for (const auto& selected : selection_) indices.push_back(selected.Index);
    return indices;
}

void Selector::SelectFromUser(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= Items().Size() || !CanSelect()) return;
    Select({static_cast<std::uint32_t>(index)});
}

// An explicit selection cancels an index still waiting for its item. The old selection is passed
// by value, so Apply can clear selection_ and still have it to compare with.
void Selector::Select(std::vector<std::uint32_t> indices) {
    pendingIndex_ = -1;
    Apply(indices, selection_);
}

// Drops indices out of range and duplicates, keeping the given order. With five items, {3, 9, 3,
// 1} becomes {3, 1} when several may be selected and {3} otherwise.
void Selector::Apply(const std::vector<std::uint32_t>& indices, std::vector<Selected> before) {
    selection_.clear();
    if (CanSelect()) {
        for (const std::uint32_t index : indices) {
            if (index >= Items().Size()) continue;
            if (std::any_of(selection_.begin(), selection_.end(), [&](const Selected& s) { return s.Index == index; }))
                continue;
            selection_.push_back({index, Items().GetAt(index)});
            if (!CanSelectMultiple()) break;
        }
    }
    Commit(before);
}

// Expects selection_ to hold the new state and the indices in `before` to be already adjusted to
// the current items.
void Selector::Commit(const std::vector<Selected>& before) {
    auto same = [](const Selected& a, const Selected& b) { return a.Index == b.Index && SameItem(a.Item, b.Item); };
    SelectionChangedEventArgs args;
    for (const auto& old : before) {
        if (std::any_of(selection_.begin(), selection_.end(), [&](const Selected& now) { return same(old, now); }))
            continue;
        args.RemovedItems.push_back(old.Item);
        // An item that has gone has no container left to unmark, but it still counts as removed in
        // the event.
        if (old.Index != Gone) OnContainerSelectionChanged(old.Index, false);
    }
    for (const auto& now : selection_) {
        if (!std::any_of(before.begin(), before.end(), [&](const Selected& old) { return same(old, now); }))
            args.AddedItems.push_back(now.Item);
        // Also for kept items: a reset gives them new containers.
        OnContainerSelectionChanged(now.Index, true);
    }
    // The properties are set before the event is raised, so a handler reads the new selection from
    // them. They are also set when nothing changed, since an index may have shifted.
    SyncProperties();
    if (args.AddedItems.empty() && args.RemovedItems.empty()) return;
    args.OriginalSource = std::static_pointer_cast<UIElement>(shared_from_this());
    SelectionChanged.RaiseGuarded("SelectionChanged", *this, args);
}

// With several items selected, the properties show the one selected first. The flag makes
// OnPropertyChanged ignore these writes, which would otherwise start another Select.
void Selector::SyncProperties() {
    const bool wasSyncing = syncing_;
    syncing_ = true;
    const int index = selection_.empty() ? -1 : static_cast<int>(selection_.front().Index);
    SetValue(SelectedIndexProperty(), index);
    const Value item = selection_.empty() ? Value() : selection_.front().Item;
    if (!ValueEquals(GetValue(SelectedItemProperty()), item)) SetValue(SelectedItemProperty(), item);
    // Restores the earlier value instead of clearing the flag, so a nested call does not end the
    // outer one's protection.
    syncing_ = wasSyncing;
}

void Selector::OnContainerSelectionChanged(std::uint32_t index, bool selected) {
    if (index >= ContainerCount()) return;
    auto* item = dynamic_cast<SelectorItem*>(ContainerAt(index).get());
    if (!item || item->IsSelected() == selected) return;
    const bool wasSyncing = syncing_;
    // Setting IsSelected reports back through OnContainerIsSelected, which returns at once while
    // the flag is set.
    syncing_ = true;
    item->IsSelected(selected);
    syncing_ = wasSyncing;
}

// Handles IsSelected set directly on a container. With single selection at 2, marking container 4
// empties the list, adds 4 and selects {4}; unmarking the only selected one is refused when the
// selection must be kept.
void Selector::OnContainerIsSelected(SelectorItem& container, bool selected) {
    if (syncing_) return;
    const int found = IndexFromContainer(std::static_pointer_cast<UIElement>(container.shared_from_this()));
    if (found < 0) return;
    const auto index = static_cast<std::uint32_t>(found);
    auto indices = SelectedIndices();
    if (selected == Contains(indices, index)) return;
    if (selected && CanSelect()) {
        if (!CanSelectMultiple()) indices.clear();
        indices.push_back(index);
    } else if (!selected && !(KeepsSelection() && indices.size() == 1)) {
        std::erase(indices, index);
    } else {
        // Not allowed here: the container shows the selection as it stands.
        OnContainerSelectionChanged(index, !selected);
        return;
    }
    Select(std::move(indices));
}

// Merges containers that are already marked selected into `next`. With single selection and `next`
// empty, marked containers 1 and 3 end as {1}, and 3 is unmarked.
void Selector::SyncContainersAfterReset(std::vector<std::uint32_t>& next) {
    for (std::uint32_t i = 0; i < ContainerCount(); ++i) {
        auto* item = dynamic_cast<SelectorItem*>(ContainerAt(i).get());
        if (!item || !item->IsSelected() || Contains(next, i)) continue;
        if (next.empty() || CanSelectMultiple()) {
            next.push_back(i);
        } else {
            OnContainerSelectionChanged(i, false);
        }
    }
}

void Selector::OnItemsChanged(const VectorChangedEventArgs& args) {
    ItemsControl::OnItemsChanged(args);
    const std::uint32_t size = Items().Size();
    const std::uint32_t at = args.Index;
    // Works on a copy, because selection_ with its old indices is still needed below to choose a
    // replacement.
    auto before = selection_;
    for (auto& old : before) {
        switch (args.CollectionChange) {
            case CollectionChange::ItemInserted:
                // Inserting at 2 turns selected indices 1 and 4 into 1 and 5; removing at 1
                // instead turns them into Gone and 3.
                if (old.Index >= at) ++old.Index;
                break;
            case CollectionChange::ItemRemoved:
                old.Index = old.Index == at ? Gone : old.Index > at ? old.Index - 1 : old.Index;
                break;
            case CollectionChange::ItemChanged:
                // The index stays but the item is another one, so the old entry counts as removed.
                if (old.Index == at) old.Index = Gone;
                break;
            case CollectionChange::Reset: {
                // After a reset the old indices mean nothing, so the item is looked up by value.
                // Two entries may find the same index, which is why duplicates are filtered below.
                const auto found = Items().IndexOf(old.Item);
                old.Index = found ? *found : Gone;
                break;
            }
        }
    }
    std::vector<std::uint32_t> next;
    for (const auto& old : before)
        if (old.Index != Gone && !Contains(next, old.Index)) next.push_back(old.Index);

    if (args.CollectionChange == CollectionChange::ItemInserted && at < ContainerCount()) {
        // A container that arrives selected (markup's IsSelected="True") takes the selection.
        if (auto* item = dynamic_cast<SelectorItem*>(ContainerAt(at).get()); item && item->IsSelected()) {
            if (!CanSelectMultiple()) next.clear();
            next.push_back(at);
        }
    } else if (args.CollectionChange == CollectionChange::Reset) {
        SyncContainersAfterReset(next);
    }
    // An index requested before its item existed wins over the selection worked out so far: with 5
    // waiting, it applies once there are six items. This method calls Apply and not Select, so the
    // request survives changes that do not yet reach it.
    if (pendingIndex_ >= 0 && static_cast<std::uint32_t>(pendingIndex_) < size) {
        next = {static_cast<std::uint32_t>(pendingIndex_)};
        pendingIndex_ = -1;
    }
    if (next.empty() && KeepsSelection() && size > 0) {
        // The item that took the place of the one that went, else the last one.
        std::uint32_t place = selection_.empty() ? 0 : selection_.front().Index;
        if (args.CollectionChange == CollectionChange::ItemInserted && selection_.empty()) place = 0;
        // Removing the selected last of four items gives min(3, 2) = 2; removing a selected item
        // at 1 gives 1 again.
        next.push_back(std::min(place, size - 1));
    }
    // Compared with the old selection at its new places, so a shifted index raises no event.
    Apply(next, std::move(before));
}

// Treats a property write from outside as a request. One that cannot be met is undone by
// SyncProperties, which writes the actual selection back.
void Selector::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ItemsControl::OnPropertyChanged(property, oldValue, newValue);
    if (syncing_) return;
    if (&property == &SelectedIndexProperty()) {
        const int* requested = std::any_cast<int>(&newValue);
        if (!requested) return SyncProperties();
        if (*requested == -1) {
            // Clearing is refused while there are items and the selection must be kept.
            if (KeepsSelection() && Items().Size() > 0) return SyncProperties();
            return Select({});
        }
        if (*requested < 0 || !CanSelect()) return SyncProperties();
        if (static_cast<std::uint32_t>(*requested) >= Items().Size()) {
            SyncProperties();
            // Until enough items arrive the property shows the actual selection, and the request
            // is remembered here.
            pendingIndex_ = *requested;
            return;
        }
        Select({static_cast<std::uint32_t>(*requested)});
    } else if (&property == &SelectedItemProperty()) {
        if (!newValue.has_value()) {
            if (KeepsSelection() && Items().Size() > 0) return SyncProperties();
            return Select({});
        }
        const auto index = Items().IndexOf(newValue);
        // An item that is not in the list, or a selector that allows no selection, leaves things
        // as they were.
        if (!index || !CanSelect()) return SyncProperties();
        Select({*index});
    }
}

}  // namespace platform::ui
