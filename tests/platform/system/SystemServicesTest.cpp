/*
 * Drives the static service calls for launching, toasts, network, power, colours and message
 * dialogs against a headless backend that the fixture installs before each test. The services
 * reach that backend through process-wide state, so a test sets the simulated answers through
 * System() and reads the effect back through the static calls. Launches and dialogs return
 * asynchronous operations, and most of their outcomes are read after RunUntilIdle has let the
 * queued work run. Several tests drop the backend early to see what becomes of new calls and of
 * operations still pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/HeadlessSystem.h"
#include "platform/system/Launcher.h"
#include "platform/system/ToastNotification.h"
#include "platform/ui/MessageDialog.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::core;
using namespace platform::system;
using platform::headless::HeadlessSystem;
using platform::headless::LaunchAnswer;
using platform::ui::Color;
using platform::ui::MessageDialog;
using platform::ui::UICommand;

namespace {

// The base fixture comes up before the backend and goes down after it, so the backend lives wholly
// inside the platform's lifetime. A test may reset system_ itself; the reset in TearDown then acts
// on an empty pointer and does nothing.
class SystemServices : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        system_ = HeadlessSystem::Install();
    }
    // Before the platform goes, so that what the release cancels still runs and is counted.
    void TearDown() override {
        system_.reset();
        HeadlessTest::TearDown();
    }

    // Dereferences without a check, so it must not be called once a test has reset system_.
    HeadlessSystem& System() { return *system_; }

    // The fixture's owning reference. Resetting it is how a test makes the system go away.
    std::shared_ptr<HeadlessSystem> system_;
};

// A call made with no backend must fail as an illegal call.
const std::vector<std::pair<const char*, std::function<void()>>>& EveryServiceCall() {
    // Each call is wrapped in a lambda so that building the list runs none of them; they run when
    // a test invokes them, after the backend has been released. The name goes into the failure
    // trace to tell which service misbehaved.
    static const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"LaunchUriAsync", [] { Launcher::LaunchUriAsync(Uri("https://example.com/")); }},
        {"LaunchFileAsync", [] { Launcher::LaunchFileAsync("/tmp/page.html"); }},
        {"CreateToastNotifier", [] { ToastNotificationManager::CreateToastNotifier(); }},
        {"GetInternetConnectionProfile", [] { NetworkInformation::GetInternetConnectionProfile(); }},
        {"EnergySaverStatus", [] { PowerManager::EnergySaverStatus(); }},
        {"GetColorValue", [] { UISettings::GetColorValue(UIColorType::Accent); }},
        {"AdvancedEffectsEnabled", [] { UISettings::AdvancedEffectsEnabled(); }},
        {"MessageDialog::ShowAsync", [] { MessageDialog("text").ShowAsync(); }},
    };
    return calls;
}

// Passes only when the call throws an HResultError carrying E_IllegalMethodCall. A call that
// returns is recorded as a failure, another code fails the comparison, and an exception of another
// type leaves this function and fails the test.
void ExpectIllegalCall(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "the call succeeded";
    } catch (const HResultError& e) {
        EXPECT_EQ(e.Code(), E_IllegalMethodCall);
    }
}

}  // namespace

TEST_F(SystemServices, EveryServiceFailsAsAnIllegalCallOnceTheSystemIsGone) {
    system_.reset();
    for (const auto& [name, call] : EveryServiceCall()) {
        SCOPED_TRACE(name);
        ExpectIllegalCall(call);
    }
}

TEST_F(SystemServices, ReleasingAnOlderSystemLeavesTheNewerOneInstalled) {
    // Two backends are alive from here on, and the second takes over as the installed one. Its
    // energy saver is set to On because a fresh backend reports Off, so reading On later proves
    // which of the two is answering.
    auto newer = HeadlessSystem::Install();
    newer->SetEnergySaverStatus(EnergySaverStatus::On);
    // Releasing the older backend must not clear the registration that now belongs to the newer
    // one.
    system_.reset();
    EXPECT_EQ(PowerManager::EnergySaverStatus(), EnergySaverStatus::On);
    EXPECT_NO_THROW(ToastNotificationManager::CreateToastNotifier());
    newer.reset();
    ExpectIllegalCall([] { PowerManager::EnergySaverStatus(); });
}

TEST_F(SystemServices, TheSimulatedDesktopStartsOnlineOnALightThemeWithTransparency) {
    const auto profile = NetworkInformation::GetInternetConnectionProfile();
    // Fatal, because the next lines dereference the profile and a null one is a legal answer
    // meaning no connection.
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->GetNetworkConnectivityLevel(), NetworkConnectivityLevel::InternetAccess);
    EXPECT_EQ(profile->GetConnectionCost().NetworkCostType(), NetworkCostType::Unrestricted);
    EXPECT_EQ(PowerManager::EnergySaverStatus(), EnergySaverStatus::Off);
    // The arguments run alpha, red, green, blue, so this is opaque white and the foreground below
    // is opaque black.
    EXPECT_EQ(UISettings::GetColorValue(UIColorType::Background), Color::FromArgb(255, 255, 255, 255));
    EXPECT_EQ(UISettings::GetColorValue(UIColorType::Foreground), Color::FromArgb(255, 0, 0, 0));
    const Color accent = UISettings::GetColorValue(UIColorType::Accent);
    // Only relations between the shades are checked: the accent is mainly blue, its dark variant
    // has less blue and its light variant more red. The exact colours can change without touching
    // this test.
    EXPECT_GT(accent.B, accent.R);
    EXPECT_GT(accent.B, accent.G);
    EXPECT_LT(UISettings::GetColorValue(UIColorType::AccentDark1).B, accent.B);
    EXPECT_GT(UISettings::GetColorValue(UIColorType::AccentLight1).R, accent.R);
    EXPECT_TRUE(UISettings::AdvancedEffectsEnabled());
    // An unknown colour type has to throw rather than yield some default colour.
    EXPECT_THROW(UISettings::GetColorValue(static_cast<UIColorType>(42)), HResultError);
}

TEST_F(SystemServices, ChangesAreReportedOnceFromAPoolThreadAndReadBackAtOnce) {
    // The event is held by reference, so the handler is added to the service's own static event.
    // The change goes in through the backend and the check reads it back through the public
    // service call, which tests the path between them.
    struct Case {
        const char* name;
        Event<>& event;
        std::function<void()> change;
        std::function<bool()> changed;
    };
    // The cases share one backend and run in order, each starting from the state the previous one
    // left. The metered case, for example, starts with no profile at all.
    const std::vector<Case> cases = {
        {"network lost", NetworkInformation::NetworkStatusChanged,
         [&] { System().SetInternetConnectionProfile(nullptr); },
         [] { return NetworkInformation::GetInternetConnectionProfile() == nullptr; }},
        {"metered network", NetworkInformation::NetworkStatusChanged,
         [&] {
             // The change runs twice and builds a new profile object each time. The second run
             // must still count as no change, so profiles have to be compared by their values and
             // not by pointer.
             System().SetInternetConnectionProfile(std::make_shared<ConnectionProfile>(
                 NetworkConnectivityLevel::ConstrainedInternetAccess, NetworkCostType::Variable));
         },
         [] {
             const auto profile = NetworkInformation::GetInternetConnectionProfile();
             return profile && profile->GetConnectionCost().NetworkCostType() == NetworkCostType::Variable;
         }},
        {"energy saver", PowerManager::EnergySaverStatusChanged,
         [&] { System().SetEnergySaverStatus(EnergySaverStatus::On); },
         [] { return PowerManager::EnergySaverStatus() == EnergySaverStatus::On; }},
        {"accent", UISettings::ColorValuesChanged,
         [&] { System().SetColorValue(UIColorType::Accent, Color::FromArgb(255, 200, 0, 0)); },
         [] { return UISettings::GetColorValue(UIColorType::Accent) == Color::FromArgb(255, 200, 0, 0); }},
        {"transparency", UISettings::AdvancedEffectsEnabledChanged,
         [&] { System().SetAdvancedEffectsEnabled(false); }, [] { return !UISettings::AdvancedEffectsEnabled(); }},
    };
    const auto testThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Atomic because the handler runs on another thread while this one reads the results.
        std::atomic<int> raised{0};
        std::atomic<bool> onTestThread{false};
        const EventToken token = c.event.Add([&] {
            ++raised;
            if (std::this_thread::get_id() == testThread) onTestThread = true;
        });
        c.change();
        // Checked before RunUntilIdle on purpose: the new value must be readable as soon as the
        // setter returns, even though the event arrives later.
        EXPECT_TRUE(c.changed());
        RunUntilIdle();
        EXPECT_EQ(raised, 1);
        EXPECT_FALSE(onTestThread);
        // Repeats the same change, so the count must stay at the 1 reached above.
        c.change();
        RunUntilIdle();
        EXPECT_EQ(raised, 1) << "setting the same value again is no change";
        // The handler refers to locals of this loop pass, so it must be removed before they go out
        // of scope. The two network cases also share one event, and a handler left behind would be
        // called again by the second of them.
        c.event.Remove(token);
    }
}

TEST_F(SystemServices, LaunchesAreRecordedAndAnsweredAsTheTestSays) {
    struct Case {
        LaunchAnswer answer;
        AsyncStatus status;
        bool result;
    };
    // Opening nothing is still a completed operation, with false as its result; only Failure ends
    // in the Error status. The false in the last case is a filler that is never compared, because
    // results are read from completed operations alone.
    for (const Case& c : {Case{LaunchAnswer::Launched, AsyncStatus::Completed, true},
                          Case{LaunchAnswer::NothingOpened, AsyncStatus::Completed, false},
                          Case{LaunchAnswer::Failure, AsyncStatus::Error, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        System().SetLaunchAnswer(c.answer);
        const auto uri = Launcher::LaunchUriAsync(Uri("HTTPS://Example.com/a b"));
        const auto file = Launcher::LaunchFileAsync("/tmp/page.html");
        RunUntilIdle();
        for (const auto& operation : {uri, file}) {
            EXPECT_EQ(operation.Status(), c.status);
            if (c.status == AsyncStatus::Completed) {
                EXPECT_EQ(operation.GetResults(), c.result);
            }
        }
    }
    // One entry per round, three in all, so a launch is recorded even when its answer is
    // NothingOpened or Failure.
    EXPECT_EQ(System().LaunchedUris(), std::vector<std::string>(3, "https://example.com/a%20b"));
    EXPECT_EQ(System().LaunchedFiles(), std::vector<std::filesystem::path>(3, "/tmp/page.html"));
}

TEST_F(SystemServices, HeldLaunchesWaitForTheirAnswerOrAreCanceledWithTheSystem) {
    // With Hold a launch stays in Started however long the queues run, until it is answered or the
    // system goes.
    System().SetLaunchAnswer(LaunchAnswer::Hold);
    const auto answered = Launcher::LaunchUriAsync(Uri("mailto:someone@example.com"));
    RunUntilIdle();
    EXPECT_EQ(answered.Status(), AsyncStatus::Started);
    // Returns how many waiting launches it answered, here the single one. The operation itself
    // completes only when the queued work has run.
    EXPECT_EQ(System().AnswerHeldLaunches(LaunchAnswer::NothingOpened), 1u);
    RunUntilIdle();
    EXPECT_FALSE(answered.GetResults());

    // The setting is still Hold, so this launch waits too, and releasing the system is what ends
    // it. The test's own handle keeps the operation readable afterwards.
    const auto abandoned = Launcher::LaunchFileAsync("/tmp/page.html");
    system_.reset();
    RunUntilIdle();
    EXPECT_EQ(abandoned.Status(), AsyncStatus::Canceled);
}

TEST_F(SystemServices, ShownToastsKeepTheirXmlAndDeliveryProperties) {
    XmlDocument content;
    content.LoadXml("<toast launch=\"a=1\"><visual><binding template=\"ToastGeneric\"><text>T</text><text>C</text>"
                    "</binding></visual><actions/></toast>");
    ToastNotification toast(content);
    // Kept in a variable because a second reading of the clock would not equal the time given to
    // the toast.
    const DateTime expiry = UtcNow() + std::chrono::hours(1);
    toast.ExpirationTime(expiry);
    toast.Tag("download-1");
    ToastNotificationManager::CreateToastNotifier().Show(toast);

    const auto shown = System().ShownToasts();
    ASSERT_EQ(shown.size(), 1u);
    // The record holds the XML as text and also a parsed view of it, so both the untouched
    // document and its reading are checked.
    EXPECT_EQ(shown[0].Xml, content.GetXml());
    EXPECT_EQ(shown[0].View.Texts, (std::vector<std::string>{"T", "C"}));
    EXPECT_EQ(shown[0].View.Launch, "a=1");
    EXPECT_EQ(shown[0].ExpirationTime, expiry);
    EXPECT_EQ(shown[0].Tag, "download-1");
    // No group was set, which must stay distinguishable from a group that is set.
    EXPECT_FALSE(shown[0].Group);

    XmlDocument tile;
    tile.LoadXml("<tile/>");
    // A document whose root is not a toast is refused by Show itself, and the refused one leaves
    // no record: the count stays at 1.
    EXPECT_THROW(ToastNotificationManager::CreateToastNotifier().Show(ToastNotification(tile)), HResultError);
    EXPECT_EQ(System().ShownToasts().size(), 1u);
}

TEST_F(SystemServices, ADialogWithoutCommandsGetsTheCloseButtonAndWaitsForIt) {
    MessageDialog dialog("/tmp/page.html", "Site");
    const auto shown = dialog.ShowAsync();
    // The shown dialog works on what was set when ShowAsync was called, so the record below still
    // has the title "Site".
    dialog.Title("changed after showing");
    RunUntilIdle();
    EXPECT_EQ(shown.Status(), AsyncStatus::Started);

    const auto dialogs = System().ShownDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Title, "Site");
    EXPECT_EQ(dialogs[0].Content, "/tmp/page.html");
    EXPECT_EQ(dialogs[0].Commands, std::vector<std::string>{MessageDialog::CloseLabel});
    EXPECT_TRUE(dialog.Commands().empty()) << "the platform's button is not added to the program's dialog";

    // The program's own command list is empty, so index 0 means the close button that the platform
    // supplied.
    System().ChooseDialogCommand(0);
    RunUntilIdle();
    ASSERT_EQ(shown.Status(), AsyncStatus::Completed);
    ASSERT_TRUE(shown.GetResults());
    EXPECT_EQ(shown.GetResults()->Label(), MessageDialog::CloseLabel);
    EXPECT_EQ(System().OpenDialogCount(), 0u);
    // Closing a dialog does not drop its record; it is only marked as no longer open.
    EXPECT_FALSE(System().ShownDialogs()[0].IsOpen);
}

TEST_F(SystemServices, TheLatestDialogAnswersWithTheChosenOrCancelCommand) {
    auto yes = std::make_shared<UICommand>("Yes", 1);
    auto no = std::make_shared<UICommand>("No", 2);
    MessageDialog withCancel("Leave?");
    withCancel.Commands() = {yes, no};
    // The index counts from zero, so 1 selects "No".
    withCancel.CancelCommandIndex(1);
    MessageDialog withoutCancel("Really?");
    withoutCancel.Commands() = {yes, no};

    const auto first = withCancel.ShowAsync();
    const auto second = withoutCancel.ShowAsync();
    EXPECT_EQ(System().OpenDialogCount(), 2u);
    // Both dialogs have two commands, which makes 2 the first index out of range. The failed
    // choice closes nothing, as the two dismissals below still find both dialogs.
    EXPECT_THROW(System().ChooseDialogCommand(2), std::logic_error);

    System().DismissDialog();  // the latest: no cancel command
    System().DismissDialog();  // then the earlier: its cancel command
    RunUntilIdle();
    EXPECT_EQ(second.GetResults(), nullptr);
    EXPECT_EQ(first.GetResults(), no);
    EXPECT_THROW(System().ChooseDialogCommand(0), std::logic_error) << "no dialog is open";

    // A dialog object can be shown again once its earlier operation has finished.
    const auto third = withoutCancel.ShowAsync();
    System().ChooseDialogCommand(0);
    RunUntilIdle();
    EXPECT_EQ(third.GetResults(), yes);
    EXPECT_EQ(third.GetResults()->Id(), 1);

    withoutCancel.Commands().push_back(nullptr);
    // A null command is rejected by a throw from ShowAsync, not through the returned operation.
    EXPECT_THROW(withoutCancel.ShowAsync(), HResultError);
}

TEST_F(SystemServices, ADialogCanceledByTheProgramOrLeftOpenCloses) {
    // The dialog object is a temporary that dies at the end of this statement, so the operation
    // has to live on without it.
    const auto canceled = MessageDialog("one").ShowAsync();
    canceled.Cancel();
    // No RunUntilIdle comes before this check: canceling closes the dialog at once.
    EXPECT_EQ(System().OpenDialogCount(), 0u);

    const auto open = MessageDialog("two").ShowAsync();
    system_.reset();
    RunUntilIdle();
    EXPECT_EQ(open.Status(), AsyncStatus::Canceled);
}
