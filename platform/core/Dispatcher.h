#pragma once
// A view's dispatcher: the queue of its UI thread, with priorities; its timers; delays.
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Async.h"
#include "platform/core/Backend.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"

namespace platform::core {

enum class CoreDispatcherPriority { Idle = -2, Low = -1, Normal = 0, High = 1 };

class CoreDispatcher final : public ExecutionContext, public std::enable_shared_from_this<CoreDispatcher> {
public:
    // A dispatcher whose UI thread is the calling thread.
    static std::shared_ptr<CoreDispatcher> Create(std::string name);
    // The dispatcher whose work the calling thread is running (or that it belongs to).
    static std::shared_ptr<CoreDispatcher> Current();

    ~CoreDispatcher() override;

    // Queues `callback`; the action completes after it ran (and fails with its failure, which is
    // also reported as unhandled). Higher priorities run first; FIFO within one priority; idle work
    // runs only when nothing else is queued.
    IAsyncAction RunAsync(CoreDispatcherPriority priority, std::function<void()> callback);
    bool HasThreadAccess() const noexcept;
    const std::string& Name() const noexcept { return name_; }

    // Backend side: run queued work on the UI thread.
    bool RunOne();
    std::size_t RunPending();
    bool HasPending() const;
    // Drops queued work and refuses new work (the view closed).
    void Shutdown();
    bool IsShutDown() const noexcept { return shutDown_.load(std::memory_order_acquire); }
    // Makes the calling thread this dispatcher's UI thread.
    void BindToCurrentThread();

    bool Post(std::function<void()> work) override;

private:
    explicit CoreDispatcher(std::string name);
    struct Item {
        std::function<void()> callback;
        AsyncSource<void> completion;
    };
    bool Enqueue(CoreDispatcherPriority priority, Item item);

    std::string name_;
    std::atomic<std::thread::id> thread_;
    std::atomic<bool> shutDown_{false};
    mutable std::mutex mutex_;
    std::array<std::deque<Item>, 4> queues_;  // index 0 = High ... 3 = Idle
};

// Ticks on the dispatcher of the thread that created it.
class DispatcherTimer {
public:
    DispatcherTimer();
    ~DispatcherTimer();
    DispatcherTimer(const DispatcherTimer&) = delete;
    DispatcherTimer& operator=(const DispatcherTimer&) = delete;

    TimeSpan Interval() const;
    // A new interval takes effect at once on a running timer (counted from now).
    void Interval(TimeSpan interval);
    bool IsEnabled() const;
    void Start();
    void Stop();

    Event<DispatcherTimer&> Tick;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Completes after `delay` of the backend's time.
IAsyncAction Delay(TimeSpan delay);

}  // namespace platform::core
