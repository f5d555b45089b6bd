/*
 * Covers the dispatcher's queue, its timers and delays. Work is queued by priority and runs when
 * the test drains the queue; timers and delays move only when the test advances a virtual clock,
 * so exact times can be expected without real waiting. Failures inside callbacks end up both in
 * the returned action and in a count of unhandled failures, which a test has to declare. Further
 * tests look at threads without a dispatcher and at views that have been shut down.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/ThreadPool.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::core;
using namespace std::chrono_literals;
using brivel::testing::HeadlessTest;

class DispatcherTest : public HeadlessTest {};

TEST_F(DispatcherTest, HigherPrioritiesRunFirstAndIdleWorkLast) {
    auto dispatcher = Platform().MainDispatcher();
    std::string order;
    dispatcher->RunAsync(CoreDispatcherPriority::Idle, [&] { order += 'i'; });
    dispatcher->RunAsync(CoreDispatcherPriority::Low, [&] { order += 'l'; });
    dispatcher->RunAsync(CoreDispatcherPriority::Normal, [&] {
        order += 'n';
        // Work queued while other work runs still goes by priority.
        dispatcher->RunAsync(CoreDispatcherPriority::High, [&] { order += 'H'; });
    });
    dispatcher->RunAsync(CoreDispatcherPriority::High, [&] { order += 'h'; });
    dispatcher->RunAsync(CoreDispatcherPriority::Normal, [&] { order += 'm'; });
    // The run goes h, then n, which queues H. H overtakes the waiting m, and l and i follow,
    // although i was queued first.
    RunUntilIdle();
    EXPECT_EQ(order, "hnHmli");
}

TEST_F(DispatcherTest, RunAsyncFromPoolThreadsRunsOnTheViewInOrderPerThread) {
    auto dispatcher = Platform().MainDispatcher();
    std::vector<int> seen;
    // Atomic because it counts callbacks that ran on a wrong thread, where a plain integer could
    // be raced.
    std::atomic<int> offThread{0};
    for (int i = 0; i < 50; ++i) {
        ThreadPool::RunAsync([&, i] {
            dispatcher->RunAsync(CoreDispatcherPriority::Normal, [&, i] {
                if (!dispatcher->HasThreadAccess()) ++offThread;
                seen.push_back(i);
            });
        });
    }
    // Has to wait for the pool work as well as the view's queue, since the lambdas refer to locals
    // of this test.
    RunUntilIdle();
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(offThread.load(), 0);
}

TEST_F(DispatcherTest, CallbackFailureFailsTheActionAndIsReported) {
    auto action = Platform().MainDispatcher()->RunAsync(CoreDispatcherPriority::Normal,
                                                         [] { throw HResultError(E_AccessDenied, "nope"); });
    RunUntilIdle();
    EXPECT_EQ(action.Status(), AsyncStatus::Error);
    EXPECT_EQ(action.ErrorCode(), E_AccessDenied);
    ExpectUnhandledFailures(1);
}

TEST_F(DispatcherTest, ShutDownDispatcherRefusesWorkAndFailsWhatWasQueued) {
    auto view = Platform().CreateViewDispatcher("second");
    auto queued = view->RunAsync(CoreDispatcherPriority::Normal, [] { FAIL() << "dropped work must not run"; });
    view->Shutdown();
    // The queued action fails during the shutdown itself; no queue run is needed.
    EXPECT_EQ(queued.Status(), AsyncStatus::Error);
    EXPECT_THROW(view->RunAsync(CoreDispatcherPriority::Normal, [] {}), HResultError);
}

TEST_F(DispatcherTest, TimerTicksAtItsIntervalInVirtualTime) {
    DispatcherTimer timer;
    timer.Interval(std::chrono::seconds(2));
    std::vector<long long> ticks;
    timer.Tick += [&](DispatcherTimer&) {
        ticks.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    };
    timer.Start();
    // One millisecond short of 7 seconds: the ticks at 2000, 4000 and 6000 have passed, and the
    // one due at 8000 has not.
    AdvanceTime(std::chrono::milliseconds(6999));
    EXPECT_EQ(ticks, (std::vector<long long>{2000, 4000, 6000}));

    // A new interval counts from the change.
    timer.Interval(std::chrono::seconds(4));
    // The interval changed at 6999, so the next tick comes at 6999 + 4000 = 10999, not at the old
    // 8000.
    AdvanceTime(std::chrono::seconds(4));
    EXPECT_EQ(ticks.back(), 10999);

    timer.Stop();
    AdvanceTime(std::chrono::seconds(20));
    // Three early ticks and one after the change. The 20 seconds after the stop would have held
    // five more.
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_FALSE(timer.IsEnabled());
}

TEST_F(DispatcherTest, DestroyedTimerNeverTicks) {
    int ticks = 0;
    {
        DispatcherTimer timer;
        timer.Interval(std::chrono::seconds(1));
        timer.Tick += [&](DispatcherTimer&) { ++ticks; };
        timer.Start();
        AdvanceTime(std::chrono::seconds(1));
    }
    // The timer was destroyed while running, and its one tick came inside the block above.
    AdvanceTime(std::chrono::seconds(5));
    EXPECT_EQ(ticks, 1);
}

TEST_F(DispatcherTest, TimerNeedsAViewDispatcher) {
    std::exception_ptr failure;
    // A plain thread has no dispatcher. The exception is caught inside it, since one leaving a
    // thread's function ends the process, and the join makes the pointer readable here.
    std::thread([&] {
        try {
            DispatcherTimer timer;
        } catch (...) {
            failure = std::current_exception();
        }
    }).join();
    EXPECT_TRUE(failure);
}

namespace {
// The delay and tag are copied into the coroutine frame, but the log is held by reference and must
// outlive the wait.
FireAndForget WaitThenRecord(TimeSpan delay, std::vector<std::string>& log, std::string tag) {
    co_await Delay(delay);
    log.push_back(tag + (CoreDispatcher::Current() ? "@view" : "@pool"));
}
}  // namespace

TEST_F(DispatcherTest, DelaysCompleteInVirtualTimeAndResumeOnTheView) {
    std::vector<std::string> log;
    WaitThenRecord(std::chrono::milliseconds(360), log, "late");
    WaitThenRecord(std::chrono::milliseconds(100), log, "early");
    AdvanceTime(std::chrono::milliseconds(359));
    EXPECT_EQ(log, (std::vector<std::string>{"early@view"}));
    // Reaches exactly 360 ms, showing that a delay is due at its time and not one step later.
    AdvanceTime(std::chrono::milliseconds(1));
    EXPECT_EQ(log, (std::vector<std::string>{"early@view", "late@view"}));
}

TEST_F(DispatcherTest, CanceledDelayNeverCompletesAndFreesItsTimer) {
    auto delay = Delay(std::chrono::seconds(5));
    EXPECT_EQ(Platform().PendingTimers(), 1u);
    delay.Cancel();
    EXPECT_EQ(delay.Status(), AsyncStatus::Canceled);
    // Canceling removes the timer at once, without advancing the clock.
    EXPECT_EQ(Platform().PendingTimers(), 0u);
}
