#pragma once
// The phone's status bar above a view: its colours, and whether it shows (it then covers the
// top of the window, which the view's visible bounds leave out).
#include <memory>
#include <optional>

#include "platform/core/Async.h"
#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/ui/Input.h"

namespace platform::ui {

class CoreApplicationView;

inline constexpr const char* StatusBarTypeName = "Windows.UI.ViewManagement.StatusBar";

class StatusBar {
public:
    explicit StatusBar(std::weak_ptr<CoreApplicationView> view) : view_(std::move(view)) {}

    // Null unless the platform has the type StatusBarTypeName; throws HResultError
    // (E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<StatusBar> GetForCurrentView();

    std::optional<Color> BackgroundColor() const noexcept { return background_; }
    void BackgroundColor(std::optional<Color> color);
    std::optional<Color> ForegroundColor() const noexcept { return foreground_; }
    void ForegroundColor(std::optional<Color> color);
    // 0 (transparent) to 1; other values are clamped, NaN counts as 0.
    double BackgroundOpacity() const noexcept { return opacity_; }
    void BackgroundOpacity(double opacity);
    bool IsVisible() const noexcept { return visible_; }
    // The part of the window the bar covers: the top strip while it shows, else empty.
    Rect OccludedRect() const;

    // Both complete once the bar has changed; raising Showing or Hiding on the way.
    core::IAsyncAction ShowAsync();
    core::IAsyncAction HideAsync();

    core::Event<StatusBar&> Showing;
    core::Event<StatusBar&> Hiding;

    // Backend side: the bar's height in view pixels.
    void NotifyHeight(double height);
    double Height() const noexcept { return height_; }

private:
    void Changed();
    std::weak_ptr<CoreApplicationView> view_;
    std::optional<Color> background_;
    std::optional<Color> foreground_;
    double opacity_ = 0.0;
    bool visible_ = true;
    double height_ = 32.0;
};

}  // namespace platform::ui
