#pragma once
// What a backend does for views: their UI threads, their native windows and the window
// system's parts of title bars, full screen and showing windows. The backend reports back what
// the window system says (activation, visibility, size, display, input) through the Notify… and
// Raise… members of the view's objects, on the view's UI thread.
#include <memory>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Dispatcher.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/SystemNavigationManager.h"

namespace platform::ui {

class ViewBackend {
public:
    virtual ~ViewBackend() = default;

    // The UI thread of the view the program starts with.
    virtual std::shared_ptr<core::CoreDispatcher> MainViewDispatcher() = 0;
    // A UI thread for a further view; `name` labels it in diagnostics.
    virtual std::shared_ptr<core::CoreDispatcher> CreateViewDispatcher(std::string name) = 0;
    // The view exists: make its window, hidden, and report its first facts (bounds, display,
    // interaction mode, composition capabilities) before any code of the view runs.
    virtual void CreateWindow(const ViewPtr& view) = 0;
    // Window.Activate: show the window and give it the focus; report the outcome.
    virtual void ActivateWindow(const ViewPtr& view) = 0;
    // Show `view` beside `anchor` (null: anywhere); complete with whether it was shown.
    virtual core::IAsyncOperation<bool> ShowStandalone(const ViewPtr& view, ViewSizePreference preference,
                                                       const ViewPtr& anchor, ViewSizePreference anchorPreference) = 0;
    // False when the window cannot go full screen now. The new bounds are reported afterwards.
    virtual bool TryEnterFullScreen(const ViewPtr& view) = 0;
    // The program closes the window: as when the user closes it (the view is consolidated).
    virtual void CloseWindow(const ViewPtr& view) = 0;
    virtual void ExitFullScreen(const ViewPtr& view) = 0;

    virtual void SetTitle(const ViewPtr& view, const std::string& title) = 0;
    virtual void SetTitleBarColors(const ViewPtr& view, const ApplicationViewTitleBarColors& colors) = 0;
    virtual void SetExtendViewIntoTitleBar(const ViewPtr& view, bool extend) = 0;
    // The element that acts as the caption; null gives the caption back to the system.
    virtual void SetTitleBarElement(const ViewPtr& view, const ElementPtr& element) = 0;
    // The window's content was replaced (Window.Content) after the window was first shown.
    virtual void WindowContentChanged(const ViewPtr&) {}

    // Parts only some systems have.
    virtual void SetBackButtonVisibility(const ViewPtr&, AppViewBackButtonVisibility) {}
    // The phone status bar's colours or visibility changed (read them from the view).
    virtual void StatusBarChanged(const ViewPtr&) {}
};

}  // namespace platform::ui
