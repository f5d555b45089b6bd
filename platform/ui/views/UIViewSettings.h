#pragma once
// How the user works with a view: with a mouse or by touch (tablet mode).
#include <memory>

namespace platform::ui {

enum class UserInteractionMode { Mouse = 0, Touch = 1 };

class UIViewSettings {
public:
    UIViewSettings() = default;

    // Throws HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<UIViewSettings> GetForCurrentView();

    ui::UserInteractionMode UserInteractionMode() const noexcept { return mode_; }

    // Backend side.
    void NotifyUserInteractionMode(ui::UserInteractionMode mode) noexcept { mode_ = mode; }

private:
    ui::UserInteractionMode mode_ = ui::UserInteractionMode::Mouse;
};

}  // namespace platform::ui
