/*
 * Runs the Qt backend on a QApplication and checks dispatching, timers, clocks, windows, keys,
 * activation and the hand-over from a later start to the running one. The fixtures build on each
 * other: the first installs the core backend, the second adds windows whose content is a plain
 * widget, and the third serves the application tests. They are taken down in reverse order. Much
 * of the work is queued or reported by the window system, so tests pump events with PumpUntil
 * until a condition holds, and with PumpFor when they must show that nothing more happens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/ThreadPool.h"
#include "platform/qt/core/QtCore.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/Window.h"
#include <QKeyEvent>
#include <QWidget>
#include <QTimer>
#include <unistd.h>
#include <filesystem>
#include <thread>
#include "platform/app/Application.h"
#include "platform/core/Uri.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/views/DisplayInformation.h"
#include <optional>
#include "tests/qt/QtTestSupport.h"

namespace {
using brivel::testing::TestApplication;
using brivel::testing::PumpUntil;


using namespace platform;
using namespace std::chrono_literals;

// Uses up the whole span even if nothing arrives, which is what a check for something not
// happening needs. Each round handles events for at most 5 ms, so the elapsed time is looked at
// often.
void PumpFor(std::chrono::milliseconds span) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < span.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class QtCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called for its effect: the application object has to exist before the backend is
        // installed.
        TestApplication();
        backend = qt::QtCoreBackend::Install();
    }
    void TearDown() override {
        // An explicit end, so that stopping the backend does not depend on who else still shares
        // the pointer.
        backend->Shutdown();
        backend.reset();
    }
    std::shared_ptr<qt::QtCoreBackend> backend;
};

TEST_F(QtCoreTest, DispatcherRunsByPriorityThenInOrderOnTheGuiThread) {
    const auto dispatcher = backend->MainDispatcher();
    std::vector<int> order;
    bool allOnGui = true;
    // Each value is the place its job should take in the run. The jobs write to order without a
    // lock, which holds only while they all run on one thread, and the same lambda checks that.
    auto record = [&](int value) {
        return [&, value] {
            allOnGui = allOnGui && QThread::currentThread() == TestApplication().thread() && dispatcher->HasThreadAccess();
            order.push_back(value);
        };
    };
    using P = core::CoreDispatcherPriority;
    (void)dispatcher->RunAsync(P::Idle, record(7));
    (void)dispatcher->RunAsync(P::Low, record(5));
    (void)dispatcher->RunAsync(P::Normal, record(3));
    (void)dispatcher->RunAsync(P::High, record(1));
    (void)dispatcher->RunAsync(P::Normal, record(4));
    (void)dispatcher->RunAsync(P::High, record(2));
    (void)dispatcher->RunAsync(P::Low, record(6));
    // The jobs were posted as 7, 5, 3, 1, 4, 2, 6. Nothing runs before the pumping starts, so
    // priority can sort them all: High gives 1 and 2, Normal 3 and 4, Low 5 and 6, and Idle 7
    // although it was posted first.
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 7; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(allOnGui);
}

TEST_F(QtCoreTest, WorkFromPoolThreadsRunsOnTheGuiThread) {
    const auto dispatcher = backend->MainDispatcher();
    std::atomic<int> ran{0};
    std::atomic<bool> allOnGui{true};
    std::atomic<bool> poolOffGui{true};
    const auto gui = TestApplication().thread();
    for (int i = 0; i < 20; ++i) {
        // Each piece of work makes two hops, from the pool to the dispatcher, and checks its
        // thread on both.
        core::ThreadPool::RunAsync([&, dispatcher, gui] {
            if (QThread::currentThread() == gui) poolOffGui = false;
            (void)dispatcher->RunAsync(core::CoreDispatcherPriority::Normal, [&, dispatcher, gui] {
                if (QThread::currentThread() != gui || !dispatcher->HasThreadAccess()) allOnGui = false;
                // Raised as the last step of the job, so once the count is 20 both flags have
                // their final values.
                ++ran;
            });
        });
    }
    ASSERT_TRUE(PumpUntil([&] { return ran.load() == 20; }));
    EXPECT_TRUE(allOnGui.load());
    EXPECT_TRUE(poolOffGui.load());
}

TEST_F(QtCoreTest, ViewDispatcherMadeOffTheGuiThreadBelongsToIt) {
    std::shared_ptr<core::CoreDispatcher> made;
    std::thread maker([&] { made = backend->CreateViewDispatcher("second"); });
    // Pumps before joining. A GUI thread blocked in join could not serve the event loop while the
    // maker thread is waiting on it.
    ASSERT_TRUE(PumpUntil([&] { return made != nullptr; }));
    maker.join();
    // Asked from the GUI thread, so a true answer means that the dispatcher belongs to this thread
    // and not to the one that made it.
    EXPECT_TRUE(made->HasThreadAccess());
}

TEST_F(QtCoreTest, TimersFireOnTheGuiThreadAndCancel) {
    std::atomic<int> fired{0};
    std::atomic<int> cancelledFired{0};
    // Taken before the timer starts, so the measured span cannot come out shorter than the timer's
    // own 30 ms.
    const auto start = backend->Now();
    core::Clock::time_point firedAt{};
    backend->StartTimer(30ms, [&] {
        firedAt = backend->Now();
        EXPECT_EQ(QThread::currentThread(), TestApplication().thread());
        ++fired;
    });
    const auto cancelled = backend->StartTimer(20ms, [&] { ++cancelledFired; });
    // Cancelled before any event is processed, so the timer has had no chance to fire.
    backend->CancelTimer(cancelled);
    // Started and cancelled from a pool thread.
    std::atomic<bool> started{false};
    core::ThreadPool::RunAsync([&] {
        backend->StartTimer(10ms, [&] { ++fired; });
        const auto id = backend->StartTimer(10ms, [&] { ++cancelledFired; });
        // Follows the start at once on the pool thread, so the cancellation must hold even if the
        // GUI thread has not yet acted on the start.
        backend->CancelTimer(id);
        started = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return fired.load() == 2; }));
    // Longer than the 20 ms and 10 ms of the cancelled timers, so one that had slipped through
    // would be counted by now.
    PumpFor(60ms);
    EXPECT_EQ(cancelledFired.load(), 0);
    EXPECT_GE(firedAt - start, 30ms);
    // Covers cancelled timers as well as fired ones: neither may stay on the backend's books.
    EXPECT_EQ(backend->PendingTimers(), 0u);
}

TEST_F(QtCoreTest, DispatcherTimerTicksAndDelayCompletes) {
    int ticks = 0;
    core::DispatcherTimer timer;
    timer.Interval(10ms);
    timer.Tick += [&](core::DispatcherTimer& sender) {
        // Stops the timer from inside its own third tick.
        if (++ticks == 3) sender.Stop();
    };
    timer.Start();
    auto delay = core::Delay(20ms);
    
    ASSERT_TRUE(PumpUntil([&] { return ticks == 3 && delay.Status() == core::AsyncStatus::Completed; }));
    // Leaves room for about four more intervals of 10 ms, so a timer that ignored Stop would push
    // the count above 3.
    PumpFor(40ms);
    EXPECT_EQ(ticks, 3);
}

TEST_F(QtCoreTest, ClocksAreSteadyAndCalendar) {
    const auto a = backend->Now();
    const auto b = backend->Now();
    // Two readings may fall on the same instant, so equal is allowed and only going backwards
    // fails.
    EXPECT_LE(a, b);
    const auto utc = backend->UtcNow();
    const auto system = std::chrono::system_clock::now();
    // The 5 seconds forgive a slow run but still catch a clock with another epoch or one shifted
    // by a time zone.
    EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<std::chrono::seconds>(system - utc)), 5s);
}

}  // namespace

namespace {

class QtViewsTest : public QtCoreTest {
protected:
    void SetUp() override {
        QtCoreTest::SetUp();
        // Takes the place of building widgets from elements. It notes each root it is asked to
        // present and returns a bare widget, which tests find by the name content. The widget is
        // owned by its parent, so the tests do not delete it.
        views = qt::QtViews::Install([this](const ui::ElementPtr& root, QWidget* parent) {
            presented.push_back(root);
            auto* widget = new QWidget(parent);
            widget->setObjectName("content");
            return widget;
        });
    }
    void TearDown() override {
        // Released before the base class shuts the backend down. The function given to Install
        // also refers to this fixture.
        views.reset();
        QtCoreTest::TearDown();
    }
    std::shared_ptr<qt::QtViews> views;
    std::vector<ui::ElementPtr> presented;
};

TEST_F(QtViewsTest, MainWindowReportsItsFirstFactsAndIsHidden) {
    const auto main = ui::CoreApplication::MainView();
    QWidget* window = views->WindowOf();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isVisible());
    // The size is already known here, without pumping and before the window has been shown.
    EXPECT_EQ(main->CoreWindow()->Bounds().Width, window->width());
    EXPECT_EQ(main->CoreWindow()->Bounds().Height, window->height());
    EXPECT_GT(main->DisplayInformation()->ScreenWidthInRawPixels(), 0u);
}

TEST_F(QtViewsTest, WindowGetsTitleContentAndShowsOnActivate) {
    const auto main = ui::CoreApplication::MainView();
    auto content = std::make_shared<ui::Grid>();
    main->Window()->Content(content);
    main->ApplicationView()->Title("Wiki — Brivel ✓");
    QWidget* window = views->WindowOf();
    // The dash and the tick lie outside ASCII, so the comparison also shows that the title is
    // passed on as UTF-8.
    EXPECT_EQ(window->windowTitle().toStdString(), "Wiki — Brivel ✓");
    main->Window()->Activate();
    // Content was set before Activate, and the two together lead to one presentation, not two.
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0], content);
    EXPECT_NE(window->findChild<QWidget*>("content"), nullptr);
    EXPECT_TRUE(window->isVisible());
    // The widget is visible as soon as Activate returns, but the core window learns of its
    // visibility and activation through events, so these need pumping.
    ASSERT_TRUE(PumpUntil([&] { return main->CoreWindow()->Visible(); }));
    ASSERT_TRUE(PumpUntil([&] {
        return main->CoreWindow()->ActivationMode() == ui::CoreWindowActivationMode::ActivatedInForeground;
    }));
    // A new content after the first showing is presented again.
    auto next = std::make_shared<ui::Grid>();
    main->Window()->Content(next);
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[1], next);
    // One widget by that name means the earlier content has left the window and is not merely
    // covered.
    EXPECT_EQ(window->findChildren<QWidget*>("content").size(), 1);
}

TEST_F(QtViewsTest, FullScreenEntersAndLeaves) {
    const auto main = ui::CoreApplication::MainView();
    main->Window()->Activate();
    QWidget* window = views->WindowOf();
    ASSERT_TRUE(main->ApplicationView()->TryEnterFullScreenMode());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(main->ApplicationView()->IsFullScreenMode());
    // The mode changes at once, while the title bar follows through events.
    ASSERT_TRUE(PumpUntil([&] { return !main->TitleBar()->IsVisible(); }));
    main->ApplicationView()->ExitFullScreenMode();
    EXPECT_FALSE(window->isFullScreen());
    ASSERT_TRUE(PumpUntil([&] { return main->TitleBar()->IsVisible(); }));
    // Gives late window state events from entering full screen time to arrive. They must not
    // switch the mode back after it was left.
    PumpFor(30ms);
    EXPECT_FALSE(main->ApplicationView()->IsFullScreenMode());
}

TEST_F(QtViewsTest, WindowManagerFullScreenIsReported) {
    const auto main = ui::CoreApplication::MainView();
    main->Window()->Activate();
    // Goes straight to the widget, as a window manager would, so the view can learn of the change
    // only from the window's own state.
    views->WindowOf()->showFullScreen();
    ASSERT_TRUE(PumpUntil([&] { return main->ApplicationView()->IsFullScreenMode(); }));
}

TEST_F(QtViewsTest, ResizeIsReportedAsBounds) {
    const auto main = ui::CoreApplication::MainView();
    main->Window()->Activate();
    views->WindowOf()->resize(900, 600);
    ASSERT_TRUE(PumpUntil([&] { return main->CoreWindow()->Bounds().Width == 900; }));
    EXPECT_EQ(main->CoreWindow()->Bounds().Height, 600);
}

TEST_F(QtViewsTest, ClosingASecondWindowConsolidatesItsView) {
    const auto second = ui::CoreApplication::CreateNewView();
    bool consolidated = false;
    bool closed = false;
    second->ApplicationView()->Consolidated += [&](auto&, auto&) { consolidated = true; };
    second->Window()->Closed += [&](auto&, auto&) { closed = true; };
    std::optional<bool> shown;
    // Shows the view through the switcher by its id. The result is asynchronous, so the window is
    // looked up only after it has completed.
    auto show = ui::ApplicationViewSwitcher::TryShowAsStandaloneAsync(second->ApplicationView()->Id());
    ASSERT_TRUE(PumpUntil([&] { return show.Status() == core::AsyncStatus::Completed; }));
    EXPECT_TRUE(show.GetResults());
    QWidget* window = views->WindowOf(second);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // No pumping follows, so both events and the removal of the view from the lookup have to
    // happen before close returns.
    window->close();
    EXPECT_TRUE(consolidated);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ui::CoreApplication::FindView(second->ApplicationView()->Id()), nullptr);
}

TEST_F(QtViewsTest, KeysReachTheCoreWindow) {
    const auto main = ui::CoreApplication::MainView();
    main->Window()->Content(std::make_shared<ui::Grid>());
    main->Window()->Activate();
    std::vector<ui::VirtualKey> keys;
    main->CoreWindow()->KeyDown += [&](ui::CoreWindow&, ui::KeyEventArgs& e) {
        keys.push_back(e.VirtualKey);
        e.Handled = true;
    };
    QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    QWidget* content = views->WindowOf()->findChild<QWidget*>("content");
    ASSERT_NE(content, nullptr);
    QCoreApplication::sendEvent(content, &press);
    EXPECT_EQ(keys, (std::vector<ui::VirtualKey>{ui::VirtualKey::T}));
    // Control was never pressed as a key of its own here; its state has to come from the modifiers
    // of the T press.
    EXPECT_NE(static_cast<int>(main->CoreWindow()->GetKeyState(ui::VirtualKey::Control)) &
                  static_cast<int>(ui::CoreVirtualKeyStates::Down),
              0);
    // An unhandled key that climbs to the parent widgets is reported once.
    keys.clear();
    bool handle = false;
    // Subscribed after the first handler, it sets Handled back to false. The key then counts as
    // unhandled, and Qt offers it to the parent widgets as well.
    main->CoreWindow()->KeyDown += [&](ui::CoreWindow&, ui::KeyEventArgs& e) { e.Handled = handle; };
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    other.setTimestamp(42);
    QCoreApplication::sendEvent(content, &other);
    // The first handler still records each report, so a second report from a parent widget would
    // make this 2.
    EXPECT_EQ(keys.size(), 1u);
}

}  // namespace

namespace {

// Records its activations; exits when told to.
class RecordingApp : public app::Application {
public:
    std::vector<std::shared_ptr<app::IActivatedEventArgs>> activations;
    std::function<void(RecordingApp&)> onLaunched;
    std::function<void(RecordingApp&)> onActivated;

protected:
    void OnLaunched(const std::shared_ptr<app::LaunchActivatedEventArgs>& e) override {
        activations.push_back(e);
        // The hook is optional and runs after the activation is stored, so a hook that calls Exit
        // still leaves a full record.
        if (onLaunched) onLaunched(*this);
    }
    void OnActivated(const std::shared_ptr<app::IActivatedEventArgs>& e) override {
        activations.push_back(e);
        if (onActivated) onActivated(*this);
    }
};

class QtApplicationTest : public QtViewsTest {};

TEST_F(QtApplicationTest, FirstActivationComesFromTheCommandLine) {
    {
        // The block ends this application object before the second one is installed, so the two
        // never overlap.
        auto application = qt::QtApplication::Install({"https://example.com/a b"});
        std::shared_ptr<RecordingApp> made;
        // Start returns only when the application has ended, which is why the hook calls Exit.
        app::Application::Start([&] {
            made = std::make_shared<RecordingApp>();
            made->onLaunched = [](RecordingApp& self) { self.Exit(); };
            return made;
        });
        ASSERT_EQ(made->activations.size(), 1u);
        const auto launch = std::dynamic_pointer_cast<app::LaunchActivatedEventArgs>(made->activations[0]);
        ASSERT_NE(launch, nullptr);
        // The address arrives as written, with its space neither escaped nor used to split the
        // argument.
        EXPECT_EQ(launch->Arguments(), "https://example.com/a b");
        EXPECT_EQ(app::Application::Current(), nullptr);
    }
    // This argument changes the kind of activation, so it comes through OnActivated. Only that
    // hook is set to call Exit here.
    auto application = qt::QtApplication::Install({"--toast-argument=open"});
    std::shared_ptr<RecordingApp> made;
    app::Application::Start([&] {
        made = std::make_shared<RecordingApp>();
        made->onActivated = [](RecordingApp& self) { self.Exit(); };
        return made;
    });
    ASSERT_EQ(made->activations.size(), 1u);
    EXPECT_EQ(made->activations[0]->Kind(), app::ActivationKind::ToastNotification);
}

TEST_F(QtApplicationTest, ArgumentsSurviveTheWireAndMalformedInputIsRefused) {
    // Arguments that a simple separator would lose or cut: an empty one, one with a zero byte
    // inside, which is why its length of 3 is given, and one with a character of more than one
    // byte.
    const std::vector<std::string> arguments{"", "brivel:x", std::string("a\0b", 3), "ü"};
    const auto bytes = qt::QtApplication::EncodeArguments(arguments);
    EXPECT_EQ(qt::QtApplication::DecodeArguments(bytes), arguments);
    // The input must fit exactly: one byte short and one byte over are both refused, and no
    // partial list is returned.
    EXPECT_FALSE(qt::QtApplication::DecodeArguments(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(qt::QtApplication::DecodeArguments(bytes + "x"));
    EXPECT_FALSE(qt::QtApplication::DecodeArguments("garbage"));
    std::string huge = bytes;
    huge[8] = '\x7f';  // a length far beyond the limit
    EXPECT_FALSE(qt::QtApplication::DecodeArguments(huge));
}

TEST_F(QtApplicationTest, ALaterStartHandsItsActivationToTheRunningInstance) {
    // The process id keeps test runs that go on at the same time in separate folders.
    const auto folder = std::filesystem::temp_directory_path() / ("qtcore-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Open to the owner alone. A folder that others can enter yields no socket path, as the next
    // test shows.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const auto socketPath = qt::QtApplication::InstanceSocketPath();
    ASSERT_FALSE(socketPath.empty());
    // Nobody is listening yet, so the hand-over reports false.
    EXPECT_FALSE(qt::QtApplication::HandToRunningInstance({"brivel:nobody"}, socketPath));

    auto application = qt::QtApplication::Install({});
    ASSERT_TRUE(application->ListenForLaterStarts(socketPath));
    std::thread later;
    std::atomic<bool> handed{false};
    std::shared_ptr<RecordingApp> made;
    app::Application::Start([&] {
        made = std::make_shared<RecordingApp>();
        made->onLaunched = [&](RecordingApp&) {
            // Started from OnLaunched, so the running instance is already up. It uses a thread of
            // its own to leave the GUI thread free to take the hand-over in.
            later = std::thread([&, socketPath] { handed = qt::QtApplication::HandToRunningInstance({"brivel:later"}, socketPath); });
        };
        made->onActivated = [](RecordingApp& self) { self.Exit(); };
        return made;
    });
    // Joined before handed is read, so the value is final.
    later.join();
    EXPECT_TRUE(handed.load());
    // The instance's own launch without arguments comes first, then the one handed over.
    ASSERT_EQ(made->activations.size(), 2u);
    const auto protocol = std::dynamic_pointer_cast<app::ProtocolActivatedEventArgs>(made->activations[1]);
    ASSERT_NE(protocol, nullptr);
    EXPECT_EQ(protocol->Uri().AbsoluteUri(), "brivel:later");
    // Released before the folder that holds its socket is removed.
    application.reset();
    std::filesystem::remove_all(folder);
}

TEST_F(QtApplicationTest, NoPrivateRuntimeFolderMeansNoSingleInstance) {
    const auto folder = std::filesystem::temp_directory_path() / ("qtcore-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // The folder exists but is open to everyone, so no path is offered. An unset variable gives
    // the same empty answer.
    EXPECT_EQ(qt::QtApplication::InstanceSocketPath(), "");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(qt::QtApplication::InstanceSocketPath(), "");
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST_F(QtApplicationTest, ClosingTheMainWindowSuspendsAndEndsTheApplication) {
    auto application = qt::QtApplication::Install({});
    std::shared_ptr<RecordingApp> made;
    bool suspended = false;
    // No hook calls Exit in this test, so Start returning at all shows that closing the main
    // window ended the application.
    app::Application::Start([&] {
        made = std::make_shared<RecordingApp>();
        made->Suspending += [&](app::Application&, app::SuspendingEventArgs&) { suspended = true; };
        made->onLaunched = [this](RecordingApp&) {
            ui::CoreApplication::MainView()->Window()->Activate();
            // Puts the close off until OnLaunched has returned and the event loop is running. The
            // window is the timer's context object, so the callback is dropped if the window goes
            // first.
            QTimer::singleShot(20, views->WindowOf(), [this] { views->WindowOf()->close(); });
        };
        return made;
    });
    EXPECT_TRUE(suspended);
    EXPECT_EQ(app::Application::Current(), nullptr);
}

}  // namespace

namespace {

TEST_F(QtViewsTest, WidgetsBelongToTheViewOfTheirWindow) {
    const auto second = ui::CoreApplication::CreateNewView();
    second->Window()->Content(std::make_shared<ui::Grid>());
    (void)second->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal,
                                         [second] { second->Window()->Activate(); });
    ASSERT_TRUE(PumpUntil([&] { return second->CoreWindow()->Visible(); }));
    QWidget* content = views->WindowOf(second)->findChild<QWidget*>("content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(qt::ViewDispatcherOf(content), second->Dispatcher());
    // A dialog is a window of its own, but its parent is the view's window. The search for the
    // button's dispatcher therefore has to go on past the dialog to the view behind it.
    auto* dialog = new QWidget(views->WindowOf(second), Qt::Dialog);
    auto* button = new QWidget(dialog);
    EXPECT_EQ(qt::ViewDispatcherOf(button), second->Dispatcher());
    EXPECT_EQ(qt::ViewDispatcherOf(views->WindowOf()), backend->MainDispatcher());
    // A widget outside the window of a view has no dispatcher, and a null widget gets the same
    // null answer.
    QWidget stray;
    EXPECT_EQ(qt::ViewDispatcherOf(&stray), nullptr);
    EXPECT_EQ(qt::ViewDispatcherOf(nullptr), nullptr);
}

}  // namespace
