#pragma once
// A flyout that shows a menu of entries.
#include <memory>

#include "platform/ui/Style.h"
#include "platform/ui/flyouts/FlyoutBase.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"

namespace platform::ui {

class MenuFlyout : public FlyoutBase {
public:
    static const DependencyProperty& MenuFlyoutPresenterStyleProperty();

    MenuFlyout();
    std::string_view TypeName() const override { return "MenuFlyout"; }

    MenuFlyoutItemCollection& Items() noexcept { return items_; }
    const MenuFlyoutItemCollection& Items() const noexcept { return items_; }
    std::shared_ptr<Style> MenuFlyoutPresenterStyle() const {
        return Get<std::shared_ptr<Style>>(MenuFlyoutPresenterStyleProperty());
    }
    void MenuFlyoutPresenterStyle(std::shared_ptr<Style> style) {
        SetValue(MenuFlyoutPresenterStyleProperty(), std::move(style));
    }

    using FlyoutBase::ShowAt;
    // At `point` relative to `targetElement` (to the window when it is null).
    void ShowAt(const ElementPtr& targetElement, Point point);

private:
    MenuFlyoutItemCollection items_;
};

}  // namespace platform::ui
