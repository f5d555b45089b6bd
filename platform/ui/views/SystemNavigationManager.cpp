/*
 * Connects a view's back navigation with the backend in both directions: button visibility goes
 * out, back requests come in and are answered by the handlers.
 */
#include "platform/ui/views/SystemNavigationManager.h"

#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/ViewBackend.h"

namespace platform::ui {

std::shared_ptr<SystemNavigationManager> SystemNavigationManager::GetForCurrentView() {
    return CoreApplication::RequireCurrentView("SystemNavigationManager")->NavigationManager();
}

void SystemNavigationManager::AppViewBackButtonVisibility(ui::AppViewBackButtonVisibility visibility) {
    // The field starts as Collapsed, so a first call with Collapsed does not reach the backend.
    if (visibility == backButton_) return;
    backButton_ = visibility;
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (view && backend) backend->SetBackButtonVisibility(view, visibility);
}

bool SystemNavigationManager::RaiseBackRequested() {
    // Handled starts false, so without handlers the result is false.
    BackRequestedEventArgs args;
    BackRequested.RaiseGuarded("SystemNavigationManager.BackRequested", *this, args);
    return args.Handled;
}

}  // namespace platform::ui
