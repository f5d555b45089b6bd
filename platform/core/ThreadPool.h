#pragma once
// The process's pool of worker threads. Work items run with no view's dispatcher, so code
// that awaits there resumes on a pool thread.
#include <coroutine>
#include <cstddef>
#include <functional>

#include "platform/core/Async.h"

namespace platform::core {

class ThreadPool {
public:
    // Queues `work`; the action completes when it has run, or fails with what it threw.
    static IAsyncAction RunAsync(std::function<void()> work);
    // Work items queued or running.
    static std::size_t OutstandingWork() noexcept;
    static std::size_t ThreadCount() noexcept;
};

// Goes on from the calling context's queue once the work queued there before has run. Where no
// context takes the work, it goes on on the pool, or at once when `poolWithoutContext` is false.
struct ResumeFromQueue {
    bool poolWithoutContext = true;

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) const {
        if (const auto context = ExecutionContext::Current(); context && context->Post([handle] { handle.resume(); }))
            return true;
        if (!poolWithoutContext) return false;
        ThreadPool::RunAsync([handle] { handle.resume(); });
        return true;
    }
    void await_resume() const noexcept {}
};

}  // namespace platform::core
