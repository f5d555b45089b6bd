/*
 * Holds the state of one view's status bar and passes changes on. Setters, showing and hiding end
 * in Changed, which refreshes the view's visible bounds and then tells the backend; a height
 * reported by the backend refreshes the bounds only. The view is held weakly, so once it is gone
 * the state still changes but nobody is told.
 */
#include "platform/ui/views/StatusBar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ApiInformation.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/ViewBackend.h"

namespace platform::ui {

std::shared_ptr<StatusBar> StatusBar::GetForCurrentView() {
    auto view = CoreApplication::RequireCurrentView("StatusBar");
    if (!core::ApiInformation::IsTypePresent(StatusBarTypeName)) return nullptr;
    return view->StatusBar();
}

void StatusBar::BackgroundColor(std::optional<Color> color) {
    background_ = color;
    Changed();
}

void StatusBar::ForegroundColor(std::optional<Color> color) {
    foreground_ = color;
    Changed();
}

void StatusBar::BackgroundOpacity(double opacity) {
    // NaN is tested first because std::clamp would return it unchanged; 1.5 becomes 1.
    opacity_ = std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0);
    Changed();
}

Rect StatusBar::OccludedRect() const {
    if (!visible_) return {};
    const auto view = view_.lock();
    const double width = view ? view->CoreWindow()->Bounds().Width : 0.0;
    return Rect{0, 0, width, height_};
}

core::IAsyncAction StatusBar::ShowAsync() {
    if (!visible_) {
        // Raised before the flag changes, so handlers still see IsVisible false and an empty
        // OccludedRect.
        Showing.RaiseGuarded("StatusBar.Showing", *this);
        visible_ = true;
        Changed();
    }
    return core::MakeCompletedAction();
}

core::IAsyncAction StatusBar::HideAsync() {
    if (visible_) {
        // Handlers still see the bar as visible here.
        Hiding.RaiseGuarded("StatusBar.Hiding", *this);
        visible_ = false;
        Changed();
    }
    return core::MakeCompletedAction();
}

void StatusBar::NotifyHeight(double height) {
    height_ = std::isnan(height) ? 0.0 : std::max(0.0, height);
    if (auto view = view_.lock()) view->ApplicationView()->UpdateVisibleBounds();
}

void StatusBar::Changed() {
    auto view = view_.lock();
    if (!view) return;
    view->ApplicationView()->UpdateVisibleBounds();
    if (auto backend = CoreApplication::Backend()) backend->StatusBarChanged(view);
}

}  // namespace platform::ui
