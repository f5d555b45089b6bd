/*
 * Links menu entries to whatever holds them, and handles clicks and keys on items. A menu or
 * sub-menu builds its item collection with two hooks: one refuses an entry by throwing, the other
 * records or clears the entry's owner. Entries follow these weak links upwards to find the menu to
 * close after a click and the object to inherit from. The dependency properties of the entry types
 * are also registered here, on first use.
 */
#include "platform/ui/flyouts/MenuFlyout.h"

#include <string>
#include <vector>

#include "platform/core/EventLog.h"

namespace platform::ui {

// MenuFlyoutItemBase

MenuFlyoutItemBase::MenuFlyoutItemBase() = default;

// Each pass moves from an entry to its holder: a MenuFlyout ends the walk, a sub-menu continues
// it. For an item in a sub-menu, the first pass meets the sub-menu and the second returns the
// menu.
std::shared_ptr<MenuFlyout> MenuFlyoutItemBase::OwningMenu() const {
    std::shared_ptr<DependencyObject> owner = owner_.lock();
    // Sub-menus nest; a cycle cannot form because an entry has one owner, but the walk is bounded anyway.
    for (int depth = 0; owner && depth < 64; ++depth) {
        if (auto menu = std::dynamic_pointer_cast<MenuFlyout>(owner)) return menu;
        const auto* sub = dynamic_cast<const MenuFlyoutItemBase*>(owner.get());
        if (!sub) return nullptr;
        owner = sub->owner_.lock();
    }
    return nullptr;
}

// A parent in the tree wins over the owner link. The result does not keep the owner alive, so it
// is valid only while something else holds it.
const DependencyObject* MenuFlyoutItemBase::InheritanceParent() const {
    if (const auto* parent = Control::InheritanceParent()) return parent;
    return owner_.lock().get();
}

MenuFlyoutItemCollection::AdmitHook MenuFlyoutItemBase::Admit(const void* owner) {
    return [owner](const std::shared_ptr<MenuFlyoutItemBase>& item) {
        // An entry that already carries this same owner key passes, so this hook alone does not
        // refuse a duplicate within one collection.
        if (item->ownerKey_ && item->ownerKey_ != owner)
            throw core::HResultError(core::E_InvalidArg, "the entry is already in another menu");
        // The owner key is the address of a DependencyObject, so the item is cast to that base
        // before comparing; another base of the same object may have a different address.
        if (static_cast<const DependencyObject*>(item.get()) == owner)
            throw core::HResultError(core::E_InvalidArg, "a sub-menu cannot hold itself");
        // A sub-menu may not take in a menu that holds it.
        const auto* start = static_cast<const DependencyObject*>(owner);
        // The walk starts at the owner itself. If sub-menu B is inside A and A is added to B, the
        // first pass sees B, the second sees A and throws. A MenuFlyout is not an entry, so for it
        // the loop never runs.
        for (const auto* holder = dynamic_cast<const MenuFlyoutItemBase*>(start); holder;) {
            if (holder == item.get())
                throw core::HResultError(core::E_InvalidArg, "a sub-menu cannot hold its own menu");
            const auto next = holder->owner_.lock();
            holder = dynamic_cast<const MenuFlyoutItemBase*>(next.get());
        }
    };
}

// The owner is passed as a function because weak_from_this() is still empty while the owner's
// constructor runs; it is called only when an entry joins.
MenuFlyoutItemCollection::OwnerHook MenuFlyoutItemBase::Own(const void* owner,
                                                            std::function<std::weak_ptr<DependencyObject>()> self) {
    return [owner, self = std::move(self)](const std::shared_ptr<MenuFlyoutItemBase>& item, bool joined) {
        if (joined) {
            item->ownerKey_ = owner;
            item->owner_ = self();
        } else {
            item->ownerKey_ = nullptr;
            item->owner_.reset();
        }
    };
}

// MenuFlyoutItem

const DependencyProperty& MenuFlyoutItem::TextProperty() {
    static const auto& p = DependencyProperty::Register("Text", "MenuFlyoutItem", std::string());
    return p;
}
const DependencyProperty& MenuFlyoutItem::IconProperty() {
    static const auto& p = DependencyProperty::Register("Icon", "MenuFlyoutItem", ElementPtr());
    return p;
}
const DependencyProperty& MenuFlyoutItem::KeyboardAcceleratorTextOverrideProperty() {
    static const auto& p =
        DependencyProperty::Register("KeyboardAcceleratorTextOverride", "MenuFlyoutItem", std::string());
    return p;
}

void MenuFlyoutItem::Invoke() {
    if (!IsEnabled()) return;
    // The menu may be the only holder of this item; both stay alive until the click is done.
    auto keep = weak_from_this().lock();
    // Looked up before any handler runs: a handler may take the item out of its menu, which clears
    // the link, and the menu must still be hidden.
    auto menu = OwningMenu();
    // Runs before Click, so a handler on a toggle item that was unchecked already reads it as
    // checked.
    OnClicking();
    RoutedEventArgs args;
    args.OriginalSource = std::dynamic_pointer_cast<UIElement>(keep);
    Click.RaiseGuarded("MenuFlyoutItem.Click", *this, args);
    if (menu) menu->Hide();
}

bool MenuFlyoutItem::OnKeyDown(KeyRoutedEventArgs& args) {
    // Enter and Space count as handled even on a disabled item, where Invoke does nothing.
    if (args.Key != VirtualKey::Enter && args.Key != VirtualKey::Space) return false;
    Invoke();
    return true;
}

const DependencyProperty& ToggleMenuFlyoutItem::IsCheckedProperty() {
    static const auto& p = DependencyProperty::Register("IsChecked", "ToggleMenuFlyoutItem", false);
    return p;
}

// MenuFlyoutSubItem

const DependencyProperty& MenuFlyoutSubItem::TextProperty() {
    static const auto& p = DependencyProperty::Register("Text", "MenuFlyoutSubItem", std::string());
    return p;
}
const DependencyProperty& MenuFlyoutSubItem::IconProperty() {
    static const auto& p = DependencyProperty::Register("Icon", "MenuFlyoutSubItem", ElementPtr());
    return p;
}

// The cast fixes the exact address that Admit later turns back from a void pointer into a
// DependencyObject.
MenuFlyoutSubItem::MenuFlyoutSubItem()
    : items_(Admit(static_cast<const DependencyObject*>(this)),
             Own(static_cast<const DependencyObject*>(this), [this] { return weak_from_this(); })) {}

// MenuFlyout

const DependencyProperty& MenuFlyout::MenuFlyoutPresenterStyleProperty() {
    static const auto& p =
        DependencyProperty::Register("MenuFlyoutPresenterStyle", "MenuFlyout", std::shared_ptr<Style>());
    return p;
}

MenuFlyout::MenuFlyout()
    : items_(MenuFlyoutItemBase::Admit(static_cast<const DependencyObject*>(this)),
             MenuFlyoutItemBase::Own(static_cast<const DependencyObject*>(this), [this] { return weak_from_this(); })) {
    // First of the Opened handlers, so the line shows the entries as the Opening handlers left them.
    Opened += [this](FlyoutBase&) {
        if (!core::EventLog::Enabled()) return;
        std::vector<std::string> texts;
        for (const auto& entry : items_) {
            if (!entry || entry->Visibility() != Visibility::Visible) continue;
            // Toggle items are logged here too, as they derive from MenuFlyoutItem. A menu of
            // Open, a separator and a sub-menu More gives "Open", "-", "More"; the entries inside
            // More are not listed.
            if (const auto* item = dynamic_cast<const MenuFlyoutItem*>(entry.get()))
                texts.push_back(item->Text());
            else if (const auto* sub = dynamic_cast<const MenuFlyoutSubItem*>(entry.get()))
                texts.push_back(sub->Text());
            else if (dynamic_cast<const MenuFlyoutSeparator*>(entry.get()))
                texts.emplace_back("-");
        }
        core::EventLog::Write("menu-shown", {{"items", std::move(texts)}});
    };
}

void MenuFlyout::ShowAt(const ElementPtr& targetElement, Point point) {
    FlyoutShowOptions options;
    options.Position = point;
    options.ShowMode = FlyoutShowMode::Standard;
    ShowAt(targetElement, options);
}

}  // namespace platform::ui
