#pragma once
// A visual state manager that sends every state ending in "OpenUp" to the matching state ending
// in "OpenDown": the command bar always opens downwards.
#include <string>

#include "platform/ui/visualstates/VisualStateManager.h"

namespace Tessaline::Classes {

class TsCommandBarVisualStateManager : public platform::ui::VisualStateManager {
public:
    TsCommandBarVisualStateManager() = default;

protected:
    bool GoToStateCore(platform::ui::Control& control, platform::ui::FrameworkElement& templateRoot,
                       std::string stateName, const std::shared_ptr<platform::ui::VisualStateGroup>& group,
                       const std::shared_ptr<platform::ui::VisualState>& state, bool useTransitions) override;
};

}  // namespace Tessaline::Classes
