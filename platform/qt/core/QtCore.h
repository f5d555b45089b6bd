#pragma once
// The desktop backend's loop, views and application: every view's dispatcher runs on the Qt GUI
// thread, each view is a top-level widget, Application::Start runs QApplication::exec.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/ActivatedEventArgs.h"
#include "platform/core/Backend.h"
#include "platform/core/Dispatcher.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"

class QObject;
class QWidget;

namespace platform::qt {

// The loop and clock on the GUI thread of the existing QApplication.
class QtCoreBackend final : public core::CoreBackend, public std::enable_shared_from_this<QtCoreBackend> {
public:
    // Installs the backend with a main dispatcher current on the calling thread, which must be
    // the GUI thread (std::logic_error otherwise, or without a QApplication).
    static std::shared_ptr<QtCoreBackend> Install();
    ~QtCoreBackend() override;
    // Ends the loop: shuts the main dispatcher down, drops the timers and uninstalls the backend.
    void Shutdown();

    const std::shared_ptr<core::CoreDispatcher>& MainDispatcher() const noexcept { return main_; }
    // A dispatcher whose UI thread is the GUI thread, from any thread.
    std::shared_ptr<core::CoreDispatcher> CreateViewDispatcher(std::string name);
    std::size_t PendingTimers() const;

    // core::CoreBackend
    void WakeDispatcher(core::CoreDispatcher& dispatcher) override;
    core::Clock::time_point Now() override;
    core::DateTime UtcNow() override;
    TimerId StartTimer(core::TimeSpan due, std::function<void()> callback) override;
    void CancelTimer(TimerId id) override;

    struct State;

private:
    QtCoreBackend() = default;
    std::shared_ptr<State> state_;
    std::shared_ptr<core::CoreDispatcher> main_;
    std::unique_ptr<core::ExecutionContext::Scope> mainScope_;
};

// The dispatcher of the view whose window (or a dialog over it) `object` belongs to; null
// for objects of no view's window.
std::shared_ptr<core::CoreDispatcher> ViewDispatcherOf(const QObject* object);

// What shows a window's content; the presenter in the program, anything in tests.
using PresentFunction = std::function<QWidget*(const ui::ElementPtr& root, QWidget* parent)>;

// Views as top-level widgets. Needs the installed QtCoreBackend.
class QtViews {
public:
    // Installs the view backend (which opens the main view). Uninstalled, with every view
    // closed, when the returned object goes.
    static std::shared_ptr<QtViews> Install(PresentFunction present);
    ~QtViews();
    QtViews(const QtViews&) = delete;
    QtViews& operator=(const QtViews&) = delete;

    // The view's top-level widget; null for a view of no window. A null view is the main view.
    QWidget* WindowOf(const ui::ViewPtr& view = nullptr) const;
    ui::ApplicationViewTitleBarColors TitleBarColors(const ui::ViewPtr& view = nullptr) const;
    ui::ElementPtr TitleBarElement(const ui::ViewPtr& view = nullptr) const;
    // As the user closing the view's window: a further view is consolidated; the main view's
    // close ends the application once it has been suspended.
    void Close(const ui::ViewPtr& view = nullptr);

    struct Backend;

private:
    QtViews() = default;
    std::shared_ptr<Backend> backend_;
};

// The application's loop and its activations: the command line, and later starts of the
// program handed over by them.
class QtApplication {
public:
    // `arguments`: the command line after the program's name.
    static std::shared_ptr<QtApplication> Install(std::vector<std::string> arguments);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    // The local socket that the program's instances of this user meet at: in the user's runtime
    // folder when it is theirs alone, otherwise in a folder of the program's own, private to the
    // user, in the temporary folder ($TMPDIR or /tmp). Empty when neither can be had safely
    // (no single instance then).
    static std::string InstanceSocketPath();
    // What became of a later start's arguments.
    struct HandOver {
        enum class Outcome {
            Handed,      // the running instance acts on them
            NoInstance,  // nobody listens: this start is the instance
            Refused,     // an instance runs but cannot take them; `reason` says why
        };
        Outcome outcome = Outcome::NoInstance;
        std::string reason;
    };
    // A later start: hands `arguments` to the running instance (InstanceMessage). Needs nothing
    // of Qt, so that a later start makes none of it.
    static HandOver HandToRunningInstance(const std::vector<std::string>& arguments, const std::string& socketPath);
    // Makes the listening socket at `socketPath` (replacing one that a crashed instance left)
    // before anything of Qt is made, so that later starts find it at once and queue there: its
    // descriptor, or -1 when another instance listens there or the socket cannot be made.
    static int ClaimInstanceSocket(const std::string& socketPath);
    // Listens for later starts on the socket claimed at `socketPath` (and owns the descriptor);
    // each one's activation reaches Application::Activate, and only a start whose message was
    // decoded and whose activation is on its way is told it was taken. At most a few starts
    // are heard at once, holding a few MiB between them. False for no claimed socket. The
    // socket's name goes at the end.
    bool ListenForLaterStarts(int claimedSocket, const std::string& socketPath);
    // Claims the socket, then listens; false when another instance listens already or the
    // socket cannot be made.
    bool ListenForLaterStarts(const std::string& socketPath);

    struct Backend;

private:
    QtApplication() = default;
    std::shared_ptr<Backend> backend_;
};

// The program's side of InstallQtPlatform (QtPlatform.h).
// The later start's part of single instance, called before InstallQtPlatform: hands the command
// line to the instance that runs, with nothing of Qt or its web engine made. The exit status of
// this start when an instance runs (0 when it took the command line; 1 when it refused it,
// after saying why on standard error); none makes the caller the running instance, whose
// socket InstallQtPlatform then listens on.
std::optional<int> HandOverToRunningInstance(int argc, char** argv);
// Ends what InstallQtPlatform made, in order, after the application has ended.
void ShutdownQtPlatform();

}  // namespace platform::qt
