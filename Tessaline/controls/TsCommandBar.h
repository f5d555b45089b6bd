#pragma once
// The window's command bar: the platform's, with TsCommandBarVisualStateManager on the
// "LayoutRoot" grid of every template it applies.
#include "platform/ui/controls/CommandBar.h"

namespace Tessaline::Classes {

class TsCommandBar : public platform::ui::CommandBar {
public:
    TsCommandBar() = default;
    std::string_view TypeName() const override { return "TsCommandBar"; }

protected:
    void OnApplyTemplate() override;
};

}  // namespace Tessaline::Classes
