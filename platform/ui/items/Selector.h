#pragma once
// Items controls with a selection: SelectedIndex and SelectedItem in step with each other and
// with the items, and SelectionChanged with what was added and removed. When the list changes
// the selection follows its item (an index shifts without an event); removing or replacing the
// selected item clears the selection, unless the control keeps one while it has items (Pivot),
// which then selects the item that took its place.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/items/ItemContainer.h"
#include "platform/ui/items/ItemsControl.h"

namespace platform::ui {

class Selector;

struct SelectionChangedEventArgs : RoutedEventArgs {
    std::vector<Value> AddedItems;
    std::vector<Value> RemovedItems;
};

// A container that shows whether its item is selected; setting IsSelected selects the item.
class SelectorItem : public ItemContainer {
public:
    static const DependencyProperty& IsSelectedProperty();

    SelectorItem() = default;
    std::string_view TypeName() const override { return "SelectorItem"; }
    bool IsSelected() const { return Get<bool>(IsSelectedProperty()); }
    void IsSelected(bool value) { SetValue(IsSelectedProperty(), value); }

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

class Selector : public ItemsControl {
public:
    static const DependencyProperty& SelectedIndexProperty();
    static const DependencyProperty& SelectedItemProperty();

    std::string_view TypeName() const override { return "Selector"; }

    // -1 when nothing is selected. A value out of range is ignored.
    int SelectedIndex() const { return Get<int>(SelectedIndexProperty()); }
    void SelectedIndex(int index) { SetValue(SelectedIndexProperty(), index); }
    // Empty when nothing is selected. An item that is not in the list is ignored.
    Value SelectedItem() const { return GetValue(SelectedItemProperty()); }
    void SelectedItem(Value item) { SetValue(SelectedItemProperty(), std::move(item)); }
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Value>) void SelectedItem(T&& item) {
        SelectedItem(BoxValue(std::forward<T>(item)));
    }

    // Input: the user picks the item at `index` (a tap, a key, a choice in a drop-down).
    virtual void SelectFromUser(int index);

    core::Event<Selector&, SelectionChangedEventArgs&> SelectionChanged;

protected:
    Selector() = default;

    // The selected indices, first selected first.
    std::vector<std::uint32_t> SelectedIndices() const;
    // Makes exactly these items selected and raises SelectionChanged when that changed anything.
    void Select(std::vector<std::uint32_t> indices);
    // Whether a non-empty list always has a selection.
    virtual bool KeepsSelection() const { return false; }
    virtual bool CanSelect() const { return true; }
    virtual bool CanSelectMultiple() const { return false; }
    // The container at `index` was (de)selected; SelectorItem containers show it.
    virtual void OnContainerSelectionChanged(std::uint32_t index, bool selected);

    void OnItemsChanged(const VectorChangedEventArgs& args) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    friend class SelectorItem;
    struct Selected {
        std::uint32_t Index;
        Value Item;
    };
    void Apply(const std::vector<std::uint32_t>& indices, std::vector<Selected> before);
    void Commit(const std::vector<Selected>& before);
    void SyncProperties();
    void OnContainerIsSelected(SelectorItem& container, bool selected);
    void SyncContainersAfterReset(std::vector<std::uint32_t>& next);

    std::vector<Selected> selection_;
    // An index set before the list was long enough; taken when it is.
    int pendingIndex_ = -1;
    bool syncing_ = false;
};

}  // namespace platform::ui
