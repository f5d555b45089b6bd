#include "platform/ui/services/InputPane.h"

#include <utility>
#include <vector>

#include "platform/core/BackendSlot.h"
#include "platform/core/PerView.h"

namespace platform::ui {

namespace {

constinit core::BackendSlot<InputPaneBackend> installed;

core::PerView<InputPane, core::CoreDispatcher> panes;

}  // namespace

void InstallInputPaneBackend(std::shared_ptr<InputPaneBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallInputPaneBackend(const std::shared_ptr<InputPaneBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

std::shared_ptr<InputPane> InputPane::GetForCurrentView() {
    auto view = core::CoreDispatcher::Current();
    if (!view) throw core::HResultError(core::E_IllegalMethodCall, "InputPane: the calling thread has no view");
    return panes.GetOrMake(view, [&] { return std::make_shared<InputPane>(view); });
}

bool InputPane::Visible() const {
    std::lock_guard lock(mutex_);
    return visible_;
}

ui::Rect InputPane::OccludedRect() const {
    std::lock_guard lock(mutex_);
    return occludedRect_;
}

bool InputPane::TryShow() { return installed.Require("InputPane")->TryShow(*this); }

bool InputPane::TryHide() { return installed.Require("InputPane")->TryHide(*this); }

void InputPane::NotifyShowing(ui::Rect occludedRect) {
    {
        std::lock_guard lock(mutex_);
        visible_ = true;
        occludedRect_ = occludedRect;
    }
    InputPaneVisibilityEventArgs args{occludedRect};
    Showing.RaiseGuarded("InputPane.Showing", *this, args);
}

void InputPane::NotifyHiding() {
    {
        std::lock_guard lock(mutex_);
        if (!visible_) return;
        visible_ = false;
        occludedRect_ = {};
    }
    InputPaneVisibilityEventArgs args;
    Hiding.RaiseGuarded("InputPane.Hiding", *this, args);
}

}  // namespace platform::ui
