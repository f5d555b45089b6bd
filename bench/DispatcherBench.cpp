// A view's dispatcher: queue, run and complete one callback, against a bare locked queue.
#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <mutex>

#include "platform/core/Dispatcher.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using platform::core::CoreDispatcherPriority;

// Backend and dispatcher are set up before the loop, so only the queue, run and status steps are
// timed.
void BM_Dispatcher_RunAsyncRoundTrip(benchmark::State& state) {
    // The platform alone (and the system services, which are always there).
    platform::headless::HeadlessOptions options;
    options.views = options.uiServices = options.dialogs = options.webEngine = false;
    options.media = options.printing = options.pickers = false;
    platform::headless::HeadlessBackend backend(options);
    auto dispatcher = backend.Platform().MainDispatcher();
    long ran = 0;
    for (auto _ : state) {
        // The same thread queues the callback and then calls RunOne, so no second thread has to
        // drain the queue.
        auto action = dispatcher->RunAsync(CoreDispatcherPriority::Normal, [&ran] { ++ran; });
        dispatcher->RunOne();
        benchmark::DoNotOptimize(action.Status());
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_Dispatcher_RunAsyncRoundTrip);

void BM_Baseline_LockedQueueRoundTrip(benchmark::State& state) {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    long ran = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            queue.emplace_back([&ran] { ++ran; });
        }
        // Declared outside the locked block so that the callback runs after the mutex is released;
        // a callback that queued more work would otherwise lock the same mutex twice.
        std::function<void()> item;
        {
            std::lock_guard lock(mutex);
            // The push above guarantees an element here, since front on an empty deque is
            // undefined. The callback is moved out first because pop_front destroys its slot.
            item = std::move(queue.front());
            queue.pop_front();
        }
        item();
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_Baseline_LockedQueueRoundTrip);

}  // namespace
