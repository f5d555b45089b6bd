#pragma once
// Views: each window of the application is a view with its own UI thread (dispatcher). A view
// holds its core window, its XAML window and the per-view services that code reaches with
// GetForCurrentView on that view's thread.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/CurrentView.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"

namespace platform::composition {
class CompositionCapabilities;
}

namespace platform::ui {

class ApplicationView;
class CoreWindow;
class DisplayInformation;
class StatusBar;
class SystemNavigationManager;
class UIViewSettings;
class ViewBackend;
class Window;
class CoreApplicationView;

using ViewPtr = std::shared_ptr<CoreApplicationView>;

// The system's caption area as the view may draw into it.
class CoreApplicationViewTitleBar {
public:
    explicit CoreApplicationViewTitleBar(std::weak_ptr<CoreApplicationView> view) : view_(std::move(view)) {}

    // Lets the view's content take the caption area (the caption buttons stay on top).
    bool ExtendViewIntoTitleBar() const noexcept { return extend_; }
    void ExtendViewIntoTitleBar(bool extend);
    double Height() const noexcept { return height_; }
    // Widths kept free for the system's caption buttons.
    double SystemOverlayLeftInset() const noexcept { return leftInset_; }
    double SystemOverlayRightInset() const noexcept { return rightInset_; }
    bool IsVisible() const noexcept { return visible_; }

    core::Event<CoreApplicationViewTitleBar&> LayoutMetricsChanged;
    core::Event<CoreApplicationViewTitleBar&> IsVisibleChanged;

    // Backend side, on the view's UI thread. Metrics are reported whenever the system lays the
    // caption out again; visibility only when it changes.
    void NotifyLayoutMetrics(double height, double leftInset, double rightInset);
    void NotifyIsVisible(bool visible);

private:
    std::weak_ptr<CoreApplicationView> view_;
    bool extend_ = false;
    double height_ = 32;
    double leftInset_ = 0;
    double rightInset_ = 138;
    bool visible_ = true;
};

// The layers under the element tree know a view by its key (core::CurrentViewKey).
class CoreApplicationView : public core::ViewKey, public std::enable_shared_from_this<CoreApplicationView> {
public:
    // Made by CoreApplication only.
    static ViewPtr Create(std::shared_ptr<core::CoreDispatcher> dispatcher, int id, bool isMain);

    const std::shared_ptr<core::CoreDispatcher>& Dispatcher() const noexcept { return dispatcher_; }
    const std::shared_ptr<ui::CoreWindow>& CoreWindow() const noexcept { return coreWindow_; }
    const std::shared_ptr<CoreApplicationViewTitleBar>& TitleBar() const noexcept { return titleBar_; }
    bool IsMain() const noexcept { return isMain_; }

    // The view's other objects, as their GetForCurrentView members give them on its thread.
    const std::shared_ptr<ui::Window>& Window() const noexcept { return window_; }
    const std::shared_ptr<ui::ApplicationView>& ApplicationView() const noexcept { return applicationView_; }
    const std::shared_ptr<SystemNavigationManager>& NavigationManager() const noexcept { return navigation_; }
    const std::shared_ptr<ui::DisplayInformation>& DisplayInformation() const noexcept { return display_; }
    const std::shared_ptr<UIViewSettings>& ViewSettings() const noexcept { return viewSettings_; }
    const std::shared_ptr<ui::StatusBar>& StatusBar() const noexcept { return statusBar_; }
    const std::shared_ptr<composition::CompositionCapabilities>& CompositionCapabilities() const noexcept {
        return capabilities_;
    }

    // Backend side, on the view's UI thread: the user closed the window. The view raises
    // ApplicationView.Consolidated and Window.Closed, unloads its content and leaves Views().
    void NotifyConsolidated();

private:
    CoreApplicationView(std::shared_ptr<core::CoreDispatcher> dispatcher, bool isMain);

    std::shared_ptr<core::CoreDispatcher> dispatcher_;
    bool isMain_;
    std::shared_ptr<ui::CoreWindow> coreWindow_;
    std::shared_ptr<CoreApplicationViewTitleBar> titleBar_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ApplicationView> applicationView_;
    std::shared_ptr<SystemNavigationManager> navigation_;
    std::shared_ptr<ui::DisplayInformation> display_;
    std::shared_ptr<UIViewSettings> viewSettings_;
    std::shared_ptr<ui::StatusBar> statusBar_;
    std::shared_ptr<composition::CompositionCapabilities> capabilities_;
};

class CoreApplication {
public:
    CoreApplication() = delete;

    // The view the program started with. Throws HResultError(E_IllegalMethodCall) without a
    // view backend.
    static ViewPtr MainView();
    // Every open view, the main view first.
    static std::vector<ViewPtr> Views();
    // A new view on a new UI thread; its window stays hidden until it is shown or activated.
    // Code for the view runs on it through view->Dispatcher()->RunAsync.
    static ViewPtr CreateNewView();
    // The view of the calling thread, or null (a pool thread).
    static ViewPtr GetCurrentView();

    // Whether the system may start the program ahead of the user (a prelaunch). Recorded for
    // the backend; reset when a view backend is installed.
    static void EnablePrelaunch(bool value);
    static bool PrelaunchEnabled();

    // The current view, or HResultError(E_IllegalMethodCall) naming `caller`.
    static ViewPtr RequireCurrentView(std::string_view caller);
    // The open view whose ApplicationView has this id, or null.
    static ViewPtr FindView(int applicationViewId);
    static std::shared_ptr<ViewBackend> Backend();

private:
    friend class CoreApplicationView;
    static void Forget(const CoreApplicationView& view);
};

// Installing a backend opens its main view (replacing every view of an earlier backend);
// uninstalling closes them all. A backend that goes away must not uninstall its successor.
void InstallViewBackend(std::shared_ptr<ViewBackend> backend);
void UninstallViewBackend(const std::shared_ptr<ViewBackend>& expected) noexcept;

}  // namespace platform::ui
