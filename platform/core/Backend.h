#pragma once
// What a backend supplies to the runtime core: waking a dispatcher's loop, a clock and timers.
// Exactly one backend is installed per process (the headless one in tests, the Qt one in the program).
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Clock.h"

namespace platform::core {

class CoreDispatcher;

class CoreBackend {
public:
    virtual ~CoreBackend() = default;

    // Work was queued on `dispatcher`; its loop must run it. Called from any thread.
    virtual void WakeDispatcher(CoreDispatcher& dispatcher) = 0;
    // A thread-pool work item finished. Called from pool threads.
    virtual void PoolWorkFinished() {}

    virtual Clock::time_point Now() = 0;
    virtual DateTime UtcNow() = 0;

    using TimerId = std::uint64_t;
    // Runs `callback` once after `due`, on the backend's loop thread. Called from any thread.
    virtual TimerId StartTimer(TimeSpan due, std::function<void()> callback) = 0;
    virtual void CancelTimer(TimerId id) = 0;
};

// The installed backend; throws when there is none.
CoreBackend& Backend();
bool HasBackend() noexcept;
// The installed backend, kept alive for the caller (for threads that may outlive an install).
std::shared_ptr<CoreBackend> BackendPointer() noexcept;
void InstallBackend(std::shared_ptr<CoreBackend> backend) noexcept;
// Only while `expected` is the installed one (a backend that goes away must not uninstall its
// successor).
void UninstallBackend(const std::shared_ptr<CoreBackend>& expected) noexcept;

}  // namespace platform::core
