// Page script to handler: the bridge's hand-off against a plain cross-thread queue.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Tessaline/bridge/MurrelHandler.h"
#include "platform/core/ThreadPool.h"

namespace {

// Yields in a loop instead of blocking, so the waiting side needs no wake-up of its own inside the
// timed loop. The acquire load pairs with the handlers' release increments. The count is never
// reset, so target is a running total; if one message were lost, this would never return.
void WaitFor(const std::atomic<long>& counter, long target) {
    while (counter.load(std::memory_order_acquire) < target) std::this_thread::yield();
}

// The baseline: one worker thread fed through a mutex-and-condition queue.
class PlainQueue {
public:
    PlainQueue() : worker_([this] { Run(); }) {}
    ~PlainQueue() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that the change cannot fall between the worker's check of the
            // predicate and its going to sleep, which would lose the notification and leave join()
            // waiting forever.
            stop_ = true;
        }
        ready_.notify_one();
        worker_.join();
    }
    void Push(std::function<void()> item) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(item));
        }
        ready_.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> item;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stop_ || !items_.empty(); });
                // Stopping alone does not end the loop: with three items queued when stop_ is set,
                // the worker runs all three and returns on the next pass.
                if (items_.empty()) return;
                item = std::move(items_.front());
                items_.pop_front();
            }
            // Run with the mutex released, so that Push can add items meanwhile.
            item();
        }
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> items_;
    bool stop_ = false;
    // Declared last because members are initialised in declaration order: Run() may start at once
    // and uses all the members above.
    std::thread worker_;
};

void BM_Bridge_SendDataToHandlerLatency(benchmark::State& state) {
    auto bridge = std::make_shared<Tessaline::WinRT::MurrelHandler>();
    std::atomic<long> received{0};
    bridge->ReceivedData([&](const std::string&) { received.fetch_add(1, std::memory_order_release); });
    long sent = 0;
    for (auto _ : state) {
        bridge->sendData("PageHaveMedia");
        // One message in flight at a time: the third iteration waits for a count of 3, so each
        // iteration times a full hand-off.
        WaitFor(received, ++sent);
    }
    while (platform::core::ThreadPool::OutstandingWork() != 0) std::this_thread::yield();
}
// Wall time, since the benchmark thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_Bridge_SendDataToHandlerLatency)->UseRealTime();

void BM_Baseline_QueueHandOffLatency(benchmark::State& state) {
    PlainQueue queue;
    std::atomic<long> received{0};
    long sent = 0;
    for (auto _ : state) {
        std::string data = "PageHaveMedia";
        queue.Push([&received, data] {
            benchmark::DoNotOptimize(data.data());
            received.fetch_add(1, std::memory_order_release);
        });
        WaitFor(received, ++sent);
    }
}
BENCHMARK(BM_Baseline_QueueHandOffLatency)->UseRealTime();

void BM_Bridge_SendDataThroughput(benchmark::State& state) {
    const long batch = state.range(0);
    auto bridge = std::make_shared<Tessaline::WinRT::MurrelHandler>();
    std::atomic<long> received{0};
    bridge->ReceivedData([&](const std::string&) { received.fetch_add(1, std::memory_order_release); });
    long sent = 0;
    for (auto _ : state) {
        for (long i = 0; i < batch; ++i) bridge->sendData("eventType=zoomIn");
        // With a batch of 1000, the second iteration waits for 2000, and the same total gives the
        // item rate.
        sent += batch;
        WaitFor(received, sent);
    }
    state.SetItemsProcessed(sent);
    while (platform::core::ThreadPool::OutstandingWork() != 0) std::this_thread::yield();
}
BENCHMARK(BM_Bridge_SendDataThroughput)->Arg(1000)->UseRealTime();

void BM_Baseline_QueueHandOffThroughput(benchmark::State& state) {
    const long batch = state.range(0);
    PlainQueue queue;
    std::atomic<long> received{0};
    long sent = 0;
    for (auto _ : state) {
        for (long i = 0; i < batch; ++i) {
            std::string data = "eventType=zoomIn";
            queue.Push([&received, data] { received.fetch_add(1, std::memory_order_release); });
        }
        sent += batch;
        WaitFor(received, sent);
    }
    state.SetItemsProcessed(sent);
}
BENCHMARK(BM_Baseline_QueueHandOffThroughput)->Arg(1000)->UseRealTime();

}  // namespace
