#pragma once
// The deterministic test backend: one loop on the calling thread pumps every view's
// dispatcher, the thread pool is real, and time is virtual (AdvanceTime).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/ApiInformation.h"
#include "platform/core/Backend.h"
#include "platform/core/Dispatcher.h"

namespace platform::headless {

class HeadlessPlatform final : public core::CoreBackend, public std::enable_shared_from_this<HeadlessPlatform> {
public:
    // Installs a new headless backend with a main view whose dispatcher is current on the
    // calling thread. Uninstalls it when the returned object is released (after Shutdown).
    static std::shared_ptr<HeadlessPlatform> Install();
    ~HeadlessPlatform() override;

    const std::shared_ptr<core::CoreDispatcher>& MainDispatcher() const noexcept { return main_; }
    // A further view (a new window) with its own dispatcher, pumped by the same loop.
    std::shared_ptr<core::CoreDispatcher> CreateViewDispatcher(std::string name);

    // Runs dispatcher work and waits for pool work until nothing is left to do. Throws when
    // work is still pending after `limit` of real time (a hang in the code under test).
    void RunUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Moves virtual time forward, firing every timer due on the way in order, and running
    // the loop until idle after each.
    void AdvanceTime(core::TimeSpan by);
    core::Clock::time_point VirtualNow() const;
    std::size_t PendingTimers() const;

    // What a current Linux desktop reports: the universal API contract up to version 7, the
    // prelaunch opt-in, content dialogs' own close button, no phone-only types. Installed with the platform; tests change it with
    // ApiInformation.
    static core::FeatureTable DesktopFeatures();
    // As the system does when the process's memory use rises (raised from a pool thread).
    void RaiseMemoryUsageIncreased();

    // Ends the loop: shuts every view's dispatcher down and uninstalls the backend.
    void Shutdown();

    // core::CoreBackend
    void WakeDispatcher(core::CoreDispatcher& dispatcher) override;
    void PoolWorkFinished() override;
    core::Clock::time_point Now() override;
    core::DateTime UtcNow() override;
    TimerId StartTimer(core::TimeSpan due, std::function<void()> callback) override;
    void CancelTimer(TimerId id) override;

private:
    HeadlessPlatform();
    bool PumpOnce();
    std::vector<std::shared_ptr<core::CoreDispatcher>> Dispatchers();

    std::shared_ptr<core::CoreDispatcher> main_;
    std::unique_ptr<core::ExecutionContext::Scope> mainScope_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t wakeups_ = 0;
    std::vector<std::weak_ptr<core::CoreDispatcher>> views_;

    struct Timer {
        core::Clock::time_point due;
        std::function<void()> callback;
    };
    core::Clock::time_point now_{};
    core::DateTime utcStart_;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    bool installed_ = false;
};

}  // namespace platform::headless
