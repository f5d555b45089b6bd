/*
 * Runs the program's dispatchers, thread pool waits and timers from the thread that calls
 * RunUntilIdle or AdvanceTime. RunUntilIdle pumps the dispatchers and sleeps while work is
 * outstanding, until WakeDispatcher or PoolWorkFinished raises the wakeup counter. Time is
 * virtual: it moves only in AdvanceTime, which fires due timers one by one and lets the loop run
 * dry after each. One mutex guards the dispatcher list, the timers, the clock and the counter, and
 * is released before callbacks run.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <stdexcept>

#include "platform/core/MemoryManager.h"
#include "platform/core/ThreadPool.h"

namespace platform::headless {

using namespace platform::core;

HeadlessPlatform::HeadlessPlatform()
    // A fixed calendar start keeps dates in tests reproducible.
    : utcStart_(std::chrono::time_point_cast<TimeSpan>(std::chrono::sys_days{std::chrono::year{2027} / 1 / 1})) {}

std::shared_ptr<HeadlessPlatform> HeadlessPlatform::Install() {
    auto platform = std::shared_ptr<HeadlessPlatform>(new HeadlessPlatform());
    InstallBackend(platform);
    ApiInformation::SetFeatureTable(DesktopFeatures());
    platform->installed_ = true;
    platform->main_ = platform->CreateViewDispatcher("main");
    // Makes the main dispatcher current on the installing thread until Shutdown resets the scope.
    platform->mainScope_ = std::make_unique<ExecutionContext::Scope>(platform->main_);
    return platform;
}

HeadlessPlatform::~HeadlessPlatform() { Shutdown(); }

FeatureTable HeadlessPlatform::DesktopFeatures() {
    FeatureTable table;
    table.contracts.emplace(std::string(UniversalApiContract), 7);
    table.methods.emplace("Windows.ApplicationModel.Core.CoreApplication.EnablePrelaunch");
    table.properties.emplace("Windows.UI.Xaml.Controls.ContentDialog.CloseButtonText");
    return table;
}

void HeadlessPlatform::RaiseMemoryUsageIncreased() {
    ThreadPool::RunAsync([] { MemoryManager::AppMemoryUsageIncreased().RaiseGuarded("AppMemoryUsageIncreased"); });
}

std::shared_ptr<CoreDispatcher> HeadlessPlatform::CreateViewDispatcher(std::string name) {
    auto dispatcher = CoreDispatcher::Create(std::move(name));
    std::lock_guard lock(mutex_);
    views_.push_back(dispatcher);
    return dispatcher;
}

std::vector<std::shared_ptr<CoreDispatcher>> HeadlessPlatform::Dispatchers() {
    std::vector<std::shared_ptr<CoreDispatcher>> live;
    std::lock_guard lock(mutex_);
    std::erase_if(views_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : views_)
        if (auto dispatcher = weak.lock()) live.push_back(std::move(dispatcher));
    return live;
}

bool HeadlessPlatform::PumpOnce() {
    bool ran = false;
    // RunOne stands on the left so that it is called for every dispatcher; the other way round,
    // the first one to run something would keep the rest from their turn.
    for (const auto& dispatcher : Dispatchers()) ran = dispatcher->RunOne() || ran;
    return ran;
}

void HeadlessPlatform::RunUntilIdle(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard lock(mutex_);
            // Read before pumping, so a wakeup during the pump is not lost: if seen is 4 and pool
            // work ends meanwhile, the counter is 5 and the wait below returns at once.
            seen = wakeups_;
        }
        if (PumpOnce()) continue;
        // Waiting timers do not count as pending, since only AdvanceTime can make them due.
        bool pending = ThreadPool::OutstandingWork() != 0;
        for (const auto& dispatcher : Dispatchers()) pending = pending || dispatcher->HasPending();
        if (!pending) return;
        std::unique_lock lock(mutex_);
        if (!wake_.wait_until(lock, deadline, [&] { return wakeups_ != seen; }) &&
            std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("headless loop: work still pending after the time limit");
    }
}

void HeadlessPlatform::AdvanceTime(TimeSpan by) {
    RunUntilIdle();
    const Clock::time_point target = VirtualNow() + by;
    // A timer that re-arms with no interval would otherwise hold time still forever.
    constexpr std::size_t maximumFirings = 1'000'000;
    for (std::size_t firings = 0;; ++firings) {
        if (firings == maximumFirings) throw std::runtime_error("headless loop: timers fire without time passing");
        std::function<void()> callback;
        {
            std::lock_guard lock(mutex_);
            auto next = timers_.end();
            // Picks the earliest timer due by the target. Advancing 20 ms from 0 with timers at 10
            // and 30 fires the first with the clock at 10; if its callback starts one of 5 ms,
            // that fires at 15. The one at 30 stays.
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end()) break;
            now_ = std::max(now_, next->second.due);
            callback = std::move(next->second.callback);
            // Removed before it runs, and run without the lock, because the callback may start or
            // cancel timers itself.
            timers_.erase(next);
        }
        callback();
        RunUntilIdle();
    }
    std::lock_guard lock(mutex_);
    // The clock never goes back, even if a callback has advanced it beyond this target or `by` is
    // negative.
    now_ = std::max(now_, target);
}

Clock::time_point HeadlessPlatform::VirtualNow() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t HeadlessPlatform::PendingTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void HeadlessPlatform::Shutdown() {
    if (!installed_) return;
    // Cleared first, so the destructor's call after an explicit Shutdown does nothing.
    installed_ = false;
    try {
        RunUntilIdle(std::chrono::seconds(5));
    } catch (...) {
        // Shutting down regardless: the work left is dropped below.
    }
    for (const auto& dispatcher : Dispatchers()) dispatcher->Shutdown();
    mainScope_.reset();
    {
        std::lock_guard lock(mutex_);
        timers_.clear();
    }
    // Also from the destructor, where the platform is no longer the installed backend.
    UninstallBackend(weak_from_this().lock());
}

void HeadlessPlatform::WakeDispatcher(CoreDispatcher&) {
    {
        std::lock_guard lock(mutex_);
        // Changed under the mutex the waiter holds while testing it; otherwise the notification
        // could fall between its test and its sleep.
        ++wakeups_;
    }
    wake_.notify_all();
}

void HeadlessPlatform::PoolWorkFinished() {
    {
        std::lock_guard lock(mutex_);
        ++wakeups_;
    }
    wake_.notify_all();
}

Clock::time_point HeadlessPlatform::Now() { return VirtualNow(); }

// With the virtual clock 90 seconds past its epoch this gives 00:01:30 on 1 January 2027.
DateTime HeadlessPlatform::UtcNow() { return utcStart_ + VirtualNow().time_since_epoch(); }

CoreBackend::TimerId HeadlessPlatform::StartTimer(TimeSpan due, std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    const TimerId id = nextTimer_++;
    // A negative delay counts as zero: such a timer is due now, yet fires only in the next
    // AdvanceTime, for which an advance of zero is enough.
    timers_.emplace(id, Timer{now_ + std::max(due, TimeSpan::zero()), std::move(callback)});
    return id;
}

void HeadlessPlatform::CancelTimer(TimerId id) {
    std::lock_guard lock(mutex_);
    timers_.erase(id);
}

}  // namespace platform::headless
