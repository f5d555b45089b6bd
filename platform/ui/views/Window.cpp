/*
 * Manages the lifetime of a view's content around two flags, shown_ and closed_. Content set
 * before the first Activate is only stored and is loaded by that call; later content is loaded as
 * it is set, until NotifyClosed ends this. The backend is told only while both it and the view
 * exist.
 */
#include "platform/ui/views/Window.h"

#include "platform/composition/Compositor.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/ViewBackend.h"

namespace platform::ui {

Window::Window(std::weak_ptr<CoreApplicationView> view, std::shared_ptr<ui::CoreWindow> coreWindow)
    : view_(std::move(view)), coreWindow_(std::move(coreWindow)), compositor_(composition::Compositor::Create()) {}

std::shared_ptr<Window> Window::Current() {
    const auto view = CoreApplication::GetCurrentView();
    return view ? view->Window() : nullptr;
}

void Window::Content(ElementPtr content) {
    if (content == content_) return;
    // Checked before anything is changed, so a throw leaves the old content in place.
    if (content && content->Parent())
        throw core::HResultError(core::E_InvalidArg, "the window's content cannot have a parent");
    // The fields are switched before the notifications, so code they run sees the new content.
    ElementPtr previous = std::move(content_);
    content_ = std::move(content);
    if (!shown_ || closed_) return;
    if (previous) previous->NotifyUnloaded();
    if (content_) content_->NotifyLoaded();
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (view && backend) backend->WindowContentChanged(view);
}

void Window::Activate() {
    if (closed_) return;
    if (!shown_) {
        // Set before loading, so a nested Activate does not load the content twice.
        shown_ = true;
        if (content_) content_->NotifyLoaded();
    }
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (view && backend) backend->ActivateWindow(view);
}

Rect Window::Bounds() const { return coreWindow_->Bounds(); }

bool Window::Visible() const { return coreWindow_->Visible(); }

void Window::SetTitleBar(ElementPtr element) {
    titleBar_ = std::move(element);
    auto view = view_.lock();
    auto backend = CoreApplication::Backend();
    if (view && backend) backend->SetTitleBarElement(view, titleBar_);
}

void Window::NotifyClosed() {
    if (closed_) return;
    // Set first, so a nested call returns at once and Activate does nothing from here on.
    closed_ = true;
    if (shown_ && content_) content_->NotifyUnloaded();
    CoreWindowEventArgs args;
    Closed.RaiseGuarded("Window.Closed", *this, args);
}

}  // namespace platform::ui
