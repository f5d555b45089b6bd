/*
 * Checks the share flow from the program's side. ShowShareUI queues a request, the view's manager
 * raises DataRequested, the handler fills a package or fails the request, and the headless
 * services record what the share UI would show. The end of the share comes back through events on
 * the same package. Most steps are queued, so RunUntilIdle has to come between an action and the
 * check of its effect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ThreadPool.h"
#include "platform/ui/services/DataTransferManager.h"
#include "tests/support/UiServicesTest.h"

using namespace platform::core;
using namespace platform::ui;
using brivel::testing::CodeOfCall;
using namespace std::chrono_literals;

namespace {

// What the program's side of a share saw: the requests and how each share ended.
struct Outcome {
    int requests = 0;
    std::thread::id raisedOn;
    // Stays empty until a share completes, which keeps "not completed" apart from a target with an
    // empty name.
    std::optional<std::string> completedTo;
    bool canceled = false;
};

class DataTransferManagerTest : public brivel::testing::UiServicesTest {
protected:
    // Subscribes `fill` to the view's requests; the outcome of the shares lands in `outcome`.
    void OnRequest(std::function<void(DataRequest&)> fill) {
        manager = DataTransferManager::GetForCurrentView();
        // A test may call this twice. Without removing the earlier handler both would run for one
        // request and the count would rise by two.
        if (token_) manager->DataRequested -= token_;
        // The handler runs after OnRequest has returned, so fill is captured by value.
        token_ = manager->DataRequested += [this, fill](DataTransferManager&, DataRequestedEventArgs& args) {
            ++outcome.requests;
            outcome.raisedOn = std::this_thread::get_id();
            // The package events are subscribed before fill runs, so an outcome is recorded
            // whatever fill does with the request.
            const auto package = args.Request()->Data();
            package->ShareCompleted += [this](DataPackage&, const ShareCompletedEventArgs& e) {
                outcome.completedTo = e.ShareTarget;
            };
            package->ShareCanceled += [this](DataPackage&) { outcome.canceled = true; };
            fill(*args.Request());
        };
    }

    std::shared_ptr<DataTransferManager> manager;
    Outcome outcome;

private:
    EventToken token_;
};

}  // namespace

TEST_F(DataTransferManagerTest, TheShareUIAsksAfterTheCallOnTheViewsThreadAndTellsThePackageHowItEnded) {
    OnRequest([](DataRequest& request) {
        request.Data()->Properties().Title("URL Share");
        request.Data()->SetWebLink(Uri("https://example.com/a"));
    });
    EXPECT_EQ(DataTransferManager::GetForCurrentView(), manager) << "one manager per view";

    DataTransferManager::ShowShareUI();
    EXPECT_EQ(outcome.requests, 0) << "the request comes after ShowShareUI has returned";
    RunUntilIdle();
    ASSERT_EQ(outcome.requests, 1);
    EXPECT_EQ(outcome.raisedOn, std::this_thread::get_id());
    ASSERT_TRUE(Services().IsShareUIOpen());
    const auto shown = Services().SharesShown().at(0);
    ASSERT_TRUE(shown.Data);
    EXPECT_EQ(shown.Data->Properties().Title(), "URL Share");
    EXPECT_EQ(Finish(shown.Data->GetWebLinkAsync()), Uri("https://example.com/a"));

    DataTransferManager::ShowShareUI();
    RunUntilIdle();
    EXPECT_EQ(outcome.requests, 1) << "a second share while one is open does nothing";

    // Choosing a target ends the open share. The package hears of it only when the queue runs, and
    // it hears ShareCompleted without ShareCanceled.
    Services().ShareTo("clipboard");
    RunUntilIdle();
    EXPECT_EQ(outcome.completedTo, "clipboard");
    EXPECT_FALSE(outcome.canceled);

    // The first share's target would otherwise still be there and break the check below that a
    // cancelled share names none.
    outcome = {};
    DataTransferManager::ShowShareUI();
    RunUntilIdle();
    Services().CloseShareUI();
    RunUntilIdle();
    EXPECT_TRUE(outcome.canceled);
    EXPECT_FALSE(outcome.completedTo);
}

TEST_F(DataTransferManagerTest, ADeferredRequestIsSharedOnceCompleteOrWithWhatItHoldsAtTheDeadline) {
    // Both are kept outside the handler so that the test can fill the package and complete the
    // deferral after the handler has returned.
    std::shared_ptr<DataRequestDeferral> deferral;
    std::shared_ptr<DataPackage> package;
    OnRequest([&](DataRequest& request) {
        package = request.Data();
        package->SetWebLink(Uri("https://example.com/notes.txt"));
        deferral = request.GetDeferral();
        // A request has one deferral however often it is asked for, so a single Complete releases
        // it.
        EXPECT_EQ(request.GetDeferral(), deferral);
    });
    DataTransferManager::ShowShareUI();
    RunUntilIdle();
    EXPECT_FALSE(Services().IsShareUIOpen()) << "the UI waits for the deferral";
    // Completed from a pool thread, as a program's download would.
    Finish(ThreadPool::RunAsync([&] {
        package->SetText("the notes");
        deferral->Complete();
        // A second Complete has to be harmless. The count of shares further down would show an
        // extra one if it opened the UI again.
        deferral->Complete();
    }));
    // The deferral was completed on a pool thread, but the UI opens through the view's queue,
    // which has to run first.
    RunUntilIdle();
    ASSERT_TRUE(Services().IsShareUIOpen());
    EXPECT_EQ(Finish(Services().SharesShown().at(0).Data->GetTextAsync()), "the notes");
    Services().CloseShareUI();
    RunUntilIdle();

    // A deferral never completed: the UI goes on at the deadline with what is there.
    OnRequest([&](DataRequest& request) {
        request.Data()->SetWebLink(Uri("https://example.com/late.txt"));
        deferral = request.GetDeferral();
    });
    DataTransferManager::ShowShareUI();
    RunUntilIdle();
    // One second short of the limit, only the share from the first half is listed. The next second
    // reaches the limit exactly and the second share appears.
    AdvanceTime(DataTransferManager::DeferralLimit - 1s);
    EXPECT_EQ(Services().SharesShown().size(), 1u);
    AdvanceTime(1s);
    ASSERT_EQ(Services().SharesShown().size(), 2u);
    // The new request started with a package of its own, so the notes from the first half must not
    // be in it.
    EXPECT_FALSE(Services().SharesShown().at(1).Data->Contains(StandardDataFormats::Text()));
    Services().CloseShareUI();
    RunUntilIdle();
}

TEST_F(DataTransferManagerTest, AFailedOrEmptyRequestShowsItsTextInsteadOfData) {
    struct Case {
        std::function<void(DataRequest&)> fill;
        std::string shownText;
    };
    // The second case has both data and a failure text, and the failure wins: nothing of the
    // package is shown. In the third the handler sets nothing at all, and the standard text takes
    // its place.
    const std::vector<Case> cases = {
        {[](DataRequest& request) { request.FailWithDisplayText("Nothing here."); }, "Nothing here."},
        {[](DataRequest& request) {
             request.Data()->SetText("kept back");
             request.FailWithDisplayText("Refused.");
         },
         "Refused."},
        {[](DataRequest&) {}, std::string(DataTransferManager::NothingToShareText)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The view keeps one manager for all rounds, so each handler is removed at the end of its
        // round. Otherwise earlier handlers would also fill the later requests.
        const auto token = DataTransferManager::GetForCurrentView()->DataRequested +=
            [&, i](DataTransferManager&, DataRequestedEventArgs& args) { cases[i].fill(*args.Request()); };
        DataTransferManager::ShowShareUI();
        RunUntilIdle();
        // The list of shown shares grows by one per round, so index i is the share of this round.
        const auto shown = Services().SharesShown().at(i);
        EXPECT_FALSE(shown.Data) << i;
        EXPECT_EQ(shown.FailureText, cases[i].shownText) << i;
        Services().CloseShareUI();
        RunUntilIdle();
        DataTransferManager::GetForCurrentView()->DataRequested -= token;
    }
}

TEST_F(DataTransferManagerTest, WithoutABackendEveryShareEndsAsCanceled) {
    OnRequest([](DataRequest& request) { request.Data()->SetText("text"); });
    UninstallUiServices();
    // The request is raised even with no UI to show it, and the package is then told of a
    // cancellation. A program that waits for one of the two endings is therefore not left waiting.
    DataTransferManager::ShowShareUI();
    RunUntilIdle();
    EXPECT_EQ(outcome.requests, 1);
    EXPECT_TRUE(outcome.canceled);

    // A request refuses to have its package replaced by null.
    EXPECT_EQ(CodeOfCall([] {
                  auto request = std::make_shared<DataRequest>(Clock::now());
                  request->Data(nullptr);
              }),
              E_InvalidArg);
    HResult offView = S_Ok;
    // Finish waits for the pool work, so offView has been written by the time it is read.
    Finish(ThreadPool::RunAsync([&] { offView = CodeOfCall([] { DataTransferManager::ShowShareUI(); }); }));
    EXPECT_EQ(offView, E_IllegalMethodCall) << "a pool thread has no view";
}
