#pragma once
// The library's menu flyout. While it is open it keeps the soft keyboard and the suggestion
// list of a text target out of the way; when it closes it gives the target its focus back. On a
// phone it vibrates briefly as it opens.
#include "platform/ui/flyouts/MenuFlyout.h"

namespace Tessaline::Classes {

class TsMenuFlyout : public platform::ui::MenuFlyout {
public:
    TsMenuFlyout();
    std::string_view TypeName() const override { return "TsMenuFlyout"; }

    // True from Opened to Closed; derived menus also set it when they show themselves.
    bool IsMenuOpened = false;

private:
    void TsMenuFlyout_Opened(platform::ui::FlyoutBase& sender);
    void TsMenuFlyout_Closed(platform::ui::FlyoutBase& sender);
};

}  // namespace Tessaline::Classes
