/*
 * Hands AsyncEngine operations whose end the test decides through an AsyncSource, then checks what
 * the runner leaves behind. The usual path is to start the operation, settle its source, call
 * RunUntilIdle so that queued continuations run, and only then look at the state. Three traces are
 * observed: whether the operation state is closed, how far the MemoryManager give-back count
 * moved, and the text held by strResult.
 */
#include <gtest/gtest.h>

#include "Tessaline/helpers/AsyncEngine.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/MemoryManager.h"
#include "platform/core/ThreadPool.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::core;
using Tessaline::Classes::AsyncEngine;
using brivel::testing::HeadlessTest;

class AsyncEngineTest : public HeadlessTest {};

TEST_F(AsyncEngineTest, CompletedActionIsClosedAndMemoryGivenBack) {
    AsyncSource<void> source;
    auto action = source.Operation();
    AsyncEngine::Execute(action);
    // Read after Execute and compared as a difference, so give-backs from earlier work do not
    // count; only the completion below may add one.
    const auto before = MemoryManager::GiveBackCount();
    source.SetResult();
    RunUntilIdle();
    EXPECT_TRUE(action.StatePointer()->IsClosed());
    EXPECT_EQ(MemoryManager::GiveBackCount() - before, 1u);
}

TEST_F(AsyncEngineTest, FailedOrCanceledWorkEndsSilentlyAndStaysOpen) {
    AsyncSource<void> failing, canceled;
    AsyncEngine::Execute(failing.Operation());
    AsyncEngine::Execute(canceled.Operation());
    AsyncEngine::Execute(Platform().MainDispatcher()->RunAsync(CoreDispatcherPriority::Normal, [] {
        throw HResultError(E_Fail, "dispatched work failed");
    }));
    const auto before = MemoryManager::GiveBackCount();
    failing.SetFailure(std::make_exception_ptr(HResultError(E_AccessDenied)));
    canceled.Operation().Cancel();
    RunUntilIdle();
    // Operation() must hand out the same shared state on each call, otherwise this would look at a
    // state the runner never touched.
    EXPECT_FALSE(failing.Operation().StatePointer()->IsClosed());
    EXPECT_FALSE(canceled.Operation().StatePointer()->IsClosed());
    EXPECT_EQ(MemoryManager::GiveBackCount(), before);
    ExpectUnhandledFailures(1);  // the dispatcher reports its own callback's failure; the runner adds none
}

TEST_F(AsyncEngineTest, ScriptResultsKeepTheLastCompletedTextAndSurviveFailures) {
    AsyncSource<std::string> first, second, failed;
    AsyncEngine::ExecuteString(first.Operation());
    AsyncEngine::ExecuteString(second.Operation());
    AsyncEngine::ExecuteString(failed.Operation());
    first.SetResult("true");
    RunUntilIdle();
    EXPECT_EQ(AsyncEngine::strResult(), "true");
    second.SetResult("false");
    RunUntilIdle();
    EXPECT_EQ(AsyncEngine::strResult(), "false");
    // The text is static state shared by all evaluations. By now it went from "true" to "false",
    // so a failure that cleared it or restored the first result would show.
    failed.SetFailure(std::make_exception_ptr(HResultError(E_Fail, "script error")));
    RunUntilIdle();
    EXPECT_EQ(AsyncEngine::strResult(), "false") << "a failed evaluation leaves the earlier result";
}

TEST_F(AsyncEngineTest, CallersReturnBeforeTheOperationEndsFromAnyThread) {
    AsyncSource<void> source;
    ThreadPool::RunAsync([action = source.Operation()] { AsyncEngine::Execute(action); });
    RunUntilIdle();
    // The pool callback has finished while the source is still unsettled. Had Execute waited for
    // the operation, RunUntilIdle could not have come back here with the status still Started.
    EXPECT_EQ(source.Operation().Status(), AsyncStatus::Started);
    source.SetResult();
    RunUntilIdle();
    EXPECT_TRUE(source.Operation().StatePointer()->IsClosed());
}
