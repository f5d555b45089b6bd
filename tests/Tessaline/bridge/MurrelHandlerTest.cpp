/*
 * Drives a bridge object through the calls a page script makes and checks what its event handlers
 * get. Each raise runs on pool threads, so a test makes its calls, waits in RunUntilIdle, and only
 * then reads what the handlers stored without taking a lock. Handlers write through the fixture's
 * mutex, a local one or an atomic. The final test needs no bridge of its own and goes through the
 * activation factory instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tessaline/bridge/ActivationFactory.h"
#include "Tessaline/bridge/MurrelHandler.h"
#include "platform/core/MemoryManager.h"
#include "tests/support/HeadlessTest.h"

using namespace Tessaline::WinRT;
using platform::core::MemoryManager;
using brivel::testing::HeadlessTest;

class BridgeTest : public HeadlessTest {
protected:
    std::shared_ptr<MurrelHandler> bridge = std::make_shared<MurrelHandler>();
    // Guards received and points, which handlers append to from pool threads, possibly at the same
    // moment.
    std::mutex mutex;
    std::vector<std::string> received;
    std::vector<std::pair<int, int>> points;

    // The handler captures the fixture, so a test that uses it must reach RunUntilIdle before it
    // ends.
    void RecordData() {
        bridge->ReceivedData([this](const std::string& data) {
            std::lock_guard lock(mutex);
            received.push_back(data);
        });
    }
};

TEST_F(BridgeTest, WithoutHandlersEveryCallReturnsAndGivesMemoryBackOnce) {
    for (int method = 0; method < 3; ++method) {
        // The counter is static and carries over from earlier passes, so only the difference is
        // compared. With no handler it rises by 1; with one handler, a later test expects 2.
        const auto before = MemoryManager::GiveBackCount();
        if (method == 0) bridge->sendData("PageHaveMedia");
        if (method == 1) bridge->showContextMenu(10, 20);
        if (method == 2) bridge->showSelectionMenu(10, 20);
        RunUntilIdle();
        EXPECT_EQ(MemoryManager::GiveBackCount() - before, 1u) << "method " << method;
    }
}

TEST_F(BridgeTest, TextAndCoordinatesArriveExactlyAsGiven) {
    RecordData();
    bridge->ContextMenuOpening([this](int x, int y) {
        std::lock_guard lock(mutex);
        points.emplace_back(x, y);
    });
    // Covers the empty text, outer spaces, a line break, and bytes that are not valid UTF-8, so
    // any trimming or re-encoding on the way would show.
    const std::vector<std::string> texts = {"", "  padded  ", "line\r\nbreak", "typeAlert\x01\xFF", "eventType=zoomIn"};
    for (const auto& text : texts) bridge->sendData(text);
    constexpr int minimum = std::numeric_limits<int>::min(), maximum = std::numeric_limits<int>::max();
    bridge->showContextMenu(minimum, maximum);
    bridge->showContextMenu(-5, 0);
    RunUntilIdle();

    // Overlapping raises may arrive in any order, so both sides are sorted before they are
    // compared.
    std::sort(received.begin(), received.end());
    auto expected = texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(received, expected);
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{minimum, maximum}, {-5, 0}}));
}

TEST_F(BridgeTest, HandlerAddedThreeTimesIsCalledThreeTimesUntilOneIsRemoved) {
    std::atomic<int> calls{0};
    const auto handler = [&](const std::string&) { ++calls; };
    bridge->ReceivedData(handler);
    // The same callable added again counts as a separate registration. The returned token names
    // just this one, and passing it back to ReceivedData removes it.
    const auto second = bridge->ReceivedData(handler);
    bridge->ReceivedData(handler);
    bridge->sendData("x");
    RunUntilIdle();
    EXPECT_EQ(calls.load(), 3);

    bridge->ReceivedData(second);
    bridge->sendData("x");
    RunUntilIdle();
    // 3 calls from the first send plus 2 from the second.
    EXPECT_EQ(calls.load(), 5);
}

TEST_F(BridgeTest, HandlersRunOnPoolThreadsAfterTheCallHasReturned) {
    std::mutex gate;
    // Taken before the call, so the handler cannot set ran until hold.unlock(). That makes the
    // EXPECT_FALSE below certain rather than a matter of timing.
    std::unique_lock hold(gate);
    std::atomic<bool> ran{false};
    std::thread::id handlerThread;
    bridge->ReceivedData([&](const std::string&) {
        std::lock_guard wait(gate);  // blocks until the caller has returned
        handlerThread = std::this_thread::get_id();
        ran = true;
    });
    const auto before = MemoryManager::GiveBackCount();
    bridge->sendData("RefreshPage");
    EXPECT_FALSE(ran.load()) << "the script call must not wait for handlers";
    // Must come before RunUntilIdle, since the handler is still blocked on the gate and the wait
    // could not finish.
    hold.unlock();
    RunUntilIdle();
    EXPECT_TRUE(ran.load());
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(MemoryManager::GiveBackCount() - before, 2u) << "after the handlers, and after the call";
}

TEST_F(BridgeTest, CallsAreNotSerialised) {
    // Two calls in a row can be inside their handlers at the same time.
    std::mutex m;
    std::condition_variable cv;
    int inside = 0;
    std::atomic<bool> overlapped{false};
    bridge->ReceivedData([&](const std::string&) {
        std::unique_lock lock(m);
        ++inside;
        cv.notify_all();
        if (cv.wait_for(lock, std::chrono::seconds(5), [&] { return inside == 2; })) overlapped = true;
    });
    bridge->sendData("first");
    bridge->sendData("second");
    RunUntilIdle();
    EXPECT_TRUE(overlapped.load());
}

TEST_F(BridgeTest, AFailingHandlerEndsItsRaiseAndIsReported) {
    std::atomic<int> later{0};
    bridge->ReceivedData([](const std::string&) { throw std::runtime_error("handler failed"); });
    bridge->ReceivedData([&](const std::string&) { ++later; });
    bridge->sendData("x");
    RunUntilIdle();
    // Handlers are called in the order they were added, so the throw in the first keeps the second
    // from being reached.
    EXPECT_EQ(later.load(), 0);
    ExpectUnhandledFailures(1);
}

TEST_F(BridgeTest, SelectionMenuRaisesOnlyItsOwnEvent) {
    std::atomic<int> context{0}, selection{0};
    bridge->ContextMenuOpening([&](int, int) { ++context; });
    // Adding to a sum checks the arguments and the number of calls together: one raise gives 3 + 4
    // = 7, two would give 14.
    bridge->SelectionMenuOpening([&](int x, int y) { selection += x + y; });
    bridge->showSelectionMenu(3, 4);
    RunUntilIdle();
    EXPECT_EQ(context.load(), 0);
    EXPECT_EQ(selection.load(), 7);
}

TEST_F(BridgeTest, PageScriptCallsConvertTheirArguments) {
    RecordData();
    bridge->ContextMenuOpening([this](int x, int y) {
        std::lock_guard lock(mutex);
        points.emplace_back(x, y);
    });
    using platform::web::ScriptValue;
    // A number becomes text without a fraction (12.0 gives "12") and a missing argument becomes
    // "". For coordinates, 10.7 is cut to 10, not rounded, and the text "20" is read as 20.
    EXPECT_TRUE(bridge->InvokeFromScript("sendData", {ScriptValue{12.0}}));
    EXPECT_TRUE(bridge->InvokeFromScript("sendData", {}));
    EXPECT_TRUE(bridge->InvokeFromScript("showContextMenu", {ScriptValue{10.7}, ScriptValue{std::string("20")}}));
    EXPECT_FALSE(bridge->InvokeFromScript("SendData", {ScriptValue{std::string("x")}})) << "names are exact";
    RunUntilIdle();
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{"", "12"}));
    EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{10, 20}}));
    EXPECT_EQ(bridge->ScriptMethods(), (std::vector<std::string>{"sendData", "showContextMenu", "showSelectionMenu"}));
}

TEST_F(BridgeTest, HandlersChangeWhileCallsAreRaised) {
    std::atomic<int> stable{0};
    bridge->ReceivedData([&](const std::string&) { ++stable; });
    constexpr int calls = 300;
    std::thread script([&] {
        for (int i = 0; i < calls; ++i) bridge->sendData("m");
    });
    // The inner call adds a handler and returns its token, which the outer call uses to remove it
    // at once. The list thus changes while the other thread is raising, and the stable handler
    // must still miss none of the 300 calls.
    for (int i = 0; i < calls; ++i) bridge->ReceivedData(bridge->ReceivedData([](const std::string&) {}));
    // Joined first, so every send has been made before the wait for the handlers begins.
    script.join();
    RunUntilIdle();
    EXPECT_EQ(stable.load(), calls);
}

TEST(BridgeActivation, FactoryServesOnlyTheBridgeClass) {
    std::shared_ptr<IActivationFactory> factory;
    ASSERT_EQ(DllGetActivationFactory("Tessaline.WinRT.MurrelHandler", &factory), platform::core::S_Ok);
    ASSERT_TRUE(factory);
    auto first = factory->ActivateInstance();
    auto second = factory->ActivateInstance();
    EXPECT_TRUE(first && second && first != second);

    EXPECT_EQ(DllGetActivationFactory("Tessaline.WinRT.Other", &factory), CLASS_E_CLASSNOTAVAILABLE);
    // The pointer still held the factory from the first request, so this shows that a refused
    // request clears it.
    EXPECT_FALSE(factory);
    EXPECT_EQ(DllGetActivationFactory("Tessaline.WinRT.MurrelHandler", nullptr), platform::core::E_InvalidArg);
}
