#pragma once
// Items controls: a list of items (Items, or an ItemsSource that Items then mirrors) and one
// container element per item, kept in step with every change of the list. An item that is its
// own container (an element; for derived controls their own item type) is taken into the tree
// as it is; any other item gets a generated container whose content is the item, shown through
// ItemTemplate with the item as DataContext.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/Style.h"
#include "platform/ui/items/DataTemplate.h"
#include "platform/ui/items/IObservableVector.h"
#include "platform/ui/items/ItemContainer.h"
#include "platform/ui/items/ValueBox.h"

namespace platform::ui {

class ItemsControl;

// The items of an items control. Read-only while the control shows an ItemsSource.
class ItemCollection final : public IObservableVector {
public:
    std::uint32_t Size() const override { return static_cast<std::uint32_t>(items_.size()); }
    Value GetAt(std::uint32_t index) const override;
    std::optional<std::uint32_t> IndexOf(const Value& item) const override;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Value>) std::optional<std::uint32_t> IndexOf(T&& item)
    const { return IndexOf(BoxValue(std::forward<T>(item))); }
    const std::vector<Value>& Items() const noexcept { return items_; }
    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }
    bool IsReadOnly() const noexcept { return readOnly_; }

    // Values go in boxed (an element of any type as an ElementPtr). Throws E_InvalidArg for an
    // index past the end or an element the control cannot take; E_IllegalMethodCall when read-only.
    template <class T>
    void Append(T&& item) {
        InsertValue(Size(), BoxValue(std::forward<T>(item)));
    }
    template <class T>
    void InsertAt(std::uint32_t index, T&& item) {
        InsertValue(index, BoxValue(std::forward<T>(item)));
    }
    template <class T>
    void SetAt(std::uint32_t index, T&& item) {
        SetValueAt(index, BoxValue(std::forward<T>(item)));
    }
    template <class T>
    bool Remove(T&& item) {
        const auto index = IndexOf(BoxValue(std::forward<T>(item)));
        if (!index) return false;
        RemoveAt(*index);
        return true;
    }
    void RemoveAt(std::uint32_t index);
    void RemoveAtEnd();
    void Clear();
    void ReplaceAll(std::vector<Value> items);

private:
    friend class ItemsControl;
    explicit ItemCollection(ItemsControl& owner) : owner_(owner) {}
    void CheckWritable() const;
    void InsertValue(std::uint32_t index, Value item);
    void SetValueAt(std::uint32_t index, Value item);
    void Notify(CollectionChange change, std::uint32_t index);

    ItemsControl& owner_;
    std::vector<Value> items_;
    bool readOnly_ = false;
};

class ItemsControl : public Control {
public:
    static const DependencyProperty& ItemsSourceProperty();
    static const DependencyProperty& ItemTemplateProperty();
    static const DependencyProperty& ItemContainerStyleProperty();

    ItemsControl();
    ~ItemsControl() override;
    std::string_view TypeName() const override { return "ItemsControl"; }

    ItemCollection& Items() noexcept { return items_; }
    const ItemCollection& Items() const noexcept { return items_; }

    // A shared_ptr<IObservableVector> (followed), a std::vector<Value> (copied), or empty (none).
    // While set, Items mirrors it and refuses changes of its own.
    Value ItemsSource() const { return GetValue(ItemsSourceProperty()); }
    void ItemsSource(Value source) { SetValue(ItemsSourceProperty(), std::move(source)); }
    // An IObservableVector, or a typed ObservableVector<T> (seen through its boxed view).
    template <class V>
    void ItemsSource(const std::shared_ptr<V>& list) {
        ItemsSource(BoxValue(list));
    }
    template <class T>
    void ItemsSource(const std::vector<T>& items) {
        std::vector<Value> boxed;
        boxed.reserve(items.size());
        for (const auto& item : items) boxed.push_back(BoxValue(item));
        ItemsSource(Value(std::move(boxed)));
    }

    std::shared_ptr<DataTemplate> ItemTemplate() const {
        return Get<std::shared_ptr<DataTemplate>>(ItemTemplateProperty());
    }
    void ItemTemplate(std::shared_ptr<DataTemplate> value) { SetValue(ItemTemplateProperty(), std::move(value)); }
    std::shared_ptr<ui::Style> ItemContainerStyle() const {
        return Get<std::shared_ptr<ui::Style>>(ItemContainerStyleProperty());
    }
    void ItemContainerStyle(std::shared_ptr<ui::Style> value) {
        SetValue(ItemContainerStyleProperty(), std::move(value));
    }

    // Null / empty / -1 when there is no such item or container.
    ElementPtr ContainerFromItem(const Value& item) const;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, Value>) ElementPtr ContainerFromItem(T&& item)
    const { return ContainerFromItem(BoxValue(std::forward<T>(item))); }
    ElementPtr ContainerFromIndex(int index) const;
    Value ItemFromContainer(const ElementPtr& container) const;
    int IndexFromContainer(const ElementPtr& container) const;

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    virtual bool IsItemItsOwnContainerOverride(const Value& item) const;
    virtual ElementPtr GetContainerForItemOverride() const;
    // Generated containers get the item as DataContext and Content, and ItemTemplate as their
    // ContentTemplate; every container gets ItemContainerStyle unless it has a style of its own.
    virtual void PrepareContainerForItemOverride(const ElementPtr& container, const Value& item);
    virtual void ClearContainerForItemOverride(const ElementPtr& container, const Value& item);
    // After the containers followed a change of Items.
    virtual void OnItemsChanged(const VectorChangedEventArgs& args);

    std::uint32_t ContainerCount() const noexcept { return static_cast<std::uint32_t>(entries_.size()); }
    // The container at `index` (null for an element item that cannot be taken into this tree).
    const ElementPtr& ContainerAt(std::uint32_t index) const { return entries_.at(index).Container; }
    bool IsGeneratedContainer(std::uint32_t index) const { return entries_.at(index).Generated; }

    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    friend class ItemCollection;
    struct Entry {
        Value Item;
        ElementPtr Container;
        bool Generated = false;
    };
    Entry MakeEntry(const Value& item);
    void DropEntry(const Entry& entry);
    void OnItemsVectorChanged(const VectorChangedEventArgs& args);
    void CheckCanHold(const Value& item) const;
    void FollowSource(const Value& source);
    void CopyFromSource();
    void OnSourceChanged(const VectorChangedEventArgs& args);
    bool CanAdopt(const ElementPtr& element) const;

    ItemCollection items_;
    std::vector<Entry> entries_;
    std::shared_ptr<IObservableVector> source_;
    core::EventToken sourceToken_;
};

}  // namespace platform::ui
