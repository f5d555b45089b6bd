#pragma once
// Back requests of a view: the system's back button, a hardware back key, a gesture.
#include <memory>

#include "platform/core/Event.h"

namespace platform::ui {

class CoreApplicationView;

enum class AppViewBackButtonVisibility { Visible = 0, Collapsed = 1 };

struct BackRequestedEventArgs {
    // Left false, the system handles the request (a phone leaves the application).
    bool Handled = false;
};

class SystemNavigationManager {
public:
    explicit SystemNavigationManager(std::weak_ptr<CoreApplicationView> view) : view_(std::move(view)) {}

    // Throws HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<SystemNavigationManager> GetForCurrentView();

    ui::AppViewBackButtonVisibility AppViewBackButtonVisibility() const noexcept { return backButton_; }
    void AppViewBackButtonVisibility(ui::AppViewBackButtonVisibility visibility);

    core::Event<SystemNavigationManager&, BackRequestedEventArgs&> BackRequested;

    // Backend side, on the view's UI thread: whether a handler handled the request.
    bool RaiseBackRequested();

private:
    std::weak_ptr<CoreApplicationView> view_;
    ui::AppViewBackButtonVisibility backButton_ = ui::AppViewBackButtonVisibility::Collapsed;
};

}  // namespace platform::ui
