/*
 * Gives the platform's views top-level Qt windows and carries news both ways between them.
 * Platform calls enter through Backend, which looks up the view's window in a mutex-guarded table
 * and shows, fills, titles or closes it. What the window system does returns through ViewWindow's
 * event handlers, largely as work queued on the view's dispatcher, while keys and the back and
 * forward buttons are offered to the core window at once. Closing the main window drops the other
 * views and lets the application suspend before it exits. QtCoreBackend must be installed before
 * QtViews.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/app/Application.h"
#include "platform/composition/CompositionCapabilities.h"
#include "platform/core/EventLog.h"
#include "platform/qt/core/QtAutomationInternal.h"
#include "platform/qt/core/QtCore.h"
#include "platform/qt/core/QtKeys.h"
#include "platform/qt/presenter/Presenter.h"
#include "platform/qt/services/QtServiceBackends.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/UIViewSettings.h"
#include "platform/ui/views/ViewBackend.h"
#include "platform/ui/views/Window.h"

namespace platform::qt {

using ui::ViewPtr;

namespace {

constexpr int DefaultWidth = 1280;
constexpr int DefaultHeight = 720;
// The narrowest window that still shows the top bar's buttons beside a usable address box.
constexpr int MinimumWidth = 480;
constexpr int MinimumHeight = 320;

// In the public QtViews calls a null view stands for the main view.
ViewPtr Resolve(const ViewPtr& view) { return view ? view : ui::CoreApplication::MainView(); }

// Whether the windows get a caption from the window system (a window manager on X11, the
// compositor or Qt's own decorations on Wayland); offscreen windows have none.
bool WindowManagerDecorates() {
    const QString platform = QGuiApplication::platformName();
    // The prefix test also takes in names such as wayland-egl.
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

template <class Action>
auto OnView(const ViewPtr& view, Action action) {
    // Makes the view's dispatcher the current one for the length of the action. It does not change
    // threads: the action runs on the caller's.
    core::ExecutionContext::Scope scope(view->Dispatcher());
    return action();
}

// Runs `work` on the GUI thread and waits for it.
template <class Work>
void OnGui(Work work) {
    auto* application = QCoreApplication::instance();
    // A blocking queued call to one's own thread would deadlock, so on the GUI thread the work
    // runs directly. It also runs directly when there is no application.
    if (!application || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    // The caller waits here, so the work may refer to the caller's local variables.
    QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}

// The services read a screen's facts the same way for every view.
ui::DisplayFacts FactsOf(const QScreen* screen) { return screen ? DisplayFactsFor(*screen) : ui::DisplayFacts{}; }

ui::Rect BoundsOf(const QWidget& widget) {
    // For a top-level window this is the area inside the window manager's frame, in screen
    // coordinates.
    const QRect geometry = widget.geometry();
    return {static_cast<double>(geometry.x()), static_cast<double>(geometry.y()),
            static_cast<double>(geometry.width()), static_cast<double>(geometry.height())};
}

}  // namespace

class ViewWindow;

// Keeps one table entry for a view, with its widget and what was last set on it. The lock covers
// table access only and is released before calling into views, the presenter or widget deletion,
// since those can lead back here. ViewWindows refer to the backend weakly, so it must be owned by
// a shared_ptr.
struct QtViews::Backend final : ui::ViewBackend, std::enable_shared_from_this<Backend> {
    struct Window {
        // QPointers turn null when Qt deletes the widget, so a stale entry reads as no window.
        QPointer<ViewWindow> widget;
        QPointer<QWidget> presented;
        // The content last handed to the presenter. Present compares against it and does nothing
        // for the same root.
        ui::ElementPtr presentedRoot;
        ui::ApplicationViewTitleBarColors colors;
        ui::ElementPtr titleBarElement;
        // Set by BringUp and used up by the next activation, which is then reported as the
        // program's doing.
        bool codeActivation = false;
    };

    std::shared_ptr<QtCoreBackend> core;
    PresentFunction present;
    // Guards windows and ending.
    mutable std::mutex mutex;
    // The key is only compared, not dereferenced. Forget removes the entry, so a later view at the
    // same address does not inherit it.
    std::map<const ui::CoreApplicationView*, Window> windows;
    bool ending = false;  // the main window closed

    // The window system's answers arrive as queued work on the view's dispatcher.
    template <class F>
    static void Later(const ViewPtr& view, F work) {
        // The queued work holds the view weakly and is dropped if the view is gone by then. Only a
        // core error from queueing is swallowed here; other exceptions reach the caller.
        try {
            (void)view->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal,
                                               [weak = std::weak_ptr<ui::CoreApplicationView>(view), work]() mutable {
                                                   if (auto live = weak.lock()) work(live);
                                               });
        } catch (const core::HResultError&) {
            // The view's loop has ended; a closed window gets no answers.
        }
    }

    // Null for a view without an entry and for a widget already deleted. The lock ends with the
    // call, so it does not keep the returned widget alive.
    ViewWindow* WidgetOf(const ViewPtr& view) const {
        std::lock_guard lock(mutex);
        const auto found = windows.find(view.get());
        return found == windows.end() ? nullptr : found->second.widget.data();
    }

    void Present(const ViewPtr& view);
    void ReportActivation(const ViewPtr& view, bool active);
    void Closed(const ViewPtr& view);
    void Forget(const ViewPtr& view);
    void BringUp(const ViewPtr& view, ViewWindow& widget);

    // ui::ViewBackend
    std::shared_ptr<core::CoreDispatcher> MainViewDispatcher() override { return core->MainDispatcher(); }
    std::shared_ptr<core::CoreDispatcher> CreateViewDispatcher(std::string name) override {
        return core->CreateViewDispatcher(std::move(name));
    }
    void CreateWindow(const ViewPtr& view) override;
    void ActivateWindow(const ViewPtr& view) override;
    core::IAsyncOperation<bool> ShowStandalone(const ViewPtr& view, ui::ViewSizePreference preference,
                                               const ViewPtr& anchor, ui::ViewSizePreference anchorPreference) override;
    bool TryEnterFullScreen(const ViewPtr& view) override;
    void CloseWindow(const ViewPtr& view) override;
    void ExitFullScreen(const ViewPtr& view) override;
    void SetTitle(const ViewPtr& view, const std::string& title) override;
    void SetTitleBarColors(const ViewPtr& view, const ui::ApplicationViewTitleBarColors& colors) override;
    void SetExtendViewIntoTitleBar(const ViewPtr& view, bool extend) override;
    void SetTitleBarElement(const ViewPtr& view, const ui::ElementPtr& element) override;
    void WindowContentChanged(const ViewPtr& view) override;
};

// A view's top-level window: reports what the window system does with it.
class ViewWindow final : public QWidget {
public:
    ViewWindow(std::weak_ptr<QtViews::Backend> backend, std::weak_ptr<ui::CoreApplicationView> view)
        : backend_(std::move(backend)), view_(std::move(view)) {
        // Closing only hides the window. It is deleted by Forget or by the QtViews destructor.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        resize(DefaultWidth, DefaultHeight);
        setMinimumSize(MinimumWidth, MinimumHeight);
        // Installed on the application, the filter sees events for child widgets before they do,
        // but also those of other windows, which eventFilter has to sort out.
        qApp->installEventFilter(this);
    }

    std::shared_ptr<ui::CoreApplicationView> View() const { return view_.lock(); }

    // The cast relies on the layout made in the constructor. Present deletes the old content
    // first, and that takes it out of the layout.
    void SetContent(QWidget* content) { static_cast<QVBoxLayout*>(layout())->addWidget(content); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The close is accepted without asking the view. CloseWindow hides the widget instead of
        // closing it, so a close by the program does not pass through here; both ways meet in
        // Closed.
        event->accept();
        const auto view = view_.lock();
        const auto backend = backend_.lock();
        if (view && backend) backend->Closed(view);
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        const auto view = view_.lock();
        const auto backend = backend_.lock();
        if (!view || !backend) return;
        if (event->type() == QEvent::ActivationChange) {
            // Activation is read now and passed along, unlike the full-screen state below, which
            // is read when the report runs.
            backend->ReportActivation(view, isActiveWindow());
        } else if (event->type() == QEvent::WindowStateChange) {
            // Read when the report runs: the program may have changed the state again meanwhile.
            QtViews::Backend::Later(view, [self = QPointer<ViewWindow>(this)](const ViewPtr& live) {
                // The window may have been deleted while the report was waiting.
                if (!self) return;
                const bool fullScreen = self->isFullScreen();
                // Minimizing and maximizing raise this event too, so the mode is reported only
                // when it differs from what the view believes.
                if (live->ApplicationView()->IsFullScreenMode() != fullScreen)
                    live->ApplicationView()->NotifyFullScreenModeChanged(fullScreen);
                live->TitleBar()->NotifyIsVisible(!fullScreen);
            });
        }
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        ReportBounds();
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        ReportBounds();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        ReportVisibility();
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        ReportVisibility();
    }

    // Input for the window as a whole (accelerators, back and forward) reaches the core window
    // before the focused widget; what a handler handles goes no further.
    bool eventFilter(QObject* target, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::Paint) NoteFirstPaint(target);
        // Returning false lets the event go on to its target; returning true stops it.
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(target);
        // A dialog or popup is a window of its own, so its input fails this test and is left
        // alone.
        if (!widget || widget->window() != this) return false;
        const auto view = view_.lock();
        if (!view) return false;
        // Qt offers an event again to each parent its child ignored it for: one report per event.
        const auto* input = static_cast<QInputEvent*>(event);
        // If a text box ignores a key press, its parent gets the same event object with the same
        // time and type, and the filter runs again. The address alone would not do, because a
        // later event can reuse it.
        if (input == lastEvent_ && input->timestamp() == lastTimestamp_ && type == lastType_) return false;
        lastEvent_ = input;
        lastTimestamp_ = input->timestamp();
        lastType_ = type;
        if (type == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::BackButton && mouse->button() != Qt::ForwardButton) return false;
            ui::PointerPoint point;
            point.DeviceType = ui::PointerDeviceType::Mouse;
            // The position is relative to this window, not to the child widget under the mouse.
            const QPointF position = mapFromGlobal(mouse->globalPosition());
            point.Position = {position.x(), position.y()};
            // The back button is reported as XButton1 and the forward button as XButton2.
            point.Properties.IsXButton1Pressed = mouse->button() == Qt::BackButton;
            point.Properties.IsXButton2Pressed = mouse->button() == Qt::ForwardButton;
            return OnView(view, [&] {
                return view->CoreWindow()->RaisePointerPressed(point, ModifiersOf(mouse->modifiers()));
            });
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const auto virtualKey = KeyOf(*key);
        if (virtualKey == ui::VirtualKey::None) return false;
        return OnView(view, [&] {
            // Must come before the key is raised, so that a handler asking for Ctrl gets the right
            // answer. If Ctrl went down while another window had the focus, the T that follows
            // carries the modifier and Ctrl is marked down first.
            SyncModifiers(*view->CoreWindow(), key->modifiers(), virtualKey, type == QEvent::KeyPress);
            if (type != QEvent::KeyPress) return view->CoreWindow()->RaiseKeyUp(virtualKey);
            // Handlers of the key itself come first; a back request is tried only for a press they
            // left unhandled.
            if (view->CoreWindow()->RaiseKeyDown(virtualKey)) return true;
            // The keys this desktop goes back with (Alt+Left, the Back key) are the system's back
            // request, wherever the focus is; one left unhandled reaches the focused widget.
            const bool back = key->matches(QKeySequence::Back) || virtualKey == ui::VirtualKey::GoBack;
            // Alt+Left arrives as the virtual key Left and is recognised by the key sequence. For
            // other keys no request is raised.
            return back && view->NavigationManager()->RaiseBackRequested();
        });
    }

private:
    // The main window's first paint is what a driving program waits for before it starts.
    void NoteFirstPaint(QObject* target) {
        // Shared by all windows, so the line is written once per process. Paints of other windows
        // or of a hidden one leave it unset.
        static bool reported = false;
        if (reported) return;
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->window() != this || !isVisible()) return;
        const auto view = view_.lock();
        if (!view || !view->IsMain()) return;
        reported = true;
        // Queued: written once the paint under way is done.
        QMetaObject::invokeMethod(this, [] { core::EventLog::Write("ready"); }, Qt::QueuedConnection);
    }

    // Modifier states as the system knows them, also for presses the window did not see.
    static void SyncModifiers(ui::CoreWindow& window, Qt::KeyboardModifiers modifiers, ui::VirtualKey key,
                              bool pressed) {
        const std::pair<Qt::KeyboardModifier, ui::VirtualKey> pairs[] = {
            {Qt::ControlModifier, ui::VirtualKey::Control},
            {Qt::ShiftModifier, ui::VirtualKey::Shift},
            {Qt::AltModifier, ui::VirtualKey::Menu}};
        for (const auto& [modifier, modifierKey] : pairs) {
            // The key of this event is skipped, since the raise that follows reports it.
            if (modifierKey == key) continue;
            const bool down = (modifiers & modifier) != 0;
            const auto state = window.GetKeyState(modifierKey);
            // States are bit flags, so Down is tested by itself and other bits do not matter.
            const bool wasDown = (static_cast<int>(state) & static_cast<int>(ui::CoreVirtualKeyStates::Down)) != 0;
            // Only differences are passed on, so an ordinary key press causes no notifications
            // here.
            if (down != wasDown)
                window.NotifyKeyState(modifierKey, down ? ui::CoreVirtualKeyStates::Down : ui::CoreVirtualKeyStates::None);
        }
        (void)pressed;
    }

    void ReportBounds() {
        const auto view = view_.lock();
        if (!view) return;
        // Bounds are read when the work runs, so several moves queued in a row all report the
        // latest position, not the steps between.
        QtViews::Backend::Later(view, [self = QPointer<ViewWindow>(this)](const ViewPtr& live) {
            if (self) live->CoreWindow()->NotifyBoundsChanged(BoundsOf(*self));
        });
    }

    void ReportVisibility() {
        const auto view = view_.lock();
        if (!view) return;
        QtViews::Backend::Later(view, [self = QPointer<ViewWindow>(this)](const ViewPtr& live) {
            // A minimized window counts as not visible even though Qt still calls it visible.
            if (self) live->CoreWindow()->NotifyVisibilityChanged(self->isVisible() && !self->isMinimized());
        });
    }

    // Both references are weak, so a window left over keeps neither the backend nor the view
    // alive. Handlers lock them and do nothing when one is gone.
    std::weak_ptr<QtViews::Backend> backend_;
    std::weak_ptr<ui::CoreApplicationView> view_;
    // Used only for comparison; the event it points to is gone once delivered.
    const QInputEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
    QEvent::Type lastType_ = QEvent::None;
};

// Puts the view's current content into its window, replacing what was there. It creates and
// deletes widgets, so it belongs on the GUI thread.
void QtViews::Backend::Present(const ViewPtr& view) {
    ViewWindow* widget = nullptr;
    const auto root = view->Window()->Content();
    QPointer<QWidget> old;
    {
        std::lock_guard lock(mutex);
        auto& window = windows[view.get()];
        widget = window.widget;
        // Also ends here when the window has no content yet and never had any, as both roots are
        // then null.
        if (!widget || window.presentedRoot == root) return;
        // Recorded before the presenter runs, so a nested call for the same root returns above.
        window.presentedRoot = root;
        old = window.presented;
        window.presented = nullptr;
    }
    // Deleted at once and outside the lock, so the old widget has left the layout before the new
    // one is added. Deleting null does nothing.
    delete old.data();
    if (!root || !present) return;
    QWidget* shown = OnView(view, [&] { return present(root, widget); });
    if (!shown) return;
    widget->SetContent(shown);
    // Locked again because the presenter ran without the lock.
    std::lock_guard lock(mutex);
    windows[view.get()].presented = shown;
}

void QtViews::Backend::ReportActivation(const ViewPtr& view, bool active) {
    bool byCode;
    {
        std::lock_guard lock(mutex);
        auto& window = windows[view.get()];
        byCode = window.codeActivation;
        // Only an activation uses up the flag. After BringUp the first one is CodeActivated; when
        // the user later leaves and comes back, it is PointerActivated. A deactivation in between
        // leaves the flag set.
        if (active) window.codeActivation = false;
    }
    const auto state = !active ? ui::WindowActivationState::Deactivated
                       : byCode ? ui::WindowActivationState::CodeActivated
                                : ui::WindowActivationState::PointerActivated;
    Later(view, [state](const ViewPtr& live) { live->CoreWindow()->NotifyActivated(state); });
}

// Both a close by the user and CloseWindow end here. A secondary view is told it is consolidated
// and then dropped; the main view takes the whole application with it.
void QtViews::Backend::Closed(const ViewPtr& view) {
    if (!view->IsMain()) {
        OnView(view, [&] { view->NotifyConsolidated(); });
        Forget(view);
        return;
    }
    // The main window goes: the application ends, after its Suspending handlers had their say.
    {
        std::lock_guard lock(mutex);
        // The flag is not reset, so closing the main window again while the application is
        // suspending has no effect.
        if (ending) return;
        ending = true;
    }
    for (const auto& other : ui::CoreApplication::Views())
        if (!other->IsMain()) {
            // Forget deletes the widget only later, so it is hidden now to disappear at once.
            if (auto* widget = WidgetOf(other)) widget->hide();
            OnView(other, [&] { other->NotifyConsolidated(); });
            Forget(other);
        }
    const auto application = app::Application::Current();
    // With no application there are no Suspending handlers to wait for.
    if (!application) {
        QCoreApplication::exit(0);
        return;
    }
    auto suspending = OnView(view, [&] { return application->NotifySuspending(); });
    // The exit waits until suspending has completed. The application is held weakly; if it is gone
    // by then, the loop's end is posted to the GUI thread instead.
    suspending.Completed([weak = std::weak_ptr<app::Application>(application)](auto&&...) {
        if (auto live = weak.lock()) live->Exit();
        else QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
}

void QtViews::Backend::Forget(const ViewPtr& view) {
    QPointer<ViewWindow> widget;
    {
        std::lock_guard lock(mutex);
        const auto found = windows.find(view.get());
        if (found == windows.end()) return;
        widget = found->second.widget;
        windows.erase(found);
    }
    // Deletion is deferred because this can run inside the widget's own closeEvent. With the entry
    // gone, WidgetOf already returns null for the view.
    if (widget) widget->deleteLater();
}

void QtViews::Backend::CreateWindow(const ViewPtr& view) {
    // May be called from another thread: the caller waits until the window exists and the view has
    // its first facts.
    OnGui([&] {
        // The widget has no parent and the table does not own it, so Forget or the QtViews
        // destructor must delete it.
        auto* widget = new ViewWindow(weak_from_this(), view);
        widget->setWindowTitle(QGuiApplication::applicationDisplayName());
        {
            std::lock_guard lock(mutex);
            windows[view.get()].widget = widget;
        }
        const auto facts = FactsOf(widget->screen() ? widget->screen() : QGuiApplication::primaryScreen());
        const auto bounds = BoundsOf(*widget);
        const bool decorated = WindowManagerDecorates();
        // Told directly instead of through Later, so the view knows its screen and bounds before
        // CreateWindow returns.
        OnView(view, [&] {
            // The window manager's caption is outside the window: the view has none to draw into.
            if (decorated) view->TitleBar()->NotifyLayoutMetrics(0, 0, 0);
            view->DisplayInformation()->NotifyChanged(facts);
            view->ViewSettings()->NotifyUserInteractionMode(ui::UserInteractionMode::Mouse);
            view->CompositionCapabilities()->NotifyChanged(true, true);
            view->CoreWindow()->NotifyBoundsChanged(bounds);
        });
        (void)widget->winId();  // the native window exists from here, hidden
        // With the widget as context, the connection ends when the widget is deleted.
        QObject::connect(widget->windowHandle(), &QWindow::screenChanged, widget,
                         [weak = std::weak_ptr<ui::CoreApplicationView>(view)](QScreen* screen) {
                             // The facts are copied while the screen is at hand, since it may be
                             // unplugged before the queued work runs.
                             if (auto live = weak.lock())
                                 Later(live, [facts = FactsOf(screen)](const ViewPtr& v) {
                                     v->DisplayInformation()->NotifyChanged(facts);
                                 });
                         });
    });
}

void QtViews::Backend::ActivateWindow(const ViewPtr& view) {
    // Content goes in first, so the window does not come up empty.
    Present(view);
    if (ViewWindow* widget = WidgetOf(view)) BringUp(view, *widget);
}

// Shows and activates the view's window as the program's own doing (not the user's).
void QtViews::Backend::BringUp(const ViewPtr& view, ViewWindow& widget) {
    {
        std::lock_guard lock(mutex);
        // Set before the window is shown, because the activation can be reported during the calls
        // below.
        windows[view.get()].codeActivation = true;
    }
    // A window coming up comes up on top; only one already shown needs raising (which some
    // platforms, the offscreen one among them, cannot do).
    const bool shown = widget.isVisible();
    widget.show();
    if (shown) widget.raise();
    widget.activateWindow();
}

core::IAsyncOperation<bool> QtViews::Backend::ShowStandalone(const ViewPtr& view, ui::ViewSizePreference,
                                                             const ViewPtr& anchor, ui::ViewSizePreference) {
    ViewWindow* widget = WidgetOf(view);
    // A view without a window gets a finished operation with the result false.
    if (!widget) return core::MakeCompletedOperation(false);
    Present(view);
    // The new window goes 16 pixels right of the anchor's frame, with tops level. A frame at x = 0
    // that is 1280 wide has its right edge at 1279, so the window moves to x = 1295.
    if (anchor)
        if (ViewWindow* beside = WidgetOf(anchor); beside && beside->isVisible())
            widget->move(beside->frameGeometry().topRight() + QPoint(16, 0));
    BringUp(view, *widget);
    core::AsyncSource<bool> source;
    // The operation completes when the view's dispatcher reaches this work, not when
    // ShowStandalone returns.
    Later(view, [source](const ViewPtr&) { source.SetResult(true); });
    return source.Operation();
}

void QtViews::Backend::CloseWindow(const ViewPtr& view) {
    // Hidden at once, because Closed deletes a secondary window later and leaves the main one in
    // place while the application suspends.
    if (ViewWindow* widget = WidgetOf(view)) widget->hide();
    Closed(view);
}

bool QtViews::Backend::TryEnterFullScreen(const ViewPtr& view) {
    ViewWindow* widget = WidgetOf(view);
    if (!widget) return false;
    // showFullScreen would also show a hidden window, so for that one only the state is set and
    // takes effect when it is shown.
    if (widget->isVisible())
        widget->showFullScreen();
    else
        widget->setWindowState(widget->windowState() | Qt::WindowFullScreen);
    // True means the request was made. The view learns the actual mode from the window's state
    // change.
    return true;
}

void QtViews::Backend::ExitFullScreen(const ViewPtr& view) {
    ViewWindow* widget = WidgetOf(view);
    if (!widget) return;
    // As when entering: showNormal would bring up a hidden window, so there only the full-screen
    // bit is cleared and a maximized state stays.
    if (widget->isVisible())
        widget->showNormal();
    else
        widget->setWindowState(widget->windowState() & ~Qt::WindowFullScreen);
}

void QtViews::Backend::SetTitle(const ViewPtr& view, const std::string& title) {
    if (ViewWindow* widget = WidgetOf(view))
        widget->setWindowTitle(title.empty() ? QGuiApplication::applicationDisplayName()
                                             : QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void QtViews::Backend::SetTitleBarColors(const ViewPtr& view, const ui::ApplicationViewTitleBarColors& colors) {
    // The caption is the window manager's: the colours are kept for the presenter's own caption.
    std::lock_guard lock(mutex);
    // Read back through QtViews::TitleBarColors.
    windows[view.get()].colors = colors;
}

void QtViews::Backend::SetExtendViewIntoTitleBar(const ViewPtr& view, bool) {
    // The window manager keeps its caption; the view is told its metrics again as the model expects.
    Later(view, [](const ViewPtr& live) {
        const auto& bar = live->TitleBar();
        // The bar's own values are passed back unchanged.
        bar->NotifyLayoutMetrics(bar->Height(), bar->SystemOverlayLeftInset(), bar->SystemOverlayRightInset());
    });
}

void QtViews::Backend::SetTitleBarElement(const ViewPtr& view, const ui::ElementPtr& element) {
    ui::ElementPtr old;
    {
        std::lock_guard lock(mutex);
        // The former element is kept so that its suppression can be lifted below.
        old = std::exchange(windows[view.get()].titleBarElement, element);
    }
    // Under the window manager's caption the view's own caption row would show the title twice.
    if (!WindowManagerDecorates()) return;
    OnGui([&] {
        // The old element is released before the new one is suppressed. If both are the same
        // element, it ends up suppressed.
        Presenter::SetSuppressed(old, false);
        Presenter::SetSuppressed(element, true);
    });
}

void QtViews::Backend::WindowContentChanged(const ViewPtr& view) {
    // Content set before the window is shown is not presented here; ActivateWindow or
    // ShowStandalone does it.
    if (view->Window()->IsShown()) Present(view);
}

std::shared_ptr<QtViews> QtViews::Install(PresentFunction present) {
    auto core = std::dynamic_pointer_cast<QtCoreBackend>(core::BackendPointer());
    // The cast gives null both when no backend is installed and when a different one is.
    if (!core) throw std::logic_error("QtViews: install the QtCoreBackend first");
    // The main window's close ends the application on its own terms (see Closed).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    std::shared_ptr<QtViews> views(new QtViews());
    views->backend_ = std::make_shared<Backend>();
    views->backend_->core = std::move(core);
    views->backend_->present = std::move(present);
    // Registered last, when core and present are filled in, because calls can arrive from here on.
    ui::InstallViewBackend(views->backend_);
    return views;
}

QtViews::~QtViews() {
    // Unregistered before the windows go, so the platform no longer reaches a backend that is
    // losing them.
    ui::UninstallViewBackend(backend_);
    std::map<const ui::CoreApplicationView*, Backend::Window> windows;
    {
        std::lock_guard lock(backend_->mutex);
        // The table is emptied under the lock and the widgets are deleted after it, since a
        // widget's last events can call back into the backend.
        windows.swap(backend_->windows);
    }
    for (auto& [view, window] : windows) delete window.widget.data();
}

std::shared_ptr<core::CoreDispatcher> ViewDispatcherOf(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    // A dialog or popup belongs to the view of the window it stands over.
    for (int depth = 0; widget && depth < 8; ++depth) {
        // For a popup over a dialog over a view's window, the third round finds the ViewWindow.
        // The search gives up after eight windows.
        const QWidget* window = widget->window();
        if (const auto* view = dynamic_cast<const ViewWindow*>(window)) {
            const auto live = view->View();
            // Null when the view is already gone; the caller then has no dispatcher to make
            // current.
            return live ? live->Dispatcher() : nullptr;
        }
        widget = window->parentWidget();
    }
    return nullptr;
}

QWidget* MainViewWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* view = dynamic_cast<ViewWindow*>(window))
            if (const auto live = view->View(); live && live->IsMain()) return view;
    return nullptr;
}

void QtViews::Close(const ViewPtr& view) { backend_->CloseWindow(Resolve(view)); }

QWidget* QtViews::WindowOf(const ViewPtr& view) const { return backend_->WidgetOf(Resolve(view)); }

ui::ApplicationViewTitleBarColors QtViews::TitleBarColors(const ViewPtr& view) const {
    const auto resolved = Resolve(view);
    std::lock_guard lock(backend_->mutex);
    // A lookup with find adds no entry for an unknown view; the caller gets default colours.
    const auto found = backend_->windows.find(resolved.get());
    return found == backend_->windows.end() ? ui::ApplicationViewTitleBarColors{} : found->second.colors;
}

ui::ElementPtr QtViews::TitleBarElement(const ViewPtr& view) const {
    const auto resolved = Resolve(view);
    std::lock_guard lock(backend_->mutex);
    const auto found = backend_->windows.find(resolved.get());
    // Null both for an unknown view and for one with no title bar element set.
    return found == backend_->windows.end() ? nullptr : found->second.titleBarElement;
}

}  // namespace platform::qt
