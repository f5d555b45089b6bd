#pragma once
// A pivot: a row of headers and one item shown at a time, the selected one. Its items are
// PivotItem elements, or plain items shown in generated PivotItems (content through
// ItemTemplate, header through HeaderTemplate, both with the item as DataContext). While it
// has items it always has a selection: removing the selected item selects the one that took
// its place (or the new last one). A tapped header selects its item.
//
// The visual tree, for a backend: one PivotHeaderItem per item (its Content is the item's
// Header, shown through HeaderTemplate; IsSelected on the selected one), then the PivotItems;
// every PivotItem but the selected one is Collapsed through the visual-state layer, so a
// Visibility set on an item itself shows again once it is selected.
#include <memory>
#include <vector>

#include "platform/ui/items/Selector.h"

namespace platform::ui {

class PivotItem : public ItemContainer {
public:
    static const DependencyProperty& HeaderProperty();

    PivotItem() = default;
    std::string_view TypeName() const override { return "PivotItem"; }

    Value Header() const { return GetValue(HeaderProperty()); }
    void Header(Value value) { SetValue(HeaderProperty(), std::move(value)); }
    template <class T>
    void Header(T&& value) requires(!std::is_same_v<std::decay_t<T>, Value>) {
        Header(BoxValue(std::forward<T>(value)));
    }
};

class PivotHeaderItem : public SelectorItem {
public:
    PivotHeaderItem() = default;
    std::string_view TypeName() const override { return "PivotHeaderItem"; }
};

class Pivot : public Selector {
public:
    static const DependencyProperty& HeaderTemplateProperty();
    static const DependencyProperty& TitleProperty();

    Pivot();
    ~Pivot() override;
    std::string_view TypeName() const override { return "Pivot"; }

    std::shared_ptr<DataTemplate> HeaderTemplate() const {
        return Get<std::shared_ptr<DataTemplate>>(HeaderTemplateProperty());
    }
    void HeaderTemplate(std::shared_ptr<DataTemplate> value) { SetValue(HeaderTemplateProperty(), std::move(value)); }
    Value Title() const { return GetValue(TitleProperty()); }
    void Title(Value value) { SetValue(TitleProperty(), std::move(value)); }

    // One per item, in item order.
    std::vector<std::shared_ptr<PivotHeaderItem>> HeaderItems() const;

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    bool IsItemItsOwnContainerOverride(const Value& item) const override;
    ElementPtr GetContainerForItemOverride() const override;
    void PrepareContainerForItemOverride(const ElementPtr& container, const Value& item) override;
    void ClearContainerForItemOverride(const ElementPtr& container, const Value& item) override;
    void OnItemsChanged(const VectorChangedEventArgs& args) override;
    bool KeepsSelection() const override { return true; }
    void OnContainerSelectionChanged(std::uint32_t index, bool selected) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    struct Header {
        std::shared_ptr<PivotHeaderItem> Item;
        std::shared_ptr<PivotItem> Source;
        core::EventToken Token;
    };
    Header MakeHeader(std::uint32_t index);
    void DropHeader(const Header& header);

    std::vector<Header> headers_;
};

}  // namespace platform::ui
