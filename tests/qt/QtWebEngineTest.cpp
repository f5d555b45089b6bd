// The desktop web engine against a loopback server, on the offscreen platform.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Package.h"
#include "platform/core/Backend.h"
#include "platform/core/Dispatcher.h"
#include "platform/qt/web/QtWebEngine.h"
#include "platform/storage/ApplicationData.h"
#include "platform/qt/web/WebViewWidget.h"
#include "platform/web/WebView.h"
#include "tests/support/LoopbackServer.h"

namespace {

using platform::core::Uri;
using platform::web::WebErrorStatus;
using platform::web::WebView;

// Just enough of a loop backend for the views' dispatcher until the core backend lands.
class LoopBackend final : public platform::core::CoreBackend {
public:
    // Can be called from any thread: the wake is posted to the thread that owns qApp and
    // RunPending runs there in a later pass of the Qt loop, never inside this call. The lambda
    // holds only a weak pointer, so a wake still queued when the dispatcher is destroyed does
    // nothing. The dispatcher must already be owned by a shared_ptr, or shared_from_this throws.
    void WakeDispatcher(platform::core::CoreDispatcher& dispatcher) override {
        std::weak_ptr<platform::core::CoreDispatcher> weak = dispatcher.shared_from_this();
        QMetaObject::invokeMethod(qApp, [weak] {
            if (auto d = weak.lock()) {
                // The scope covers the whole of RunPending, so the pending work runs with its own
                // dispatcher as the execution context.
                platform::core::ExecutionContext::Scope scope(d);
                d->RunPending();
            }
        }, Qt::QueuedConnection);
    }
    platform::core::Clock::time_point Now() override { return platform::core::Clock::now(); }
    platform::core::DateTime UtcNow() override { return std::chrono::time_point_cast<platform::core::DateTime::duration>(std::chrono::system_clock::now()); }
    // QTimer needs a thread with a Qt event loop, so the request first hops to qApp's thread and
    // the timer starts there. The delay therefore counts from when that event is handled, not from
    // this call. The cast drops fractions: 1.9 ms becomes 1.
    TimerId StartTimer(platform::core::TimeSpan due, std::function<void()> callback) override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due).count();
        QMetaObject::invokeMethod(qApp, [ms, callback = std::move(callback)] {
            QTimer::singleShot(static_cast<int>(ms), qApp, callback);
        }, Qt::QueuedConnection);
        // Increments before returning, so the first id is 1 and 0 is not handed out at the start.
        // The atomic keeps ids distinct when several threads start timers.
        return ++next_;
    }
    void CancelTimer(TimerId) override {}

private:
    std::atomic<TimerId> next_{0};
};

// Builds the process-wide application on the first call, and later calls return the same one.
// QApplication keeps using argc and argv for its whole life, hence the statics. The object is held
// by a plain pointer and not deleted, so it takes no part in static destruction at exit.
QApplication& App() {
    static int argc = 1;
    static char name[] = "qt_web_engine_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Chromium refuses to run its sandbox as root, so the switch is set only for that user.
        // The final 0 in these setenv calls keeps a value the environment already has. The host
        // rule makes names ending in .invalid fail inside the browser's own resolver, without
        // depending on the machine's DNS.
        if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--host-resolver-rules=\"MAP *.invalid ~NOTFOUND\"", 0);
        // Qt requires custom URL schemes to be registered before the application object is
        // constructed, so this must stay ahead of the next line.
        platform::qt::RegisterQtWebSchemes();
        auto* made = new QApplication(argc, argv);
        platform::core::InstallBackend(std::make_shared<LoopBackend>());
        platform::qt::InstallQtWebEngine();
        return made;
    }();
    return *app;
}

// Pumps the Qt loop until `done` holds, for at most `seconds`.
bool PumpUntil(const std::function<bool()>& done, int seconds = 30) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the deadline, so one that already holds returns true without
    // handling a single event.
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        // The 20 ms limit ends a batch of events even when more keep arriving, so the condition
        // and the deadline are looked at again. One slow handler can still overrun both.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A loopback port that nothing listens on: taken from the system, then let go.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialising leaves the port at 0, which asks the system to pick a free one in bind;
    // getsockname then reads back which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Logs the navigation events of one view in the order they are raised. The handlers capture this,
// so a Recorder must stay at the same address for as long as the view can raise events.
struct Recorder {
    std::vector<std::string> events;
    std::optional<platform::web::WebViewNavigationCompletedEventArgs> completed;
    // Adds handlers without replacing any, so watching the same view twice would log each event
    // twice.
    void Watch(WebView& view) {
        view.NavigationStarting += [this](WebView&, auto&) { events.push_back("starting"); };
        view.ContentLoading += [this](WebView&, auto&) { events.push_back("content"); };
        view.DOMContentLoaded += [this](WebView&, auto&) { events.push_back("dom"); };
        view.NavigationCompleted += [this](WebView&, auto& args) {
            events.push_back("completed");
            // Tests wait on this value. It is set in the same handler that logs "completed", so
            // once a wait ends the log already includes that entry.
            completed = args;
        };
    }
};

class ObjectStub final : public platform::web::IWebAllowedObject {
public:
    std::vector<std::string> ScriptMethods() const override { return {"sendData"}; }
    // Accepts sendData and answers false to any other name. Only the first argument is kept, as
    // text: a call with 'x' and 'y' records "x", and a call with no arguments records an empty
    // string.
    bool InvokeFromScript(std::string_view method, const std::vector<platform::web::ScriptValue>& arguments) override {
        if (method != "sendData") return false;
        received.push_back(arguments.empty() ? std::string() : platform::web::ScriptToString(arguments.front()));
        return true;
    }
    std::vector<std::string> received;
};

// GoogleTest makes a new fixture for each test, so every test starts with a fresh view, history
// and log, while the application from App() is shared by all of them.
class QtWebEngineTest : public ::testing::Test {
protected:
    // The order matters: App() installs the backend and the engine, and the dispatcher must be the
    // current context before the view is constructed. If the widget check fails, the test body is
    // skipped but TearDown still runs.
    void SetUp() override {
        App();
        dispatcher_ = platform::core::CoreDispatcher::Create("test view");
        scope_ = std::make_unique<platform::core::ExecutionContext::Scope>(dispatcher_);
        view_ = std::make_shared<WebView>();
        ASSERT_NE(platform::qt::WebViewWidget(*view_), nullptr);
        recorder_.Watch(*view_);
    }
    // Undoes SetUp in reverse: the view is released while its dispatcher is still current, then
    // the scope ends, and the dispatcher is shut down last.
    void TearDown() override {
        view_.reset();
        scope_.reset();
        dispatcher_->Shutdown();
    }

    // Clears the old log and result before navigating, since a leftover result would end the wait
    // at once. On a timeout it records a failure and returns default arguments, so the calling
    // test carries on.
    platform::web::WebViewNavigationCompletedEventArgs Load(const Uri& uri) {
        recorder_.events.clear();
        recorder_.completed.reset();
        view_->Navigate(uri);
        EXPECT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); })) << uri.AbsoluteUri();
        return recorder_.completed.value_or(platform::web::WebViewNavigationCompletedEventArgs{});
    }

    // Passes the script as the argument of the page's eval and pumps until the operation ends. The
    // result is empty on failure, which lets callers tell it from an empty string by using
    // value_or("?"). The completion handler alone writes failed.
    std::optional<std::string> Eval(const std::string& script, bool& failed) {
        auto op = view_->InvokeScriptAsync("eval", {script});
        bool done = false;
        std::optional<std::string> result;
        op.Completed([&](const auto& completed, platform::core::AsyncStatus status) {
            done = true;
            // Any status other than Completed counts as a failure, and GetResults is called only
            // after success.
            failed = status != platform::core::AsyncStatus::Completed;
            if (!failed) result = completed.GetResults();
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return result;
    }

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
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"starting", "content", "dom", "completed"}));
    // The title is waited for separately, as it may reach the view after the navigation has
    // completed.
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "Hello page"; }, 10));
    ASSERT_TRUE(view_->Source());
    EXPECT_EQ(view_->Source()->AbsoluteUri(), server.At("/page").AbsoluteUri());

    // Starts as true so that the check below passes only if the completion handler really cleared
    // it.
    bool failed = true;
    EXPECT_EQ(Eval("1 + 2", failed).value_or("?"), "3");
    EXPECT_FALSE(failed);
    EXPECT_EQ(Eval("document.title", failed).value_or("?"), "Hello page");
    // An undefined result must arrive as an empty string; a missing result would show as "?".
    EXPECT_EQ(Eval("undefined", failed).value_or("?"), "");
    EXPECT_EQ(Eval("1 < 2", failed).value_or("?"), "true");
    Eval("throw new Error('no')", failed);
    EXPECT_TRUE(failed);

    // NavigateToString does not go through Load, so the log and the result are reset by hand.
    recorder_.events.clear();
    recorder_.completed.reset();
    view_->NavigateToString("<html><head><title>From text</title></head><body></body></html>");
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_TRUE(recorder_.completed->IsSuccess);
    // A page given as text has no address, so its completion carries no Uri.
    EXPECT_FALSE(recorder_.completed->Uri);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"starting", "content", "dom", "completed"}));
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "From text"; }, 10));
}

TEST_F(QtWebEngineTest, ErrorsMapToTheirStatuses) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);  // no idle connection holds the server at the end
    server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html><title>Not Found</title></html>", "text/html");
    });
    server.Start();
    auto completed = Load(server.At("/missing"));
    // The server answered with a readable page, yet an HTTP error status still counts as a failed
    // navigation.
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::NotFound);

    completed = Load(Uri("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::CannotConnect);

    // Relies on the resolver rule set in App() for a prompt and repeatable name failure.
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
    // Atomic because the server runs its handlers on its own threads while the test reads the
    // count on this one.
    std::atomic<int> cRequests{0};
    server.Routes().Get("/c", [&](const httplib::Request&, httplib::Response& response) {
        ++cRequests;
        response.set_content("<html><head><title>C</title></head></html>", "text/html");
    });
    server.Start();
    std::vector<std::string> asked;
    view_->NavigationStarting += [&](WebView&, platform::web::WebViewNavigationStartingEventArgs& args) {
        asked.push_back(args.Uri ? args.Uri->Path() : std::string("-"));
        // Cancelling here must stop the request itself, which the count of requests for /c then
        // checks.
        if (args.Uri && args.Uri->Path() == "/c") args.Cancel = true;
    };
    ASSERT_TRUE(Load(server.At("/a")).IsSuccess);
    EXPECT_FALSE(view_->CanGoBack());

    // A denied link goes nowhere.
    bool failed = true;
    // Load left the result for /a in place; without this reset the wait for "no completion" below
    // would see it immediately.
    recorder_.completed.reset();
    Eval("document.getElementById('c').click()", failed);
    // The second entry is the question about /c, following the one for /a.
    EXPECT_TRUE(PumpUntil([&] { return asked.size() == 2; }, 10));
    // Deliberately pumps for a full second, since an event that should not come can only be ruled
    // out by giving it time. The result stays empty, so the next click needs no reset.
    EXPECT_FALSE(PumpUntil([&] { return recorder_.completed.has_value(); }, 1));
    EXPECT_EQ(cRequests.load(), 0);

    // An allowed one is loaded once, as one step of history.
    Eval("document.getElementById('b').click()", failed);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_TRUE(recorder_.completed->IsSuccess);
    EXPECT_EQ(recorder_.completed->Uri->Path(), "/b");
    EXPECT_TRUE(view_->CanGoBack());
    // One entry per navigation: an allowed link that was asked about twice would show /b twice.
    EXPECT_EQ(asked, (std::vector<std::string>{"/a", "/c", "/b"}));

    recorder_.completed.reset();
    view_->GoBack();
    ASSERT_TRUE(PumpUntil([&] { return recorder_.completed.has_value(); }));
    EXPECT_EQ(recorder_.completed->Uri->Path(), "/a");
    EXPECT_FALSE(view_->CanGoBack());
    EXPECT_TRUE(view_->CanGoForward());
}

TEST_F(QtWebEngineTest, ExposedObjectHearsThePagesFirstScript) {
    brivel::testing::LoopbackServer server;
    server.Routes().set_keep_alive_max_count(1);  // no idle connection holds the server at the end
    server.Routes().Get("/bridge", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><script>TaskHandler.sendData('x');</script></head><body></body></html>",
                             "text/html");
    });
    server.Start();
    auto object = std::make_shared<ObjectStub>();
    // Must come before the load, because the script in the page's head uses TaskHandler while the
    // document is still being parsed.
    view_->AddWebAllowedObject("TaskHandler", object);
    EXPECT_TRUE(Load(server.At("/bridge")).IsSuccess);
    // The call may reach the object after the navigation completes, so it gets its own wait.
    // Comparing the whole list then also rules out a repeated call.
    EXPECT_TRUE(PumpUntil([&] { return !object->received.empty(); }, 20));
    EXPECT_EQ(object->received, std::vector<std::string>{"x"});
}

TEST_F(QtWebEngineTest, PackageContentIsServedAndNothingOutsideIt) {
    const std::filesystem::path root = platform::app::Package::Current().InstalledPath();
    const std::filesystem::path dir = root / "qt-web-test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the view asks for it.
    std::ofstream(dir / "page.html") << "<html><head><title>Packaged</title></head><body></body></html>";
    // Sits beside the package folder, one level above its root, where the two escape attempts
    // below aim.
    std::ofstream(root.parent_path() / "qt-web-secret.html") << "<html><head><title>Secret</title></head></html>";

    auto completed = Load(Uri("ms-appx-web:///qt-web-test/page.html"));
    EXPECT_TRUE(completed.IsSuccess);
    ASSERT_TRUE(completed.Uri);
    // The address was given with an empty host and must come back with the package's host filled
    // in.
    EXPECT_EQ(completed.Uri->AbsoluteUri(), "ms-appx-web://brivel.browser/qt-web-test/page.html");
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "Packaged"; }, 10));

    completed = Load(Uri("ms-appx-web:///qt-web-test/none.html"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::NotFound);

    // %2E%2E is an encoded "..": taken literally after decoding, the path would step from the
    // package root to its parent, where the secret page lies.
    completed = Load(Uri("ms-appx-web://brivel.browser/%2E%2E/qt-web-secret.html"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_NE(view_->DocumentTitle(), "Secret");

    // A link inside the package may not lead out of it.
    std::filesystem::create_symlink(root.parent_path() / "qt-web-secret.html", dir / "link.html");
    // The path text stays inside the package and the target exists, so only following the link
    // shows that it leads out. That is why Forbidden is expected here and not NotFound.
    completed = Load(Uri("ms-appx-web:///qt-web-test/link.html"));
    EXPECT_FALSE(completed.IsSuccess);
    EXPECT_EQ(completed.WebErrorStatus, WebErrorStatus::Forbidden);
    EXPECT_NE(view_->DocumentTitle(), "Secret");
    // remove_all deletes the link itself and not what it points to, so the secret page is removed
    // on its own.
    std::filesystem::remove_all(dir);
    std::filesystem::remove(root.parent_path() / "qt-web-secret.html");
}

TEST_F(QtWebEngineTest, ApplicationDataFilesAreServedFromTheirFolder) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/qt-web-data-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path base = pattern;
    std::filesystem::create_directories(base / "local");
    std::filesystem::create_directories(base / "temp");
    // Set before the first ms-appdata load, so that the temp and local parts of the addresses
    // below resolve to these folders.
    platform::storage::ApplicationData::Configure({base / "local", base / "temp", base / "local" / "settings.json"});
    std::ofstream(base / "temp" / "saved.html") << "<html><head><title>Saved</title></head></html>";

    const auto completed = Load(Uri("ms-appdata:///temp/saved.html"));
    EXPECT_TRUE(completed.IsSuccess);
    ASSERT_TRUE(completed.Uri);
    // Unlike the package scheme, this one keeps its empty host.
    EXPECT_EQ(completed.Uri->AbsoluteUri(), "ms-appdata:///temp/saved.html");
    EXPECT_TRUE(PumpUntil([&] { return view_->DocumentTitle() == "Saved"; }, 10));
    // The local folder exists but holds no such page, so this covers a missing file in a known
    // folder.
    EXPECT_FALSE(Load(Uri("ms-appdata:///local/none.html")).IsSuccess);
    std::filesystem::remove_all(base);
}

}  // namespace
