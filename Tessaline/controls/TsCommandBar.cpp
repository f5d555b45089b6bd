#include "Tessaline/controls/TsCommandBar.h"

#include "Tessaline/controls/TsCommandBarVisualStateManager.h"
#include "platform/ui/controls/Grid.h"

namespace Tessaline::Classes {

void TsCommandBar::OnApplyTemplate() {
    CommandBar::OnApplyTemplate();
    // A template without that grid keeps the platform's own manager.
    if (auto* layoutRoot = dynamic_cast<platform::ui::Grid*>(GetTemplateChild("LayoutRoot").get()))
        platform::ui::VisualStateManager::SetCustomVisualStateManager(
            *layoutRoot, std::make_shared<TsCommandBarVisualStateManager>());
}

}  // namespace Tessaline::Classes
