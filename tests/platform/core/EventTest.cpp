/*
 * Describes the contract of an event's handler list: order, duplicates, removal by token, changes
 * during a raise, failing handlers and use from several threads. Most tests add small handlers
 * that record their calls, raise the event and compare the record. The central rule is that a
 * raise works on the list as it was at its start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Event.h"

using platform::core::Event;
using platform::core::EventToken;

TEST(Event, HandlersRunInOrderAndTwiceWhenAddedTwice) {
    Event<int> event;
    std::vector<int> calls;
    // The tag is copied because the parameter is gone when the handler runs. Tag 2 with value 7
    // records 207.
    auto record = [&](int tag) { return [&calls, tag](int value) { calls.push_back(tag * 100 + value); }; };
    event.Add(record(1));
    const EventToken second = event.Add(record(2));
    event.Add(record(1));
    event.Raise(7);
    EXPECT_EQ(calls, (std::vector<int>{107, 207, 107}));

    calls.clear();
    // Removal goes by token, so the two handlers with equal behaviour stay.
    event.Remove(second);
    event.Remove(EventToken{424242});  // unknown tokens are ignored
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{101, 101}));
}

TEST(Event, RaiseUsesTheListAsItStoodWhenItBegan) {
    Event<> event;
    int removedCalls = 0, addedCalls = 0;
    EventToken removed;
    event.Add([&] {
        // The token is captured by reference, as it is assigned only after this handler has been
        // added.
        event.Remove(removed);
        event.Add([&] { ++addedCalls; });
    });
    removed = event.Add([&] { ++removedCalls; });
    event.Raise();
    EXPECT_EQ(removedCalls, 1) << "a handler removed during a raise is still called by that raise";
    EXPECT_EQ(addedCalls, 0) << "a handler added during a raise is not called by it";
    // This raise calls the handler added by the first one and adds another, which has to wait for
    // a later raise.
    event.Raise();
    EXPECT_EQ(removedCalls, 1);
    EXPECT_EQ(addedCalls, 1);
}

TEST(Event, AFailingHandlerEndsTheRaiseButGuardedRaisesGoOn) {
    Event<> event;
    int after = 0;
    event.Add([] { throw std::runtime_error("handler failed"); });
    event.Add([&] { ++after; });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    EXPECT_EQ(after, 0);

    const auto before = platform::core::UnhandledFailureCount();
    // The first handler throws again, but now the failure is counted and the second handler still
    // runs.
    event.RaiseGuarded("test event");
    EXPECT_EQ(after, 1);
    EXPECT_EQ(platform::core::UnhandledFailureCount(), before + 1);
    platform::core::ResetUnhandledFailureCount();
}

TEST(Event, ConcurrentAddRemoveAndRaiseStayConsistent) {
    Event<int> event;
    std::atomic<long> stableCalls{0};
    event.Add([&](int) { stableCalls.fetch_add(1, std::memory_order_relaxed); });

    constexpr int writers = 4, raisers = 4, rounds = 2000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < rounds; ++i) {
                const auto token = event.Add([](int) {});
                event.Remove(token);
            }
        });
    }
    for (int r = 0; r < raisers; ++r) {
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < rounds; ++i) event.Raise(i);
        });
    }
    // Releases the waiting threads together, so that adding, removing and raising overlap.
    go = true;
    for (auto& thread : threads) thread.join();

    // 4 raisers with 2000 rounds each make 8000 calls. The relaxed counter is exact here because
    // the joins come first.
    EXPECT_EQ(stableCalls.load(), static_cast<long>(raisers) * rounds) << "the permanent handler saw every raise";
    EXPECT_EQ(event.Count(), 1u) << "every temporary handler was removed";
}
