/*
 * Runs queued functions on a fixed set of threads that share one queue. RunAsync wraps the work so
 * that its end or its exception settles the returned action; the worker then takes the item off
 * the count and tells the backend, if there is one.
 */
#include "platform/core/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Backend.h"

namespace platform::core {

namespace {

class Pool {
public:
    Pool() {
        const unsigned count = std::max(4u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
    }

    void Queue(std::function<void()> item) {
        // Counted before it is queued: a worker could otherwise finish first and take the unsigned
        // count below zero.
        outstanding_.fetch_add(1, std::memory_order_acq_rel);
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(item));
        }
        ready_.notify_one();
    }

    std::size_t Outstanding() const noexcept { return outstanding_.load(std::memory_order_acquire); }
    std::size_t Threads() const noexcept { return threads_.size(); }

private:
    void Work() {
        for (;;) {
            std::function<void()> item;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty(); });
                item = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs without the lock, so an item may queue more work. An exception leaving it would
            // end the process; RunAsync catches what the work throws.
            item();
            item = nullptr;  // release what the work captured before it counts as finished
            outstanding_.fetch_sub(1, std::memory_order_acq_rel);
            // Told last, so the backend already finds the lower count.
            if (auto backend = BackendPointer()) backend->PoolWorkFinished();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    std::atomic<std::size_t> outstanding_{0};
    std::vector<std::thread> threads_;
};

// Never destroyed: worker threads may still be parked when the process exits.
Pool& Instance() {
    static Pool* pool = new Pool();
    return *pool;
}

}  // namespace

IAsyncAction ThreadPool::RunAsync(std::function<void()> work) {
    AsyncSource<void> source;
    auto operation = source.Operation();
    Instance().Queue([source, work = std::move(work)] {
        try {
            // An empty function completes the action without running anything.
            if (work) work();
            source.SetResult();
        } catch (...) {
            source.SetFailure(std::current_exception());
        }
    });
    return operation;
}

std::size_t ThreadPool::OutstandingWork() noexcept { return Instance().Outstanding(); }
std::size_t ThreadPool::ThreadCount() noexcept { return Instance().Threads(); }

}  // namespace platform::core
