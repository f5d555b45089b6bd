/*
 * Keeps one entry, an item with its container, for each value in Items and carries changes of the
 * list through to the element tree. Edits on ItemCollection are checked, applied, then sent
 * through Notify, which updates the entries before listeners hear of it. An ItemsSource comes in
 * another way: FollowSource subscribes and copies, and OnSourceChanged writes mirrored values
 * straight into the collection and calls the same Notify. Positions in Items and entries_ must
 * match, since lookups go from one to the other by index.
 */
#include "platform/ui/items/ItemsControl.h"

#include <algorithm>

#include "platform/core/Errors.h"

namespace platform::ui {

// ItemCollection

Value ItemCollection::GetAt(std::uint32_t index) const {
    if (index >= items_.size()) throw core::HResultError(core::E_InvalidArg, "no item at that index");
    return items_[index];
}

std::optional<std::uint32_t> ItemCollection::IndexOf(const Value& item) const {
    if (!item.has_value()) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!items_[i].has_value()) return static_cast<std::uint32_t>(i);
        return std::nullopt;
    }
    // Both values must hold the same type: a boxed int 1 does not match a double 1.0. A type with
    // no known equality is never found.
    const auto equals = detail::FindValueEquality(item.type());
    if (!equals) return std::nullopt;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].type() == item.type() && equals(items_[i], item)) return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

void ItemCollection::CheckWritable() const {
    if (readOnly_)
        throw core::HResultError(core::E_IllegalMethodCall,
                                 "the items of a control that shows an ItemsSource are read-only");
}

void ItemCollection::InsertValue(std::uint32_t index, Value item) {
    CheckWritable();
    // An index equal to the size appends: with three items, 3 is accepted and 4 throws. The checks
    // come before the insert, so a refused item leaves the list as it was.
    if (index > items_.size()) throw core::HResultError(core::E_InvalidArg, "index out of range");
    owner_.CheckCanHold(item);
    items_.insert(items_.begin() + index, std::move(item));
    Notify(CollectionChange::ItemInserted, index);
}

void ItemCollection::SetValueAt(std::uint32_t index, Value item) {
    CheckWritable();
    if (index >= items_.size()) throw core::HResultError(core::E_InvalidArg, "index out of range");
    owner_.CheckCanHold(item);
    items_[index] = std::move(item);
    Notify(CollectionChange::ItemChanged, index);
}

void ItemCollection::RemoveAt(std::uint32_t index) {
    CheckWritable();
    if (index >= items_.size()) throw core::HResultError(core::E_InvalidArg, "index out of range");
    items_.erase(items_.begin() + index);
    Notify(CollectionChange::ItemRemoved, index);
}

void ItemCollection::RemoveAtEnd() {
    CheckWritable();
    // Without this check Size() - 1 would wrap to 4294967295 and RemoveAt would report
    // E_InvalidArg instead.
    if (items_.empty()) throw core::HResultError(core::E_IllegalMethodCall, "the collection is empty");
    RemoveAt(Size() - 1);
}

void ItemCollection::Clear() {
    CheckWritable();
    items_.clear();
    Notify(CollectionChange::Reset, 0);
}

void ItemCollection::ReplaceAll(std::vector<Value> items) {
    CheckWritable();
    // Every new item is checked before the old list is given up, so one refused element leaves the
    // collection unchanged.
    for (const auto& item : items) owner_.CheckCanHold(item);
    items_ = std::move(items);
    Notify(CollectionChange::Reset, 0);
}

// Call with items_ already changed: the control reads the new item from the list at this index.
void ItemCollection::Notify(CollectionChange change, std::uint32_t index) {
    const VectorChangedEventArgs args{change, index};
    // The containers follow first, so listeners see a control in step with its items.
    owner_.OnItemsVectorChanged(args);
    VectorChanged.RaiseGuarded("VectorChanged", *this, args);
}

// ItemsControl

const DependencyProperty& ItemsControl::ItemsSourceProperty() {
    static const auto& p = DependencyProperty::Register("ItemsSource", "ItemsControl", Value());
    return p;
}
const DependencyProperty& ItemsControl::ItemTemplateProperty() {
    static const auto& p =
        DependencyProperty::Register("ItemTemplate", "ItemsControl", std::shared_ptr<DataTemplate>());
    return p;
}
const DependencyProperty& ItemsControl::ItemContainerStyleProperty() {
    static const auto& p =
        DependencyProperty::Register("ItemContainerStyle", "ItemsControl", std::shared_ptr<ui::Style>());
    return p;
}

ItemsControl::ItemsControl() : items_(*this) {}

ItemsControl::~ItemsControl() {
    // The handler captures this, and the shared source may outlive the control.
    if (source_) source_->VectorChanged -= sourceToken_;
}

// The walk starts at the control itself, so it is refused along with its ancestors.
bool ItemsControl::CanAdopt(const ElementPtr& element) const {
    if (!element) return false;
    // Taking an ancestor would make the tree a loop.
    for (const UIElement* current = this; current; current = current->Parent().get())
        if (current == element.get()) return false;
    return true;
}

void ItemsControl::CheckCanHold(const Value& item) const {
    if (!IsItemItsOwnContainerOverride(item)) return;
    const auto element = UnboxValue<ElementPtr>(item);
    if (!CanAdopt(element))
        throw core::HResultError(core::E_InvalidArg, "an items control cannot hold itself or its ancestor");
    // An element already under this control is let through, which allows it to stand in the list
    // twice.
    if (auto parent = element->Parent(); parent && parent.get() != this)
        throw core::HResultError(core::E_InvalidArg, "the element already has a parent");
}

// An override that accepts a value holding no element makes CheckCanHold throw, because CanAdopt
// refuses null.
bool ItemsControl::IsItemItsOwnContainerOverride(const Value& item) const {
    return static_cast<bool>(UnboxValue<ElementPtr>(item));
}

ElementPtr ItemsControl::GetContainerForItemOverride() const { return Make<ItemContainer>(); }

void ItemsControl::PrepareContainerForItemOverride(const ElementPtr& container, const Value& item) {
    auto* element = dynamic_cast<FrameworkElement*>(container.get());
    if (!element) return;
    // Below the container's own style, so a style it was given wins.
    if (auto style = ItemContainerStyle()) element->SetLayerValue(StyleProperty(), ValueLayer::Style, style);
    if (UnboxValue<ElementPtr>(item) == container) return;
    const bool elementItem = static_cast<bool>(UnboxValue<ElementPtr>(item));
    // Matters when an override wraps elements in generated containers: the element becomes the
    // content but not the data context.
    if (!elementItem) element->DataContext(item);
    if (auto* content = dynamic_cast<ContentControl*>(element)) {
        // Content first: the template is then built once, for this item.
        content->Content(item);
        auto itemTemplate = ItemTemplate();
        content->SetValue(ContentControl::ContentTemplateProperty(), itemTemplate ? Value(itemTemplate) : Value());
    }
}

void ItemsControl::ClearContainerForItemOverride(const ElementPtr&, const Value&) {}

void ItemsControl::OnItemsChanged(const VectorChangedEventArgs&) {}

ItemsControl::Entry ItemsControl::MakeEntry(const Value& item) {
    Entry entry;
    entry.Item = item;
    if (IsItemItsOwnContainerOverride(item)) {
        auto element = UnboxValue<ElementPtr>(item);
        // Items copied from a source have not passed CheckCanHold, so adoption is tested here. A
        // refused element still gets an entry, with a null container, to keep the indexes aligned.
        if (!CanAdopt(element)) return entry;
        entry.Container = std::move(element);
    } else {
        entry.Container = GetContainerForItemOverride();
        // True only with a real container; OnPropertyChanged relies on this when it dereferences
        // generated entries without a null check.
        entry.Generated = static_cast<bool>(entry.Container);
    }
    if (!entry.Container) return entry;
    // A failing override is reported and the container is adopted anyway, so the item keeps its
    // place in the tree.
    try {
        PrepareContainerForItemOverride(entry.Container, item);
    } catch (...) {
        core::ReportUnhandledFailure("PrepareContainerForItem", std::current_exception());
    }
    Adopt(entry.Container);
    return entry;
}

// The caller must take the entry out of entries_ first, or the search below finds it and the
// container is not released.
void ItemsControl::DropEntry(const Entry& entry) {
    if (!entry.Container) return;
    try {
        ClearContainerForItemOverride(entry.Container, entry.Item);
    } catch (...) {
        core::ReportUnhandledFailure("ClearContainerForItem", std::current_exception());
    }
    // The same element may stand in the list twice; it stays while one entry still holds it.
    const bool stillHeld = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const Entry& other) { return other.Container == entry.Container; });
    if (!stillHeld) Release(entry.Container);
}

void ItemsControl::OnItemsVectorChanged(const VectorChangedEventArgs& args) {
    const auto& items = items_.Items();
    switch (args.CollectionChange) {
        case CollectionChange::ItemInserted:
            if (args.Index > entries_.size() || args.Index >= items.size()) return;
            entries_.insert(entries_.begin() + args.Index, MakeEntry(items[args.Index]));
            break;
        case CollectionChange::ItemRemoved: {
            if (args.Index >= entries_.size()) return;
            Entry removed = std::move(entries_[args.Index]);
            entries_.erase(entries_.begin() + args.Index);
            DropEntry(removed);
            break;
        }
        case CollectionChange::ItemChanged: {
            if (args.Index >= entries_.size() || args.Index >= items.size()) return;
            Entry replaced = std::move(entries_[args.Index]);
            // An empty entry holds the place, so later positions do not shift. The old container
            // is let go before the new entry is made, so an element set again in its own place can
            // be released and adopted anew.
            entries_[args.Index] = Entry{};
            DropEntry(replaced);
            entries_[args.Index] = MakeEntry(items[args.Index]);
            break;
        }
        case CollectionChange::Reset: {
            // With entries_ emptied first, DropEntry finds no other holder and releases each old
            // container, even one whose element is also in the new items; MakeEntry then adopts
            // that one again.
            auto old = std::move(entries_);
            entries_.clear();
            for (const auto& entry : old) DropEntry(entry);
            entries_.reserve(items.size());
            for (const auto& item : items) entries_.push_back(MakeEntry(item));
            break;
        }
    }
    OnItemsChanged(args);
}

void ItemsControl::CopyFromSource() {
    std::vector<Value> copy;
    // A followed source is read item by item. A plain vector is copied out of a local Value, which
    // keeps the pointer into it valid. With neither, the copy stays empty and Items is cleared.
    if (source_) {
        const std::uint32_t size = source_->Size();
        copy.reserve(size);
        for (std::uint32_t i = 0; i < size; ++i) copy.push_back(source_->GetAt(i));
    } else if (const Value source = GetValue(ItemsSourceProperty());
               const auto* list = std::any_cast<std::vector<Value>>(&source)) {
        copy = *list;
    }
    // Written directly because CheckWritable would throw while a source is set. This also skips
    // CheckCanHold, which leaves unsuitable elements to MakeEntry.
    items_.items_ = std::move(copy);
    items_.Notify(CollectionChange::Reset, 0);
}

void ItemsControl::OnSourceChanged(const VectorChangedEventArgs& args) {
    auto& items = items_.items_;
    const std::uint32_t size = source_->Size();
    // A change that does not fit what was copied (a source that skipped an event) starts over.
    auto resync = [&] { CopyFromSource(); };
    switch (args.CollectionChange) {
        case CollectionChange::ItemInserted:
            // The source has already changed, so it must be exactly one longer than the copy: with
            // three items copied, a size of four fits and five starts over.
            if (args.Index > items.size() || size != items.size() + 1) return resync();
            items.insert(items.begin() + args.Index, source_->GetAt(args.Index));
            break;
        case CollectionChange::ItemRemoved:
            if (args.Index >= items.size() || size + 1 != items.size()) return resync();
            items.erase(items.begin() + args.Index);
            break;
        case CollectionChange::ItemChanged:
            if (args.Index >= items.size() || size != items.size()) return resync();
            items[args.Index] = source_->GetAt(args.Index);
            break;
        case CollectionChange::Reset:
            return resync();
    }
    // The resync paths return before this, since CopyFromSource has already sent its own Reset.
    items_.Notify(args.CollectionChange, args.Index);
}

void ItemsControl::FollowSource(const Value& source) {
    // Unsubscribed while source_ still points at the list the token belongs to.
    if (source_) source_->VectorChanged -= sourceToken_;
    source_ = UnboxValue<std::shared_ptr<IObservableVector>>(source);
    sourceToken_ = {};
    if (source_) {
        sourceToken_ = source_->VectorChanged +=
            [this](IObservableVector&, const VectorChangedEventArgs& args) { OnSourceChanged(args); };
    }
    // Set before the copy, so listeners to its Reset see the right state. Clearing the source
    // leaves Items empty and writable; items held before it was set do not come back.
    items_.readOnly_ = source.has_value();
    CopyFromSource();
}

void ItemsControl::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &ItemsSourceProperty()) {
        FollowSource(newValue);
    } else if (&property == &ItemTemplateProperty()) {
        // Generated containers keep their element and show the new template.
        auto itemTemplate = ItemTemplate();
        for (const auto& entry : entries_)
            if (entry.Generated)
                entry.Container->SetValue(ContentControl::ContentTemplateProperty(),
                                          itemTemplate ? Value(itemTemplate) : Value());
    } else if (&property == &ItemContainerStyleProperty()) {
        auto style = ItemContainerStyle();
        // Unlike the template, the style also reaches elements that are their own container.
        for (const auto& entry : entries_) {
            if (!entry.Container) continue;
            if (style)
                entry.Container->SetLayerValue(StyleProperty(), ValueLayer::Style, style);
            else
                entry.Container->ClearLayerValue(StyleProperty(), ValueLayer::Style);
        }
    }
}

// Among equal items, the first one's container is returned.
ElementPtr ItemsControl::ContainerFromItem(const Value& item) const {
    const auto index = items_.IndexOf(item);
    if (!index || *index >= entries_.size()) return nullptr;
    return entries_[*index].Container;
}

// Null can also mean that the item at this index could not be adopted.
ElementPtr ItemsControl::ContainerFromIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return nullptr;
    return entries_[static_cast<std::size_t>(index)].Container;
}

int ItemsControl::IndexFromContainer(const ElementPtr& container) const {
    if (!container) return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Container == container) return static_cast<int>(i);
    return -1;
}

Value ItemsControl::ItemFromContainer(const ElementPtr& container) const {
    const int index = IndexFromContainer(container);
    // An empty result can also mean that the item itself is empty; IndexFromContainer tells the
    // two apart.
    return index < 0 ? Value() : entries_[static_cast<std::size_t>(index)].Item;
}

// Entries without a container are skipped, so a child's position here can differ from its item
// index.
std::vector<ElementPtr> ItemsControl::VisualChildren() const {
    auto children = Control::VisualChildren();
    children.reserve(children.size() + entries_.size());
    for (const auto& entry : entries_)
        if (entry.Container) children.push_back(entry.Container);
    return children;
}

}  // namespace platform::ui
