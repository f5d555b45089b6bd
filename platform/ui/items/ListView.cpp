/*
 * Turns clicks and mode changes into selections for the list. A tap is traced from the element it
 * hit up to the row that holds it; ClickItem then raises ItemClick and hands the index to
 * SelectFromUser, which builds the new index list for the current mode. That list goes to Select
 * in the base class, which asks back through CanSelect and CanSelectMultiple what the mode allows.
 */
#include "platform/ui/items/ListView.h"

#include <algorithm>

namespace platform::ui {

const DependencyProperty& ListView::SelectionModeProperty() {
    // Registration runs once, on the first call, and later calls return the same object, which
    // lets OnPropertyChanged tell properties apart by address.
    static const auto& p = DependencyProperty::Register("SelectionMode", "ListView", ListViewSelectionMode::Single);
    return p;
}
const DependencyProperty& ListView::IsItemClickEnabledProperty() {
    static const auto& p = DependencyProperty::Register("IsItemClickEnabled", "ListView", false);
    return p;
}

ListView::ListView() {
    // A tap that reaches the list from inside a row is that row's click.
    Tapped += [this](UIElement&, TappedRoutedEventArgs& e) {
        for (ElementPtr current = e.OriginalSource; current; current = current->Parent()) {
            // Climbs until the element is a direct child of the list; a tap on the list itself
            // finds none and stays unhandled.
            if (current->Parent().get() != this) continue;
            const int index = IndexFromContainer(current);
            if (index < 0) return;
            e.Handled = true;
            ClickItem(index);
            return;
        }
    };
}

bool ListView::IsItemItsOwnContainerOverride(const Value& item) const {
    return static_cast<bool>(UnboxValue<std::shared_ptr<ListViewItem>>(item));
}

ElementPtr ListView::GetContainerForItemOverride() const { return Make<ListViewItem>(); }

std::vector<Value> ListView::SelectedItems() const {
    std::vector<Value> items;
    for (const auto index : SelectedIndices()) items.push_back(Items().GetAt(index));
    return items;
}

void ListView::ClickItem(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= Items().Size()) return;
    if (IsItemClickEnabled()) {
        ItemClickEventArgs args;
        args.OriginalSource = ContainerFromIndex(index);
        args.ClickedItem = Items().GetAt(static_cast<std::uint32_t>(index));
        ItemClick.RaiseGuarded("ItemClick", *this, args);
    }
    // A click handler may have changed the list.
    if (static_cast<std::uint32_t>(index) < Items().Size()) SelectFromUser(index);
}

void ListView::SelectFromUser(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= Items().Size()) return;
    const auto at = static_cast<std::uint32_t>(index);
    switch (SelectionMode()) {
        case ListViewSelectionMode::None:
            return;
        case ListViewSelectionMode::Single:
            return Select({at});
        // Toggles on a copy: with {2, 5} selected, 2 gives {5} and 7 gives {2, 5, 7}, so the
        // newest comes last.
        case ListViewSelectionMode::Multiple: {
            auto indices = SelectedIndices();
            if (std::find(indices.begin(), indices.end(), at) != indices.end())
                std::erase(indices, at);
            else
                indices.push_back(at);
            return Select(std::move(indices));
        }
    }
}

void ListView::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Selector::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &SelectionModeProperty()) return;
    // A narrower mode keeps what it can of the selection.
    auto indices = SelectedIndices();
    if (!CanSelect()) indices.clear();
    // Going from Multiple to Single turns {4, 1, 3} into {4}: the one selected first, not the
    // lowest index.
    if (!CanSelectMultiple() && indices.size() > 1) indices.erase(indices.begin() + 1, indices.end());
    if (indices != SelectedIndices()) Select(std::move(indices));
}

}  // namespace platform::ui
