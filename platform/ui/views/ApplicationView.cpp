#include "platform/ui/views/ApplicationView.h"

#include <algorithm>

#include "platform/core/ApiInformation.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/ViewBackend.h"

namespace platform::ui {

// ApplicationViewTitleBar

void ApplicationViewTitleBar::Set(Field field, std::optional<Color> value) {
    if (colors_.*field == value) return;
    colors_.*field = value;
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (view && backend) backend->SetTitleBarColors(view, colors_);
}

// ApplicationView

ApplicationView::ApplicationView(std::weak_ptr<CoreApplicationView> view, std::int32_t id)
    : view_(view), id_(id), titleBar_(std::make_shared<ApplicationViewTitleBar>(view)) {}

std::shared_ptr<ApplicationView> ApplicationView::GetForCurrentView() {
    return CoreApplication::RequireCurrentView("ApplicationView")->ApplicationView();
}

void ApplicationView::Title(std::string title) {
    std::string sanitized = core::SanitizeUtf8(title);
    if (core::EventLog::Enabled() && sanitized != title_) core::EventLog::Write("title-changed", {{"title", sanitized}});
    title_ = std::move(sanitized);
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (view && backend) backend->SetTitle(view, title_);
}

bool ApplicationView::TryEnterFullScreenMode() {
    if (fullScreen_) return true;
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (!view || !backend || !backend->TryEnterFullScreen(view)) return false;
    fullScreen_ = true;
    return true;
}

void ApplicationView::ExitFullScreenMode() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (view && backend) backend->ExitFullScreen(view);
}

core::IAsyncOperation<bool> ApplicationView::TryConsolidateAsync() {
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    const bool open = view && backend && CoreApplication::FindView(id_) == view;
    if (open) backend->CloseWindow(view);
    return core::MakeCompletedOperation(open);
}

Rect ApplicationView::VisibleBounds() const {
    const auto view = view_.lock();
    if (!view) return {};
    Rect bounds = view->CoreWindow()->Bounds();
    if (core::ApiInformation::IsTypePresent(StatusBarTypeName)) {
        const double covered = std::min(view->StatusBar()->OccludedRect().Height, bounds.Height);
        bounds.Y += covered;
        bounds.Height -= covered;
    }
    return bounds;
}

bool ApplicationView::SetDesiredBoundsMode(ApplicationViewBoundsMode mode) {
    if (mode != ApplicationViewBoundsMode::UseVisible && mode != ApplicationViewBoundsMode::UseCoreWindow) return false;
    boundsMode_ = mode;
    return true;
}

void ApplicationView::NotifyFullScreenModeChanged(bool fullScreen) { fullScreen_ = fullScreen; }

void ApplicationView::UpdateVisibleBounds() {
    const Rect bounds = VisibleBounds();
    if (bounds == lastVisibleBounds_) return;
    lastVisibleBounds_ = bounds;
    VisibleBoundsChanged.RaiseGuarded("ApplicationView.VisibleBoundsChanged", *this);
}

// ApplicationViewSwitcher

core::IAsyncOperation<bool> ApplicationViewSwitcher::TryShowAsStandaloneAsync(std::int32_t viewId) {
    return TryShowAsStandaloneAsync(viewId, ViewSizePreference::Default);
}

core::IAsyncOperation<bool> ApplicationViewSwitcher::TryShowAsStandaloneAsync(std::int32_t viewId,
                                                                              ViewSizePreference preference) {
    const auto current = CoreApplication::GetCurrentView();
    return TryShowAsStandaloneAsync(viewId, preference, current ? current->ApplicationView()->Id() : 0,
                                    ViewSizePreference::Default);
}

core::IAsyncOperation<bool> ApplicationViewSwitcher::TryShowAsStandaloneAsync(std::int32_t viewId,
                                                                              ViewSizePreference preference,
                                                                              std::int32_t anchorViewId,
                                                                              ViewSizePreference anchorSizePreference) {
    const auto view = CoreApplication::FindView(viewId);
    const auto backend = CoreApplication::Backend();
    if (!view || !backend) return core::MakeCompletedOperation(false);
    return backend->ShowStandalone(view, preference, CoreApplication::FindView(anchorViewId), anchorSizePreference);
}

}  // namespace platform::ui
