/*
 * Fetches the settings object that belongs to the calling thread's view, through CoreApplication.
 */
#include "platform/ui/views/UIViewSettings.h"

#include "platform/ui/views/CoreApplication.h"

namespace platform::ui {

std::shared_ptr<UIViewSettings> UIViewSettings::GetForCurrentView() {
    return CoreApplication::RequireCurrentView("UIViewSettings")->ViewSettings();
}

}  // namespace platform::ui
