#pragma once
// A view's XAML window: the element tree it shows, its compositor, and the window events the
// element layer listens to.
#include <memory>

#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"
#include "platform/ui/Input.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/views/CoreWindow.h"

namespace platform::composition {
class Compositor;
}

namespace platform::ui {

class CoreApplicationView;

class Window {
public:
    Window(std::weak_ptr<CoreApplicationView> view, std::shared_ptr<ui::CoreWindow> coreWindow);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window of the calling thread's view, or null (a pool thread).
    static std::shared_ptr<Window> Current();

    ElementPtr Content() const noexcept { return content_; }
    // Once the window has been activated, the content is loaded as it is set (and the one it
    // replaces unloaded). E_InvalidArg for an element that already has a parent.
    void Content(ElementPtr content);
    // Shows the window and asks for the focus; the first call loads the content.
    void Activate();
    // Whether Activate has been called.
    bool IsShown() const noexcept { return shown_; }

    Rect Bounds() const;
    bool Visible() const;
    const std::shared_ptr<composition::Compositor>& Compositor() const noexcept { return compositor_; }
    const std::shared_ptr<ui::CoreWindow>& CoreWindow() const noexcept { return coreWindow_; }
    const std::shared_ptr<core::CoreDispatcher>& Dispatcher() const noexcept { return coreWindow_->Dispatcher(); }

    // The element that acts as the caption (drag area) when the view extends into the title bar.
    void SetTitleBar(ElementPtr element);
    ElementPtr TitleBarElement() const noexcept { return titleBar_; }

    core::Event<Window&, WindowActivatedEventArgs&> Activated;
    core::Event<Window&, WindowSizeChangedEventArgs&> SizeChanged;
    core::Event<Window&, VisibilityChangedEventArgs&> VisibilityChanged;
    core::Event<Window&, CoreWindowEventArgs&> Closed;

    // The view closed: content unloaded, Closed raised.
    void NotifyClosed();

private:
    std::weak_ptr<CoreApplicationView> view_;
    std::shared_ptr<ui::CoreWindow> coreWindow_;
    std::shared_ptr<composition::Compositor> compositor_;
    ElementPtr content_;
    ElementPtr titleBar_;
    bool shown_ = false;
    bool closed_ = false;
};

}  // namespace platform::ui
