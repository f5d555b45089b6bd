#pragma once
// The application's view of a window: its id, title, title bar colours, full screen and the
// bounds its content should keep to.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/ui/Input.h"

namespace platform::ui {

class CoreApplicationView;

enum class ApplicationViewBoundsMode { UseVisible = 0, UseCoreWindow = 1 };
enum class ViewSizePreference {
    Default = 0,
    UseLess = 1,
    UseHalf = 2,
    UseMore = 3,
    UseMinimum = 4,
    UseNone = 5,
    Custom = 6
};

// Empty means the system's colour.
struct ApplicationViewTitleBarColors {
    std::optional<Color> BackgroundColor;
    std::optional<Color> ForegroundColor;
    std::optional<Color> InactiveBackgroundColor;
    std::optional<Color> InactiveForegroundColor;
    std::optional<Color> ButtonBackgroundColor;
    std::optional<Color> ButtonForegroundColor;
    std::optional<Color> ButtonHoverBackgroundColor;
    std::optional<Color> ButtonHoverForegroundColor;
    std::optional<Color> ButtonPressedBackgroundColor;
    std::optional<Color> ButtonPressedForegroundColor;
    std::optional<Color> ButtonInactiveBackgroundColor;
    std::optional<Color> ButtonInactiveForegroundColor;
    friend bool operator==(const ApplicationViewTitleBarColors&, const ApplicationViewTitleBarColors&) = default;
};

// Every change goes to the backend with the whole set of colours.
class ApplicationViewTitleBar {
public:
    using Field = std::optional<Color> ApplicationViewTitleBarColors::*;
    explicit ApplicationViewTitleBar(std::weak_ptr<CoreApplicationView> view) : view_(std::move(view)) {}

    std::optional<Color> BackgroundColor() const { return colors_.BackgroundColor; }
    void BackgroundColor(std::optional<Color> c) { Set(&ApplicationViewTitleBarColors::BackgroundColor, c); }
    std::optional<Color> ForegroundColor() const { return colors_.ForegroundColor; }
    void ForegroundColor(std::optional<Color> c) { Set(&ApplicationViewTitleBarColors::ForegroundColor, c); }
    std::optional<Color> InactiveBackgroundColor() const { return colors_.InactiveBackgroundColor; }
    void InactiveBackgroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::InactiveBackgroundColor, c);
    }
    std::optional<Color> InactiveForegroundColor() const { return colors_.InactiveForegroundColor; }
    void InactiveForegroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::InactiveForegroundColor, c);
    }
    std::optional<Color> ButtonBackgroundColor() const { return colors_.ButtonBackgroundColor; }
    void ButtonBackgroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonBackgroundColor, c);
    }
    std::optional<Color> ButtonForegroundColor() const { return colors_.ButtonForegroundColor; }
    void ButtonForegroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonForegroundColor, c);
    }
    std::optional<Color> ButtonHoverBackgroundColor() const { return colors_.ButtonHoverBackgroundColor; }
    void ButtonHoverBackgroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonHoverBackgroundColor, c);
    }
    std::optional<Color> ButtonHoverForegroundColor() const { return colors_.ButtonHoverForegroundColor; }
    void ButtonHoverForegroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonHoverForegroundColor, c);
    }
    std::optional<Color> ButtonPressedBackgroundColor() const { return colors_.ButtonPressedBackgroundColor; }
    void ButtonPressedBackgroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonPressedBackgroundColor, c);
    }
    std::optional<Color> ButtonPressedForegroundColor() const { return colors_.ButtonPressedForegroundColor; }
    void ButtonPressedForegroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonPressedForegroundColor, c);
    }
    std::optional<Color> ButtonInactiveBackgroundColor() const { return colors_.ButtonInactiveBackgroundColor; }
    void ButtonInactiveBackgroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonInactiveBackgroundColor, c);
    }
    std::optional<Color> ButtonInactiveForegroundColor() const { return colors_.ButtonInactiveForegroundColor; }
    void ButtonInactiveForegroundColor(std::optional<Color> c) {
        Set(&ApplicationViewTitleBarColors::ButtonInactiveForegroundColor, c);
    }

    const ApplicationViewTitleBarColors& Colors() const noexcept { return colors_; }

private:
    void Set(Field field, std::optional<Color> value);
    std::weak_ptr<CoreApplicationView> view_;
    ApplicationViewTitleBarColors colors_;
};

struct ApplicationViewConsolidatedEventArgs {
    bool IsUserInitiated = true;
};

class ApplicationView {
public:
    ApplicationView(std::weak_ptr<CoreApplicationView> view, std::int32_t id);

    // Throws HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<ApplicationView> GetForCurrentView();

    std::int32_t Id() const noexcept { return id_; }
    const std::string& Title() const noexcept { return title_; }
    // Invalid UTF-8 is kept as U+FFFD.
    void Title(std::string title);
    const std::shared_ptr<ApplicationViewTitleBar>& TitleBar() const noexcept { return titleBar_; }

    bool IsFullScreenMode() const noexcept { return fullScreen_; }
    // True when the window is in full screen now (or already was); the new size follows as a
    // size change.
    bool TryEnterFullScreenMode();
    void ExitFullScreenMode();
    // Closes the view's window as the user would (for the main view: the application ends).
    // Completes with false when the view is closed already.
    core::IAsyncOperation<bool> TryConsolidateAsync();

    // The part of the window not covered by system chrome (the phone's status bar).
    Rect VisibleBounds() const;
    bool SetDesiredBoundsMode(ApplicationViewBoundsMode mode);
    ApplicationViewBoundsMode DesiredBoundsMode() const noexcept { return boundsMode_; }

    core::Event<ApplicationView&> VisibleBoundsChanged;
    core::Event<ApplicationView&, ApplicationViewConsolidatedEventArgs&> Consolidated;

    // Backend side, on the view's UI thread.
    // The window entered or left full screen by other means (the window manager, the user).
    void NotifyFullScreenModeChanged(bool fullScreen);
    // Raises VisibleBoundsChanged when the visible bounds differ from the last ones raised.
    void UpdateVisibleBounds();

private:
    std::weak_ptr<CoreApplicationView> view_;
    std::int32_t id_;
    std::string title_;
    std::shared_ptr<ApplicationViewTitleBar> titleBar_;
    bool fullScreen_ = false;
    ApplicationViewBoundsMode boundsMode_ = ApplicationViewBoundsMode::UseVisible;
    Rect lastVisibleBounds_;
};

class ApplicationViewSwitcher {
public:
    ApplicationViewSwitcher() = delete;
    // Shows the view's window beside the calling view's. Completes with false for an id that no
    // open view has, or when the system does not show it.
    static core::IAsyncOperation<bool> TryShowAsStandaloneAsync(std::int32_t viewId);
    static core::IAsyncOperation<bool> TryShowAsStandaloneAsync(std::int32_t viewId, ViewSizePreference preference);
    static core::IAsyncOperation<bool> TryShowAsStandaloneAsync(std::int32_t viewId, ViewSizePreference preference,
                                                                std::int32_t anchorViewId,
                                                                ViewSizePreference anchorSizePreference);
};

}  // namespace platform::ui
