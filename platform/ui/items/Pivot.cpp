/*
 * Keeps a row of header items in step with the item containers, so that one index serves both. A
 * collection change updates the headers first and then runs the Selector logic, which reports the
 * selection back through OnContainerSelectionChanged; that shows or collapses the container and
 * marks its header. Taps go the other way, from a header to its index to SelectFromUser. Each
 * header made for a PivotItem listens to that item, and the subscription has to end before the
 * header goes.
 */
#include "platform/ui/items/Pivot.h"

namespace platform::ui {

const DependencyProperty& PivotItem::HeaderProperty() {
    static const auto& p = DependencyProperty::Register("Header", "PivotItem", Value());
    return p;
}

const DependencyProperty& Pivot::HeaderTemplateProperty() {
    static const auto& p = DependencyProperty::Register("HeaderTemplate", "Pivot", std::shared_ptr<DataTemplate>());
    return p;
}
const DependencyProperty& Pivot::TitleProperty() {
    static const auto& p = DependencyProperty::Register("Title", "Pivot", Value());
    return p;
}

Pivot::Pivot() {
    Tapped += [this](UIElement&, TappedRoutedEventArgs& e) {
        for (ElementPtr current = e.OriginalSource; current; current = current->Parent()) {
            // Looks for the direct child of the pivot that contains the tapped element, since the
            // tap may land deep inside a header's content.
            if (current->Parent().get() != this) continue;
            for (std::size_t i = 0; i < headers_.size(); ++i) {
                if (headers_[i].Item != current) continue;
                e.Handled = true;
                SelectFromUser(static_cast<int>(i));
                return;
            }
            // The tap was in some other child, such as the shown item, so it is left unhandled.
            return;
        }
    };
}

// A PivotItem can outlive the pivot, and its handler holds a raw pointer to the header item, so
// the subscriptions must not stay behind.
Pivot::~Pivot() {
    for (const auto& header : headers_)
        if (header.Source) header.Source->PropertyChanged -= header.Token;
}

std::vector<std::shared_ptr<PivotHeaderItem>> Pivot::HeaderItems() const {
    std::vector<std::shared_ptr<PivotHeaderItem>> items;
    items.reserve(headers_.size());
    for (const auto& header : headers_) items.push_back(header.Item);
    return items;
}

// Headers come before containers, both in item order. The reserved size is an upper bound, as
// empty container slots are skipped.
std::vector<ElementPtr> Pivot::VisualChildren() const {
    auto children = Control::VisualChildren();
    children.reserve(children.size() + headers_.size() + ContainerCount());
    for (const auto& header : headers_) children.push_back(header.Item);
    for (std::uint32_t i = 0; i < ContainerCount(); ++i)
        if (ContainerAt(i)) children.push_back(ContainerAt(i));
    return children;
}

bool Pivot::IsItemItsOwnContainerOverride(const Value& item) const {
    return static_cast<bool>(UnboxValue<std::shared_ptr<PivotItem>>(item));
}

ElementPtr Pivot::GetContainerForItemOverride() const { return Make<PivotItem>(); }

void Pivot::PrepareContainerForItemOverride(const ElementPtr& container, const Value& item) {
    Selector::PrepareContainerForItemOverride(container, item);
    auto* pivotItem = dynamic_cast<PivotItem*>(container.get());
    if (!pivotItem) return;
    // A plain item becomes the header of its generated container. A PivotItem that is its own
    // container keeps the header it already has.
    if (UnboxValue<ElementPtr>(item) != container) pivotItem->Header(item);
    // Shown once selected.
    pivotItem->SetLayerValue(VisibilityProperty(), ValueLayer::VisualState, Visibility::Collapsed);
}

void Pivot::ClearContainerForItemOverride(const ElementPtr& container, const Value& item) {
    Selector::ClearContainerForItemOverride(container, item);
    // Takes back the collapse set in preparation, so an item that leaves the pivot is not kept
    // hidden by it.
    if (container) container->ClearLayerValue(VisibilityProperty(), ValueLayer::VisualState);
}

// Builds the header for the container at this index, which must already exist. Source stays null
// when the container is not a PivotItem; there is then no subscription, and Token is not used.
Pivot::Header Pivot::MakeHeader(std::uint32_t index) {
    Header header;
    header.Item = Make<PivotHeaderItem>();
    header.Source = std::dynamic_pointer_cast<PivotItem>(ContainerAt(index));
    auto headerTemplate = HeaderTemplate();
    header.Item->ContentTemplate(headerTemplate);
    if (header.Source) {
        header.Item->Content(header.Source->Header());
    } else if (const Value item = Items().GetAt(index); !UnboxValue<ElementPtr>(item)) {
        header.Item->Content(item);  // an element that could not be taken in shows no header
    }
    if (header.Source) {
        PivotHeaderItem* shown = header.Item.get();
        header.Token = header.Source->PropertyChanged +=
            [shown](DependencyObject& source, const DependencyProperty& p) {
                // Keeps the shown content current when the item's Header changes later. The raw
                // pointer holds because DropHeader and the destructor unsubscribe before letting
                // go of the header item.
                if (&p == &PivotItem::HeaderProperty()) shown->Content(source.GetValue(p));
            };
    }
    Adopt(header.Item);
    return header;
}

void Pivot::DropHeader(const Header& header) {
    if (header.Source) header.Source->PropertyChanged -= header.Token;
    Release(header.Item);
}

void Pivot::OnItemsChanged(const VectorChangedEventArgs& args) {
    // Headers first: the selection that follows shows itself on them.
    const std::uint32_t at = args.Index;
    switch (args.CollectionChange) {
        case CollectionChange::ItemInserted:
            // Inserting at 1 into headers A, B gives A, X, B. The first test keeps the insert
            // position inside the vector, the second makes sure there is a container to read.
            if (at <= headers_.size() && at < ContainerCount()) headers_.insert(headers_.begin() + at, MakeHeader(at));
            break;
        case CollectionChange::ItemRemoved:
            if (at < headers_.size()) {
                DropHeader(headers_[at]);
                headers_.erase(headers_.begin() + at);
            }
            break;
        case CollectionChange::ItemChanged:
            if (at < headers_.size() && at < ContainerCount()) {
                DropHeader(headers_[at]);
                headers_[at] = MakeHeader(at);
            }
            break;
        case CollectionChange::Reset:
            for (const auto& header : headers_) DropHeader(header);
            headers_.clear();
            for (std::uint32_t i = 0; i < ContainerCount(); ++i) headers_.push_back(MakeHeader(i));
            break;
    }
    // Runs last because it commits the selection, which calls OnContainerSelectionChanged for the
    // selected index even if it did not change; a header just rebuilt gets its IsSelected that
    // way.
    Selector::OnItemsChanged(args);
}

// The base call only marks SelectorItem containers, which a PivotItem is not, so here the
// selection shows through visibility and the header.
void Pivot::OnContainerSelectionChanged(std::uint32_t index, bool selected) {
    Selector::OnContainerSelectionChanged(index, selected);
    if (index < ContainerCount() && ContainerAt(index)) {
        if (selected)
            ContainerAt(index)->ClearLayerValue(VisibilityProperty(), ValueLayer::VisualState);
        else
            ContainerAt(index)->SetLayerValue(VisibilityProperty(), ValueLayer::VisualState, Visibility::Collapsed);
    }
    if (index < headers_.size()) headers_[index].Item->IsSelected(selected);
}

void Pivot::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Selector::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &HeaderTemplateProperty()) return;
    auto headerTemplate = HeaderTemplate();
    // Updates the headers that exist now; later ones pick up the template in MakeHeader.
    for (const auto& header : headers_) header.Item->ContentTemplate(headerTemplate);
}

}  // namespace platform::ui
