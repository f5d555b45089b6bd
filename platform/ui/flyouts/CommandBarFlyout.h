#pragma once
// A flyout that shows a small command bar: primary commands in a row, secondary ones in an
// overflow menu. The commands are command bar elements (buttons, separators).
#include "platform/ui/controls/ObservableVector.h"
#include "platform/ui/flyouts/FlyoutBase.h"

namespace platform::ui {

// The same collection as the command bar's.
using CommandBarElementCollection = ObservableVector<ElementPtr>;

class CommandBarFlyout : public FlyoutBase {
public:
    // Null commands are refused (E_InvalidArg).
    CommandBarFlyout();
    std::string_view TypeName() const override { return "CommandBarFlyout"; }

    CommandBarElementCollection& PrimaryCommands() noexcept { return primary_; }
    const CommandBarElementCollection& PrimaryCommands() const noexcept { return primary_; }
    CommandBarElementCollection& SecondaryCommands() noexcept { return secondary_; }
    const CommandBarElementCollection& SecondaryCommands() const noexcept { return secondary_; }

private:
    CommandBarElementCollection primary_;
    CommandBarElementCollection secondary_;
};

}  // namespace platform::ui
