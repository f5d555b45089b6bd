/*
 * Exercises the on-screen keyboard pane from both sides: the system showing or hiding it, and the
 * app asking for that. Changes made through Services() take effect on the pane once RunUntilIdle()
 * has run the queued work, so the tests drain the queue before they read state or events. A pane
 * belongs to the view of the calling thread. The fixture's Watch() records the events together
 * with what the pane reported at that moment, while the backend keeps its own list of the app's
 * requests.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/ThreadPool.h"
#include "platform/ui/services/InputPane.h"
#include "tests/support/UiServicesTest.h"

using namespace platform::core;
using platform::headless::HeadlessUiServices;
using platform::headless::InputPaneCall;
using platform::ui::InputPane;
using platform::ui::InputPaneVisibilityEventArgs;
using platform::ui::Rect;

namespace {

class InputPaneTest : public brivel::testing::UiServicesTest {
protected:
    struct Seen {
        bool showing;
        Rect rect;
        bool visible;  // what the pane said inside the handler
        bool onViewThread;
    };

    // Call this on the view's own thread: the id taken here is what the handlers later compare
    // with. They write to the fixture's list through the captured this, and they read p.Visible()
    // during the event, which shows that the pane's state is updated before its handlers run.
    void Watch(InputPane& pane) {
        const auto thread = std::this_thread::get_id();
        pane.Showing.Add([this, thread](InputPane& p, InputPaneVisibilityEventArgs& args) {
            seen.push_back({true, args.OccludedRect, p.Visible(), std::this_thread::get_id() == thread});
        });
        pane.Hiding.Add([this, thread](InputPane& p, InputPaneVisibilityEventArgs& args) {
            seen.push_back({false, args.OccludedRect, p.Visible(), std::this_thread::get_id() == thread});
        });
    }

    std::vector<Seen> seen;
};

}  // namespace

TEST_F(InputPaneTest, EachViewHasOnePaneAndAThreadWithoutAViewHasNone) {
    const auto pane = InputPane::GetForCurrentView();
    EXPECT_EQ(InputPane::GetForCurrentView(), pane);
    EXPECT_EQ(pane->Dispatcher(), Platform().MainDispatcher());

    const auto second = Platform().CreateViewDispatcher("second");
    std::shared_ptr<InputPane> other;
    // The lookup goes by the running thread, so it has to be made from inside the second view's
    // dispatcher. The local is captured by reference and is filled in by the time RunUntilIdle()
    // returns.
    second->RunAsync(CoreDispatcherPriority::Normal, [&] { other = InputPane::GetForCurrentView(); });
    RunUntilIdle();
    ASSERT_TRUE(other);
    EXPECT_NE(other, pane);
    EXPECT_EQ(other->Dispatcher(), second);

    // Starts as success, so a pool task that never ran would fail the check below.
    HResult onPool = S_Ok;
    ThreadPool::RunAsync([&] { onPool = brivel::testing::CodeOfCall([] { InputPane::GetForCurrentView(); }); });
    RunUntilIdle();
    EXPECT_EQ(onPool, E_IllegalMethodCall);
}

TEST_F(InputPaneTest, TheSystemShowsAndHidesTheKeyboardOnTheViewsThread) {
    const auto pane = InputPane::GetForCurrentView();
    Watch(*pane);
    EXPECT_FALSE(pane->Visible());

    Services().ShowInputPane(Rect{0, 500, 800, 300});
    RunUntilIdle();
    EXPECT_TRUE(pane->Visible());
    EXPECT_EQ(pane->OccludedRect(), (Rect{0, 500, 800, 300}));

    // The pane is already visible here, yet a new rectangle raises Showing again. Together with
    // the first show and the one effective hide this gives the three entries checked below.
    Services().ShowInputPane(Rect{0, 400, 800, 400});  // the keyboard grows
    Services().HideInputPane();
    Services().HideInputPane();  // already gone: no second event
    RunUntilIdle();
    EXPECT_FALSE(pane->Visible());
    EXPECT_EQ(pane->OccludedRect(), Rect{});

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].showing && seen[0].visible && seen[0].onViewThread);
    EXPECT_EQ(seen[1].rect, (Rect{0, 400, 800, 400}));
    EXPECT_TRUE(!seen[2].showing && !seen[2].visible && seen[2].onViewThread);
    EXPECT_TRUE(Services().InputPaneCalls().empty()) << "the system's own changes are no requests";
}

TEST_F(InputPaneTest, RequestsAreRecordedAndAnsweredAsTheDeviceAllows) {
    // One request with the state before it and the outcome expected. The request is a member
    // pointer, so showing and hiding run through the same loop body.
    struct Case {
        const char* name;
        bool softKeyboard;
        bool shownBefore;
        bool (InputPane::*request)();
        InputPaneCall call;
        bool answer;
        bool visibleAfter;
    };
    // Showing needs a soft keyboard, but hiding depends just on whether the pane is up: the fourth
    // row hides successfully with no soft keyboard available, and the fifth fails although there
    // is one.
    const Case cases[] = {
        {"desktop refuses to show", false, false, &InputPane::TryShow, InputPaneCall::TryShow, false, false},
        {"tablet shows", true, false, &InputPane::TryShow, InputPaneCall::TryShow, true, true},
        {"already shown", true, true, &InputPane::TryShow, InputPaneCall::TryShow, true, true},
        {"hides a shown keyboard", false, true, &InputPane::TryHide, InputPaneCall::TryHide, true, false},
        {"nothing to hide", true, false, &InputPane::TryHide, InputPaneCall::TryHide, false, false},
    };
    const auto pane = InputPane::GetForCurrentView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one pane, so each starts by hiding what the previous row left. The queue
        // is drained before the request, otherwise the request would meet the old state.
        Services().HideInputPane();
        if (c.shownBefore) Services().ShowInputPane();
        RunUntilIdle();
        Services().SetSoftKeyboardAvailable(c.softKeyboard);
        // The backend's list grows across the rows, so the check is for one more entry than
        // before. Refused requests are recorded too.
        const auto callsBefore = Services().InputPaneCalls().size();

        EXPECT_EQ(((*pane).*c.request)(), c.answer);
        RunUntilIdle();
        EXPECT_EQ(pane->Visible(), c.visibleAfter);
        const auto calls = Services().InputPaneCalls();
        ASSERT_EQ(calls.size(), callsBefore + 1);
        EXPECT_EQ(calls.back(), c.call);
    }
    EXPECT_EQ(UnhandledFailureCount(), 0u);
}

TEST_F(InputPaneTest, WithoutABackendRequestsAreIllegalButTheStateReads) {
    // The pane is fetched while the backend is still installed. It can still report its state
    // afterwards, but a request needs the backend and fails.
    const auto pane = InputPane::GetForCurrentView();
    UninstallUiServices();
    EXPECT_FALSE(pane->Visible());
    EXPECT_EQ(brivel::testing::CodeOfCall([&] { pane->TryShow(); }), E_IllegalMethodCall);
    EXPECT_EQ(brivel::testing::CodeOfCall([&] { pane->TryHide(); }), E_IllegalMethodCall);
}

TEST_F(InputPaneTest, AFailingHandlerIsReportedAndTheNextOneStillRuns) {
    const auto pane = InputPane::GetForCurrentView();
    // Added before Watch() so that the throwing handler comes first; the entry in the list then
    // proves that the failure did not stop the handler after it.
    pane->Showing.Add([](InputPane&, InputPaneVisibilityEventArgs&) { throw HResultError(E_Fail, "handler"); });
    Watch(*pane);
    // Announces the one failure this test causes on purpose.
    ExpectUnhandledFailures(1);
    // Without an argument the keyboard takes the backend's standard rectangle, which is compared
    // below.
    Services().ShowInputPane();
    RunUntilIdle();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(pane->OccludedRect(), HeadlessUiServices::KeyboardRect);
}
