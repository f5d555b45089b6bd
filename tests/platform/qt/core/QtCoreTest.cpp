/*
 * Tests the Qt side of the platform from the event loop upwards, each fixture building on the one
 * before: the backend with its dispatchers, timers and clocks, then the views with their windows
 * and keys, then the application that is started, activated and ended. Typically a test posts work
 * or sends an event, pumps Qt events until a condition holds, and compares the platform objects
 * with the real widgets. The application tests add threads and sockets that act as later starts.
 * Setup goes from Qt application to backend to views, and teardown the other way.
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
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <thread>
#include "platform/app/Application.h"
#include "platform/app/InstanceMessage.h"
#include "platform/core/Uri.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/SystemNavigationManager.h"
#include <optional>
#include "tests/support/QtTestSupport.h"

namespace {
using brivel::testing::TestApplication;
using brivel::testing::PumpUntil;


using namespace platform;
using namespace std::chrono_literals;

// Pumps for the whole span, whatever happens in it. It suits checks that something does not
// happen, or happens no more, where there is no condition to wait for as with PumpUntil.
void PumpFor(std::chrono::milliseconds span) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < span.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Installs a backend for each test. It is shut down explicitly and then released, so its end does
// not depend on who else holds a shared pointer to it.
class QtCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        backend = qt::QtCoreBackend::Install();
    }
    void TearDown() override {
        backend->Shutdown();
        backend.reset();
    }
    std::shared_ptr<qt::QtCoreBackend> backend;
};

TEST_F(QtCoreTest, DispatcherRunsByPriorityThenInOrderOnTheGuiThread) {
    const auto dispatcher = backend->MainDispatcher();
    std::vector<int> order;
    bool allOnGui = true;
    // Each number is the place the work should take, not the order of posting. The value is copied
    // into the inner function, since the parameter is gone by the time it runs; the rest is
    // captured by reference and outlives the pumping below.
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
    // Nothing may run before events are pumped, so all seven pieces are waiting by then: the two
    // High ones go first as 1 and 2, then Normal as 3 and 4, Low as 5 and 6, and Idle last,
    // although Idle was posted first.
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
    // Twenty hops from the pool to the GUI thread. The outer work checks that the pool really uses
    // other threads, or the inner check would prove nothing.
    for (int i = 0; i < 20; ++i) {
        core::ThreadPool::RunAsync([&, dispatcher, gui] {
            if (QThread::currentThread() == gui) poolOffGui = false;
            (void)dispatcher->RunAsync(core::CoreDispatcherPriority::Normal, [&, dispatcher, gui] {
                if (QThread::currentThread() != gui || !dispatcher->HasThreadAccess()) allOnGui = false;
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
    // The event loop is pumped before the join: if the making waits for the GUI thread, joining
    // first would block the very thread it waits for.
    ASSERT_TRUE(PumpUntil([&] { return made != nullptr; }));
    maker.join();
    // Asked on the GUI thread, so true means that the dispatcher belongs here and not to the
    // thread that asked for it.
    EXPECT_TRUE(made->HasThreadAccess());
}

TEST_F(QtCoreTest, TimersFireOnTheGuiThreadAndCancel) {
    std::atomic<int> fired{0};
    std::atomic<int> cancelledFired{0};
    const auto start = backend->Now();
    core::Clock::time_point firedAt{};
    backend->StartTimer(30ms, [&] {
        firedAt = backend->Now();
        EXPECT_EQ(QThread::currentThread(), TestApplication().thread());
        ++fired;
    });
    const auto cancelled = backend->StartTimer(20ms, [&] { ++cancelledFired; });
    backend->CancelTimer(cancelled);
    // Started and cancelled from a pool thread.
    std::atomic<bool> started{false};
    core::ThreadPool::RunAsync([&] {
        // This timer is kept and brings the count of fired ones to two; the next is cancelled at
        // once and must not fire.
        backend->StartTimer(10ms, [&] { ++fired; });
        const auto id = backend->StartTimer(10ms, [&] { ++cancelledFired; });
        backend->CancelTimer(id);
        started = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return fired.load() == 2; }));
    // Longer than the 20 ms and 10 ms of the cancelled timers, so one that was still alive would
    // have fired by now.
    PumpFor(60ms);
    EXPECT_EQ(cancelledFired.load(), 0);
    EXPECT_GE(firedAt - start, 30ms);
    // Fired and cancelled timers must both leave the count, or it would not be back at zero.
    EXPECT_EQ(backend->PendingTimers(), 0u);
}

TEST_F(QtCoreTest, DispatcherTimerTicksAndDelayCompletes) {
    int ticks = 0;
    core::DispatcherTimer timer;
    timer.Interval(10ms);
    timer.Tick += [&](core::DispatcherTimer& sender) {
        // Stops the timer from within its own tick; a fourth tick would raise the count above
        // three.
        if (++ticks == 3) sender.Stop();
    };
    timer.Start();
    auto delay = core::Delay(20ms);
    
    ASSERT_TRUE(PumpUntil([&] { return ticks == 3 && delay.Status() == core::AsyncStatus::Completed; }));
    PumpFor(40ms);
    EXPECT_EQ(ticks, 3);
}

TEST_F(QtCoreTest, ClocksAreSteadyAndCalendar) {
    const auto a = backend->Now();
    const auto b = backend->Now();
    EXPECT_LE(a, b);
    const auto utc = backend->UtcNow();
    const auto system = std::chrono::system_clock::now();
    // The two clocks are read one after the other, so a few seconds' difference is allowed; the
    // check is for the right epoch and not for precision.
    EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<std::chrono::seconds>(system - utc)), 5s);
}

}  // namespace

namespace {

// Adds the views to the backend. The function given to them stands in for the drawing of real
// content: it notes which root it was asked to show and returns a bare widget named content for
// the tests to find. The views are released before the backend they were installed on top of.
class QtViewsTest : public QtCoreTest {
protected:
    void SetUp() override {
        QtCoreTest::SetUp();
        views = qt::QtViews::Install([this](const ui::ElementPtr& root, QWidget* parent) {
            presented.push_back(root);
            auto* widget = new QWidget(parent);
            widget->setObjectName("content");
            return widget;
        });
    }
    void TearDown() override {
        views.reset();
        QtCoreTest::TearDown();
    }
    std::shared_ptr<qt::QtViews> views;
    std::vector<ui::ElementPtr> presented;
};

TEST_F(QtViewsTest, MainWindowReportsItsFirstFactsAndIsHidden) {
    const auto main = ui::CoreApplication::MainView();
    // WindowOf without an argument is the main view's window, which exists before anything
    // activates it.
    QWidget* window = views->WindowOf();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isVisible());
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
    EXPECT_EQ(window->windowTitle().toStdString(), "Wiki — Brivel ✓");
    // The content was set before and has to be presented by the time this returns, with no pumping
    // in between. Visibility and activation are waited for, since they come back through window
    // events.
    main->Window()->Activate();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0], content);
    EXPECT_NE(window->findChild<QWidget*>("content"), nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(PumpUntil([&] { return main->CoreWindow()->Visible(); }));
    ASSERT_TRUE(PumpUntil([&] {
        return main->CoreWindow()->ActivationMode() == ui::CoreWindowActivationMode::ActivatedInForeground;
    }));
    // A new content after the first showing is presented again.
    auto next = std::make_shared<ui::Grid>();
    main->Window()->Content(next);
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[1], next);
    EXPECT_EQ(window->findChildren<QWidget*>("content").size(), 1);
}

TEST_F(QtViewsTest, FullScreenEntersAndLeaves) {
    const auto main = ui::CoreApplication::MainView();
    main->Window()->Activate();
    QWidget* window = views->WindowOf();
    ASSERT_TRUE(main->ApplicationView()->TryEnterFullScreenMode());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(main->ApplicationView()->IsFullScreenMode());
    ASSERT_TRUE(PumpUntil([&] { return !main->TitleBar()->IsVisible(); }));
    main->ApplicationView()->ExitFullScreenMode();
    EXPECT_FALSE(window->isFullScreen());
    ASSERT_TRUE(PumpUntil([&] { return main->TitleBar()->IsVisible(); }));
    // State changes of the window may still be on their way; a late one must not switch the mode
    // back on.
    PumpFor(30ms);
    EXPECT_FALSE(main->ApplicationView()->IsFullScreenMode());
}

TEST_F(QtViewsTest, WindowManagerFullScreenIsReported) {
    const auto main = ui::CoreApplication::MainView();
    main->Window()->Activate();
    // Goes past the view and changes the window itself, as a window manager would; the view has to
    // learn of it from the window.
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
    auto show = ui::ApplicationViewSwitcher::TryShowAsStandaloneAsync(second->ApplicationView()->Id());
    ASSERT_TRUE(PumpUntil([&] { return show.Status() == core::AsyncStatus::Completed; }));
    EXPECT_TRUE(show.GetResults());
    QWidget* window = views->WindowOf(second);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->close();
    // Checked right after close with no pumping: both events are raised within the close itself,
    // and the view can no longer be found by its id.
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
    // No Control press is sent, only T with the Control modifier; the key state checked below
    // therefore has to come from the event's modifiers.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    QWidget* content = views->WindowOf()->findChild<QWidget*>("content");
    ASSERT_NE(content, nullptr);
    QCoreApplication::sendEvent(content, &press);
    EXPECT_EQ(keys, (std::vector<ui::VirtualKey>{ui::VirtualKey::T}));
    EXPECT_NE(static_cast<int>(main->CoreWindow()->GetKeyState(ui::VirtualKey::Control)) &
                  static_cast<int>(ui::CoreVirtualKeyStates::Down),
              0);
    // An unhandled key that climbs to the parent widgets is reported once.
    keys.clear();
    bool handle = false;
    // The first handler stays attached and still records. This one sets Handled to false so that
    // the key goes unhandled and passes from the content to its parents, where it must not be
    // recorded a second time.
    main->CoreWindow()->KeyDown += [&](ui::CoreWindow&, ui::KeyEventArgs& e) { e.Handled = handle; };
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // The first press was sent without setting a timestamp; this one gets its own, so the two are
    // not alike.
    other.setTimestamp(42);
    QCoreApplication::sendEvent(content, &other);
    EXPECT_EQ(keys.size(), 1u);
}

TEST_F(QtViewsTest, TheNumberPadsKeysAreToldApartAndTheDesktopsBackKeysRequestBack) {
    const auto main = ui::CoreApplication::MainView();
    main->Window()->Content(std::make_shared<ui::Grid>());
    main->Window()->Activate();
    std::vector<ui::VirtualKey> keys;
    main->CoreWindow()->KeyDown += [&](ui::CoreWindow&, ui::KeyEventArgs& e) { keys.push_back(e.VirtualKey); };
    int backs = 0;
    main->NavigationManager()->BackRequested += [&](ui::SystemNavigationManager&, ui::BackRequestedEventArgs& e) {
        ++backs;
        e.Handled = true;
    };
    QWidget* content = views->WindowOf()->findChild<QWidget*>("content");
    ASSERT_NE(content, nullptr);
    ulong time = 100;
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        event.setTimestamp(++time);  // each one a press of its own
        QCoreApplication::sendEvent(content, &event);
    };

    // Qt reports the same key code for both plus keys, so the keypad modifier has to decide: with
    // it plus is Add, without it OemPlus. Equal gives OemPlus as well, being the same key
    // unshifted on a US keyboard. Minus is split in the same way into Subtract and OemMinus.
    press(Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    press(Qt::Key_Plus, Qt::ControlModifier);
    press(Qt::Key_Equal, Qt::ControlModifier);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    press(Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(keys, (std::vector<ui::VirtualKey>{ui::VirtualKey::Add, ui::VirtualKey::OemPlus, ui::VirtualKey::OemPlus,
                                                 ui::VirtualKey::Subtract, ui::VirtualKey::OemMinus}));
    EXPECT_EQ(backs, 0);

    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(backs, 1) << "Alt+Left";
    press(Qt::Key_Back, Qt::NoModifier);
    EXPECT_EQ(backs, 2) << "the Back key";
    // Left without Alt and Right with Alt are near misses; the count must stay at two.
    press(Qt::Key_Left, Qt::NoModifier);
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(backs, 2) << "other keys are no back request";
}

}  // namespace

namespace {

// Records its activations; exits when told to.
class RecordingApp : public app::Application {
public:
    // Every activation is noted before its callback runs, so one that exits the application has
    // still been recorded.
    std::vector<std::shared_ptr<app::IActivatedEventArgs>> activations;
    std::function<void(RecordingApp&)> onLaunched;
    std::function<void(RecordingApp&)> onActivated;

protected:
    void OnLaunched(const std::shared_ptr<app::LaunchActivatedEventArgs>& e) override {
        activations.push_back(e);
        if (onLaunched) onLaunched(*this);
    }
    void OnActivated(const std::shared_ptr<app::IActivatedEventArgs>& e) override {
        activations.push_back(e);
        if (onActivated) onActivated(*this);
    }
};

// Adds what the application tests need: a socket folder of their own and a way to run the
// application while later starts arrive.
class QtApplicationTest : public QtViewsTest {
protected:
    void TearDown() override {
        if (!runtimeFolder_.empty()) std::filesystem::remove_all(runtimeFolder_);
        QtViewsTest::TearDown();
    }

    // A runtime folder of the test's own, the user's alone: the instance socket's address in it.
    std::string PrivateRuntimeFolder(const std::string& name) {
        runtimeFolder_ = std::filesystem::temp_directory_path() / ("qtcore-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(runtimeFolder_);
        std::filesystem::permissions(runtimeFolder_, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder_.c_str(), 1);
        return qt::QtApplication::InstanceSocketPath();
    }

    // Runs the application; once it is launched, `later` runs on a thread of its own, as later
    // starts do, and the application then ends.
    static std::shared_ptr<RecordingApp> RunWithLaterStarts(std::function<void()> later) {
        // Start blocks until the application ends, which is why the functions below can hold these
        // locals by reference.
        std::thread starts;
        std::shared_ptr<RecordingApp> made;
        app::Application::Start([&] {
            made = std::make_shared<RecordingApp>();
            made->onLaunched = [&](RecordingApp& self) {
                starts = std::thread([&] {
                    later();
                    // Called from the starts thread once the later starts are done, so their
                    // hand-overs are finished before the end begins; without it Start would not
                    // return.
                    self.Exit();
                });
            };
            return made;
        });
        // The thread is joined after Start returns, so whatever later wrote into the test's
        // variables can then be read without a lock.
        starts.join();
        return made;
    }

private:
    std::filesystem::path runtimeFolder_;
};

TEST_F(QtApplicationTest, FirstActivationComesFromTheCommandLine) {
    {
        auto application = qt::QtApplication::Install({"https://example.com/a b"});
        std::shared_ptr<RecordingApp> made;
        app::Application::Start([&] {
            made = std::make_shared<RecordingApp>();
            made->onLaunched = [](RecordingApp& self) { self.Exit(); };
            return made;
        });
        ASSERT_EQ(made->activations.size(), 1u);
        const auto launch = std::dynamic_pointer_cast<app::LaunchActivatedEventArgs>(made->activations[0]);
        ASSERT_NE(launch, nullptr);
        EXPECT_EQ(launch->Arguments(), "https://example.com/a b");
        EXPECT_EQ(app::Application::Current(), nullptr);
    }
    // The first application is gone at the end of the block above, so a second one can be
    // installed in the same test. Its argument leads to OnActivated and not OnLaunched, hence the
    // exit in the other callback.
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

TEST_F(QtApplicationTest, ALaterStartHandsItsActivationToTheRunningInstance) {
    const auto socketPath = PrivateRuntimeFolder("run");
    ASSERT_FALSE(socketPath.empty());
    // Nobody listens yet, and that has an outcome of its own, apart from Handed and Refused.
    EXPECT_EQ(qt::QtApplication::HandToRunningInstance({"brivel:nobody"}, socketPath).outcome,
              qt::QtApplication::HandOver::Outcome::NoInstance);

    auto application = qt::QtApplication::Install({});
    ASSERT_TRUE(application->ListenForLaterStarts(socketPath));
    qt::QtApplication::HandOver handed;
    const auto made = RunWithLaterStarts([&] { handed = qt::QtApplication::HandToRunningInstance({"brivel:later"}, socketPath); });
    EXPECT_EQ(handed.outcome, qt::QtApplication::HandOver::Outcome::Handed) << handed.reason;
    ASSERT_EQ(made->activations.size(), 2u);
    const auto protocol = std::dynamic_pointer_cast<app::ProtocolActivatedEventArgs>(made->activations[1]);
    ASSERT_NE(protocol, nullptr);
    EXPECT_EQ(protocol->Uri().AbsoluteUri(), "brivel:later");
}

TEST_F(QtApplicationTest, WithoutAPrivateRuntimeFolderTheSocketIsInAPrivateFolderOfItsOwn) {
    namespace fs = std::filesystem;
    const fs::path temporary = fs::temp_directory_path() / ("qtcore-tmp-" + std::to_string(::getpid()));
    const fs::path open = temporary / "open";
    fs::create_directories(open);
    // Open to everyone, to serve as the runtime folder that must be passed over.
    fs::permissions(open, fs::perms::all);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    const fs::path fallback = temporary / ("brivel-" + std::to_string(::geteuid()));
    const std::string expected = (fallback / "instance.socket").string();
    // No runtime folder, or one that others may enter: every start meets in the same place.
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(qt::QtApplication::InstanceSocketPath(), expected);
    // The fallback folder was made by the call above, and its mode must be 700, compared on the
    // permission bits alone.
    EXPECT_EQ(fs::status(fallback).permissions() & fs::perms::all, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    EXPECT_EQ(qt::QtApplication::InstanceSocketPath(), expected);
    // A fallback folder that others may enter, or a link in its place, is not used.
    fs::permissions(fallback, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // With mode 750 the group may enter, so no path is given at all instead of a path in an open
    // folder.
    EXPECT_EQ(qt::QtApplication::InstanceSocketPath(), "");
    fs::remove_all(fallback);
    // The link leads to a real folder, yet what counts is that the name itself is a link.
    fs::create_directory_symlink(open, fallback);
    EXPECT_EQ(qt::QtApplication::InstanceSocketPath(), "");
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("TMPDIR");
    fs::remove_all(temporary);
}

// A later start's socket, connected to the listener; -1 when nobody listens.
int ConnectTo(const std::string& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

// Sends `bytes` over the socket as a later start would, then reads the answer until the running
// instance closes (or 10 s pass).
std::string Exchange(const std::string& socketPath, const std::string& bytes) {
    const int fd = ConnectTo(socketPath);
    if (fd < 0) return "(no connection)";
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error result instead of a SIGPIPE that would end the test program; the answer is
        // still read after that.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    pollfd poller{fd, POLLIN, 0};
    char buffer[4096];
    // The ten seconds hold for each wait, not for the whole answer. A recv of zero means that the
    // other side has closed.
    while (::poll(&poller, 1, 10000) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return reply;
}

// The first start claims the socket before it makes anything of Qt; a later start that comes
// meanwhile waits there and is heard once the application listens.
TEST_F(QtApplicationTest, TheInstanceSocketIsClaimedFirstAndGoneAtTheEnd) {
    const auto socketPath = PrivateRuntimeFolder("claim");
    {
        // What a crashed instance leaves: a socket that nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        // Binding makes the name in the file system, and closing the socket does not remove it;
        // that leftover is what the claim has to replace.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    const int claimed = qt::QtApplication::ClaimInstanceSocket(socketPath);
    ASSERT_GE(claimed, 0) << "the crashed instance's socket was not replaced";
    EXPECT_EQ(qt::QtApplication::ClaimInstanceSocket(socketPath), -1) << "claimed while another instance holds it";

    qt::QtApplication::HandOver handed;
    // Runs while the application is still being made; a message sent that early has to wait at the
    // claimed socket.
    std::thread early([&] { handed = qt::QtApplication::HandToRunningInstance({"brivel:early"}, socketPath); });
    {
        auto application = qt::QtApplication::Install({});
        ASSERT_TRUE(application->ListenForLaterStarts(claimed, socketPath));
        // Joining the early start inside the run keeps the application from exiting before that
        // start has its answer.
        const auto made = RunWithLaterStarts([&] { early.join(); });
        EXPECT_EQ(handed.outcome, qt::QtApplication::HandOver::Outcome::Handed) << handed.reason;
        ASSERT_EQ(made->activations.size(), 2u);
    }
    // The application is destroyed at the end of the block, and the name must go with it.
    EXPECT_FALSE(std::filesystem::exists(socketPath)) << "the socket's name outlived the instance";
}

TEST_F(QtApplicationTest, OnlyAStartThatIsActedOnIsToldItWasTaken) {
    namespace message = app::InstanceMessage;
    using Outcome = qt::QtApplication::HandOver::Outcome;
    const auto socketPath = PrivateRuntimeFolder("bad");
    auto application = qt::QtApplication::Install({});
    ASSERT_TRUE(application->ListenForLaterStarts(socketPath));

    std::vector<std::string> answers;
    qt::QtApplication::HandOver tooMany, good;
    const auto made = RunWithLaterStarts([&] {
        // A valid message to take apart: the next line keeps its first eight bytes, changes the
        // four after them and leaves out the rest, so the refusal has to come from the opening
        // alone.
        const std::string header = message::Encode({"brivel:x"});
        const std::string tooLong = header.substr(0, 8) + std::string("\x7f\0\0\0", 4);
        std::string missingArgument = message::Encode({"a", "b"});
        missingArgument[15] = '\x03';  // three arguments said, two sent
        for (const std::string& bytes : {std::string("GET / HTTP/1.1\r\n\r\n"), tooLong,
                                         message::Encode(std::vector<std::string>(4097, "x")), missingArgument,
                                         message::Encode({"--help"})})
            answers.push_back(Exchange(socketPath, bytes));
        tooMany = qt::QtApplication::HandToRunningInstance(std::vector<std::string>(4097, "x"), socketPath);
        good = qt::QtApplication::HandToRunningInstance({"brivel:taken"}, socketPath);
    });
    ASSERT_EQ(answers.size(), 5u);
    // An answer that took the start would give no refusal here; a refusal must also carry a
    // reason.
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const auto refusal = message::RefusalOf(answers[i]);
        ASSERT_TRUE(refusal) << "answer " << i << " took the start: " << answers[i];
        EXPECT_FALSE(refusal->empty());
    }
    EXPECT_NE(message::RefusalOf(answers[2])->find("4097"), std::string::npos) << answers[2];
    EXPECT_EQ(tooMany.outcome, Outcome::Refused);
    EXPECT_NE(tooMany.reason.find("4097"), std::string::npos) << tooMany.reason;
    EXPECT_EQ(good.outcome, Outcome::Handed) << good.reason;
    // The launch, and the one start that was taken.
    ASSERT_EQ(made->activations.size(), 2u);
    const auto protocol = std::dynamic_pointer_cast<app::ProtocolActivatedEventArgs>(made->activations[1]);
    ASSERT_NE(protocol, nullptr);
    EXPECT_EQ(protocol->Uri().AbsoluteUri(), "brivel:taken");
}

TEST_F(QtApplicationTest, StartsThatHoldTheListenerAreBoundedInNumberAndBytes) {
    namespace message = app::InstanceMessage;
    const auto socketPath = PrivateRuntimeFolder("hold");
    auto application = qt::QtApplication::Install({});
    ASSERT_TRUE(application->ListenForLaterStarts(socketPath));

    // Senders that promise nearly a MiB and stop one byte short of it.
    std::vector<int> holders;
    std::vector<std::string> refusals;
    const auto made = RunWithLaterStarts([&] {
        std::string start = message::Encode({std::string(message::MaximumPayload - 16, 'x')});
        // Without its last byte the message stays incomplete, so the listener has to hold what
        // came and go on waiting.
        start.resize(start.size() - 1);
        for (int i = 0; i < 12; ++i) {
            const int fd = ConnectTo(socketPath);
            if (fd < 0) break;
            // Sent whole, or until the listener sends this one away.
            (void)::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
            // Kept open, for a closed sender could free the room it takes.
            holders.push_back(fd);
        }
        // Those past the limits were answered at once; the rest wait for their time-out.
        for (int fd : holders) {
            pollfd poller{fd, POLLIN, 0};
            char buffer[512];
            // A held sender gets no answer, so the wait is kept short; refused ones should find
            // theirs ready.
            if (::poll(&poller, 1, 200) > 0) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) refusals.emplace_back(buffer, static_cast<std::size_t>(n));
            }
        }
    });
    for (int fd : holders) ::close(fd);
    EXPECT_EQ(holders.size(), 12u);
    // At most 4 MiB are held: three senders of nearly a MiB each; every other one is sent away.
    EXPECT_EQ(refusals.size(), 12u - 3u);
    for (const auto& refusal : refusals) EXPECT_TRUE(message::RefusalOf(refusal)) << refusal;
    EXPECT_EQ(made->activations.size(), 1u);
}

}  // namespace

namespace {

TEST_F(QtApplicationTest, ClosingTheMainWindowSuspendsAndEndsTheApplication) {
    auto application = qt::QtApplication::Install({});
    std::shared_ptr<RecordingApp> made;
    bool suspended = false;
    app::Application::Start([&] {
        made = std::make_shared<RecordingApp>();
        made->Suspending += [&](app::Application&, app::SuspendingEventArgs&) { suspended = true; };
        made->onLaunched = [this](RecordingApp&) {
            ui::CoreApplication::MainView()->Window()->Activate();
            // Closes the window from a timer, once the launch has returned and the event loop is
            // running. Nobody calls Exit in this test, so the return of Start is itself part of
            // the check.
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
    // Activation was posted to the second view's own dispatcher, so events are pumped until the
    // window shows.
    ASSERT_TRUE(PumpUntil([&] { return second->CoreWindow()->Visible(); }));
    QWidget* content = views->WindowOf(second)->findChild<QWidget*>("content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(qt::ViewDispatcherOf(content), second->Dispatcher());
    // The dialog is a window of its own, so the search must go on from it through its parent to
    // the view's window.
    auto* dialog = new QWidget(views->WindowOf(second), Qt::Dialog);
    auto* button = new QWidget(dialog);
    EXPECT_EQ(qt::ViewDispatcherOf(button), second->Dispatcher());
    EXPECT_EQ(qt::ViewDispatcherOf(views->WindowOf()), backend->MainDispatcher());
    // A widget outside any view's window, and no widget at all, give no dispatcher instead of the
    // main one.
    QWidget stray;
    EXPECT_EQ(qt::ViewDispatcherOf(&stray), nullptr);
    EXPECT_EQ(qt::ViewDispatcherOf(nullptr), nullptr);
}

}  // namespace
