#pragma once
// The application object: one per process. Start creates it, hands it the activation the
// process was started with and runs the backend's loop; the backend hands it every later
// activation (Activate) and tells it when the system suspends it (NotifySuspending).
//
// Activations reach their hook on the main view's UI thread: a launch OnLaunched, a file
// activation OnFileActivated, every other kind OnActivated. A share target gets a new view of
// its own and reaches OnShareTargetActivated on that view's UI thread, as the system opens a
// separate window for sharing.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/app/ActivatedEventArgs.h"
#include "platform/core/Async.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"

namespace platform::app {

enum class ApplicationTheme { Light = 0, Dark = 1 };

namespace detail {
struct SuspensionState;
struct DeferralState;
}  // namespace detail

class SuspendingDeferral {
public:
    // The application is ready to be suspended. Later calls (also through copies) do nothing.
    void Complete();

private:
    friend class SuspendingOperation;
    explicit SuspendingDeferral(std::shared_ptr<detail::DeferralState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::DeferralState> state_;
};

class SuspendingOperation {
public:
    // Holds the suspension back until the deferral is completed (or the system's deadline passes).
    SuspendingDeferral GetDeferral();

private:
    friend class Application;
    explicit SuspendingOperation(std::shared_ptr<detail::SuspensionState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::SuspensionState> state_;
};

class SuspendingEventArgs {
public:
    app::SuspendingOperation& SuspendingOperation() noexcept { return operation_; }

private:
    friend class Application;
    explicit SuspendingEventArgs(app::SuspendingOperation operation) : operation_(std::move(operation)) {}
    app::SuspendingOperation operation_;
};

class Application : public std::enable_shared_from_this<Application> {
public:
    // Makes the application object; called once, by Start.
    using InitializationCallback = std::function<std::shared_ptr<Application>()>;

    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application (set once the initialization callback has returned), or null.
    static std::shared_ptr<Application> Current();

    // Creates the application through `callback`, delivers the process's first activation (the
    // backend's; a plain launch when it has none) and runs the backend's loop on the calling
    // thread, the main view's. Returns when the application has ended; a backend that leaves the
    // loop to its caller (the headless one) returns when the loop ran dry and the application
    // goes on. Throws HResultError(E_IllegalMethodCall) without an application backend or view
    // backend, or while an application runs; what the callback throws reaches the caller.
    static void Start(const InitializationCallback& callback);
    // The same with the first activation given (the program read it from its command line); a
    // null one leaves it to the backend.
    static void Start(const InitializationCallback& callback, std::shared_ptr<IActivatedEventArgs> firstActivation);

    // Ends the application: the backend's loop stops, Start returns, Current() becomes null.
    void Exit();

    // The theme the application asked for; unset leaves the system's.
    std::optional<ApplicationTheme> RequestedTheme() const noexcept;
    void RequestedTheme(ApplicationTheme theme) noexcept;

    // Raised on the main view's UI thread.
    core::Event<Application&, SuspendingEventArgs&> Suspending;

    // Backend side.
    // Delivers an activation to the running application, from any thread; completes when its
    // hook has returned (fails with what the hook threw). Throws HResultError(E_IllegalMethodCall)
    // when no application runs, E_InvalidArg for null arguments.
    static core::IAsyncAction Activate(std::shared_ptr<IActivatedEventArgs> args);
    // The system suspends the application: Suspending is raised on the main view's UI thread;
    // completes once every deferral taken is completed, or after SuspendingDeadline.
    core::IAsyncAction NotifySuspending();
    static constexpr core::TimeSpan SuspendingDeadline = std::chrono::seconds(5);
    // The application has ended: it is no longer Current().
    void NotifyEnded() noexcept;

protected:
    Application() = default;

    // The hooks. Each runs on the thread named at the top; their defaults do nothing.
    virtual void OnActivated(const std::shared_ptr<IActivatedEventArgs>&) {}
    virtual void OnLaunched(const std::shared_ptr<LaunchActivatedEventArgs>&) {}
    virtual void OnFileActivated(const std::shared_ptr<FileActivatedEventArgs>&) {}
    virtual void OnShareTargetActivated(const std::shared_ptr<ShareTargetActivatedEventArgs>&) {}

private:
    core::IAsyncAction Deliver(std::shared_ptr<IActivatedEventArgs> args);
    void CallHook(const std::shared_ptr<IActivatedEventArgs>& args);

    std::atomic<int> theme_{-1};
    std::atomic<bool> activated_{false};
    std::atomic<bool> exitRequested_{false};
    std::atomic<bool> inStart_{false};
};

// What a backend does for the application: the activation the process was started with and
// the loop that runs until the application ends.
class ApplicationBackend {
public:
    virtual ~ApplicationBackend() = default;
    // Read once, by Start; null is a plain launch.
    virtual std::shared_ptr<IActivatedEventArgs> FirstActivation() = 0;
    // Runs the loop on the calling thread. True when the application ended; false when the loop
    // ran dry and the caller drives it from here (the application goes on).
    virtual bool Run() = 0;
    // Application::Exit: the loop must stop. Called from any thread.
    virtual void Exit() = 0;
};

// Process-wide; a null backend uninstalls. While one is installed, the launcher hands addresses of
// the package's own scheme to the running application (system::OwnSchemeActivation).
void InstallApplicationBackend(std::shared_ptr<ApplicationBackend> backend) noexcept;
void UninstallApplicationBackend(const std::shared_ptr<ApplicationBackend>& expected) noexcept;

}  // namespace platform::app
