#pragma once
// A vertical list of items in ListViewItem containers, with none, one or many selected items,
// and item clicks. A backend (or a test) sends input through ClickItem and SelectFromUser, or
// taps a container (RaiseTapped), which does the same as ClickItem.
#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/items/Selector.h"

namespace platform::ui {

enum class ListViewSelectionMode { None = 0, Single = 1, Multiple = 2 };

struct ItemClickEventArgs : RoutedEventArgs {
    Value ClickedItem;
};

class ListViewItem : public SelectorItem {
public:
    ListViewItem() = default;
    std::string_view TypeName() const override { return "ListViewItem"; }
};

class ListView : public Selector {
public:
    static const DependencyProperty& SelectionModeProperty();
    static const DependencyProperty& IsItemClickEnabledProperty();

    ListView();
    std::string_view TypeName() const override { return "ListView"; }

    ListViewSelectionMode SelectionMode() const { return Get<ListViewSelectionMode>(SelectionModeProperty()); }
    void SelectionMode(ListViewSelectionMode mode) { SetValue(SelectionModeProperty(), mode); }
    bool IsItemClickEnabled() const { return Get<bool>(IsItemClickEnabledProperty()); }
    void IsItemClickEnabled(bool value) { SetValue(IsItemClickEnabledProperty(), value); }

    // In the order they were selected.
    std::vector<Value> SelectedItems() const;

    // Input: a click on the item at `index`: ItemClick when clicks are enabled, then the
    // selection gesture unless the mode is None. An index out of range does nothing.
    void ClickItem(int index);
    // Input: the selection gesture on the item at `index`: Single selects it, Multiple toggles it.
    void SelectFromUser(int index) override;

    core::Event<ListView&, ItemClickEventArgs&> ItemClick;

protected:
    bool IsItemItsOwnContainerOverride(const Value& item) const override;
    ElementPtr GetContainerForItemOverride() const override;
    bool CanSelect() const override { return SelectionMode() != ListViewSelectionMode::None; }
    bool CanSelectMultiple() const override { return SelectionMode() == ListViewSelectionMode::Multiple; }
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

}  // namespace platform::ui
