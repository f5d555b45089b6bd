/*
 * Runs the core library's dispatchers, clocks and timers on Qt's event loop. Install registers the
 * backend on the application's thread, then makes the main dispatcher and holds an execution scope
 * for it until Shutdown. Wake-ups and timers go to one context object on that thread, so their
 * callbacks run there whichever thread asked for them. The timer table is shared between threads
 * under a mutex, and whether an id is still in it decides if the timer fires.
 */
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/qt/core/QtCore.h"

namespace platform::qt {

using namespace platform::core;

struct QtCoreBackend::State {
    // Lives on the GUI thread; work posted to it dies with it.
    std::unique_ptr<QObject> context;
    // Guards timers and nextTimer. It is not recursive, so a callback must not run while it is
    // held.
    mutable std::mutex mutex;
    std::map<TimerId, std::function<void()>> timers;
    TimerId nextTimer = 1;

    bool OnGuiThread() const { return QThread::currentThread() == context->thread(); }

    // Call on the GUI thread with an id already in the table. The lambda can hold a bare this
    // because context belongs to this State, and Qt drops a shot whose context is gone.
    void Arm(TimerId id, std::chrono::milliseconds due) {
        // 1999 ms still gets a precise timer; 2000 ms gets a coarse one.
        QTimer::singleShot(due, due < std::chrono::milliseconds(2000) ? Qt::PreciseTimer : Qt::CoarseTimer,
                           context.get(), [this, id] {
                               std::function<void()> callback;
                               {
                                   std::lock_guard lock(mutex);
                                   const auto found = timers.find(id);
                                   if (found == timers.end()) return;  // cancelled
                                   // The entry is taken out under the lock but called after it, so
                                   // the callback may itself start or cancel timers.
                                   callback = std::move(found->second);
                                   timers.erase(found);
                               }
                               callback();
                           });
    }
};

std::shared_ptr<QtCoreBackend> QtCoreBackend::Install() {
    auto* application = QCoreApplication::instance();
    if (!application) throw std::logic_error("QtCoreBackend: make the QApplication first");
    if (QThread::currentThread() != application->thread())
        throw std::logic_error("QtCoreBackend: install on the GUI thread");
    auto backend = std::shared_ptr<QtCoreBackend>(new QtCoreBackend());
    backend->state_ = std::make_shared<State>();
    // A QObject belongs to the thread that creates it, which is why the thread is checked first.
    backend->state_->context = std::make_unique<QObject>();
    InstallBackend(backend);
    backend->main_ = backend->CreateViewDispatcher("main");
    backend->mainScope_ = std::make_unique<ExecutionContext::Scope>(backend->main_);
    return backend;
}

// Nothing here may reach the backend registry: the registry's reference may be the last one.
QtCoreBackend::~QtCoreBackend() = default;

void QtCoreBackend::Shutdown() {
    if (!main_) return;
    // Emptying main_ first makes a repeated or nested Shutdown return at once, while the local
    // reference keeps the dispatcher alive.
    const auto main = std::move(main_);
    main->Shutdown();
    mainScope_.reset();
    {
        std::lock_guard lock(state_->mutex);
        // Shots already armed in Qt find no entry and do nothing.
        state_->timers.clear();
    }
    UninstallBackend(shared_from_this());
}

std::shared_ptr<CoreDispatcher> QtCoreBackend::CreateViewDispatcher(std::string name) {
    auto dispatcher = CoreDispatcher::Create(std::move(name));
    // The blocking hop returns only once the dispatcher is bound, so the GUI thread must be
    // processing events. On the GUI thread itself such a hop would deadlock.
    if (!state_->OnGuiThread())
        QMetaObject::invokeMethod(state_->context.get(), [dispatcher] { dispatcher->BindToCurrentThread(); },
                                  Qt::BlockingQueuedConnection);
    return dispatcher;
}

std::size_t QtCoreBackend::PendingTimers() const {
    std::lock_guard lock(state_->mutex);
    return state_->timers.size();
}

void QtCoreBackend::WakeDispatcher(CoreDispatcher& dispatcher) {
    // One run per queued item: RunOne takes the highest priority queued at the time, and the
    // GUI thread's own events get their turn between items.
    QMetaObject::invokeMethod(
        state_->context.get(),
        [weak = dispatcher.weak_from_this()] {
            if (auto live = weak.lock()) live->RunOne();
        },
        Qt::QueuedConnection);
}

Clock::time_point QtCoreBackend::Now() {
    return Clock::time_point(
        std::chrono::duration_cast<TimeSpan>(std::chrono::steady_clock::now().time_since_epoch()));
}

DateTime QtCoreBackend::UtcNow() { return std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now()); }

CoreBackend::TimerId QtCoreBackend::StartTimer(TimeSpan due, std::function<void()> callback) {
    // Rounded up: a timer never fires before its time on the backend's clock.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(due, TimeSpan::zero()));
    TimerId id;
    {
        std::lock_guard lock(state_->mutex);
        // The entry must exist before Arm runs, as a missing id reads as cancelled.
        id = state_->nextTimer++;
        state_->timers.emplace(id, std::move(callback));
    }
    if (state_->OnGuiThread()) {
        state_->Arm(id, ms);
    } else {
        // The wait starts when the GUI thread gets to this, not at the call.
        QMetaObject::invokeMethod(
            state_->context.get(),
            [weak = std::weak_ptr<State>(state_), id, ms] {
                if (auto state = weak.lock()) state->Arm(id, ms);
            },
            Qt::QueuedConnection);
    }
    return id;
}

void QtCoreBackend::CancelTimer(TimerId id) {
    std::lock_guard lock(state_->mutex);
    // The Qt shot still goes off and finds nothing. An unknown or already fired id is ignored.
    state_->timers.erase(id);
}

}  // namespace platform::qt
