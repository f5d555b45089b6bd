/*
 * Runs a view's queued callbacks by priority and builds timers and delays on the backend. Enqueue
 * stores an item and wakes the backend, and RunOne takes items out again; each item carries a
 * source that completes the operation RunAsync handed out. A DispatcherTimer is armed in the
 * backend and, when due, posts its tick to the dispatcher. Shutdown closes the queues for good and
 * fails what was still waiting.
 */
#include "platform/core/Dispatcher.h"

#include <vector>

namespace platform::core {

namespace {
// The index doubles as the order in which RunOne scans the queues, lowest first; an unlisted value
// counts as Normal.
constexpr std::size_t QueueIndex(CoreDispatcherPriority priority) {
    switch (priority) {
        case CoreDispatcherPriority::High: return 0;
        case CoreDispatcherPriority::Normal: return 1;
        case CoreDispatcherPriority::Low: return 2;
        case CoreDispatcherPriority::Idle: return 3;
    }
    return 1;
}
}  // namespace

std::shared_ptr<CoreDispatcher> CoreDispatcher::Create(std::string name) {
    return std::shared_ptr<CoreDispatcher>(new CoreDispatcher(std::move(name)));
}

CoreDispatcher::CoreDispatcher(std::string name) : name_(std::move(name)), thread_(std::this_thread::get_id()) {}

CoreDispatcher::~CoreDispatcher() { Shutdown(); }

std::shared_ptr<CoreDispatcher> CoreDispatcher::Current() {
    return std::dynamic_pointer_cast<CoreDispatcher>(ExecutionContext::Current());
}

bool CoreDispatcher::HasThreadAccess() const noexcept {
    return thread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void CoreDispatcher::BindToCurrentThread() { thread_.store(std::this_thread::get_id(), std::memory_order_relaxed); }

bool CoreDispatcher::Enqueue(CoreDispatcherPriority priority, Item item) {
    {
        std::lock_guard lock(mutex_);
        // Checked under the mutex that Shutdown holds while setting the flag, so no item can slip
        // in after the queues were drained.
        if (IsShutDown()) return false;
        queues_[QueueIndex(priority)].push_back(std::move(item));
    }
    if (auto backend = BackendPointer()) backend->WakeDispatcher(*this);
    return true;
}

IAsyncAction CoreDispatcher::RunAsync(CoreDispatcherPriority priority, std::function<void()> callback) {
    Item item{std::move(callback), AsyncSource<void>()};
    // Taken before the item is moved away. Cancelling this operation does not withdraw the
    // callback, which still runs; its later SetResult then has no effect.
    auto operation = item.completion.Operation();
    if (!Enqueue(priority, std::move(item)))
        throw HResultError(E_IllegalMethodCall, "the dispatcher of view '" + name_ + "' has shut down");
    return operation;
}

bool CoreDispatcher::Post(std::function<void()> work) {
    return Enqueue(CoreDispatcherPriority::Normal, Item{std::move(work), AsyncSource<void>()});
}

bool CoreDispatcher::HasPending() const {
    std::lock_guard lock(mutex_);
    for (const auto& queue : queues_)
        if (!queue.empty()) return true;
    return false;
}

bool CoreDispatcher::RunOne() {
    std::optional<Item> item;
    {
        std::lock_guard lock(mutex_);
        // Scans from the top for every item, so a High item queued while a Low one runs comes
        // before the next Low one.
        for (auto& queue : queues_) {
            if (!queue.empty()) {
                item.emplace(std::move(queue.front()));
                queue.pop_front();
                break;
            }
        }
    }
    if (!item) return false;
    // Makes this dispatcher current, so a coroutine suspended inside the callback resumes here.
    ExecutionContext::Scope scope(weak_from_this());
    try {
        if (item->callback) item->callback();
        item->completion.SetResult();
    } catch (...) {
        auto failure = std::current_exception();
        ReportUnhandledFailure("a callback on the dispatcher of view '" + name_ + "'", failure);
        item->completion.SetFailure(failure);
    }
    return true;
}

std::size_t CoreDispatcher::RunPending() {
    std::size_t count = 0;
    while (RunOne()) ++count;
    return count;
}

void CoreDispatcher::Shutdown() {
    std::vector<Item> dropped;
    {
        std::lock_guard lock(mutex_);
        shutDown_.store(true, std::memory_order_release);
        for (auto& queue : queues_) {
            for (auto& item : queue) dropped.push_back(std::move(item));
            queue.clear();
        }
    }
    // Failed outside the lock, because SetFailure runs continuations at once and one of them may
    // call Enqueue, which takes the same mutex.
    for (auto& item : dropped)
        item.completion.SetFailure(
            std::make_exception_ptr(HResultError(E_IllegalMethodCall, "the dispatcher has shut down")));
}

// DispatcherTimer

struct DispatcherTimer::Impl : std::enable_shared_from_this<Impl> {
    std::mutex mutex;
    std::weak_ptr<CoreDispatcher> dispatcher;
    DispatcherTimer* owner = nullptr;
    TimeSpan interval{0};
    bool enabled = false;
    // Raised by each Disarm so that callbacks armed earlier are recognized as stale. The first
    // Start makes it 1 and arms with 1; Stop makes it 2, and a callback still carrying 1 is
    // ignored.
    std::uint64_t generation = 0;
    CoreBackend::TimerId timer = 0;

    // With `mutex` held.
    void Arm() {
        // StartTimer must not run the callback before returning, since Fire locks the mutex held
        // here.
        const std::uint64_t armedGeneration = generation;
        timer = Backend().StartTimer(interval, [weak = weak_from_this(), armedGeneration] {
            if (auto self = weak.lock()) self->Fire(armedGeneration);
        });
    }

    void Fire(std::uint64_t firedGeneration) {
        std::shared_ptr<CoreDispatcher> target;
        {
            std::lock_guard lock(mutex);
            if (!enabled || firedGeneration != generation) return;
            // Re-armed before the tick is posted, so the period does not wait for the handlers.
            // The generation stays the same, which keeps the queued tick valid.
            Arm();
            target = dispatcher.lock();
        }
        if (!target) return;
        target->Post([weak = weak_from_this(), firedGeneration] {
            auto self = weak.lock();
            if (!self) return;
            DispatcherTimer* timer = nullptr;
            {
                std::lock_guard lock(self->mutex);
                // Checked again on the dispatcher, since the timer may have been stopped or
                // restarted after the tick was posted.
                if (!self->enabled || firedGeneration != self->generation) return;
                timer = self->owner;
            }
            // Raised unlocked, so a handler may call Stop or Start.
            if (timer) timer->Tick.RaiseGuarded("DispatcherTimer.Tick", *timer);
        });
    }

    void Disarm() {
        if (timer) Backend().CancelTimer(timer);
        timer = 0;
        ++generation;
    }
};

DispatcherTimer::DispatcherTimer() : impl_(std::make_shared<Impl>()) {
    impl_->owner = this;
    impl_->dispatcher = CoreDispatcher::Current();
    if (impl_->dispatcher.expired())
        throw HResultError(E_IllegalMethodCall, "a DispatcherTimer needs a view's dispatcher");
}

DispatcherTimer::~DispatcherTimer() {
    std::lock_guard lock(impl_->mutex);
    impl_->owner = nullptr;
    impl_->enabled = false;
    // Backend() throws when none is installed, and an exception leaving a destructor ends the
    // process.
    if (HasBackend()) impl_->Disarm();
}

TimeSpan DispatcherTimer::Interval() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->interval;
}

void DispatcherTimer::Interval(TimeSpan interval) {
    if (interval < TimeSpan::zero()) throw HResultError(E_InvalidArg, "a timer interval cannot be negative");
    std::lock_guard lock(impl_->mutex);
    impl_->interval = interval;
    if (impl_->enabled) {
        // The new interval counts from now: a 5 s timer changed to 10 s after 3 s ticks 13 s after
        // its start.
        impl_->Disarm();
        impl_->Arm();
    }
}

bool DispatcherTimer::IsEnabled() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->enabled;
}

void DispatcherTimer::Start() {
    std::lock_guard lock(impl_->mutex);
    // Must come before Arm, which captures the generation that this call raises.
    impl_->Disarm();  // starting a running timer restarts its interval
    impl_->enabled = true;
    impl_->Arm();
}

void DispatcherTimer::Stop() {
    std::lock_guard lock(impl_->mutex);
    impl_->enabled = false;
    impl_->Disarm();
}

IAsyncAction Delay(TimeSpan delay) {
    AsyncSource<void> source;
    if (delay <= TimeSpan::zero()) {
        source.SetResult();
        return source.Operation();
    }
    const auto timer = Backend().StartTimer(delay, [source] { source.SetResult(); });
    source.OnCancel([timer] {
        // BackendPointer rather than Backend, as a cancellation may come when no backend is
        // installed any more.
        if (auto backend = BackendPointer()) backend->CancelTimer(timer);
    });
    return source.Operation();
}

}  // namespace platform::core
