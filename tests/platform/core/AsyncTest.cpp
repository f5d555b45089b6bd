/*
 * Exercises asynchronous operations from both ends: a source that the test completes by hand, and
 * coroutines that await the operation it hands out. Results, errors and cancellation travel from
 * the source through the awaiting coroutine into that coroutine's own operation, where status,
 * error code and result are read. Continuations are given a chance to run by draining the queue,
 * so tests with coroutines do that before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/core/Async.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/ThreadPool.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::core;
using brivel::testing::HeadlessTest;

class AsyncTest : public HeadlessTest {};

namespace {
IAsyncOperation<int> AddLater(IAsyncOperation<int> a, IAsyncOperation<int> b) {
    const int x = co_await a;
    const int y = co_await b;
    co_return x + y;
}

IAsyncOperation<std::string> FailAfter(IAsyncAction first) {
    co_await first;
    throw HResultError(E_AccessDenied, "denied");
}

// Tells where the continuation runs: true needs both a current dispatcher and access to its
// thread.
IAsyncOperation<bool> ResumesOnView(IAsyncAction work) {
    co_await work;
    co_return CoreDispatcher::Current() != nullptr && CoreDispatcher::Current()->HasThreadAccess();
}
}  // namespace

TEST_F(AsyncTest, CoroutineResultsFlowThroughAwaits) {
    AsyncSource<int> a, b;
    auto sum = AddLater(a.Operation(), b.Operation());
    EXPECT_EQ(sum.Status(), AsyncStatus::Started);
    EXPECT_THROW(sum.GetResults(), HResultError) << "no result before completion";
    // Completed in the opposite order to the awaits: the coroutine is still waiting for the first
    // operand, and later finds the second one already done.
    b.SetResult(2);
    a.SetResult(40);
    RunUntilIdle();
    EXPECT_EQ(sum.Status(), AsyncStatus::Completed);
    EXPECT_EQ(sum.GetResults(), 42);
}

TEST_F(AsyncTest, FailuresAndCancellationReachAwaitersWithTheirCodes) {
    AsyncSource<void> gate;
    auto failing = FailAfter(gate.Operation());
    gate.SetResult();
    RunUntilIdle();
    EXPECT_EQ(failing.Status(), AsyncStatus::Error);
    EXPECT_EQ(failing.ErrorCode(), E_AccessDenied);
    EXPECT_THROW(failing.GetResults(), HResultError);

    AsyncSource<void> never;
    auto awaiting = FailAfter(never.Operation());
    // Asking the source again gives the same underlying operation, so this cancels the one being
    // awaited. The awaiter itself ends in Error with the cancel code, not in Canceled.
    never.Operation().Cancel();
    RunUntilIdle();
    EXPECT_EQ(awaiting.Status(), AsyncStatus::Error);
    EXPECT_EQ(awaiting.ErrorCode(), E_Canceled);
    EXPECT_FALSE(never.SetResult()) << "a canceled operation keeps its end";
}

TEST_F(AsyncTest, CloseOnlyAfterTheEndAndNothingAfterClose) {
    AsyncSource<int> source;
    auto operation = source.Operation();
    EXPECT_THROW(operation.Close(), HResultError);
    source.SetResult(5);
    operation.Close();
    EXPECT_THROW(operation.Status(), HResultError);
    EXPECT_THROW(operation.GetResults(), HResultError);
}

TEST_F(AsyncTest, CompletedHandlerRunsOnceAlsoWhenSetLate) {
    AsyncSource<int> source;
    int calls = 0;
    source.Operation().Completed([&](const IAsyncOperation<int>& op, AsyncStatus status) {
        ++calls;
        EXPECT_EQ(status, AsyncStatus::Completed);
        EXPECT_EQ(op.GetResults(), 3);
    });
    source.SetResult(3);
    // The second result is ignored; otherwise the count below would be 3.
    source.SetResult(4);
    // Set after the end, this handler runs without the queue being drained.
    source.Operation().Completed([&](const IAsyncOperation<int>&, AsyncStatus) { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(AsyncTest, AwaitResumesOnTheAwaitingViewEvenWhenPoolWorkCompletesIt) {
    auto onView = ResumesOnView(ThreadPool::RunAsync([] { std::this_thread::yield(); }));
    RunUntilIdle();
    EXPECT_TRUE(onView.GetResults());

    // From a pool thread there is no view: the continuation runs where the work finished.
    IAsyncOperation<bool> fromPool;
    ThreadPool::RunAsync([&] { fromPool = ResumesOnView(ThreadPool::RunAsync([] {})); });
    RunUntilIdle();
    EXPECT_FALSE(fromPool.GetResults());
}

TEST_F(AsyncTest, FireAndForgetFailuresAreReported) {
    AsyncSource<void> gate;
    // The action is a parameter because the coroutine frame keeps its parameters, while captures
    // would die with this temporary lambda.
    [](IAsyncAction wait) -> FireAndForget {
        co_await wait;
        throw std::runtime_error("escaped");
    }(gate.Operation());
    gate.SetResult();
    RunUntilIdle();
    // Declares the one failure this test provokes on purpose.
    ExpectUnhandledFailures(1);
}
