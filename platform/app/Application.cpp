/*
 * Runs the application's life cycle: Start publishes the object that Current returns, queues its
 * first activation and enters the backend's loop. Activations pass through Deliver to a view's
 * dispatcher, where CallHook picks the hook. A suspension is a shared, mutex-guarded state that
 * the end of the event's raise, the deferrals and a deadline timer all work on; whichever settles
 * it first completes the operation. Queued work holds the application weakly, so a callback that
 * runs after the application has gone skips its hook or event. Installing a backend also registers
 * the running application with the launcher.
 */
#include "platform/app/Application.h"

#include <mutex>
#include <utility>

#include "platform/core/Backend.h"
#include "platform/core/BackendSlot.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/system/Launcher.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/visualstates/ThemeResources.h"

namespace platform::app {

using core::CoreDispatcherPriority;
using core::HResultError;
using core::IAsyncAction;

namespace detail {

// Shared by the suspension's operation object, its deferrals and the queued raise; the mutex
// guards the fields above done. raising starts true so that the count cannot settle the suspension
// before the event has been raised. A deadline of 0 means that no timer is stored.
struct SuspensionState {
    std::mutex mutex;
    std::size_t outstanding = 0;
    bool raising = true;
    bool finished = false;
    core::CoreBackend::TimerId deadline = 0;
    core::AsyncSource<void> done;
};

// One per GetDeferral call and shared by copies of that deferral, so completed lets the deferral
// be counted off once however many copies call Complete.
struct DeferralState {
    std::shared_ptr<SuspensionState> suspension;
    std::atomic<bool> completed{false};
};

}  // namespace detail

namespace {

constinit core::BackendSlot<ApplicationBackend> installed;

// Guards current alone. Code of the application, such as the initialization callback or a
// destructor, must not run under it, because calling Current there would lock it a second time.
std::mutex currentMutex;
std::shared_ptr<Application> current;

// Completes the suspension once. The deadline timer and the last Settle may both get here, and
// finished lets the first one through. The timer's id is taken out under the lock, while the
// cancelling and the completion happen after it is released, so whatever they set off may lock the
// state again.
void Finish(const std::shared_ptr<detail::SuspensionState>& state) {
    core::CoreBackend::TimerId deadline = 0;
    {
        std::lock_guard lock(state->mutex);
        if (state->finished) return;
        state->finished = true;
        std::swap(deadline, state->deadline);
    }
    if (deadline)
        if (auto backend = core::BackendPointer()) backend->CancelTimer(deadline);
    state->done.SetResult();
}

// Finishes the suspension when the raise is over and no deferral is outstanding.
void Settle(const std::shared_ptr<detail::SuspensionState>& state, bool raiseEnded, bool deferralCompleted) {
    bool ready;
    {
        std::lock_guard lock(state->mutex);
        if (raiseEnded) state->raising = false;
        // The count is unsigned: without the test a decrement at zero would wrap round and the
        // suspension could no longer settle.
        if (deferralCompleted && state->outstanding > 0) --state->outstanding;
        // With two deferrals taken and one completed during the raise, outstanding goes from 2 to
        // 1 and raising is still true. The end of the raise clears raising with 1 left, and the
        // second Complete brings the count to 0 and makes this true.
        ready = !state->raising && state->outstanding == 0;
    }
    // Called with the lock released, since Finish locks the same non-recursive mutex.
    if (ready) Finish(state);
}

// A coroutine, so it takes its arguments by value: references could dangle once it is suspended.
// The result is true only after the activation's delivery has completed.
core::IAsyncOperation<bool> ActivateRunning(core::Uri uri, std::shared_ptr<const core::ValueSet> data) {
    auto delivery = Application::Activate(std::make_shared<ProtocolActivatedEventArgs>(std::move(uri), std::move(data)));
    co_await delivery;
    co_return true;
}

// The system's share window goes once the share has ended, after the reporting code has returned.
void CloseWhenEnded(const ui::ViewPtr& view, const std::shared_ptr<ShareOperation>& operation) {
    // The handler holds the view weakly, so the share operation does not keep its window alive.
    // The queued step looks the view up again because it may go in between.
    operation->Ended += [weak = std::weak_ptr<ui::CoreApplicationView>(view)](ShareOperation&) {
        const auto live = weak.lock();
        if (!live) return;
        (void)live->Dispatcher()->RunAsync(CoreDispatcherPriority::Low, [weak] {
            if (const auto still = weak.lock()) (void)still->ApplicationView()->TryConsolidateAsync();
        });
    };
}

// The launcher's way to the running application for the package's own addresses.
class RunningApplication final : public system::OwnSchemeActivation {
public:
    std::optional<core::IAsyncOperation<bool>> TryActivate(const core::Uri& uri,
                                                           std::shared_ptr<const core::ValueSet> data) override {
        // No value tells the launcher that no application took the address, which differs from an
        // operation that is under way.
        if (!Application::Current()) return std::nullopt;
        return ActivateRunning(uri, std::move(data));
    }
};

// The pointer is allocated once and not deleted, so it stays valid during the process's static
// destruction. Installing and uninstalling pass the same object.
const std::shared_ptr<system::OwnSchemeActivation>& TheRunningApplication() {
    static const auto* running =
        new std::shared_ptr<system::OwnSchemeActivation>(std::make_shared<RunningApplication>());
    return *running;
}

}  // namespace

// Suspension

void SuspendingDeferral::Complete() {
    // exchange makes the test and the mark one step, so two threads completing copies at once
    // count it off once. A moved-from deferral has no state and is ignored.
    if (!state_ || state_->completed.exchange(true)) return;
    Settle(state_->suspension, false, true);
}

SuspendingDeferral SuspendingOperation::GetDeferral() {
    {
        std::lock_guard lock(state_->mutex);
        // Counted before the deferral is handed out. A handler that wants to hold the suspension
        // has to call this before the raise ends, as the suspension may be finished after that.
        ++state_->outstanding;
    }
    auto deferral = std::make_shared<detail::DeferralState>();
    deferral->suspension = state_;
    return SuspendingDeferral(std::move(deferral));
}

// Application

std::shared_ptr<Application> Application::Current() {
    std::lock_guard lock(currentMutex);
    return current;
}

void Application::Start(const InitializationCallback& callback) { Start(callback, nullptr); }

void Application::Start(const InitializationCallback& callback, std::shared_ptr<IActivatedEventArgs> firstActivation) {
    const auto backend = installed.Require("Application");
    if (Current()) throw HResultError(core::E_IllegalMethodCall, "Application: an application runs already");
    // Throws without a view backend, before anything is made.
    (void)ui::CoreApplication::MainView();
    if (!callback) throw HResultError(core::E_InvalidArg, "Application: no initialization callback");

    std::shared_ptr<Application> app = callback();
    if (!app) throw HResultError(core::E_Fail, "Application: the initialization callback made no application");
    {
        std::lock_guard lock(currentMutex);
        // Checked again under the lock: the callback ran without it, and another Start may have
        // published its application meanwhile.
        if (current) throw HResultError(core::E_IllegalMethodCall, "Application: an application runs already");
        current = app;
    }
    // While this is set, Exit leaves the clearing of Current to Start.
    app->inStart_.store(true);
    bool ended = false;
    try {
        // A given activation wins over the backend's, which is then not asked for; a plain launch
        // stands in when both are null.
        auto first = firstActivation ? std::move(firstActivation) : backend->FirstActivation();
        if (!first) first = std::make_shared<LaunchActivatedEventArgs>();
        app->Deliver(std::move(first));
        ended = backend->Run();
    } catch (...) {
        app->inStart_.store(false);
        // Withdraws the application before the exception goes on, so that a later Start is not
        // refused because of this one.
        app->NotifyEnded();
        throw;
    }
    app->inStart_.store(false);
    // Run may return false, its loop having run dry, although Exit was called inside it. Exit
    // returned early then because inStart_ was set, so exitRequested_ has to be looked at here or
    // the application would stay current.
    if (ended || app->exitRequested_.load()) app->NotifyEnded();
}

void Application::Exit() {
    // Set before the backend is told to stop, so that Start finds it once Run returns.
    exitRequested_.store(true);
    if (auto backend = installed.Get()) backend->Exit();
    if (inStart_.load()) return;  // Start ends the application when the loop returns
    // Later, not now: the caller may be this application's own code, and Current() may hold
    // the last reference to it.
    try {
        const auto main = ui::CoreApplication::MainView();
        (void)main->Dispatcher()->RunAsync(CoreDispatcherPriority::Normal, [weak = weak_from_this()] {
            if (auto app = weak.lock()) app->NotifyEnded();
        });
    } catch (const HResultError&) {
        // No loop is left to run it.
        NotifyEnded();
    }
}

void Application::NotifyEnded() noexcept {
    std::shared_ptr<Application> released;  // its destructor runs outside the lock
    std::lock_guard lock(currentMutex);
    // Withdraws only this object: a late call for an ended application leaves its successor in
    // place, and a second call does nothing.
    if (current.get() == this) released.swap(current);
}

std::optional<ApplicationTheme> Application::RequestedTheme() const noexcept {
    // Read once, so that the test and the cast see the same value even if another thread sets the
    // theme in between. Negative means unset.
    const int theme = theme_.load();
    if (theme < 0) return std::nullopt;
    return static_cast<ApplicationTheme>(theme);
}

void Application::RequestedTheme(ApplicationTheme theme) noexcept {
    theme_.store(static_cast<int>(theme));
    // Theme resources and every element that follows the application's theme.
    ui::ApplicationResources::RequestedTheme(theme == ApplicationTheme::Dark ? ui::ElementTheme::Dark
                                                                              : ui::ElementTheme::Light);
}

IAsyncAction Application::Activate(std::shared_ptr<IActivatedEventArgs> args) {
    if (!args) throw HResultError(core::E_InvalidArg, "Application.Activate: no activation arguments");
    // Missing arguments or a missing application throw straight from the call, not through the
    // returned action.
    const auto app = Current();
    if (!app) throw HResultError(core::E_IllegalMethodCall, "Application.Activate: no application runs");
    return app->Deliver(std::move(args));
}

IAsyncAction Application::Deliver(std::shared_ptr<IActivatedEventArgs> args) {
    // The first delivery leaves the previous state as the arguments carry it; each later one is
    // marked Running. The exchange keeps two simultaneous deliveries from both counting as first.
    if (activated_.exchange(true)) args->previous_.store(ApplicationExecutionState::Running);
    const auto main = ui::CoreApplication::MainView();
    std::weak_ptr<Application> weak = weak_from_this();

    // Decided by type, not by Kind, which is what makes the unchecked cast to share arguments
    // further down valid.
    if (!std::dynamic_pointer_cast<ShareTargetActivatedEventArgs>(args))
        return main->Dispatcher()->RunAsync(CoreDispatcherPriority::Normal, [weak, args] {
            if (auto app = weak.lock()) app->CallHook(args);
        });

    // Views are made from the main view's thread; the share then runs on its own view's.
    core::AsyncSource<void> done;
    (void)main->Dispatcher()->RunAsync(CoreDispatcherPriority::Normal, [weak, args, done] {
        try {
            const auto view = ui::CoreApplication::CreateNewView();
            CloseWhenEnded(view, std::static_pointer_cast<ShareTargetActivatedEventArgs>(args)->ShareOperation());
            (void)view->Dispatcher()->RunAsync(CoreDispatcherPriority::Normal, [weak, args, done] {
                try {
                    // If the application has gone, the hook is skipped and the operation still
                    // completes, as a success.
                    if (auto app = weak.lock()) app->CallHook(args);
                } catch (...) {
                    done.SetFailure(std::current_exception());
                    throw;
                }
                done.SetResult();
            });
        } catch (...) {
            done.SetFailure(std::current_exception());
            throw;
        }
    });
    return done.Operation();
}

void Application::CallHook(const std::shared_ptr<IActivatedEventArgs>& args) {
    // By type as well as by kind: arguments of another type that claim a hook's kind go to OnActivated.
    switch (args->Kind()) {
    case ActivationKind::Launch:
        if (auto launch = std::dynamic_pointer_cast<LaunchActivatedEventArgs>(args)) return OnLaunched(launch);
        break;
    case ActivationKind::File:
        if (auto file = std::dynamic_pointer_cast<FileActivatedEventArgs>(args)) return OnFileActivated(file);
        break;
    case ActivationKind::ShareTarget:
        if (auto share = std::dynamic_pointer_cast<ShareTargetActivatedEventArgs>(args))
            return OnShareTargetActivated(share);
        break;
    default:
        break;
    }
    OnActivated(args);
}

// Queues the raise, starts the deadline timer and returns at once. The raise may finish on the
// main view's thread while this method is still running.
IAsyncAction Application::NotifySuspending() {
    auto state = std::make_shared<detail::SuspensionState>();
    auto operation = state->done.Operation();
    const auto main = ui::CoreApplication::MainView();
    (void)main->Dispatcher()->RunAsync(CoreDispatcherPriority::Normal, [weak = weak_from_this(), state] {
        try {
            if (auto app = weak.lock()) {
                SuspendingEventArgs args{SuspendingOperation(state)};
                app->Suspending.RaiseGuarded("Application.Suspending", *app, args);
            }
        } catch (...) {
            // The raise counts as over even when it throws; otherwise raising would stay true and
            // only the deadline could end the suspension.
            Settle(state, true, false);
            throw;
        }
        Settle(state, true, false);
    });
    // The system suspends at its deadline whether or not every deferral was completed.
    auto deadline = core::Backend().StartTimer(SuspendingDeadline, [weak = std::weak_ptr(state)] {
        if (auto live = weak.lock()) Finish(live);
    });
    {
        std::lock_guard lock(state->mutex);
        // The suspension may have finished before the timer's id could be stored. If the timer is
        // 7 and finished is already true, 7 stays in the local variable and is cancelled below;
        // otherwise the swap leaves 0 here and Finish cancels 7.
        if (!state->finished) std::swap(state->deadline, deadline);
    }
    if (deadline) core::Backend().CancelTimer(deadline);
    return operation;
}

void InstallApplicationBackend(std::shared_ptr<ApplicationBackend> backend) noexcept {
    // Noted before the move, which leaves backend null.
    const bool any = static_cast<bool>(backend);
    installed.Install(std::move(backend));
    if (any)
        system::InstallOwnSchemeActivation(TheRunningApplication());
    else
        system::UninstallOwnSchemeActivation(TheRunningApplication());
}

void UninstallApplicationBackend(const std::shared_ptr<ApplicationBackend>& expected) noexcept {
    installed.Uninstall(expected);
    // The launcher's hook goes only when the slot is empty, so it stays if another backend is
    // still installed.
    if (!installed.Get()) system::UninstallOwnSchemeActivation(TheRunningApplication());
}

}  // namespace platform::app
