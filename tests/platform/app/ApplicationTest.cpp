/*
 * Starts an application object on the headless backend and checks which hook each activation
 * reaches, on which dispatcher and window, and what is left once the application ends. The fixture
 * installs the backend, Application::Start makes a probe and delivers the first activation before
 * it returns, and the tests read the probe's record back. What is sent after the start is only
 * queued for a view's thread, so a test has to pump with RunUntilIdle, Finish or AdvanceTime
 * before it checks the effect. The two tests at the end use no fixture, since they look at plain
 * values that need no running application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/ThreadPool.h"
#include "platform/headless/HeadlessApplication.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/Launcher.h"
#include "platform/system/ToastNotification.h"
#include "platform/system/XmlDocument.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/Window.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::app;
using platform::core::AsyncStatus;
using platform::core::CoreDispatcher;
using platform::core::HResultError;
using platform::core::Uri;
using platform::core::ValueSet;
using platform::headless::HeadlessApplication;
using platform::ui::CoreApplication;
using brivel::testing::CodeOfCall;
namespace core = platform::core;

namespace {

// One hook call as seen from inside the hook. The dispatcher and window are those current while
// the hook ran, so they tell where it ran and not who sent the activation. The arguments are kept
// as the pointer that was passed, which lets a test check for the very same object.
struct Call {
    std::string hook;
    std::shared_ptr<IActivatedEventArgs> args;
    std::shared_ptr<CoreDispatcher> thread;
    std::shared_ptr<platform::ui::Window> window;
};

// Records every hook call with the thread it ran on.
class ProbeApp : public Application {
public:
    // Hands out a copy made under the lock, so a test can walk it while a hook on another thread
    // appends. The copy is a temporary: keep it in a variable before taking a reference to an
    // element that must outlast the statement.
    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> Hooks() const {
        std::vector<std::string> hooks;
        for (const auto& call : Calls()) hooks.push_back(call.hook);
        return hooks;
    }
    // Extra work for the launch hook, empty by default. The mutex does not cover it, so set it
    // while no hook can run: in the factory given to Start, or between two pumps of the loop.
    std::function<void()> onLaunched;

protected:
    // Besides the kinds without a hook of their own, protocol and toast activations arrive here
    // too, as the table of deliveries below expects.
    void OnActivated(const std::shared_ptr<IActivatedEventArgs>& args) override { Record("OnActivated", args); }
    void OnLaunched(const std::shared_ptr<LaunchActivatedEventArgs>& args) override {
        Record("OnLaunched", args);
        // Runs after Record has returned and released the lock, so the callback may throw, exit or
        // read Calls(), and the launch is on record in each case. Calling an empty std::function
        // would throw, hence the test.
        if (onLaunched) onLaunched();
    }
    void OnFileActivated(const std::shared_ptr<FileActivatedEventArgs>& args) override {
        Record("OnFileActivated", args);
    }
    void OnShareTargetActivated(const std::shared_ptr<ShareTargetActivatedEventArgs>& args) override {
        Record("OnShareTargetActivated", args);
    }

private:
    // Has to be called on the hook's own thread: Current() is read here, and from elsewhere it
    // would name another dispatcher and window.
    void Record(std::string hook, std::shared_ptr<IActivatedEventArgs> args) {
        std::lock_guard lock(mutex_);
        calls_.push_back({std::move(hook), std::move(args), CoreDispatcher::Current(), platform::ui::Window::Current()});
    }
    // Mutable so that the const Calls() can lock it.
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// An activation kind that has no hook of its own.
class StartupTaskArgs final : public IActivatedEventArgs {
public:
    ActivationKind Kind() const noexcept override { return ActivationKind::StartupTask; }
};

// Claims a hook's kind without being of that hook's type.
class LaunchImpostor final : public IActivatedEventArgs {
public:
    // Picking the hook by kind alone would hand this object to OnLaunched as something it is not.
    // The delivery has to look at the type as well and fall back to OnActivated.
    ActivationKind Kind() const noexcept override { return ActivationKind::Launch; }
};

// Adds an application backend to the headless environment of the base class. The backend is
// installed after the base is set up and dropped before the base is torn down, so it lives wholly
// inside that environment.
class ApplicationTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        application_ = HeadlessApplication::Install();
    }
    void TearDown() override {
        // Comes before the base's teardown because the backend's end also ends an application that
        // is still running. After a test that has already uninstalled the backend this does
        // nothing.
        application_.reset();
        HeadlessTest::TearDown();
    }

    HeadlessApplication& Headless() { return *application_; }
    // Headless() dereferences the pointer this clears, so a test must assign application_ again
    // before it calls Headless().
    void UninstallApplicationBackend() { application_.reset(); }

    // The factory stores the probe in a local as well, which gives the caller the concrete type.
    // On return the record already holds the first activation, so later ones start at index 1. The
    // returned pointer shares ownership: a test that holds it keeps the probe alive past the
    // application's end.
    std::shared_ptr<ProbeApp> StartProbe() {
        std::shared_ptr<ProbeApp> probe;
        Application::Start([&] {
            probe = std::make_shared<ProbeApp>();
            return probe;
        });
        return probe;
    }

    std::shared_ptr<HeadlessApplication> application_;
};

}  // namespace

TEST_F(ApplicationTest, StartMakesTheApplicationAndDeliversTheCommandLineOnTheMainViewsThread) {
    Headless().SetCommandLine({"https://example.com/"});
    // Begins as true so that the check below also fails if the factory never ran.
    bool currentDuringCallback = true;
    std::shared_ptr<ProbeApp> probe;
    Application::Start([&] {
        currentDuringCallback = Application::Current() != nullptr;
        probe = std::make_shared<ProbeApp>();
        return probe;
    });
    EXPECT_FALSE(currentDuringCallback);
    EXPECT_EQ(Application::Current(), probe) << "the headless loop ran dry and the application goes on";

    // No pump is needed here, as Start ran the first activation to its end.
    const auto calls = probe->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].hook, "OnLaunched");
    EXPECT_EQ(calls[0].thread, CoreApplication::MainView()->Dispatcher());
    EXPECT_EQ(calls[0].window, CoreApplication::MainView()->Window());
    const auto launch = std::dynamic_pointer_cast<LaunchActivatedEventArgs>(calls[0].args);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->Arguments(), "https://example.com/");
    EXPECT_EQ(launch->TileId(), MainTileId);
    EXPECT_FALSE(launch->PrelaunchActivated());
    // NotRunning marks the activation that started the program; those that reach it later carry
    // Running.
    EXPECT_EQ(launch->PreviousExecutionState(), ApplicationExecutionState::NotRunning);
}

TEST_F(ApplicationTest, WithoutACommandLineTheFirstActivationIsAPlainLaunch) {
    const auto probe = StartProbe();
    const auto calls = probe->Calls();
    ASSERT_EQ(calls.size(), 1u);
    const auto launch = std::dynamic_pointer_cast<LaunchActivatedEventArgs>(calls[0].args);
    ASSERT_TRUE(launch);
    // An empty command line still gives one OnLaunched call, with empty arguments.
    EXPECT_EQ(launch->Arguments(), "");
}

TEST_F(ApplicationTest, AFirstActivationGivenToStartTakesThePlaceOfTheBackends) {
    // Set although the given activation should win: had the backend's been used, the record would
    // show OnLaunched with this address instead of OnActivated.
    Headless().SetCommandLine({"https://example.com/"});
    const auto given = std::make_shared<ProtocolActivatedEventArgs>(Uri("brivel:Go=x"));
    std::shared_ptr<ProbeApp> probe;
    Application::Start(
        [&] {
            probe = std::make_shared<ProbeApp>();
            return probe;
        },
        given);
    ASSERT_EQ(probe->Calls().size(), 1u);
    EXPECT_EQ(probe->Calls()[0].hook, "OnActivated");
    EXPECT_EQ(probe->Calls()[0].args, given);
    // Only one application can run at a time, so the first has to end before the second Start, and
    // dropping the backend does that. The new backend knows nothing of the old one's command line,
    // which is therefore set again.
    UninstallApplicationBackend();

    application_ = HeadlessApplication::Install();
    Headless().SetCommandLine({"https://example.com/"});
    // A null activation counts as none given, the same as leaving the argument out.
    Application::Start(
        [&] {
            probe = std::make_shared<ProbeApp>();
            return probe;
        },
        nullptr);
    ASSERT_EQ(probe->Calls().size(), 1u);
    const auto launch = std::dynamic_pointer_cast<LaunchActivatedEventArgs>(probe->Calls()[0].args);
    ASSERT_TRUE(launch) << "none given: the backend's";
    EXPECT_EQ(launch->Arguments(), "https://example.com/");
}

TEST_F(ApplicationTest, StartRefusesWhatItCannotRunAndLeavesNoApplicationBehind) {
    // Counts the factory's runs, to tell a start refused before anything was made from one that
    // failed afterwards.
    int made = 0;
    const auto make = [&] {
        ++made;
        return std::make_shared<ProbeApp>();
    };
    // Three ways to fail: no factory at all is a bad argument, a factory that returns null is a
    // failure, and a factory's own exception reaches the caller unchanged. None of them may leave
    // a current application.
    EXPECT_EQ(CodeOfCall([&] { Application::Start({}); }), core::E_InvalidArg);
    EXPECT_EQ(CodeOfCall([&] { Application::Start([] { return std::shared_ptr<Application>(); }); }), core::E_Fail);
    EXPECT_THROW(Application::Start([]() -> std::shared_ptr<Application> { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(Application::Current(), nullptr);

    // Succeeds right after the three failures, which shows that they left nothing behind to block
    // a proper start.
    Application::Start(make);
    EXPECT_EQ(CodeOfCall([&] { Application::Start(make); }), core::E_IllegalMethodCall) << "one application at a time";
    EXPECT_EQ(made, 1);

    UninstallApplicationBackend();
    EXPECT_EQ(Application::Current(), nullptr) << "the backend's end ends the application";
    EXPECT_EQ(CodeOfCall([&] { Application::Start(make); }), core::E_IllegalMethodCall);
    // Puts the backend back before the views are taken away, so that each refusal has a single
    // cause: first no loop, then no view.
    application_ = HeadlessApplication::Install();
    UninstallViews();
    EXPECT_EQ(CodeOfCall([&] { Application::Start(make); }), core::E_IllegalMethodCall);
    EXPECT_EQ(made, 1) << "nothing is made without a loop or a view to run it";
    EXPECT_EQ(Application::Current(), nullptr);
}

TEST_F(ApplicationTest, LaterActivationsReachTheirHooksOnTheMainViewsThreadFromAnyThread) {
    const auto probe = StartProbe();
    // A second view, there to show that deliveries go to the main view and not to whichever view
    // is at hand. Each row below compares against its dispatcher.
    const auto other = CoreApplication::CreateNewView();
    RunUntilIdle();

    platform::system::XmlDocument content;
    // The &amp; is XML's escape, so the arguments expected below hold a plain &. ClickToast
    // without an index means the body; 0, 1 and 2 are the buttons in this order: one without an
    // activation type, one for protocol and one for background.
    content.LoadXml(
        "<toast launch=\"action=selecttab&amp;tab=Start_page\"><visual><binding template=\"ToastGeneric\">"
        "<text>T</text></binding></visual><actions>"
        "<action content=\"Settings\" arguments=\"action=opensettings&amp;section=privacy-location\"/>"
        "<action content=\"Open\" arguments=\"https://example.com/\" activationType=\"protocol\"/>"
        "<action content=\"Later\" arguments=\"later\" activationType=\"background\"/>"
        "</actions></toast>");
    platform::system::ToastNotificationManager::CreateToastNotifier().Show(platform::system::ToastNotification(content));
    ASSERT_EQ(System().ShownToasts().size(), 1u);
    // Clicks are made on the toast as the system recorded it, not on the one built above.
    const auto toast = System().ShownToasts()[0];

    const auto data = std::make_shared<ValueSet>();
    data->Insert("link", "https://example.com/shared");
    const auto file = std::make_shared<platform::storage::StorageFile>(DataRoot() / "page.html");

    // One row of the table: how to send the activation, then the hook and kind it should arrive
    // with. The check looks into the concrete arguments and may be left empty.
    struct Delivery {
        const char* name;
        std::function<core::IAsyncAction()> deliver;
        const char* hook;
        ActivationKind kind;
        std::function<void(const IActivatedEventArgs&)> check;
    };
    // The lambdas hold toast, data and file by reference, so the table must not outlive them.
    const std::vector<Delivery> deliveries = {
        {"second start with an address",
         [&] { return Headless().StartAgain({"https://example.com/again"}); }, "OnLaunched", ActivationKind::Launch,
         [](const IActivatedEventArgs& a) {
             EXPECT_EQ(dynamic_cast<const LaunchActivatedEventArgs&>(a).Arguments(), "https://example.com/again");
         }},
        {"protocol with a value set",
         [&] {
             return Headless().Activate(std::make_shared<ProtocolActivatedEventArgs>(Uri("brivel:"), data));
         },
         "OnActivated", ActivationKind::Protocol,
         [&](const IActivatedEventArgs& a) {
             const auto& protocol = dynamic_cast<const ProtocolActivatedEventArgs&>(a);
             EXPECT_EQ(protocol.Uri().AbsoluteUri(), "brivel:");
             ASSERT_TRUE(protocol.Data());
             EXPECT_EQ(protocol.Data()->Lookup("link"), "https://example.com/shared");
         }},
        {"second start with the own scheme", [&] { return Headless().StartAgain({"brivel:Go=text"}); }, "OnActivated",
         ActivationKind::Protocol,
         [](const IActivatedEventArgs& a) {
             const auto& protocol = dynamic_cast<const ProtocolActivatedEventArgs&>(a);
             EXPECT_EQ(protocol.Uri().AbsoluteUri(), "brivel:Go=text");
             EXPECT_EQ(protocol.Data(), nullptr);
         }},
        {"toast body", [&] { return Headless().ClickToast(toast); }, "OnActivated", ActivationKind::ToastNotification,
         [](const IActivatedEventArgs& a) {
             EXPECT_EQ(dynamic_cast<const ToastNotificationActivatedEventArgs&>(a).Argument(),
                       "action=selecttab&tab=Start_page");
         }},
        {"toast button", [&] { return Headless().ClickToast(toast, 0); }, "OnActivated",
         ActivationKind::ToastNotification,
         [](const IActivatedEventArgs& a) {
             EXPECT_EQ(dynamic_cast<const ToastNotificationActivatedEventArgs&>(a).Argument(),
                       "action=opensettings&section=privacy-location");
         }},
        {"second start from a toast", [&] { return Headless().StartAgain({"--toast-argument=a=1"}); }, "OnActivated",
         ActivationKind::ToastNotification,
         [](const IActivatedEventArgs& a) {
             EXPECT_EQ(dynamic_cast<const ToastNotificationActivatedEventArgs&>(a).Argument(), "a=1");
         }},
        {"file",
         [&] {
             return Headless().Activate(std::make_shared<FileActivatedEventArgs>(
                 std::vector<std::shared_ptr<platform::storage::IStorageItem>>{file}));
         },
         "OnFileActivated", ActivationKind::File,
         [&](const IActivatedEventArgs& a) {
             const auto& files = dynamic_cast<const FileActivatedEventArgs&>(a).Files();
             ASSERT_EQ(files.size(), 1u);
             EXPECT_EQ(files[0], file);
         }},
        {"a kind without a hook", [&] { return Headless().Activate(std::make_shared<StartupTaskArgs>()); },
         "OnActivated", ActivationKind::StartupTask, {}},
        {"a launch kind of another type", [&] { return Headless().Activate(std::make_shared<LaunchImpostor>()); },
         "OnActivated", ActivationKind::Launch, {}},
    };

    const auto main = CoreApplication::MainView()->Dispatcher();
    for (const auto& delivery : deliveries) {
        SCOPED_TRACE(delivery.name);
        // The record grows over the whole table, so each row expects exactly one call more than
        // before and reads the last one. A row that delivered twice, or not at all, stops the test
        // here.
        const std::size_t before = probe->Calls().size();
        // Assigned on the pool's thread, and read only after the hand-over is seen as completed.
        core::IAsyncAction delivered;
        // As the desktop backend's socket thread would.
        auto handOver = core::ThreadPool::RunAsync([&] { delivered = delivery.deliver(); });
        // One pump covers both steps: the pool work that sends the activation and the hook it
        // queues for the main view.
        RunUntilIdle();
        ASSERT_EQ(handOver.Status(), AsyncStatus::Completed);
        ASSERT_TRUE(delivered);
        EXPECT_EQ(delivered.Status(), AsyncStatus::Completed);
        const auto calls = probe->Calls();
        ASSERT_EQ(calls.size(), before + 1);
        const Call& call = calls.back();
        EXPECT_EQ(call.hook, delivery.hook);
        EXPECT_EQ(call.thread, main);
        EXPECT_NE(call.thread, other->Dispatcher());
        EXPECT_EQ(call.args->Kind(), delivery.kind);
        EXPECT_EQ(call.args->PreviousExecutionState(), ApplicationExecutionState::Running);
        if (delivery.check) delivery.check(*call.args);
    }

    // Neither reaches the program: the launcher opens the one, no background task takes the other.
    const std::size_t before = probe->Calls().size();
    Finish(Headless().ClickToast(toast, 1));
    Finish(Headless().ClickToast(toast, 2));
    EXPECT_EQ(probe->Calls().size(), before);
    EXPECT_EQ(System().LaunchedUris(), std::vector<std::string>{"https://example.com/"});
    // The toast has buttons 0 to 2, so 3 is the first index out of range. The call itself throws;
    // no action is returned that could fail later.
    EXPECT_THROW(Headless().ClickToast(toast, 3), std::logic_error);
    Finish(Headless().StartAgain({"--help"}));
    EXPECT_EQ(probe->Calls().size(), before) << "a second start that only asks for the usage delivers nothing";
}

TEST_F(ApplicationTest, AShareTargetRunsOnAViewOfItsOwnAndReportsItsEnd) {
    const auto probe = StartProbe();
    platform::ui::DataPackage package;
    package.SetWebLink(Uri("https://example.com/shared"));
    // One entry per report, empty for success and a text for an error. A list rather than a flag,
    // so that a repeated report would be noticed.
    std::vector<std::optional<std::string>> reported;
    auto operation = std::make_shared<ShareOperation>(
        package.GetView(), [&](const std::optional<std::string>& error) { reported.push_back(error); });
    auto args = std::make_shared<ShareTargetActivatedEventArgs>(operation);

    Finish(Headless().Activate(args));
    const auto calls = probe->Calls();
    // Index 0 is the launch from StartProbe and index 1 the share. The views are in the same
    // order: the main one, then the share's.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].hook, "OnShareTargetActivated");
    EXPECT_EQ(calls[1].args, args);
    const auto views = CoreApplication::Views();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(calls[1].thread, views[1]->Dispatcher()) << "the share has a window of its own";
    EXPECT_EQ(calls[1].window, views[1]->Window());
    EXPECT_TRUE(args->ShareOperation()->Data().Contains(platform::ui::StandardDataFormats::WebLink()));

    EXPECT_FALSE(operation->HasEnded());
    // Three reports, of which only the first may take effect: the later error must not change the
    // result, and neither later call may reach the callback. That leaves one empty entry and no
    // error.
    operation->ReportCompleted();
    operation->ReportError("too late");
    operation->ReportCompleted();
    EXPECT_TRUE(operation->IsCompleted());
    EXPECT_EQ(operation->Error(), std::nullopt);
    EXPECT_EQ(reported, (std::vector<std::optional<std::string>>{std::nullopt})) << "the first report counts";
    // The view goes only when the loop runs, not inside ReportCompleted. The copies in calls and
    // views still hold its objects, so the count shows that it has left the list of views, not
    // that it was destroyed.
    RunUntilIdle();
    EXPECT_EQ(CoreApplication::Views().size(), 1u) << "the share's window goes once the share has ended";

    EXPECT_EQ(CodeOfCall([] { ShareTargetActivatedEventArgs none(nullptr); }), core::E_InvalidArg);
}

TEST_F(ApplicationTest, AFailingHookFailsItsDeliveryAndIsReportedWhileTheApplicationGoesOn) {
    // The one failure is the launch that throws below. The null activation at the end is not
    // counted, as its error goes straight to the caller.
    ExpectUnhandledFailures(1);
    const auto probe = StartProbe();
    // Set after the start, so the first launch succeeds and only the second start fails. A second
    // start without arguments is a launch too, which is why it runs this callback.
    probe->onLaunched = [] { throw HResultError(core::E_Fail, "Failed to create initial page"); };
    const auto delivered = Headless().StartAgain({});
    RunUntilIdle();
    EXPECT_EQ(delivered.Status(), AsyncStatus::Error);
    EXPECT_EQ(delivered.ErrorCode(), core::E_Fail);
    EXPECT_EQ(Application::Current(), probe);

    // Refused by the call itself, unlike a failing hook, whose error is carried by the returned
    // action.
    EXPECT_EQ(CodeOfCall([] { (void)Application::Activate(nullptr); }), core::E_InvalidArg);
}

TEST_F(ApplicationTest, ActivationsNeedARunningApplication) {
    // The backend is installed here but no application was started. The refusal is thrown at once,
    // so there is no action to wait for.
    EXPECT_EQ(CodeOfCall([&] { (void)Headless().StartAgain({}); }), core::E_IllegalMethodCall);
    EXPECT_EQ(CodeOfCall([&] { (void)Headless().Suspend(); }), core::E_IllegalMethodCall);
}

TEST_F(ApplicationTest, TheOwnSchemeLaunchedFromInsideActivatesTheRunningApplicationItself) {
    // Without a running application the address is the system's, as any other.
    EXPECT_TRUE(Finish(platform::system::Launcher::LaunchUriAsync(Uri("brivel:Go=before"))));
    // The list of launched addresses is never cleared, so the later comparison names this one
    // again.
    EXPECT_EQ(System().LaunchedUris(), std::vector<std::string>{"brivel:Go=before"});

    const auto probe = StartProbe();
    EXPECT_TRUE(Finish(platform::system::Launcher::LaunchUriAsync(Uri("brivel:Go=trail maps"))));
    EXPECT_TRUE(Finish(platform::system::Launcher::LaunchUriAsync(Uri("mailto:someone@example.com"))));
    // Three addresses were launched and two are listed: the one missing is the own address sent
    // while the application ran.
    EXPECT_EQ(System().LaunchedUris(), (std::vector<std::string>{"brivel:Go=before", "mailto:someone@example.com"}))
        << "the own address never reached the system";
    const auto calls = probe->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].hook, "OnActivated");
    EXPECT_EQ(calls[1].thread, CoreApplication::MainView()->Dispatcher());
    const auto protocol = std::dynamic_pointer_cast<ProtocolActivatedEventArgs>(calls[1].args);
    ASSERT_TRUE(protocol);
    // The space in the address given above comes back escaped as %20, so a handler has to decode
    // the text before using it.
    EXPECT_EQ(protocol->Uri().AbsoluteUri(), "brivel:Go=trail%20maps");
    EXPECT_EQ(protocol->PreviousExecutionState(), ApplicationExecutionState::Running);
}

TEST_F(ApplicationTest, ExitEndsTheApplicationDuringStartOrLater) {
    // Weak, so that the test does not itself keep alive the application whose release it checks.
    std::weak_ptr<ProbeApp> first;
    {
        Application::Start([&] {
            auto probe = std::make_shared<ProbeApp>();
            // Holds a raw pointer on purpose. The callback is a member of the probe, so a shared
            // pointer in it would make the probe own itself, and it would never expire. The raw
            // one cannot dangle, as the probe outlives its own member.
            probe->onLaunched = [raw = probe.get()] { raw->Exit(); };
            first = probe;
            return probe;
        });
    }
    EXPECT_TRUE(Headless().ExitRequested());
    EXPECT_EQ(Application::Current(), nullptr);
    EXPECT_TRUE(first.expired()) << "Start released the application it ended";

    // The same backend can start another application after the first has exited, without being
    // installed anew.
    const auto second = StartProbe();
    std::weak_ptr<ProbeApp> weak = second;
    // Called from outside a hook this time: the exit is only queued, and the application stays
    // current until the loop runs.
    second->Exit();
    EXPECT_EQ(Application::Current(), second) << "ends once the caller's code has returned";
    RunUntilIdle();
    EXPECT_EQ(Application::Current(), nullptr);
}

TEST_F(ApplicationTest, SuspensionWaitsForEveryDeferralUntilTheDeadline) {
    const auto probe = StartProbe();
    // Lives outside the handler, so the deferrals remain open after the event has been raised and
    // the test decides when each is completed.
    std::vector<SuspendingDeferral> held;
    int deferralsPerRaise = 0;
    std::shared_ptr<CoreDispatcher> raisedOn;
    // Subscribed once for all three rounds below; deferralsPerRaise sets how many deferrals the
    // handler takes in each.
    probe->Suspending += [&](Application& sender, SuspendingEventArgs& e) {
        EXPECT_EQ(&sender, probe.get());
        raisedOn = CoreDispatcher::Current();
        for (int i = 0; i < deferralsPerRaise; ++i) held.push_back(e.SuspendingOperation().GetDeferral());
    };

    // No deferral: the suspension may go ahead once the handlers have run.
    auto suspended = Headless().Suspend();
    EXPECT_EQ(suspended.Status(), AsyncStatus::Started) << "the handlers run on the main view's thread, later";
    RunUntilIdle();
    EXPECT_EQ(suspended.Status(), AsyncStatus::Completed);
    EXPECT_EQ(raisedOn, CoreApplication::MainView()->Dispatcher());
    EXPECT_EQ(Platform().PendingTimers(), 0u) << "the deadline is dropped with the suspension";

    // Two deferrals: held until both are completed; completing one twice counts once.
    deferralsPerRaise = 2;
    suspended = Headless().Suspend();
    RunUntilIdle();
    ASSERT_EQ(held.size(), 2u);
    // Of the two open deferrals the first is completed twice. If calls were counted instead of
    // deferrals, the count would reach zero here and the suspension would go ahead with the second
    // still open.
    held[0].Complete();
    held[0].Complete();
    RunUntilIdle();
    EXPECT_EQ(suspended.Status(), AsyncStatus::Started);
    // Deferrals can be copied. Both the copy and the original are completed, and the second of
    // these calls must do no harm.
    SuspendingDeferral copy = held[1];
    copy.Complete();
    held[1].Complete();
    RunUntilIdle();
    EXPECT_EQ(suspended.Status(), AsyncStatus::Completed);

    // A deferral never completed: the system suspends at its deadline.
    held.clear();
    deferralsPerRaise = 1;
    suspended = Headless().Suspend();
    // There is no RunUntilIdle first, so advancing the clock must also run the queued handler,
    // which takes the deferral. One millisecond short of the deadline the suspension still waits;
    // the last millisecond ends it with the deferral open.
    AdvanceTime(Application::SuspendingDeadline - std::chrono::milliseconds(1));
    EXPECT_EQ(suspended.Status(), AsyncStatus::Started);
    AdvanceTime(std::chrono::milliseconds(1));
    EXPECT_EQ(suspended.Status(), AsyncStatus::Completed);
    held.at(0).Complete();  // too late, and harmless
}

TEST_F(ApplicationTest, TheRequestedThemeIsUnsetUntilTheApplicationSetsIt) {
    const auto probe = StartProbe();
    // The overload without an argument reads an optional, which is empty until set and so differs
    // from either theme; the one with an argument sets it.
    EXPECT_EQ(probe->RequestedTheme(), std::nullopt);
    probe->RequestedTheme(ApplicationTheme::Dark);
    EXPECT_EQ(Application::Current()->RequestedTheme(), ApplicationTheme::Dark);
    probe->RequestedTheme(ApplicationTheme::Light);
    EXPECT_EQ(probe->RequestedTheme(), ApplicationTheme::Light);
}

TEST_F(ApplicationTest, TheDesktopOffersThePrelaunchOptIn) {
    EXPECT_TRUE(core::ApiInformation::IsMethodPresent("Windows.ApplicationModel.Core.CoreApplication", "EnablePrelaunch"));
    // Off until the program asks for it, and it can be withdrawn again.
    EXPECT_FALSE(CoreApplication::PrelaunchEnabled());
    CoreApplication::EnablePrelaunch(true);
    EXPECT_TRUE(CoreApplication::PrelaunchEnabled());
    CoreApplication::EnablePrelaunch(false);
    EXPECT_FALSE(CoreApplication::PrelaunchEnabled());
}

TEST(ActivatedEventArgs, AreFoundInAValueWhateverTypeTheyWereBoxedAs) {
    using platform::ui::BoxValue;
    // The true is the prelaunch flag, read back at the end of this test.
    auto launch = std::make_shared<LaunchActivatedEventArgs>("", "App", true);
    auto protocol = std::make_shared<ProtocolActivatedEventArgs>(Uri("brivel:"));
    auto toast = std::make_shared<ToastNotificationActivatedEventArgs>("a=1");
    auto file = std::make_shared<FileActivatedEventArgs>(std::vector<std::shared_ptr<platform::storage::IStorageItem>>{});
    platform::ui::DataPackage package;
    auto share = std::make_shared<ShareTargetActivatedEventArgs>(std::make_shared<ShareOperation>(package.GetView()));
    // The same objects by interface pointer. A boxed value remembers the type it was boxed as, so
    // the loop below covers boxing as the interface, while the single checks cover each concrete
    // type.
    const std::shared_ptr<IActivatedEventArgs> all[] = {launch, protocol, toast, file, share};

    EXPECT_EQ(ActivatedEventArgsOf(BoxValue(launch)), launch);
    EXPECT_EQ(ActivatedEventArgsOf(BoxValue(protocol)), protocol);
    EXPECT_EQ(ActivatedEventArgsOf(BoxValue(toast)), toast);
    EXPECT_EQ(ActivatedEventArgsOf(BoxValue(file)), file);
    EXPECT_EQ(ActivatedEventArgsOf(BoxValue(share)), share);
    for (const auto& args : all) EXPECT_EQ(ActivatedEventArgsOf(BoxValue(args)), args);

    // Three values without arguments in them: another type, no value at all, and a null pointer of
    // a type that would match. Each gives null instead of an exception, so one null check is
    // enough for a caller.
    EXPECT_EQ(ActivatedEventArgsOf(BoxValue(std::string("https://example.com/"))), nullptr);
    EXPECT_EQ(ActivatedEventArgsOf({}), nullptr);
    EXPECT_EQ(ActivatedEventArgsOf(BoxValue(std::shared_ptr<LaunchActivatedEventArgs>())), nullptr);
    EXPECT_TRUE(launch->PrelaunchActivated());
}

TEST(ValueSet, HoldsTextByKeyAndRefusesAMissingKey) {
    ValueSet values;
    // Insert tells whether it replaced something: false for the new key, then true when "b" takes
    // the place of "a". The size therefore stays 1.
    EXPECT_FALSE(values.Insert("link", "a"));
    EXPECT_TRUE(values.Insert("link", "b"));
    EXPECT_TRUE(values.HasKey("link"));
    // Keys are compared with their case.
    EXPECT_FALSE(values.HasKey("Link"));
    EXPECT_EQ(values.Lookup("link"), "b");
    // For a key that may be absent use TryLookup, which gives an empty optional; Lookup throws for
    // it.
    EXPECT_EQ(values.TryLookup("html"), std::nullopt);
    EXPECT_EQ(CodeOfCall([&] { (void)values.Lookup("html"); }), core::E_InvalidArg);
    EXPECT_EQ(values.Size(), 1u);
}
