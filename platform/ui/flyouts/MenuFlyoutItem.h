#pragma once
// The entries of a menu flyout: items that are clicked, separators, and sub-menus. Entries are
// controls (enabled, visible, tagged, with accelerators) but live in their menu, not in the tree.
#include <memory>
#include <string>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/flyouts/FlyoutItemCollection.h"

namespace platform::ui {

class MenuFlyout;
class MenuFlyoutItemBase;

using MenuFlyoutItemCollection = FlyoutItemCollection<MenuFlyoutItemBase>;

class MenuFlyoutItemBase : public Control {
public:
    std::string_view TypeName() const override { return "MenuFlyoutItemBase"; }
    // The menu this entry is in, through any sub-menus; null when it is in none.
    std::shared_ptr<MenuFlyout> OwningMenu() const;

protected:
    MenuFlyoutItemBase();
    // An entry outside the tree inherits (its data context) from its menu.
    const DependencyObject* InheritanceParent() const override;

private:
    friend class MenuFlyout;
    friend class MenuFlyoutSubItem;
    // An entry belongs to one menu or sub-menu at a time.
    static MenuFlyoutItemCollection::AdmitHook Admit(const void* owner);
    static MenuFlyoutItemCollection::OwnerHook Own(const void* owner,
                                                   std::function<std::weak_ptr<DependencyObject>()> self);

    const void* ownerKey_ = nullptr;
    std::weak_ptr<DependencyObject> owner_;
};

class MenuFlyoutItem : public MenuFlyoutItemBase, public IInvokable {
public:
    static const DependencyProperty& TextProperty();
    static const DependencyProperty& IconProperty();
    static const DependencyProperty& KeyboardAcceleratorTextOverrideProperty();

    MenuFlyoutItem() = default;
    std::string_view TypeName() const override { return "MenuFlyoutItem"; }

    std::string Text() const { return Get<std::string>(TextProperty()); }
    void Text(std::string text) { SetValue(TextProperty(), std::move(text)); }
    // An icon element (a font icon, a symbol); null for none.
    ElementPtr Icon() const { return Get<ElementPtr>(IconProperty()); }
    void Icon(ElementPtr icon) { SetValue(IconProperty(), std::move(icon)); }
    // The text shown for the item's accelerators instead of the one made from them.
    std::string KeyboardAcceleratorTextOverride() const {
        return Get<std::string>(KeyboardAcceleratorTextOverrideProperty());
    }
    void KeyboardAcceleratorTextOverride(std::string text) {
        SetValue(KeyboardAcceleratorTextOverrideProperty(), std::move(text));
    }

    // As the user choosing the item: raises Click, then closes the menu it is in. A disabled
    // item does nothing.
    void Invoke() override;
    bool CanInvoke() const override { return IsEnabled(); }

    core::Event<MenuFlyoutItem&, RoutedEventArgs&> Click;

protected:
    // What a click does before the menu closes (a toggle item flips here).
    virtual void OnClicking() {}
    bool OnKeyDown(KeyRoutedEventArgs& args) override;
};

class ToggleMenuFlyoutItem : public MenuFlyoutItem {
public:
    static const DependencyProperty& IsCheckedProperty();

    ToggleMenuFlyoutItem() = default;
    std::string_view TypeName() const override { return "ToggleMenuFlyoutItem"; }
    bool IsChecked() const { return Get<bool>(IsCheckedProperty()); }
    void IsChecked(bool value) { SetValue(IsCheckedProperty(), value); }

protected:
    void OnClicking() override { IsChecked(!IsChecked()); }
};

class MenuFlyoutSeparator : public MenuFlyoutItemBase {
public:
    MenuFlyoutSeparator() = default;
    std::string_view TypeName() const override { return "MenuFlyoutSeparator"; }
    bool IsFocusable() const override { return false; }
};

class MenuFlyoutSubItem : public MenuFlyoutItemBase {
public:
    static const DependencyProperty& TextProperty();
    static const DependencyProperty& IconProperty();

    MenuFlyoutSubItem();
    std::string_view TypeName() const override { return "MenuFlyoutSubItem"; }

    std::string Text() const { return Get<std::string>(TextProperty()); }
    void Text(std::string text) { SetValue(TextProperty(), std::move(text)); }
    ElementPtr Icon() const { return Get<ElementPtr>(IconProperty()); }
    void Icon(ElementPtr icon) { SetValue(IconProperty(), std::move(icon)); }
    MenuFlyoutItemCollection& Items() noexcept { return items_; }
    const MenuFlyoutItemCollection& Items() const noexcept { return items_; }

private:
    MenuFlyoutItemCollection items_;
};

}  // namespace platform::ui
