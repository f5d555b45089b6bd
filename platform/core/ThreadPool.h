#pragma once
// The process's pool of worker threads. Work items run with no view's dispatcher, so code
// that awaits there resumes on a pool thread.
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

}  // namespace platform::core
