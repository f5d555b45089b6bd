// The desktop web engine against a loopback server, on the offscreen platform.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/app/Package.h"
#include "platform/core/Backend.h"
#include "platform/core/Dispatcher.h"
#include "platform/qt/printing/QtPrinting.h"
#include "platform/qt/web/QtWebEngine.h"
#include "platform/qt/web/WebViewWidget.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/BackgroundDownloader.h"
#include "platform/ui/printing/PrintDocument.h"
#include "platform/ui/printing/PrintManager.h"
#include "platform/web/WebView.h"
#include "tests/platform/qt/web/WebEngineApplication.h"
#include "tests/support/LoopbackServer.h"

namespace {

using platform::core::Uri;
using platform::web::WebErrorStatus;
using platform::web::WebView;

// Just enough of a loop backend for the views' dispatcher until the core backend lands.
class LoopBackend final : public platform::core::CoreBackend {
public:
    // Queues one run of the dispatcher's pending work on the application's thread. The queued
    // connection means that the work starts from the Qt loop and not inside this call, so in these
    // tests posted work moves on only while PumpUntil turns that loop.
    void WakeDispatcher(platform::core::CoreDispatcher& dispatcher) override {
        // The queued call may outlast the dispatcher, since a test's TearDown lets go of it while
        // calls can still be waiting. The weak pointer lets such a late call find nothing and do
        // nothing, and keeps the queue from extending the dispatcher's life.
        std::weak_ptr<platform::core::CoreDispatcher> weak = dispatcher.shared_from_this();
        QMetaObject::invokeMethod(qApp, [weak] {
            if (auto d = weak.lock()) {
                // Pending work runs with its own dispatcher as the current context, just as the
                // fixture holds a scope for the test's body. Without it, work run from the loop
                // would see whatever context happened to be current there.
                platform::core::ExecutionContext::Scope scope(d);
                d->RunPending();
            }
        }, Qt::QueuedConnection);
    }
    platform::core::Clock::time_point Now() override { return platform::core::Clock::now(); }
    platform::core::DateTime UtcNow() override { return std::chrono::time_point_cast<platform::core::DateTime::duration>(std::chrono::system_clock::now()); }
    // Starts the timer by way of a queued call to the application's thread, because a Qt timer
    // needs a thread with a running event loop and the caller may be on another one. The delay
    // therefore counts from when that call is handled, not from this one.
    TimerId StartTimer(platform::core::TimeSpan due, std::function<void()> callback) override {
        // The cast drops any part of a millisecond, so a delay shorter than one becomes 0 and
        // fires on the next turn of the loop.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due).count();
        QMetaObject::invokeMethod(qApp, [ms, callback = std::move(callback)] {
            QTimer::singleShot(static_cast<int>(ms), qApp, callback);
        }, Qt::QueuedConnection);
        // Incremented before it is returned, so the first id is 1 and 0 is not handed out as a
        // fresh timer's id. The counter is atomic because timers may be started from more than one
        // thread.
        return ++next_;
    }
    void CancelTimer(TimerId) override {}

private:
    std::atomic<TimerId> next_{0};
};

// Gives the one application shared by the tests of this process and sets up the platform on first
// use. The static's initializer runs once, so the backend and the engine are installed a single
// time however many fixtures call this.
QApplication& App() {
    static QApplication* app = [] {
        // The application has to exist first: the loop backend posts its calls to qApp, and the
        // engine is installed on top of both.
        auto* made = &brivel::testing::WebEngineApplication();
        platform::core::InstallBackend(std::make_shared<LoopBackend>());
        platform::qt::InstallQtWebEngine();
        return made;
    }();
    return *app;
}

// Pumps the Qt loop until `done` holds, for at most `seconds`.
bool PumpUntil(const std::function<bool()>& done, int seconds = 30) {
    // The monotonic timer makes the limit independent of changes to the system's clock.
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is handled, so one that already holds returns true
    // at once. Callers must therefore reset what they wait for before they start the action. A
    // wait expected to fail, as in EXPECT_FALSE(PumpUntil(..., 1)), takes its whole time and shows
    // that nothing happened meanwhile.
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        // Each round handles events for at most about 20 ms, so the condition and the deadline are
        // looked at again soon even when events keep coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A loopback port that nothing listens on: taken from the system, then let go.
int ClosedPort() {
    // The address is zeroed and its port left at 0, which asks the system to pick a free port in
    // bind; getsockname then reads back which one it was. The socket never listens, and after the
    // close a connection to the port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Goes in as the size of the buffer and comes back as the size written, which is why
    // getsockname takes its address.
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order, so it must be swapped before it is put into an
    // address as text: the bytes 1F 90 mean 8080 on any machine.
    return ntohs(address.sin_port);
}

// Keeps what a view reports, in the order it reports it. The names in `events` let a test compare
// a whole sequence at once, while the arguments are copied aside for closer checks. `completed`
// holds just the latest completion and doubles as the signal that tests wait for, so it has to be
// reset before the next navigation.
struct Recorder {
    std::vector<std::string> events;
    std::optional<platform::web::WebViewNavigationCompletedEventArgs> completed;
    std::vector<platform::web::WebViewNavigationCompletedEventArgs> frames;
    std::vector<platform::web::WebViewUnviewableContentIdentifiedEventArgs> unviewable;
    // The handlers capture this recorder, so it must stay in place for as long as the view can
    // raise events. The fixture sees to that by destroying the view in TearDown, while the
    // recorder is still a living member.
    void Watch(WebView& view) {
        view.FrameNavigationCompleted += [this](WebView&, auto& args) {
            events.push_back("frame");
            frames.push_back(args);
        };
        view.UnviewableContentIdentified += [this](WebView&, auto& args) {
            events.push_back("unviewable");
            unviewable.push_back(args);
        };
        view.NavigationStarting += [this](WebView&, auto&) { events.push_back("starting"); };
        view.ContentLoading += [this](WebView&, auto&) { events.push_back("content"); };
        view.DOMContentLoaded += [this](WebView&, auto&) { events.push_back("dom"); };
        view.NavigationCompleted += [this](WebView&, auto& args) {
            events.push_back("completed");
            completed = args;
        };
    }
};

// An object offered to pages that knows one method and keeps what it was sent. Tests read
// `received` to learn which documents reached the bridge, in what order and how often.
class ObjectStub final : public platform::web::IWebAllowedObject {
public:
    std::vector<std::string> ScriptMethods() const override { return {"sendData"}; }
    bool InvokeFromScript(std::string_view method, const std::vector<platform::web::ScriptValue>& arguments) override {
        // Answers false for a name it does not know and records nothing, so a stray call cannot be
        // mistaken for a message.
        if (method != "sendData") return false;
        // A call without arguments is recorded as an empty string and so still counts as a call;
        // of several arguments the first is kept.
        received.push_back(arguments.empty() ? std::string() : platform::web::ScriptToString(arguments.front()));
        return true;
    }
    std::vector<std::string> received;
};

// Gives each test a view of its own on the real engine, with a recorder already attached. Load and
// Eval turn the view's asynchronous calls into blocking ones by pumping the Qt loop, so a test
// reads as a plain sequence although everything runs on one thread.
class QtWebEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        // The order matters: the dispatcher is created and made current before the view is
        // constructed, so that the view comes into being within its context. The recorder is
        // attached last, before any navigation, so it misses no event.
        dispatcher_ = platform::core::CoreDispatcher::Create("test view");
        scope_ = std::make_unique<platform::core::ExecutionContext::Scope>(dispatcher_);
        view_ = std::make_shared<WebView>();
        // A view without a widget has no real engine behind it. The fatal check stops such a test
        // here, as Google Test skips the body when SetUp fails this way.
        ASSERT_NE(platform::qt::WebViewWidget(*view_), nullptr);
        recorder_.Watch(*view_);
    }
    // Takes things down in the reverse order of SetUp: the view goes while its context is still
    // current, then the scope ends, and the dispatcher is shut down when nothing here uses it any
    // more.
    void TearDown() override {
        view_.reset();
        scope_.reset();
        dispatcher_->Shutdown();
    }

    // Navigates and pumps until the navigation has completed, whether it succeeded or failed.
    // Clearing the events and the last completion first keeps the wait from ending on an earlier
    // page's result. `frames` and `unviewable` are left as they are, so a test that counts those
    // must clear them itself.
    platform::web::WebViewNavigationCompletedEventArgs Load(const Uri& uri) {
        recorder_.events.clear();
        recorder_.completed.reset();
        view_->Navigate(uri);
        EXPECT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); })) << uri.AbsoluteUri();
        // After a timeout the failure is already recorded, and default arguments are returned so
        // that the test goes on without reading an empty optional.
        return recorder_.completed.value_or(platform::web::WebViewNavigationCompletedEventArgs{});
    }

    // Runs a script in the page and pumps until its answer is in. The result is empty when the
    // script failed, whereas a script that yields undefined gives an empty string; callers tell
    // the two apart with value_or("?"). `failed` is written when the operation ends, so tests set
    // it beforehand to the opposite of what they expect.
    std::optional<std::string> Eval(const std::string& script, bool& failed) {
        auto op = view_->InvokeScriptAsync("eval", {script});
        bool done = false;
        std::optional<std::string> result;
        op.Completed([&](const auto& completed, platform::core::AsyncStatus status) {
            done = true;
            failed = status != platform::core::AsyncStatus::Completed;
            // Results are fetched just for a completed operation; a script that threw ends in
            // another status and has none to give.
            if (!failed) result = completed.GetResults();
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return result;
    }

    // Declared in the order they are set up. TearDown releases them explicitly instead of leaving
    // it to the destructor, because the dispatcher must be shut down after the view and the scope
    // are gone.
    std::shared_ptr<platform::core::CoreDispatcher> dispatcher_;
    std::unique_ptr<platform::core::ExecutionContext::Scope> scope_;
    std::shared_ptr<WebView> view_;
    Recorder recorder_;
};

TEST_F(QtWebEngineTest, PageLoadsWithItsTitleAndEventsInOrderAndAnswersScripts) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);  // no idle connection holds the server at the end
    server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Hello page</title></head><body>hi</body></html>", "text/html");
    });
    server.Start();
    const auto completed = Load(server.At("/page"));
    EXPECT_TRUE(completed.IsSuccess);
    // Compares the whole list, so a missing, repeated or misplaced event fails, and so does a
    // frame event on this page without frames.
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"starting", "content", "dom", "completed"}));
    // The title is waited for and not read at once, since it travels separately from the
    // completion and may arrive after it.
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "Hello page"; }, 10));
    ASSERT_TRUE(view_->Source());
    EXPECT_EQ(view_->Source()->AbsoluteUri(), server.At("/page").AbsoluteUri());

    // Starts as true so that the check below proves the call has cleared it. The answers come back
    // as text: the number 3 as "3", the comparison as "true", and undefined as an empty string,
    // not as the "?" that stands for no result.
    bool failed = true;
    EXPECT_EQ(Eval("1 + 2", failed).value_or("?"), "3");
    EXPECT_FALSE(failed);
    EXPECT_EQ(Eval("document.title", failed).value_or("?"), "Hello page");
    EXPECT_EQ(Eval("undefined", failed).value_or("?"), "");
    EXPECT_EQ(Eval("1 < 2", failed).value_or("?"), "true");
    Eval("throw new Error('no')", failed);
    EXPECT_TRUE(failed);

    // Load takes an address, so its steps are repeated by hand for a page given as text.
    recorder_.events.clear();
    recorder_.completed.reset();
    view_->NavigateToString("<html><head><title>From text</title></head><body></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_TRUE(recorder_.completed->IsSuccess);
    // A page made from text has no address of its own, so the completion carries none, yet the
    // events are the same four as for a page from a server.
    EXPECT_FALSE(recorder_.completed->Uri);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"starting", "content", "dom", "completed"}));
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "From text"; }, 10));
}

TEST_F(QtWebEngineTest, TheProgramsScriptsRunWhereThePageForbidsEval) {
    // Many sites forbid eval by their content security policy, as the built-in pages do; the
    // program's scripts (zoom, menus, media checks) must still run there, and the site must not
    // hear of them as violations.
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    // Atomic because the server's handlers run on its own threads while the test reads the count
    // from the main one.
    std::atomic<int> reports{0};
    server.Routes().Get("/strict", [](const httplib::Request&, httplib::Response& response) {
        // This policy allows no script of the page at all and, eval included, makes the browser
        // post each violation to /report. The count there shows whether a script was run in a way
        // the page's policy applies to.
        response.set_header("Content-Security-Policy", "script-src 'none'; report-uri /report");
        response.set_content("<html><head><title>Strict page</title></head><body>hi</body></html>", "text/html");
    });
    server.Routes().Post("/report", [&](const httplib::Request&, httplib::Response&) { ++reports; });
    server.Start();
    ASSERT_TRUE(Load(server.At("/strict")).IsSuccess);

    struct Case {
        const char* script;
        const char* text;
    };
    // The cases run in order in one document and build on each other: `kept` is declared by one
    // script and read by the next, so a script's variables must outlive it as globals. The last
    // script ends in a line comment, which would swallow anything put after it on the same line.
    for (const Case& c : {Case{"document.title", "Strict page"}, Case{"1 + 2", "3"}, Case{"0.5", "0.5"},
                          Case{"1 < 2", "true"}, Case{"undefined", ""},
                          Case{"\r\n    document.body.style.zoom = '200%';\r\n", "200%"},
                          Case{"var kept = 'x'; kept", "x"}, Case{"kept + 'y'", "xy"},
                          Case{"// a comment ends the script", ""}}) {
        SCOPED_TRACE(c.script);
        bool failed = true;
        EXPECT_EQ(Eval(c.script, failed).value_or("?"), c.text);
        EXPECT_FALSE(failed);
    }
    // Reset to false, the opposite of what is expected, since both scripts that follow must report
    // a failure.
    bool failed = false;
    Eval("throw new Error('no')", failed);
    EXPECT_TRUE(failed);
    Eval("eval('1')", failed);  // the page's own eval stays forbidden
    EXPECT_TRUE(failed);
    Load(server.At("/strict"));  // reports, if any, go out before the next load
    // Nine scripts with a result and one that throws came before, so a count of exactly 1 means
    // that none of them was reported. It also proves that reporting works at all, as a count of 0
    // would not.
    EXPECT_EQ(reports.load(), 1) << "only the page's own eval was reported";
}

TEST_F(QtWebEngineTest, ErrorsMapToTheirStatuses) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);  // no idle connection holds the server at the end
    server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html><title>Not Found</title></html>", "text/html");
    });
    server.Start();
    // The server answers with a readable HTML document, yet the navigation has to count as failed:
    // the status decides, not whether there is something to show.
    auto completed = Load(server.At("/missing"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::NotFound);

    // Nothing listens on that port, so the connection is refused at once on the loopback address
    // and the test does not depend on a network timeout.
    completed = Load(Uri("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::CannotConnect);

    // The top-level name "invalid" is reserved and never assigned, so looking it up fails on any
    // network.
    completed = Load(Uri("http://nowhere.invalid/"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::HostNameNotResolved);
}

TEST_F(QtWebEngineTest, PageNavigationsAreAskedFirstAndKeepHistory) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/a", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>A</title></head><body><a id='b' href='/b'>b</a>"
                             "<a id='c' href='/c'>c</a></body></html>", "text/html");
    });
    server.Routes().Get("/b", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>B</title></head><body></body></html>", "text/html");
    });
    // Counted on the server's side and from its threads, hence atomic. It shows whether a denied
    // request left the engine at all, which the view's events alone could not tell.
    std::atomic<int> cRequests{0};
    server.Routes().Get("/c", [&](const httplib::Request&, httplib::Response& response) {
        ++cRequests;
        response.set_content("<html><head><title>C</title></head></html>", "text/html");
    });
    server.Start();
    std::vector<std::string> asked;
    view_->NavigationStarting += [&](WebView&, platform::web::WebViewNavigationStartingEventArgs& args) {
        // Every request is noted before the decision, so the list also contains the denied one;
        // "-" marks a request without an address.
        asked.push_back(args.Uri ? args.Uri->Path() : std::string("-"));
        if (args.Uri && args.Uri->Path() == "/c") args.Cancel = true;
    };
    ASSERT_TRUE(Load(server.At("/a")).IsSuccess);
    EXPECT_FALSE(view_->CanGoBack());

    // A denied link goes nowhere.
    bool failed = true;
    // Loading /a left a completion behind. Without this reset the check for silence below would
    // find it at once.
    recorder_.completed.reset();
    Eval("document.getElementById('c').click()", failed);
    // Two entries are expected: "/a" from the load above and "/c" from the click.
    EXPECT_TRUE(PumpUntil([&] { return asked.size() == 2; }, 10));
    // Pumps for the full second to show that a canceled navigation does not complete, not even as
    // a failure.
    EXPECT_FALSE(PumpUntil([&] { return recorder_.completed.has_value(); }, 1));
    EXPECT_EQ(cRequests.load(), 0);

    // An allowed one is loaded once, as one step of history.
    Eval("document.getElementById('b').click()", failed);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_TRUE(recorder_.completed->IsSuccess);
    EXPECT_EQ(recorder_.completed->Uri->Path(), "/b");
    EXPECT_TRUE(view_->CanGoBack());
    // The exact list shows that each address was asked about once; an allowed link is not put to
    // the handlers a second time when it is actually loaded.
    EXPECT_EQ(asked, (std::vector<std::string>{"/a", "/c", "/b"}));

    // History after the click is /a, /b with /b current. Going back must complete like any
    // navigation and leave nothing behind /a, while /b remains ahead of it.
    recorder_.completed.reset();
    view_->GoBack();
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_EQ(recorder_.completed->Uri->Path(), "/a");
    EXPECT_FALSE(view_->CanGoBack());
    EXPECT_TRUE(view_->CanGoForward());
}

TEST_F(QtWebEngineTest, AboutPagesCompleteAndThePageAfterThemIsStillAsked) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/a", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>A</title></head><body><a id='b' href='/b'>b</a></body></html>",
                             "text/html");
    });
    server.Start();
    std::vector<std::string> asked;
    view_->NavigationStarting += [&](WebView&, platform::web::WebViewNavigationStartingEventArgs& args) {
        asked.push_back(args.Uri ? args.Uri->AbsoluteUri() : std::string("-"));
        if (args.Uri && args.Uri->Path() == "/b") args.Cancel = true;
    };
    // The engine shows no other "about:" page than a blank one; each still ends where it was asked.
    for (const std::string address : {"about:blank", "about:version", "about:blank"}) {
        SCOPED_TRACE(address);
        const auto completed = Load(Uri(address));
        ASSERT_TRUE(completed.Uri);
        // The completion and Source must both name the address that was asked for, even for
        // "about:version", where the engine shows a blank page in its place.
        EXPECT_EQ(completed.Uri->AbsoluteUri(), address);
        ASSERT_TRUE(view_->Source());
        EXPECT_EQ(view_->Source()->AbsoluteUri(), address);
    }
    EXPECT_TRUE(view_->CanGoBack());
    recorder_.completed.reset();
    view_->GoBack();
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }, 10));
    // The history holds what the engine showed for it.
    ASSERT_TRUE(recorder_.completed->Uri);
    // Checks the scheme alone, since the entry reached may carry the blank page's address and not
    // the one that was asked for.
    EXPECT_EQ(recorder_.completed->Uri->SchemeName(), "about");

    // The next page's own navigation goes to the handlers first, as every one does.
    ASSERT_TRUE(Load(server.At("/a")).IsSuccess);
    // Cleared after the load, so that whatever is asked from here on comes from the click.
    asked.clear();
    recorder_.completed.reset();
    bool failed = true;
    Eval("document.getElementById('b').click()", failed);
    EXPECT_TRUE(PumpUntil([&] { return !asked.empty(); }, 10));
    EXPECT_FALSE(PumpUntil([&] { return recorder_.completed.has_value(); }, 1)) << "the link was followed unasked";
    EXPECT_EQ(view_->DocumentTitle(), "A");
}

TEST_F(QtWebEngineTest, AReplacingNavigationTakesTheFailedEntrysPlace) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    for (const std::string name : {"a", "b", "c"}) {
        // The name is captured by value because the handler runs long after the loop's variable is
        // gone.
        server.Routes().Get("/" + name, [name](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><head><title>" + name + "</title></head><body>" + name + "</body></html>",
                                 "text/html");
        });
    }
    server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html><title>Not Found</title></html>", "text/html");
    });
    server.Start();
    std::vector<std::string> asked;
    view_->NavigationStarting += [&](WebView&, platform::web::WebViewNavigationStartingEventArgs& args) {
        asked.push_back(args.Uri ? args.Uri->Path() : std::string("-"));
    };
    // Goes back one step and returns the path it arrived at. A missing completion or address gives
    // "-", so a broken step fails the comparison and the test does not read an empty value.
    const auto back = [&] {
        recorder_.completed.reset();
        view_->GoBack();
        EXPECT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
        return recorder_.completed && recorder_.completed->Uri ? recorder_.completed->Uri->Path() : std::string("-");
    };
    // The engine's own error document and a server's; with scripts on and off.
    for (const bool scripts : {true, false}) {
        // Built anew in each outer round, so the closed port is picked afresh. The first address
        // fails before any server answers and the second with a 404 page, which leaves two
        // different kinds of failed entry to replace.
        for (const Uri& failing : {Uri("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"), server.At("/missing")}) {
            SCOPED_TRACE(failing.AbsoluteUri() + (scripts ? " with scripts" : " without scripts"));
            view_->Settings().IsJavaScriptEnabled(scripts);
            // Sets up a history that ends in /a followed by the failed address. The failed entry
            // is current when the replacement starts, and /a is where going back must lead
            // afterwards.
            ASSERT_TRUE(Load(server.At("/a")).IsSuccess);
            ASSERT_FALSE(Load(failing).IsSuccess);
            asked.clear();
            recorder_.events.clear();
            recorder_.completed.reset();
            view_->NavigateReplacing(server.At("/b"));
            ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
            EXPECT_TRUE(recorder_.completed->IsSuccess);
            EXPECT_EQ(recorder_.completed->Uri->Path(), "/b");
            // A single question for /b, and below a single set of events: the replacement must
            // look like one ordinary navigation, whatever steps the engine needs for it.
            EXPECT_EQ(asked, std::vector<std::string>{"/b"});
            EXPECT_EQ(recorder_.events, (std::vector<std::string>{"starting", "content", "dom", "completed"}));
            EXPECT_EQ(back(), "/a") << "back went to the failed address";
            recorder_.completed.reset();
            // Going forward again must find /b as the last entry. Together with the step back this
            // pins the end of the history to /a, /b, with no failed entry before, between or after
            // them.
            view_->GoForward();
            ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
            EXPECT_EQ(recorder_.completed->Uri->Path(), "/b");
            EXPECT_FALSE(view_->CanGoForward());
        }
    }

    // A page that replaces itself is asked about it, reported, and keeps its place too.
    view_->Settings().IsJavaScriptEnabled(true);
    ASSERT_TRUE(Load(server.At("/a")).IsSuccess);
    // The history now ends in /a, /b. When /b replaces itself with /c it ends in /a, /c, so the
    // step back at the end has to reach /a and not /b.
    ASSERT_TRUE(Load(server.At("/b")).IsSuccess);
    asked.clear();
    recorder_.completed.reset();
    bool failed = true;
    Eval("location.replace('/c')", failed);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_EQ(recorder_.completed->Uri->Path(), "/c");
    EXPECT_EQ(asked, std::vector<std::string>{"/c"});
    EXPECT_EQ(back(), "/a");

    // So does a built-in page that sends itself to the web, as the error page's refresh does,
    // though the engine keeps the network from such documents.
    ASSERT_TRUE(Load(server.At("/a")).IsSuccess);
    // The address after the "#" is a fragment, which stays with the page and is not part of the
    // path looked up in the package.
    ASSERT_TRUE(Load(Uri("ms-appx-web://" + std::string(platform::app::PackageIdentityName) +
                         "/PagesHTML/NotFound.html#" + server.At("/b").AbsoluteUri()))
                    .IsSuccess);
    asked.clear();
    recorder_.completed.reset();
    // The built-in page is the current entry and must give up its place to /b, so the step back
    // below leads to /a as in the cases before.
    Eval("window.location.replace('" + server.At("/b").AbsoluteUri() + "')", failed);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_TRUE(recorder_.completed->IsSuccess) << platform::web::ToString(recorder_.completed->WebErrorStatus);
    EXPECT_EQ(recorder_.completed->Uri->Path(), "/b");
    EXPECT_EQ(asked, std::vector<std::string>{"/b"});
    EXPECT_EQ(back(), "/a");
}

TEST_F(QtWebEngineTest, ExposedObjectHearsThePagesFirstScript) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);  // no idle connection holds the server at the end
    server.Routes().Get("/bridge", [](const httplib::Request&, httplib::Response& response) {
        // The call stands in the head and runs while the document is still being parsed, so the
        // object has to be in place before any script of the page.
        response.set_content("<html><head><script>TaskHandler.sendData('x');</script></head><body></body></html>",
                             "text/html");
    });
    server.Start();
    auto object = std::make_shared<ObjectStub>();
    // Offered before the navigation, since the page's first script already relies on it.
    view_->AddWebAllowedObject("TaskHandler", object);
    EXPECT_TRUE(Load(server.At("/bridge")).IsSuccess);
    // The page's call crosses to the program asynchronously and may arrive after the load has
    // completed, so it is waited for.
    EXPECT_TRUE(PumpUntil([&] { return !object->received.empty(); }, 20));
    EXPECT_EQ(object->received, std::vector<std::string>{"x"});
}

// The page's channel answers through the current document's transport: the previous document's
// late replies arrive here and must neither throw in the page nor break its bridge.
TEST_F(QtWebEngineTest, ALateReplyForThePreviousDocumentLeavesTheBridgeWorking) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body>page</body></html>", "text/html");
    });
    server.Start();
    auto object = std::make_shared<ObjectStub>();
    view_->AddWebAllowedObject("TaskHandler", object);
    EXPECT_TRUE(Load(server.At("/page")).IsSuccess);
    bool failed = true;
    // The bridge is connected once a call made now arrives.
    Eval("TaskHandler.sendData('ready')", failed);
    // Fatal, because the rest says nothing unless the bridge worked before the late replies.
    ASSERT_TRUE(PumpUntil([&] { return !object->received.empty(); }, 20));
    // A new document numbers its own calls from the start, so low ids may meet calls it knows,
    // while 57 belongs to none it has made here. Neither kind may raise an error.
    for (const char* id : {"0", "1", "57"}) {
        SCOPED_TRACE(id);
        const std::string reply = std::string("JSON.stringify({type: 10, id: ") + id + ", data: null})";
        // Hands the reply to the page's own receiving function, as the transport would. The script
        // catches what that throws and returns it as text, so a failure prints the page's error in
        // place of "kept".
        EXPECT_EQ(Eval("try { qt.webChannelTransport.onmessage({data: " + reply + "}); 'kept' } catch (e) { String(e) }",
                       failed)
                      .value_or("?"),
                  "kept");
    }
    // A second real call proves that the bridge survived, and the exact list shows that the
    // made-up replies did not reach the object as calls.
    Eval("TaskHandler.sendData('after')", failed);
    EXPECT_TRUE(PumpUntil([&] { return object->received.size() == 2; }, 20));
    EXPECT_EQ(object->received, (std::vector<std::string>{"ready", "after"}));
}

TEST_F(QtWebEngineTest, SubFramesCannotReachExposedObjects) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/outer", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><iframe src='/inner'></iframe></body></html>", "text/html");
    });
    // The frame's script looks for the transport every 5 ms and sends its message as soon as there
    // is one; without a transport it keeps looking and sends nothing.
    server.Routes().Get("/inner", [](const httplib::Request&, httplib::Response& response) {
        // Straight to the channel's transport, as a frame's script could.
        response.set_content(
            "<html><body><script>function go(){ if (typeof qt === 'undefined' || !qt.webChannelTransport)"
            " { setTimeout(go, 5); return; }"
            " qt.webChannelTransport.send(JSON.stringify({type: 6, object: 'brivelBridge', method: 'invoke',"
            " args: ['TaskHandler', 'sendData', ['frame']], id: 1})); } go();</script></body></html>",
            "text/html");
    });
    server.Start();
    auto object = std::make_shared<ObjectStub>();
    view_->AddWebAllowedObject("TaskHandler", object);
    EXPECT_TRUE(Load(server.At("/outer")).IsSuccess);
    // The frame's attempt may come after the load has completed, so two seconds are given for a
    // message to turn up.
    EXPECT_FALSE(PumpUntil([&] { return !object->received.empty(); }, 2));
    // The same message from the main frame's script arrives: the frame was refused, not the message.
    bool failed = true;
    Eval("qt.webChannelTransport.send(JSON.stringify({type: 6, object: 'brivelBridge', method: 'invoke',"
         " args: ['TaskHandler', 'sendData', ['main']], id: 1}))", failed);
    EXPECT_TRUE(PumpUntil([&] { return !object->received.empty(); }, 10));
    // Just "main" may be in the list, so a message from the frame that came late, during the
    // second wait, fails here too.
    EXPECT_EQ(object->received, std::vector<std::string>{"main"});
}

TEST_F(QtWebEngineTest, PackageContentIsServedAndNothingOutsideIt) {
    const std::filesystem::path root = platform::app::Package::Current().InstalledPath();
    const std::filesystem::path dir = root / "qt-web-test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "page.html") << "<html><head><title>Packaged</title></head><body></body></html>";
    // Put right beside the package's folder, one step up from its root, where both a ".." in the
    // address and a link inside the package could lead.
    std::ofstream(root.parent_path() / "qt-web-secret.html") << "<html><head><title>Secret</title></head></html>";

    auto completed = Load(Uri("ms-appx-web:///qt-web-test/page.html"));
    EXPECT_TRUE(completed.IsSuccess);
    ASSERT_TRUE(completed.Uri);
    // The address was given without a host; the completion names it with the package's identity
    // filled in.
    EXPECT_EQ(completed.Uri->AbsoluteUri(), "ms-appx-web://brivel.browser/qt-web-test/page.html");
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "Packaged"; }, 10));

    completed = Load(Uri("ms-appx-web:///qt-web-test/none.html"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::NotFound);

    // %2E%2E is ".." in encoded form. Decoded and joined to the root it would name the file one
    // folder up, so the check has to hold for the decoded path and not just for the text of the
    // address.
    completed = Load(Uri("ms-appx-web://brivel.browser/%2E%2E/qt-web-secret.html"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_NE(view_->DocumentTitle(), "Secret");

    // A link inside the package may not lead out of it.
    std::filesystem::create_symlink(root.parent_path() / "qt-web-secret.html", dir / "link.html");
    // The link itself lies inside the package and its target exists, so this is refused as
    // Forbidden, unlike the missing page above, which is NotFound.
    completed = Load(Uri("ms-appx-web:///qt-web-test/link.html"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::Forbidden);
    EXPECT_NE(view_->DocumentTitle(), "Secret");
    // Removing the folder deletes the link but not the file it points to, so that file is removed
    // on its own.
    std::filesystem::remove_all(dir);
    std::filesystem::remove(root.parent_path() / "qt-web-secret.html");
}

TEST_F(QtWebEngineTest, OnlyOpenedFilesAreServedOfApplicationDataEachInAnOriginOfItsOwn) {
    // A writable array, since mkdtemp replaces the six X in place with the name it made.
    char pattern[] = "/tmp/qt-web-data-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path base = pattern;
    std::filesystem::create_directories(base / "local");
    std::filesystem::create_directories(base / "temp" / "LocalFiles");
    platform::storage::ApplicationData::Configure({base / "local", base / "temp", base / "local" / "settings.json"});
    std::ofstream(base / "temp" / "LocalFiles" / "opened.html") << "<html><head><title>Opened</title></head></html>";
    std::ofstream(base / "local" / "favorites.json") << "[]";
    std::ofstream(base / "temp" / "saved.html") << "<html><head><title>Saved</title></head></html>";

    const auto completed = Load(Uri("ms-appdata:///temp/LocalFiles/opened.html"));
    EXPECT_TRUE(completed.IsSuccess);
    ASSERT_TRUE(completed.Uri);
    EXPECT_EQ(completed.Uri->AbsoluteUri(), "ms-appdata:///temp/LocalFiles/opened.html");
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "Opened"; }, 10));
    bool failed = true;
    // "null" is how a browser writes an opaque origin. A document in one shares no origin with any
    // other page, so one opened file cannot read another as its own.
    EXPECT_EQ(Eval("location.origin", failed).value_or("?"), "null");

    // favorites.json and saved.html do exist but lie outside temp/LocalFiles, while none.html lies
    // inside its path and does not exist. All get the same NotFound, so the answer does not tell a
    // file that is withheld from one that is absent.
    for (const char* address : {"ms-appdata:///local/favorites.json", "ms-appdata:///local/settings.json",
                                "ms-appdata:///temp/saved.html", "ms-appdata:///temp/LocalFiles/none.html"}) {
        const auto refused = Load(Uri(address));
        EXPECT_FALSE(refused.IsSuccess) << address;
        EXPECT_EQ(refused.WebErrorStatus, WebErrorStatus::NotFound) << address;
        EXPECT_NE(view_->DocumentTitle(), "Saved");
    }
    std::filesystem::remove_all(base);
}

TEST_F(QtWebEngineTest, WebPagesNeitherLoadNorNavigateToTheProgramsSchemes) {
    char pattern[] = "/tmp/qt-web-data-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path base = pattern;
    std::filesystem::create_directories(base / "temp" / "LocalFiles");
    std::filesystem::create_directories(base / "local");
    platform::storage::ApplicationData::Configure({base / "local", base / "temp", base / "local" / "settings.json"});
    // The script leaves a mark on the window, so the test can tell whether it ran as well as
    // whether its element reported an error.
    std::ofstream(base / "temp" / "LocalFiles" / "there.js") << "window.ran = true;";
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Web</title></head><body><a id='out' target='_blank'"
                             " href='ms-appx-web:///PagesHTML/Home.html'>out</a></body></html>", "text/html");
    });
    server.Start();
    std::ofstream(base / "temp" / "LocalFiles" / "opened.html") << "<html><head><title>Opened</title></head></html>";
    // The file is opened first and the web page second, so that the history has the file one step
    // behind the page for the last part of the test.
    ASSERT_TRUE(Load(Uri("ms-appdata:///temp/LocalFiles/opened.html")).IsSuccess);
    ASSERT_TRUE(Load(server.At("/page")).IsSuccess);
    // The handlers are added after both loads, so anything they record was started by the page.
    std::vector<std::string> asked;
    view_->NavigationStarting += [&](WebView&, auto& args) { asked.push_back(args.Uri ? args.Uri->AbsoluteUri() : "-"); };
    int windows = 0;
    view_->NewWindowRequested += [&](WebView&, auto&) { ++windows; };

    // A file that is there fails as one that is not: nothing can be learnt of the folder.
    bool failed = true;
    // Each script element notes its outcome under its own address, whichever of the two events it
    // gets, so the test can wait for four entries and then compare them all. The third address is
    // the first one again with the host spelled out.
    Eval("window.results = {}; ['ms-appdata:///temp/LocalFiles/there.js', 'ms-appdata:///temp/LocalFiles/none.js',"
         " 'ms-appdata://brivel.browser/temp/LocalFiles/there.js', 'ms-appx-web:///ClassesJS/ExtensionUI.js']"
         ".forEach(function (src) { var s = document.createElement('script'); s.src = src;"
         " s.onload = function () { results[src] = 'load'; }; s.onerror = function () { results[src] = 'error'; };"
         " document.body.appendChild(s); });", failed);
    ASSERT_TRUE(PumpUntil([&] { return Eval("Object.keys(results).length", failed).value_or("") == "4"; }, 10));
    EXPECT_EQ(Eval("JSON.stringify(results)", failed).value_or("?"),
              "{\"ms-appdata:///temp/LocalFiles/there.js\":\"error\",\"ms-appdata:///temp/LocalFiles/none.js\":\"error\","
              "\"ms-appdata://brivel.browser/temp/LocalFiles/there.js\":\"error\",\"ms-appx-web:///ClassesJS/ExtensionUI.js\":"
              "\"error\"}");
    // Converted to text in the page, so a variable that was never set arrives as "undefined"; a
    // script that had run would give "true".
    EXPECT_EQ(Eval("String(window.ran)", failed).value_or("?"), "undefined");

    // Five ways out of a web page: two changes of the page's own location, a window opened by
    // script, a click on a link that asks for a new window, and a frame.
    for (const char* script : {"location.href = 'ms-appdata:///local/favorites.json'",
                               "location.href = 'ms-appx-web:///PagesHTML/Home.html'",
                               "window.open('ms-appdata:///local/favorites.json')",
                               "document.getElementById('out').click()",
                               "var f = document.createElement('iframe'); f.src = 'ms-appx-web:///PagesHTML/Home.html';"
                               " document.body.appendChild(f)"})
        Eval(script, failed);
    // Neither a navigation nor a new window may even be put to the handlers: the attempts have to
    // end inside the engine, so that no handler can allow them by mistake.
    EXPECT_FALSE(PumpUntil([&] { return !asked.empty() || windows > 0; }, 2)) << ::testing::PrintToString(asked);
    EXPECT_EQ(view_->DocumentTitle(), "Web");

    // The history the user made still leads back to the file they opened.
    recorder_.completed.reset();
    view_->GoBack();
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_TRUE(recorder_.completed->IsSuccess);
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "Opened"; }, 10));
    std::filesystem::remove_all(base);
}

TEST_F(QtWebEngineTest, SubFrameLoadsAreReportedBeforeThePageCompletes) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/outer", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Outer</title></head><body><iframe src='/inner'></iframe></body></html>",
                             "text/html");
    });
    server.Routes().Get("/inner", [](const httplib::Request&, httplib::Response& response) {
        // A page that tries to pass for the engine's own report is not heard.
        response.set_content("<html><body><script>console.debug('brivel-frame:x:http://127.0.0.1/forged');"
                             "console.debug('brivel-frame:http://127.0.0.1/forged');</script>inner</body></html>",
                             "text/html");
    });
    server.Start();
    ASSERT_TRUE(Load(server.At("/outer")).IsSuccess);
    // The frame's two forged console lines would add entries if they were believed, so exactly one
    // report is expected, the one for the frame's real address.
    ASSERT_EQ(recorder_.frames.size(), 1u);
    ASSERT_TRUE(recorder_.frames[0].Uri);
    EXPECT_EQ(recorder_.frames[0].Uri->AbsoluteUri(), server.At("/inner").AbsoluteUri());
    EXPECT_TRUE(recorder_.frames[0].IsSuccess);
    const auto frame = std::find(recorder_.events.begin(), recorder_.events.end(), "frame");
    const auto completed = std::find(recorder_.events.begin(), recorder_.events.end(), "completed");
    // Compares positions in the list of events. Had there been no frame event, its position would
    // be the end of the list and this would fail as well.
    EXPECT_LT(frame, completed);

    // The frame navigating on its own is reported too; the main frame never is.
    recorder_.frames.clear();
    bool failed = true;
    // The query makes it a different address for the frame, while the server matches by path and
    // answers both with the same handler.
    Eval("document.querySelector('iframe').src = '/inner?again'", failed);
    EXPECT_TRUE(PumpUntil([&] { return !recorder_.frames.empty(); }, 20));
    ASSERT_EQ(recorder_.frames.size(), 1u);
    EXPECT_EQ(recorder_.frames[0].Uri->AbsoluteUri(), server.At("/inner?again").AbsoluteUri());
}

TEST_F(QtWebEngineTest, DownloadIsReportedAndNeverSaved) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><a id='f' href='/file.sh'>f</a></body></html>", "text/html");
    });
    server.Routes().Get("/file.sh", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment; filename=\"file.sh\"");
        // Running this script would create a file at a known place, which the test looks for at
        // the end.
        response.set_content("#!/bin/sh\ntouch /tmp/brivel-download-ran\n", "application/x-sh");
    });
    server.Start();
    // A file left by an earlier run would otherwise look like a download that had been run.
    std::filesystem::remove("/tmp/brivel-download-ran");
    ASSERT_TRUE(Load(server.At("/page")).IsSuccess);
    // Cleared so that the completion counted below belongs to the download's navigation and not to
    // the page before it.
    recorder_.events.clear();
    view_->Navigate(server.At("/file.sh"));
    ASSERT_TRUE(PumpUntil([&] { return !recorder_.unviewable.empty(); }));
    ASSERT_TRUE(recorder_.unviewable[0].Uri);
    EXPECT_EQ(recorder_.unviewable[0].Uri->AbsoluteUri(), server.At("/file.sh").AbsoluteUri());
    // The type is the one the server sent in its Content-Type header.
    EXPECT_EQ(recorder_.unviewable[0].MediaType, "application/x-sh");
    // The navigation that turned into a download ends.
    EXPECT_TRUE(PumpUntil([&] { return std::count(recorder_.events.begin(), recorder_.events.end(), "completed") == 1; }, 10));
    // The page stays; the file is neither kept nor run.
    EXPECT_FALSE(PumpUntil([&] { return view_->DocumentTitle() == "file.sh"; }, 1));
    EXPECT_FALSE(std::filesystem::exists("/tmp/brivel-download-ran"));
}

TEST_F(QtWebEngineTest, PagesRequestsAreAskedOfTheViewAndItsAnswersReachThePage) {
    using platform::web::WebViewPermissionType;
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Asking</title></head><body></body></html>", "text/html");
    });
    server.Start();
    ASSERT_TRUE(Load(server.At("/page")).IsSuccess);
    // Records what was asked and for whom, so the test can check the kind and the address and also
    // that each request was put to the view just once.
    std::vector<std::pair<WebViewPermissionType, std::string>> asked;
    // The handler captures this by reference, so changing it between rounds changes the answer
    // given to the next request.
    bool allow = true;
    view_->PermissionRequested += [&](WebView&, platform::web::WebViewPermissionRequestedEventArgs& e) {
        asked.emplace_back(e.PermissionRequest->PermissionType(), e.PermissionRequest->Uri().AbsoluteUri());
        if (allow) e.PermissionRequest->Allow();
        else e.PermissionRequest->Deny();
    };
    // Storage beyond the engine's quota, refused and then granted.
    const std::string quota =
        "navigator.webkitPersistentStorage.requestQuota(1048576, function (granted) { document.title = 'quota ' + granted; },"
        " function () { document.title = 'quota error'; }); ''";
    for (const bool granted : {false, true}) {
        allow = granted;
        asked.clear();
        bool failed = true;
        Eval(quota, failed);
        // The script ends in an empty string and so returns at once; the decision comes later
        // through its callbacks, which write it into the title where the test can see it.
        ASSERT_FALSE(failed);
        ASSERT_TRUE(PumpUntil([&] { return view_->DocumentTitle().starts_with("quota"); }, 10));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, WebViewPermissionType::UnlimitedIndexedDBQuota);
        // The request names the site's root, not the page that asked: "/" although the document is
        // "/page".
        EXPECT_EQ(asked[0].second, server.At("/").AbsoluteUri());
        // A refusal must show as a grant of 0 bytes, "quota 0", and an approval must not. The
        // comparison with !granted covers both rounds: with granted false the title has to equal
        // it, with granted true it has to differ.
        EXPECT_EQ(view_->DocumentTitle() == "quota 0", !granted) << view_->DocumentTitle();
        // Overwrites the title, as the next round waits for one that begins with "quota" and would
        // take the old one for its answer.
        Eval("document.title = 'again'; ''", failed);
        ASSERT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "again"; }, 10));
    }
    // Notifications.
    asked.clear();
    allow = true;
    bool failed = true;
    Eval("Notification.requestPermission().then(function (answer) { document.title = 'notify ' + answer; }); ''", failed);
    ASSERT_TRUE(PumpUntil([&] { return view_->DocumentTitle().starts_with("notify"); }, 10));
    EXPECT_EQ(view_->DocumentTitle(), "notify granted");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, WebViewPermissionType::WebNotifications);
}

// The engine's own download of an attachment, held for the program: adopted by a download of
// the address it keeps the session (the cookie the server checks), and let go of it goes away.
class QtHeldDownloadTest : public QtWebEngineTest {
protected:
    void SetUp() override {
        // The holding folder is made once per process, below the temporary folder.
        char pattern[] = "/tmp/qt-held-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        temporary_ = pattern;
        ::setenv("TMPDIR", pattern, 1);
        QtWebEngineTest::SetUp();
        server_.Routes().set_keep_alive_max_count(1);
        server_.Routes().Get("/login", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=s3cret; Path=/");
            response.set_content("<html><body>in</body></html>", "text/html");
        });
        // Without the session's cookie the server answers 403, so a download with the right
        // contents proves that the request was made in the session of the view.
        server_.Routes().Get("/files/report.pdf", [](const httplib::Request& request, httplib::Response& response) {
            if (request.get_header_value("Cookie").find("session=s3cret") == std::string::npos) {
                response.status = 403;
                return;
            }
            response.set_header("Content-Disposition", "attachment; filename=\"report.pdf\"");
            response.set_content(Served(), "application/pdf");
        });
        server_.Start();
        // Every test of this fixture starts logged in: this load puts the cookie into the engine's
        // store before any file is asked for.
        ASSERT_TRUE(Load(server_.At("/login")).IsSuccess);
        view_->UnviewableContentIdentified += [this](WebView&, auto&) {
            // Made while the engine's hold is current, as the window's handler does.
            if (adopt_) downloader_.emplace();
        };
    }
    // The view goes before the folder that the engine writes into. Errors while deleting are
    // ignored, since a leftover temporary file says nothing about the test.
    void TearDown() override {
        QtWebEngineTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(temporary_, ignored);
    }
    // The header line has 9 characters and 5000 more follow, 5009 bytes in all. The tests compare
    // contents and the reported size with this same text.
    static std::string Served() { return std::string("%PDF-1.4\n") + std::string(5000, 'r'); }
    // Every file below the temporary folder but the targets.
    std::vector<std::string> HeldFiles() const {
        // Whatever is found here was put there by the engine or the program. Targets are left out
        // because a finished download is meant to stay.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary_))
            if (entry.is_regular_file() && entry.path().parent_path() != temporary_ / "target")
                files.push_back(entry.path().string());
        return files;
    }

    std::filesystem::path temporary_;
    brivel::testing::LoopbackServer server_;
    // Set to false, it keeps the handler from making a downloader, so nothing takes up what the
    // engine holds.
    bool adopt_ = true;
    std::optional<platform::system::BackgroundDownloader> downloader_;
};

TEST_F(QtHeldDownloadTest, TheProgramsDownloadAdoptsTheEnginesInItsSession) {
    view_->Navigate(server_.At("/files/report.pdf"));
    ASSERT_TRUE(PumpUntil([&] { return !recorder_.unviewable.empty(); }));
    // Taken from the server's Content-Disposition header; the program can offer it before the user
    // has chosen a target.
    EXPECT_EQ(recorder_.unviewable[0].SuggestedFileName, "report.pdf");
    ASSERT_TRUE(downloader_);
    // The user takes a moment to choose: the engine's download waits.
    PumpUntil([] { return false; }, 1);
    std::filesystem::create_directories(temporary_ / "target");
    const auto target = temporary_ / "target" / "report.pdf";
    // Creates the empty file that the download is to fill, as when the user has picked a place to
    // save to.
    std::ofstream(target).close();
    // The address must be the one the engine reported: that is how the downloader made in the
    // handler finds the held download to adopt.
    const auto operation = downloader_->CreateDownload(*recorder_.unviewable[0].Uri, platform::storage::StorageFile(target));
    std::uint64_t reported = 0;
    auto started = operation->StartAsync([&](platform::system::DownloadOperation& e) { reported = e.Progress().BytesReceived; });
    // Waits for any end, success or failure, so that a failed download shows up at once in the
    // next check and not as a timeout.
    ASSERT_TRUE(PumpUntil([&] { return started.Status() != platform::core::AsyncStatus::Started; }));
    ASSERT_EQ(started.Status(), platform::core::AsyncStatus::Completed);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Served());
    // The last progress report has to cover the whole file, here 5009 bytes, and not stop at an
    // earlier part.
    EXPECT_EQ(reported, Served().size());
    // Letting go of the downloader must leave no copy in the holding folder; the target is not
    // counted among the held files.
    downloader_.reset();
    EXPECT_TRUE(PumpUntil([&] { return HeldFiles().empty(); }, 5));
}

TEST_F(QtHeldDownloadTest, AHeldDownloadNobodyAdoptsIsCanceledAndRemoved) {
    view_->Navigate(server_.At("/files/report.pdf"));
    ASSERT_TRUE(PumpUntil([&] { return !recorder_.unviewable.empty(); }));
    ASSERT_TRUE(downloader_);
    // The downloader took hold of the engine's download but created none from it, so destroying it
    // is what lets the download go.
    downloader_.reset();
    // The engine may make the file a moment after the cancel; it goes all the same.
    PumpUntil([] { return false; }, 2);
    EXPECT_TRUE(PumpUntil([&] { return HeldFiles().empty(); }, 5));
}

TEST_F(QtHeldDownloadTest, AnAddressNothingHoldsIsDownloadedByTheEngineAndAFailureLeavesTheTargetAlone) {
    // Together with the downloader made here, outside of any event of the view, this leaves
    // nothing for it to adopt, so it has to start downloads of its own.
    adopt_ = false;
    platform::system::BackgroundDownloader downloader;
    std::filesystem::create_directories(temporary_ / "target");
    for (const auto& [path, succeeds] : {std::pair{"/files/report.pdf", true}, std::pair{"/files/none.pdf", false}}) {
        SCOPED_TRACE(path);
        // "/files/" has 7 characters, so "/files/report.pdf" becomes "report.pdf".
        const auto target = temporary_ / "target" / (std::string(path).substr(7));
        std::ofstream(target).close();
        const auto operation = downloader.CreateDownload(server_.At(path), platform::storage::StorageFile(target));
        auto started = operation->StartAsync();
        ASSERT_TRUE(PumpUntil([&] { return started.Status() != platform::core::AsyncStatus::Started; }));
        EXPECT_EQ(started.Status(), succeeds ? platform::core::AsyncStatus::Completed : platform::core::AsyncStatus::Error);
        std::ifstream in(target, std::ios::binary);
        // The server has no none.pdf and answers 404. The target must stay as empty as it was
        // made, and not be filled with the text of an error page. That report.pdf succeeds shows
        // that such a download carries the session's cookie too.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), succeeds ? Served() : "");
    }
    EXPECT_TRUE(PumpUntil([&] { return HeldFiles().empty(); }, 5));
    // These downloads were asked for by the program and not by a navigation, so the view must not
    // report them as content it cannot show.
    EXPECT_TRUE(recorder_.unviewable.empty());
}

TEST_F(QtWebEngineTest, ThePrintedPageIsTheWebViewAndCancelPrintsNothing) {
    namespace system = platform::system;
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    server.Routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Printed</title></head><body><h1>On paper</h1></body></html>", "text/html");
    });
    server.Start();
    ASSERT_TRUE(Load(server.At("/page")).IsSuccess);

    char pattern[] = "/tmp/qt-print-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path pdf = std::filesystem::path(pattern) / "page.pdf";
    bool print = true;
    // Takes the place of the print dialog: it directs the printer to a PDF file and answers as the
    // user would, true to print and false to cancel. It captures locals of this test, which is why
    // it is taken out again at the end.
    platform::qt::SetQtPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return print;
    });

    // The window's part, on a manager of no view (the document's work then runs at once).
    auto document = std::make_shared<system::PrintDocument>();
    int pagesAsked = 0;
    // The document is a single page whatever the paper is, and that count is final.
    document->Paginate += [](system::PrintDocument& d, auto&) { d.SetPreviewPageCount(1, system::PreviewPageCountType::Final); };
    document->GetPreviewPage += [this](system::PrintDocument& d, auto& e) { d.SetPreviewPage(e.PageNumber, view_); };
    document->AddPages += [&](system::PrintDocument& d, auto&) {
        ++pagesAsked;
        // The page handed over is the web view itself; nothing here renders it beforehand, so
        // turning it into paper is the backend's part.
        d.AddPage(view_);
        d.AddPagesComplete();
    };
    auto manager = std::make_shared<system::PrintManager>(std::weak_ptr<platform::ui::CoreApplicationView>{});
    // -1 means that no task has completed yet. It is set again before each round, as the wait
    // below ends as soon as the value differs.
    std::atomic<int> completion{-1};
    manager->PrintTaskRequested += [&](system::PrintManager&, system::PrintTaskRequestedEventArgs& args) {
        // The source is captured by value, so the task can ask for it after this handler has
        // returned.
        auto task = args.Request->CreatePrintTask("Print", [source = document->DocumentSource()](auto& a) { a.SetSource(source); });
        task->Completed += [&](system::PrintTask&, system::PrintTaskCompletedEventArgs& e) {
            completion = static_cast<int>(e.Completion);
        };
    };
    const auto backend = platform::qt::InstallQtPrinting();
    ASSERT_TRUE(backend->IsSupported());

    struct Case {
        bool print;
        system::PrintTaskCompletion expected;
        int pagesAsked;
    };
    // The canceled round comes first on purpose: no PDF exists yet, so the check that none was
    // written means something. A canceled task must not even ask the document for its pages.
    for (const Case c : {Case{false, system::PrintTaskCompletion::Canceled, 0},
                         Case{true, system::PrintTaskCompletion::Submitted, 1}}) {
        SCOPED_TRACE(c.print);
        print = c.print;
        completion = -1;
        pagesAsked = 0;
        auto task = manager->RequestPrintTask();
        ASSERT_TRUE(task);
        auto shown = backend->ShowPrintUI(manager, task);
        ASSERT_TRUE(PumpUntil([&] { return completion.load() != -1; }));
        EXPECT_EQ(completion.load(), static_cast<int>(c.expected));
        EXPECT_EQ(pagesAsked, c.pagesAsked);
        EXPECT_EQ(std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0, c.print);
    }
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    // A PDF begins with these four characters, so the output is a real PDF and not just a file
    // that has some size.
    EXPECT_EQ(head, "%PDF");
    // The chooser refers to this test's variables and must not outlive them.
    platform::qt::SetQtPrinterChooser({});
    std::filesystem::remove_all(pattern);
}

}  // namespace

// Page-script errors, as the engine hands them to Qt's message handler.
std::vector<std::string>* pageErrors = nullptr;
// The handler that was installed before, kept so that messages can be passed on and so that it can
// be put back at the end.
QtMessageHandler previousHandler = nullptr;
// Picks out the critical messages of the category "js" and stores each with its source file, or
// "?" without one. A null `pageErrors` turns the collecting off. Every message goes on to the
// previous handler as well, so the usual output is not lost while a test listens.
void CollectPageErrors(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (pageErrors && type == QtCriticalMsg && context.category && std::string(context.category) == "js")
        pageErrors->push_back(message.toStdString() + " @ " + (context.file ? context.file : "?"));
    if (previousHandler) previousHandler(type, context, message);
}

TEST_F(QtWebEngineTest, BridgeCallsAcrossNavigationsAndErrorPagesRaiseNoPageErrors) {
    std::vector<std::string> errors;
    // Set before the handler is installed, so that the first message it sees can already be
    // stored.
    pageErrors = &errors;
    previousHandler = qInstallMessageHandler(CollectPageErrors);
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);
    // Builds a page that sends its own name from its head, so a name in `received` proves that
    // this very document reached the bridge. The error page /missing is built the same way and
    // must be able to call too.
    const auto page = [](const std::string& name) {
        return "<html><head><script>TaskHandler.sendData('" + name + "');</script></head><body>" + name +
               "</body></html>";
    };
    for (const std::string name : {"a", "b", "c"}) {
        server.Routes().Get("/" + name, [page, name](const httplib::Request&, httplib::Response& response) {
            response.set_content(page(name), "text/html");
        });
    }
    server.Routes().Get("/missing", [page](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content(page("missing"), "text/html");
    });
    server.Start();
    auto object = std::make_shared<ObjectStub>();
    // Offered for each page, as the browser does; every other page has one more, so the pages' shims differ.
    int navigations = 0;
    view_->NavigationStarting += [&](WebView& view, auto&) {
        // The one object is offered again for each navigation, so the calls of the different
        // documents end up in a single list.
        view.AddWebAllowedObject("TaskHandler", object);
        // Counted from 1: /a is the first navigation and has no second object, the closed port is
        // the second and has it, and so on to /c, the sixth. Neighbouring documents therefore
        // differ, and one that was given its predecessor's objects would be noticed.
        if (++navigations % 2 == 0) view.AddWebAllowedObject("OtherHandler", std::make_shared<ObjectStub>());
    };
    const auto heard = [&](const std::string& what) {
        // Searches the whole list and not just its end, since the "leaving" calls of earlier
        // documents may arrive in between.
        return PumpUntil([&] { return std::find(object->received.begin(), object->received.end(), what) !=
                                      object->received.end(); }, 20);
    };
    // Each document calls the bridge as it goes, and once more when it is done, just before
    // the next navigation leaves it, as the browser's completion scripts do.
    const auto leave = [&] {
        bool failed = false;
        // The page has the objects offered for it, not those of the page before.
        EXPECT_EQ(Eval("String(typeof window.OtherHandler)", failed).value_or("?"),
                  navigations % 2 == 0 ? "object" : "undefined")
            << Eval("location.href", failed).value_or("?");
        // Two calls are sent and not waited for, so their replies are still on the way when the
        // next navigation starts. The test for the object keeps the script itself from raising an
        // error in a document that lacks it.
        Eval("if (window.TaskHandler) { TaskHandler.sendData('leaving'); TaskHandler.sendData('leaving'); }", failed);
    };
    EXPECT_TRUE(Load(server.At("/a")).IsSuccess);
    EXPECT_TRUE(heard("a"));
    leave();
    EXPECT_FALSE(Load(Uri("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/")).IsSuccess);
    leave();
    EXPECT_FALSE(Load(Uri("http://nowhere.invalid/")).IsSuccess);
    leave();
    EXPECT_FALSE(Load(server.At("/missing")).IsSuccess);
    EXPECT_TRUE(heard("missing"));
    leave();
    EXPECT_TRUE(Load(server.At("/b")).IsSuccess);
    EXPECT_TRUE(heard("b"));
    leave();
    // A last document whose own call is heard: any late reply reached a document before it.
    EXPECT_TRUE(Load(server.At("/c")).IsSuccess);
    EXPECT_TRUE(heard("c"));
    bool failed = true;
    // One more exchange with the engine after the last call was heard, so that errors still on
    // their way can arrive while the handler is listening.
    EXPECT_EQ(Eval("'done'", failed).value_or("?"), "done");
    // The earlier handler is put back first and the pointer cleared after it, as `errors` is a
    // local that ends with this test.
    qInstallMessageHandler(previousHandler);
    pageErrors = nullptr;
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}
