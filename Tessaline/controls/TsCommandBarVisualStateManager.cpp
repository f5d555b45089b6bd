#include "Tessaline/controls/TsCommandBarVisualStateManager.h"

#include "platform/core/Text.h"

namespace Tessaline::Classes {

namespace {
constexpr std::string_view Up = "OpenUp";
constexpr std::string_view Down = "OpenDown";

bool IsBlank(const std::string& text) { return platform::core::Trim(text).empty(); }
}  // namespace

bool TsCommandBarVisualStateManager::GoToStateCore(platform::ui::Control& control,
                                                   platform::ui::FrameworkElement& templateRoot, std::string stateName,
                                                   const std::shared_ptr<platform::ui::VisualStateGroup>& group,
                                                   const std::shared_ptr<platform::ui::VisualState>& state,
                                                   bool useTransitions) {
    if (!IsBlank(stateName) && platform::core::EndsWith(stateName, Up))
        stateName = stateName.substr(0, stateName.size() - Up.size()) + std::string(Down);
    // The group and state found for the name as it came go on unchanged: the base looks the
    // state up again by the new name.
    return VisualStateManager::GoToStateCore(control, templateRoot, std::move(stateName), group, state, useTransitions);
}

}  // namespace Tessaline::Classes
