#pragma once
// The soft keyboard of a view: whether it shows, the part of the window it covers, and requests
// to show or hide it. The backend reports what the system does through the Notify… members.
#include <memory>
#include <mutex>

#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"
#include "platform/ui/Input.h"

namespace platform::ui {

class InputPane;

class InputPaneVisibilityEventArgs {
public:
    ui::Rect OccludedRect;
    // A handler that brought the focused element into view itself sets this.
    bool EnsuredFocusedElementInView = false;
};

class InputPaneBackend {
public:
    virtual ~InputPaneBackend() = default;
    // Asked on the pane's UI thread; true when the system takes the request. The backend answers
    // the change itself later, through NotifyShowing / NotifyHiding.
    virtual bool TryShow(InputPane& pane) = 0;
    virtual bool TryHide(InputPane& pane) = 0;
};

void InstallInputPaneBackend(std::shared_ptr<InputPaneBackend> backend) noexcept;
void UninstallInputPaneBackend(const std::shared_ptr<InputPaneBackend>& expected) noexcept;

class InputPane : public std::enable_shared_from_this<InputPane> {
public:
    // The pane of the calling thread's view, the same object on every call. Throws
    // HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<InputPane> GetForCurrentView();

    bool Visible() const;
    // Empty while hidden.
    ui::Rect OccludedRect() const;

    // Both throw HResultError(E_IllegalMethodCall) when no backend is installed.
    bool TryShow();
    bool TryHide();

    // Raised on the view's UI thread; Visible and OccludedRect already tell the new state.
    core::Event<InputPane&, InputPaneVisibilityEventArgs&> Showing;
    core::Event<InputPane&, InputPaneVisibilityEventArgs&> Hiding;

    // Backend side, on the view's UI thread: the keyboard came up (or changed size), or went.
    void NotifyShowing(ui::Rect occludedRect);
    void NotifyHiding();

    // The view the pane belongs to (null once the view has gone).
    std::shared_ptr<core::CoreDispatcher> Dispatcher() const { return dispatcher_.lock(); }

    explicit InputPane(std::weak_ptr<core::CoreDispatcher> dispatcher) : dispatcher_(std::move(dispatcher)) {}
    InputPane(const InputPane&) = delete;
    InputPane& operator=(const InputPane&) = delete;

private:
    std::weak_ptr<core::CoreDispatcher> dispatcher_;
    mutable std::mutex mutex_;
    bool visible_ = false;
    ui::Rect occludedRect_;
};

}  // namespace platform::ui
