/*
 * Drives the wrapper around a tab's web view on the headless engine and checks its answer to
 * navigation events, page messages, theme changes and the choice of user agent. A test navigates
 * the view, runs the UI thread until idle, then compares the wrapper's fields with the scripts and
 * requests the engine recorded. A completion is handled asynchronously: the package scripts are
 * got, the zoom and those scripts run, an error page may be opened, and the last page is recorded
 * at the end. The remembered package scripts, the user agent and the settings are shared by the
 * process, which is why the fixture resets state around its tests.
 */
#include <gtest/gtest.h>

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
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ApiInformation.h"
#include "platform/core/Color.h"
#include "platform/core/Errors.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/NetworkInformation.h"
#include "platform/web/UrlMonikerSession.h"
#include "platform/web/WebView.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessTest.h"
#include "webview/UserAgent.h"
#include "webview/UserAgentManager.h"
#include "webview/WebViewCore.h"

using platform::core::ApiInformation;
using platform::core::Uri;
using platform::headless::HeadlessPlatform;
using platform::headless::HeadlessScriptRule;
using platform::headless::HeadlessWebPage;
using platform::system::ConnectionProfile;
using platform::system::NetworkConnectivityLevel;
using platform::system::NetworkCostType;
using platform::system::UIColorType;
using platform::ui::Color;
using platform::web::UrlMonikerSession;
using platform::web::WebErrorStatus;
using platform::web::WebView;
using webview::UserAgent;
using webview::UserAgentManager;
using webview::WebViewCore;
using Theme = WebViewCore::WebViewTheme;
namespace fs = std::filesystem;

namespace {

using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;

// The scripts exactly as the page must receive them.
const std::string MediaScript =
    "\r\n                var videoElem = document.querySelector('video');"
    "\r\n                var audioElem = document.querySelector('audio');"
    "\r\n                if (videoElem !== null || audioElem !== null)"
    "\r\n                {"
    "\r\n                    TaskHandler.sendData('PageHaveMedia');"
    "\r\n                }"
    "\r\n            ";

// The value lands between the quotes, so "dark" gives setAttribute('brivel-theme', 'dark'). Line
// ends and indentation count, because the tests compare whole scripts.
std::string ThemeScript(const std::string& value) {
    return "\r\n                        var t = document.querySelectorAll('*');"
           "\r\n                        for (var i=0; i < t.length; i++) {"
           "\r\n                            t[i].setAttribute('brivel-theme', '" +
           value +
           "');"
           "\r\n                        }"
           "\r\n                    ";
}
const std::string DarkScript = ThemeScript("dark");
const std::string LightScript = ThemeScript("light");

std::string Zoom(const std::string& zoom) { return "document.body.style.zoom = '" + zoom + "';"; }

// The page itself adds its address when the script runs, so the failed address does not appear in
// the script text.
const std::string NotFoundReplace = "window.location.replace('ms-appx-web:///PagesHTML/NotFound.html#' + location.href);";
const std::string NoInternetReplace =
    "window.location.replace('ms-appx-web:///PagesHTML/NoInternet.html#' + location.href);";

// The start page is requested with the package's host already in the address. The error pages are
// requested with an empty host (three slashes) and shown with this one, so the tests spell out
// both forms.
const std::string StartPage = "ms-appx-web://brivel.browser/PagesHTML/Home.html";

// The marker keeps a missing address apart from an empty one in the compared texts.
std::string Text(const std::optional<Uri>& uri) { return uri ? uri->AbsoluteUri() : std::string("(none)"); }

// The variable is read at each call, so a fixture that points it at a copy of the package is
// followed at once.
fs::path PackageDir() {
    const char* dir = std::getenv("BRIVEL_PACKAGE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

std::shared_ptr<const ConnectionProfile> Profile(NetworkConnectivityLevel level) {
    return std::make_shared<ConnectionProfile>(level, NetworkCostType::Unrestricted);
}

// Waits in real time, without running any view's dispatcher, until `done` holds.
bool WaitWithoutTheUiThread(const std::function<bool()>& done) {
    // The deadline turns a condition that never comes true into a failed expectation after ten
    // seconds instead of a hanging test. The steady clock is not moved by changes to the system
    // time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Occupies every pool thread until it ends, so pool work queued meanwhile (the package file
// reads) cannot complete early and let an await go on without suspending.
class PoolHold {
public:
    // One blocking task for each pool thread. A task sleeps while released_ is false, so work
    // queued after these tasks finds no free thread.
    PoolHold() {
        for (std::size_t i = 0; i < platform::core::ThreadPool::ThreadCount(); ++i)
            held_.push_back(platform::core::ThreadPool::RunAsync([this] { released_.wait(false); }));
    }
    ~PoolHold() {
        // The value has to change before the notification: a waiter that woke and still read false
        // would go back to sleep.
        released_ = true;
        released_.notify_all();
        // The tasks read released_ through this object, so it must outlive them; the destructor
        // returns only when none is still running.
        for (const auto& work : held_)
            while (work.Status() == platform::core::AsyncStatus::Started) std::this_thread::yield();
    }
    // The tasks hold this object's address, so a copy or a move would leave them waiting on the
    // wrong flag. Deleting the copy operations rules out both.
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;

private:
    std::atomic<bool> released_{false};
    std::vector<platform::core::IAsyncAction> held_;
};

class WebViewCoreTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        WebEngine().AddPage("https://example.com/", {200, "Example", "<p>hello</p>", false});
        WebEngine().AddPage("https://example.com/b", {200, "B", "<p>b</p>", false});
        WebEngine().AddPage("https://example.com/video", {200, "Film", "<video></video>", true});
        WebEngine().AddPage("https://broken.example/", {500, "Oops", "", false});
        // Gives the tests a connection failure, beside the 404 of a known host without the page
        // and the 500 of the page above.
        WebEngine().RefuseHost("refused.example");
        // Taken from the manager's own list, so the tests hold whatever domains are listed. The
        // two hosts made from it, www and m, belong to the same listed site.
        listedSite = UserAgentManager::BadDisplayingSites().front();
        WebEngine().AddPage("https://www." + listedSite + "/", {200, "Listed", "", false});
        WebEngine().AddPage("https://m." + listedSite + "/", {200, "Listed too", "", false});
        // Each test is a program run of its own: the scripts are read at its first completion.
        WebViewCore::ForgetPackageScripts();
        NewCore();
    }
    void TearDown() override {
        // The wrapper and the view go while the platform they belong to is still up.
        core.reset();
        view.reset();
        HeadlessTest::TearDown();
        UrlMonikerSession::Reset();
        // Forgotten here too, so that scripts read from a changed package do not reach the next
        // user of the wrapper in this process.
        WebViewCore::ForgetPackageScripts();
    }

    // Replaces the tab in the middle of a test; the new view starts with empty lists of scripts
    // and requests. The view is held separately so that it can outlive the wrapper.
    void NewCore() {
        core = WebViewCore::Create();
        view = core->WebView();
    }

    // Returns only when everything the navigation set off has settled, including a redirect or an
    // error page that the wrapper opened in turn.
    void Go(const std::string& address) {
        view->Navigate(Uri(address));
        RunUntilIdle();
    }
    // A completion as the engine reports it, without a navigation behind it.
    void Complete(const std::string& address, bool success, WebErrorStatus status) {
        view->ReportNavigationCompleted({Uri(address), success, status});
        RunUntilIdle();
    }
    void Send(const std::string& message) {
        // A failed assertion here ends only this helper; the calling test goes on.
        ASSERT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {message}));
        RunUntilIdle();
    }

    // The scripts given to "eval" on the tab's view, oldest first.
    std::vector<std::string> Evals() {
        std::vector<std::string> scripts;
        for (const auto& run : WebEngine().ScriptsRun(*view))
            if (run.functionName == "eval" && run.arguments.size() == 1) scripts.push_back(run.arguments.front());
        return scripts;
    }
    // With eight scripts recorded and a count of five, the last three remain. The count is capped
    // at the list's size, so one that is too large gives an empty list instead of erasing past the
    // end.
    std::vector<std::string> EvalsSince(std::size_t count) {
        auto scripts = Evals();
        scripts.erase(scripts.begin(), scripts.begin() + static_cast<std::ptrdiff_t>(std::min(count, scripts.size())));
        return scripts;
    }
    std::vector<std::string> RequestedAddresses() {
        std::vector<std::string> addresses;
        for (const auto& request : WebEngine().Requests(*view)) addresses.push_back(request.address);
        return addresses;
    }
    // The scripts every completed navigation runs, in order.
    std::vector<std::string> CompletionScripts(const std::string& zoom = "100%") const {
        // The files are read from disk at each call, so a test that damages the package has to
        // take its expected scripts before doing so.
        return {Zoom(zoom), ReadBytes(PackageDir() / "ClassesJS" / "ExtensionUI.js"),
                ReadBytes(PackageDir() / "ClassesJS" / "ContextMenu.js")};
    }

    static void Setting(const std::string& key, std::optional<std::string> value) {
        auto& settings = platform::storage::ApplicationData::Current().LocalSettings();
        if (value)
            settings.Insert(key, *value);
        else
            settings.Remove(key);
    }
    static void UniversalContract(std::uint16_t version) {
        // Starts from the full desktop table and changes a single version, so a test varies the
        // contract and nothing else.
        auto table = HeadlessPlatform::DesktopFeatures();
        table.contracts[std::string(platform::core::UniversalApiContract)] = version;
        ApiInformation::SetFeatureTable(table);
    }

    // Fails the test when anything set the user agent while `action` ran.
    static void ExpectNoAgentSet(const std::function<void()>& action) {
        // An armed failure is used up by the next set; a set during the action would be reported.
        UrlMonikerSession::FailNextSet(platform::core::E_Fail);
        action();
        // If the action set the agent, it used up the armed failure and this probe succeeds, which
        // fails the expectation. Otherwise the probe takes the failure itself, and a failed set
        // leaves the agent as it was.
        EXPECT_EQ(brivel::testing::CodeOfCall([] { UserAgent::SetUserAgent("probe/1.0"); }), platform::core::E_Fail)
            << "the agent was set";
    }

    std::shared_ptr<WebViewCore> core;
    std::shared_ptr<WebView> view;
    std::string listedSite;
};

}  // namespace

TEST_F(WebViewCoreTest, ANewWrapperHoldsASeparateThreadViewAndTheInitialState) {
    // The two versions lie on either side of contract 3, where the handling of the context menu
    // changes.
    for (const std::uint16_t contract : {7, 2}) {
        // Must come before NewCore(), because the wrapper looks at the contract while it prepares
        // its view.
        UniversalContract(contract);
        NewCore();
        SCOPED_TRACE(contract);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->ExecutionMode(), platform::web::WebViewExecutionMode::SeparateThread);
        EXPECT_TRUE(view->Settings().IsIndexedDBEnabled());
        // The view's own context menu is cleared only where the platform has the contract for it.
        EXPECT_EQ(view->HasLocalValue(platform::ui::UIElement::ContextFlyoutProperty()), contract >= 3);
        // Null in both cases, which is why the check above asks whether a local value was set at
        // all.
        EXPECT_EQ(view->ContextFlyout(), nullptr);
        EXPECT_EQ(core->PageZoom(), "100%");
        EXPECT_EQ(core->Theme(), Theme::NotSupported);
        EXPECT_FALSE(core->IsPageLoaded);
        EXPECT_FALSE(core->IsPageHaveMedia);
        EXPECT_FALSE(core->SupportsBrivelTheme);
        EXPECT_FALSE(core->URL);
        EXPECT_FALSE(core->lastPage);
        EXPECT_TRUE(core->taskHandler);
        EXPECT_FALSE(core->IsWebViewLoaded());
        view->NotifyLoaded();
        EXPECT_TRUE(core->IsWebViewLoaded());
    }
}

// The test's handlers are added after the wrapper's, so each sees what the wrapper just did.
TEST_F(WebViewCoreTest, EachNavigationEventMovesTheStateBeforeLaterHandlersRun) {
    std::vector<std::string> seen;
    // Writes the event and the wrapper's state as one line, so a single comparison covers both the
    // order of the events and the values at each. Flags print as 0 or 1.
    const auto note = [&](const std::string& event) {
        seen.push_back(event + " loaded=" + std::to_string(core->IsPageLoaded) +
                       " media=" + std::to_string(core->IsPageHaveMedia.load()) +
                       " theme=" + std::to_string(core->SupportsBrivelTheme.load()) + " url=" + Text(core->URL) +
                       " last=" + Text(core->lastPage));
    };
    view->NavigationStarting += [&](WebView&, auto&) { note("start"); };
    view->ContentLoading += [&](WebView&, auto&) { note("content"); };
    view->FrameNavigationCompleted += [&](WebView&, auto&) { note("frame"); };
    // Held so that the completion run cannot finish before the test's handler has looked.
    std::unique_ptr<PoolHold> hold;
    view->NavigationCompleted += [&](WebView&, auto&) {
        note("completed");
        hold.reset();
    };

    // The package files are read on the pool, so with its threads occupied before the navigation
    // starts the completion run stays suspended until the test's handler lets go.
    hold = std::make_unique<PoolHold>();
    Go("https://example.com/");
    note("idle");
    // At "completed" the last page is still (none) and only at "idle" is it the address: it is
    // recorded by the asynchronous run, after the event itself.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "start loaded=0 media=0 theme=0 url=https://example.com/ last=(none)",
                        "content loaded=0 media=0 theme=0 url=https://example.com/ last=(none)",
                        "completed loaded=1 media=0 theme=0 url=https://example.com/ last=(none)",
                        "idle loaded=1 media=0 theme=0 url=https://example.com/ last=https://example.com/",
                    }));

    seen.clear();
    Send("PageHaveMedia");
    Send("SupportingTheme");
    note("messages");
    // A frame's completion clears the media flag but keeps the theme flag, the address and the
    // last page.
    WebEngine().RaiseFrameNavigationCompleted(*view, Uri("https://frames.example/ad"));
    RunUntilIdle();
    note("idle");
    // Raised again so that the lines below can tell the events apart: the start of a navigation
    // leaves the flag at 1, the completion puts it to 0.
    Send("PageHaveMedia");
    hold = std::make_unique<PoolHold>();
    view->NavigateToString("<p>inline</p>");
    RunUntilIdle();
    note("idle");
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "messages loaded=1 media=1 theme=1 url=https://example.com/ last=https://example.com/",
                        "frame loaded=1 media=0 theme=1 url=https://example.com/ last=https://example.com/",
                        "idle loaded=1 media=0 theme=1 url=https://example.com/ last=https://example.com/",
                        // A navigation without an address keeps the address and forgets the last page.
                        "start loaded=0 media=1 theme=1 url=https://example.com/ last=https://example.com/",
                        "content loaded=0 media=1 theme=1 url=https://example.com/ last=https://example.com/",
                        "completed loaded=1 media=0 theme=0 url=https://example.com/ last=https://example.com/",
                        "idle loaded=1 media=0 theme=0 url=https://example.com/ last=(none)",
                    }));
}

TEST_F(WebViewCoreTest, EveryCompletionRunsTheZoomThenBothPackageScripts) {
    // An empty text here points to a wrong package folder, so the test stops before it blames the
    // wrapper for the difference.
    ASSERT_NE(CompletionScripts()[1], "") << "the package scripts are read from " << PackageDir();
    std::size_t before = Evals().size();
    Go("https://example.com/");
    EXPECT_EQ(EvalsSince(before), CompletionScripts());

    // A new zoom text counts from the next completion, also for failures and built-in pages.
    core->PageZoom("300%");
    // A host that does not resolve, a page answering 500, a scheme the view cannot open and a
    // built-in page. Each is expected to give exactly one set of completion scripts, so none of
    // them leads on to a second page.
    const std::vector<std::string> addresses = {"https://nowhere.example/", "https://broken.example/",
                                                "gopher://example.com/", "ms-appx-web:///PagesHTML/Home.html"};
    for (const auto& address : addresses) {
        before = Evals().size();
        Go(address);
        EXPECT_EQ(EvalsSince(before), CompletionScripts("300%")) << address;
    }

    // A text off the zoom ladder never becomes script: the page keeps its zoom.
    for (const std::string zoom : {"150%", "'; document.title = 'owned'; '", ""}) {
        core->PageZoom(zoom);
        before = Evals().size();
        Go("https://example.com/");
        auto expected = CompletionScripts();
        // Only the first entry, the zoom script, drops out; the two package scripts still run.
        expected.erase(expected.begin());
        EXPECT_EQ(EvalsSince(before), expected) << zoom;
    }
}

// Read or known, the package scripts reach the page after what the completion's later handlers
// (the window's) run.
TEST_F(WebViewCoreTest, ThePackageScriptsFollowWhatTheOtherCompletionHandlersRun) {
    view->NavigationCompleted += [&](WebView& sender, auto&) {
        (void)sender.InvokeScriptAsync("eval", {"/* the window's */"});
    };
    auto expected = CompletionScripts();
    // Placed even before the zoom: the wrapper's whole run waits until the handlers of the event
    // are through, although its own handler was added first.
    expected.insert(expected.begin(), "/* the window's */");
    // The first visit has to read the package files, the later ones use the remembered scripts.
    // The order must not depend on whether there was a file to wait for.
    for (const std::string address : {"https://example.com/", "https://example.com/b", "https://example.com/"}) {
        const std::size_t before = Evals().size();
        Go(address);
        EXPECT_EQ(EvalsSince(before), expected) << address;
    }
}

TEST_F(WebViewCoreTest, FrameCompletionClearsTheMediaFlagAndAsksThePageAgain) {
    Go("https://example.com/video");
    // The page has a video, but the flag stays false, because the question is put to the page only
    // when a frame completes.
    EXPECT_FALSE(core->IsPageHaveMedia) << "the main page's completion does not ask";
    const auto scripts = Evals();
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), MediaScript), 0);

    WebEngine().RaiseFrameNavigationCompleted(*view, Uri("https://example.com/frame"));
    RunUntilIdle();
    EXPECT_EQ(WebEngine().LastScript(*view), MediaScript);
    EXPECT_TRUE(core->IsPageHaveMedia) << "the page with a video answered through TaskHandler";

    Go("https://example.com/");
    // Set by hand on a page without media. The frame's completion clears it, the script finds no
    // video or audio element, and so nothing sets it again.
    core->IsPageHaveMedia = true;
    WebEngine().RaiseFrameNavigationCompleted(*view, Uri("https://example.com/frame"));
    RunUntilIdle();
    EXPECT_EQ(WebEngine().LastScript(*view), MediaScript);
    EXPECT_FALSE(core->IsPageHaveMedia);
}

// The query and the fragment do not count, so "about:home?from=tile" is redirected. The path is
// compared exactly and with its case, so "about:home/" and "about:Home" are not.
TEST_F(WebViewCoreTest, AboutHomeOpensTheStartPageOnlyForThatExactPath) {
    const struct {
        std::string address;
        bool redirected;
    } cases[] = {
        {"about:home", true},      {"about:home?from=tile", true}, {"about:home#top", true},
        {"about:home/", false},    {"about:Home", false},          {"about:", false},
        {"about:blank", false},    {"about:homepage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto address = Uri::TryCreate(c.address);
        ASSERT_TRUE(address);
        NewCore();
        std::vector<std::string> starts;
        // Runs after the wrapper's handler, so it records the address the wrapper has just taken
        // over.
        view->NavigationStarting += [&](WebView&, auto&) { starts.push_back(Text(core->URL)); };
        Go(c.address);
        if (c.redirected) {
            // Two navigations start but only one request is made: the first is stopped at its
            // start and the start page is opened in its place.
            EXPECT_EQ(starts, (std::vector<std::string>{address->AbsoluteUri(), StartPage}));
            EXPECT_EQ(RequestedAddresses(), std::vector<std::string>{StartPage});
            EXPECT_EQ(Text(view->Source()), StartPage);
            EXPECT_EQ(Text(core->URL), StartPage);
            EXPECT_EQ(Text(core->lastPage), StartPage);
        } else {
            EXPECT_EQ(starts, std::vector<std::string>{address->AbsoluteUri()});
            EXPECT_EQ(RequestedAddresses(), std::vector<std::string>{address->AbsoluteUri()});
            EXPECT_EQ(Text(core->URL), address->AbsoluteUri());
        }
        EXPECT_TRUE(core->IsPageLoaded);
    }
}

TEST_F(WebViewCoreTest, NotFoundAndCannotConnectOpenTheErrorPageForTheConnection) {
    // Only a missing profile or the level None counts as offline. Local access already gives the
    // NotFound page, because then the device does have a connection.
    const struct {
        std::shared_ptr<const ConnectionProfile> profile;
        std::string page;
    } connections[] = {
        {nullptr, "NoInternet"},
        {Profile(NetworkConnectivityLevel::None), "NoInternet"},
        {Profile(NetworkConnectivityLevel::LocalAccess), "NotFound"},
        {Profile(NetworkConnectivityLevel::ConstrainedInternetAccess), "NotFound"},
        {Profile(NetworkConnectivityLevel::InternetAccess), "NotFound"},
    };
    // Refused: CannotConnect. A known host without the page: 404.
    for (const std::string failing : {"http://refused.example/page?q=1", "https://example.com/missing"}) {
        for (const auto& connection : connections) {
            SCOPED_TRACE(failing + " -> " + connection.page);
            System().SetInternetConnectionProfile(connection.profile);
            NewCore();
            Go(failing);
            const std::string errorPage = "ms-appx-web:///PagesHTML/" + connection.page + ".html#" + failing;
            EXPECT_EQ(RequestedAddresses(), (std::vector<std::string>{failing, errorPage}));
            const std::string shown = "ms-appx-web://brivel.browser/PagesHTML/" + connection.page + ".html#" + failing;
            EXPECT_EQ(Text(view->Source()), shown);
            EXPECT_EQ(Text(core->URL), shown);
            // The error page completes as a navigation of its own and is recorded after the failed
            // address, so it is the one that remains.
            EXPECT_EQ(Text(core->lastPage), shown);
            // Both completions ran their scripts; no replace script was needed.
            auto expected = CompletionScripts();
            const auto again = CompletionScripts();
            expected.insert(expected.end(), again.begin(), again.end());
            EXPECT_EQ(Evals(), expected);
        }
    }
}

TEST_F(WebViewCoreTest, TheErrorPageTakesTheFailedEntrysPlaceSoBackLeavesTheFailure) {
    for (const std::string failing : {"http://refused.example/", "https://example.com/missing"}) {
        SCOPED_TRACE(failing);
        NewCore();
        Go("https://example.com/");
        Go(failing);
        const std::string shown = "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#" + failing;
        ASSERT_EQ(Text(view->Source()), shown);
        ASSERT_TRUE(view->CanGoBack());
        // The history now holds the first page and the error page, with no entry for the failed
        // address. One step back therefore reaches the first page and leaves nothing further
        // behind it.
        view->GoBack();
        RunUntilIdle();
        EXPECT_EQ(Text(view->Source()), "https://example.com/");
        EXPECT_FALSE(view->CanGoBack());
        EXPECT_EQ(RequestedAddresses(), (std::vector<std::string>{"https://example.com/", failing,
                                                                  "ms-appx-web:///PagesHTML/NotFound.html#" + failing,
                                                                  "https://example.com/"}))
            << "the failed address is not asked for again";
        view->GoForward();
        RunUntilIdle();
        // The way forward also leads to the error page, not to another attempt at the failed
        // address.
        EXPECT_EQ(Text(view->Source()), shown);
        EXPECT_FALSE(view->CanGoForward());
    }
    // A tab whose first page fails has nothing before its error page.
    NewCore();
    Go("http://refused.example/");
    EXPECT_EQ(Text(view->Source()), "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#http://refused.example/");
    EXPECT_FALSE(view->CanGoBack());
}

TEST_F(WebViewCoreTest, OtherFailuresKeepTheViewsOwnResult) {
    // Real navigations first, then statuses the engine reports directly.
    for (const std::string address : {"https://nowhere.example/", "https://broken.example/", "gopher://example.com/"}) {
        NewCore();
        Go(address);
        EXPECT_EQ(RequestedAddresses(), std::vector<std::string>{address}) << address;
        EXPECT_EQ(Evals(), CompletionScripts()) << address;
        EXPECT_EQ(Text(core->lastPage), address);
    }
    // The last two rows report success together with an error status: the status matters only when
    // the navigation failed.
    const struct {
        bool success;
        WebErrorStatus status;
    } reports[] = {
        {false, WebErrorStatus::HostNameNotResolved}, {false, WebErrorStatus::Timeout},
        {false, WebErrorStatus::Forbidden},           {false, WebErrorStatus::ServerUnreachable},
        {false, WebErrorStatus::Unknown},             {true, WebErrorStatus::NotFound},
        {true, WebErrorStatus::CannotConnect},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(static_cast<int>(report.status));
        NewCore();
        Complete("https://example.com/b", report.success, report.status);
        // The completion was reported without a navigation, so a request in this list could only
        // be one the wrapper made.
        EXPECT_TRUE(RequestedAddresses().empty());
        EXPECT_EQ(Evals(), CompletionScripts());
        EXPECT_EQ(Text(core->lastPage), "https://example.com/b");
    }
}

TEST_F(WebViewCoreTest, WithoutContractSixTheErrorPageIsReachedByScript) {
    // One below the version from which the wrapper opens the error page by address.
    UniversalContract(5);
    for (const bool offline : {false, true}) {
        System().SetInternetConnectionProfile(offline ? nullptr : Profile(NetworkConnectivityLevel::InternetAccess));
        NewCore();
        Go("http://refused.example/");
        auto expected = CompletionScripts();
        // The replace script comes last, after the zoom and both package scripts.
        expected.push_back(offline ? NoInternetReplace : NotFoundReplace);
        EXPECT_EQ(Evals(), expected) << offline;
        EXPECT_EQ(RequestedAddresses(), std::vector<std::string>{"http://refused.example/"}) << "no navigation by address";
        // The headless engine records the replace script without moving the view, so the failed
        // address itself is the last page.
        EXPECT_EQ(Text(core->lastPage), "http://refused.example/");
    }
}

TEST_F(WebViewCoreTest, AnAddressThatFailsAgainAtTheNextCompletionGetsTheScript) {
    // The error page never arrives here, so the next completion is the same address failing again.
    int errorPageStarts = 0;
    // Cancels the error page as it starts, which keeps it from completing and from becoming the
    // last page.
    view->NavigationStarting += [&](WebView&, platform::web::WebViewNavigationStartingEventArgs& args) {
        if (args.Uri && args.Uri->AbsoluteUri().find("/PagesHTML/NotFound.html#") != std::string::npos) {
            ++errorPageStarts;
            args.Cancel = true;
        }
    };
    Go("https://example.com/missing");
    EXPECT_EQ(errorPageStarts, 1);
    EXPECT_EQ(Text(core->lastPage), "https://example.com/missing");
    // The first failure was answered by address, so there is no replace script yet.
    EXPECT_EQ(Evals(), CompletionScripts());

    const std::size_t before = Evals().size();
    Go("https://example.com/missing");
    // The last page now equals the address that fails, and that is what makes the wrapper use the
    // script. Opening the error page by address again could repeat without end.
    EXPECT_EQ(errorPageStarts, 1) << "not by address this time";
    auto expected = CompletionScripts();
    expected.push_back(NotFoundReplace);
    EXPECT_EQ(EvalsSince(before), expected);

    // A different address in between: by address again.
    Go("https://example.com/");
    // The page in between became the last page, so this failure counts as a first one again.
    Go("https://example.com/missing");
    EXPECT_EQ(errorPageStarts, 2);
}

TEST_F(WebViewCoreTest, AFailingReplaceScriptEndsTheRunBeforeTheLastPageIsRecorded) {
    // The wrapper already exists at this point, so the test also relies on the contract being
    // looked up at the completion and not when the tab was made.
    UniversalContract(5);
    WebEngine().AddScriptRule({"window.location.replace(", true, std::nullopt, platform::core::E_Fail});
    // The script fails inside the asynchronous run, where no caller is waiting to catch it, so the
    // one unhandled failure is announced beforehand.
    ExpectUnhandledFailures(1);
    Go("https://example.com/");
    Go("https://example.com/missing");
    auto expected = CompletionScripts();
    expected.push_back(NotFoundReplace);
    // Skips the three scripts of the first completion. The replace script is in the list even
    // though it failed, because the engine records what it was given.
    EXPECT_EQ(EvalsSince(3), expected);
    // The run ended at the failing script, before its last step, so the page from the first
    // navigation is still recorded.
    EXPECT_EQ(Text(core->lastPage), "https://example.com/");
    EXPECT_TRUE(core->IsPageLoaded);
}

// Runs the wrapper on a copy of the package in a scratch folder, so that tests can change or
// delete its files without touching the real ones.
class WebViewCoreDamagedPackageTest : public WebViewCoreTest {
protected:
    void SetUp() override {
        // Has to be read before the variable is changed, because PackageDir() follows it.
        original = PackageDir();
        package = scratch.Path() / "package";
        fs::copy(original, package, fs::copy_options::recursive);
        ::setenv("BRIVEL_PACKAGE_DIR", package.c_str(), 1);
        // Comes last so that the first tab is made with the variable already pointing at the copy.
        WebViewCoreTest::SetUp();
    }
    void TearDown() override {
        // The tab is gone before the variable points back at the real package.
        WebViewCoreTest::TearDown();
        ::setenv("BRIVEL_PACKAGE_DIR", original.c_str(), 1);
    }
    brivel::testing::TempFolder scratch;
    fs::path original;
    fs::path package;
};

TEST_F(WebViewCoreDamagedPackageTest, ThePackageScriptsAreReadOncePerProcess) {
    // Taken while the files are intact; a later call would read the changed files from disk.
    const auto original = CompletionScripts();
    Go("https://example.com/");
    // The temporary stream is closed at the end of the statement, so the new content is on disk
    // before the next navigation.
    std::ofstream(package / "ClassesJS" / "ExtensionUI.js", std::ios::binary | std::ios::trunc) << "/* first */";
    fs::remove(package / "ClassesJS" / "ContextMenu.js");
    // The same page again, another page, and another tab's page: the scripts as first read.
    for (const std::string address : {"https://example.com/", "https://example.com/b", "https://example.com/video"}) {
        // The third round uses a new tab, which shows that the scripts are remembered for the
        // process and not for one wrapper.
        if (address.ends_with("video")) NewCore();
        const std::size_t before = Evals().size();
        Go(address);
        EXPECT_EQ(EvalsSince(before), original) << address;
        EXPECT_EQ(Text(core->lastPage), address);
    }
}

// Until both scripts were read, each completion gets and reads them; a file that cannot be got
// stops the run then, and nothing of it is remembered.
TEST_F(WebViewCoreDamagedPackageTest, APackageScriptThatCannotBeGotStopsTheRunUntilItCanBe) {
    // Two ways for a script to be out of reach: the file is missing, or a folder stands in its
    // place. One touches the second script of the run, the other the first.
    const std::function<void(const fs::path&)> damages[] = {
        [](const fs::path& folder) { fs::remove(folder / "ContextMenu.js"); },
        [](const fs::path& folder) {
            fs::remove(folder / "ExtensionUI.js");
            fs::create_directory(folder / "ExtensionUI.js");
        },
    };
    // Two navigations fail for each kind of damage, which makes four in all.
    ExpectUnhandledFailures(2 * std::size(damages));
    const auto restore = [&] {
        // The whole folder is removed first, because the damage can leave a folder where the copy
        // has to put a file.
        fs::remove_all(package / "ClassesJS");
        fs::copy(original / "ClassesJS", package / "ClassesJS", fs::copy_options::recursive);
    };
    for (const auto& damage : damages) {
        // The round before ended with a successful read, and with its scripts remembered the
        // damage would go unnoticed.
        WebViewCore::ForgetPackageScripts();
        restore();
        damage(package / "ClassesJS");
        NewCore();

        // Neither scripts, nor an error page, nor the last page.
        Go("http://refused.example/");
        Go("https://example.com/");
        // Not even the zoom ran: the run needs both files in hand before it gives the page its
        // first script.
        EXPECT_TRUE(Evals().empty());
        // The refused host would otherwise have been followed by a request for an error page.
        EXPECT_EQ(RequestedAddresses(), (std::vector<std::string>{"http://refused.example/", "https://example.com/"}));
        EXPECT_FALSE(core->lastPage);
        EXPECT_TRUE(core->IsPageLoaded);
        EXPECT_EQ(Text(core->URL), "https://example.com/");

        // Mended, the package is read at the next completion.
        restore();
        Go("https://example.com/b");
        // The list covers the whole life of this tab, so it also shows that the two stopped runs
        // were not made up for later.
        EXPECT_EQ(Evals(), CompletionScripts());
        EXPECT_EQ(Text(core->lastPage), "https://example.com/b");
    }
}

TEST_F(WebViewCoreTest, OnlyTheTwoExactMessagesChangeTheFlags) {
    Go("https://example.com/");
    // The messages are compared exactly, without trimming or ignoring case: "PageHaveMedia " with
    // its trailing space changes neither flag.
    const struct {
        std::string message;
        bool media;
        bool theme;
    } cases[] = {
        {"PageHaveMedia", true, false},    {"SupportingTheme", false, true}, {"pagehavemedia", false, false},
        {"PageHaveMedia ", false, false},  {" SupportingTheme", false, false}, {"SUPPORTINGTHEME", false, false},
        {"", false, false},                {"eventType=zoomIn", false, false},
    };
    for (const auto& c : cases) {
        // A message only raises a flag, so both are lowered first; otherwise one case would carry
        // over into the next.
        core->IsPageHaveMedia = false;
        core->SupportsBrivelTheme = false;
        Send(c.message);
        EXPECT_EQ(core->IsPageHaveMedia.load(), c.media) << '"' << c.message << '"';
        EXPECT_EQ(core->SupportsBrivelTheme.load(), c.theme) << '"' << c.message << '"';
    }
}

TEST_F(WebViewCoreTest, MessagesAreHandledOnThePoolAndOnlyTheThemeScriptComesBack) {
    Setting("WebViewTheme", "Dark");
    Go("https://example.com/");
    const std::size_t before = Evals().size();

    // Nothing runs the UI thread while the messages are handled.
    ASSERT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {std::string("PageHaveMedia")}));
    // This thread is the UI thread and it is busy waiting here, so the flag can only have been
    // raised on another one.
    EXPECT_TRUE(WaitWithoutTheUiThread([&] { return core->IsPageHaveMedia.load(); }));
    ASSERT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {std::string("SupportingTheme")}));
    // Reads the field directly, because Theme() may write NotSupported back when the page has not
    // announced its support.
    EXPECT_TRUE(WaitWithoutTheUiThread([&] { return core->_theme.load() == Theme::Dark; }));
    EXPECT_TRUE(core->SupportsBrivelTheme);
    // Waits for the handlers to end completely, so that the empty list below means the script is
    // being held back and not merely late.
    EXPECT_TRUE(WaitWithoutTheUiThread([] { return platform::core::ThreadPool::OutstandingWork() == 0; }));
    EXPECT_TRUE(EvalsSince(before).empty()) << "the theme script waits for the UI thread";

    RunUntilIdle();
    EXPECT_EQ(EvalsSince(before), std::vector<std::string>{DarkScript});
}

// "Dark" and "Light" decide by themselves, with exact case. "Default" goes by the system's
// background and accepts only opaque black or opaque white: the dark grey 0x20, transparent black
// and white with alpha 0xFE all give NotSupported.
TEST_F(WebViewCoreTest, SupportingThemeAppliesTheThemeTheSettingsChoose) {
    const Color black = Color::FromArgb(0xFF, 0, 0, 0);
    const Color white = Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF);
    const struct {
        std::optional<std::string> setting;
        Color background;
        Theme theme;
    } cases[] = {
        {"Default", black, Theme::Dark},
        {"Default", white, Theme::Light},
        {"Default", Color::FromArgb(0xFF, 0x20, 0x20, 0x20), Theme::NotSupported},
        {"Default", Color::FromArgb(0x00, 0, 0, 0), Theme::NotSupported},
        {"Default", Color::FromArgb(0xFE, 0xFF, 0xFF, 0xFF), Theme::NotSupported},
        {"Dark", white, Theme::Dark},
        {"Light", black, Theme::Light},
        {"dark", black, Theme::NotSupported},
        {"System", black, Theme::NotSupported},
        {"", white, Theme::NotSupported},
        {std::nullopt, black, Theme::NotSupported},
    };
    Go("https://example.com/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(absent)") + " " + std::to_string(c.background.A) + "/" +
                     std::to_string(c.background.R));
        Setting("WebViewTheme", c.setting);
        // Changed before the message is sent, because the setting and the colour are looked up
        // when the message is handled.
        System().SetColorValue(UIColorType::Background, c.background);
        // Cleared so that a theme left by the case before cannot pass for this one's result.
        core->_theme = Theme::NotSupported;
        core->SupportsBrivelTheme = false;
        const std::size_t before = Evals().size();
        Send("SupportingTheme");
        EXPECT_TRUE(core->SupportsBrivelTheme);
        EXPECT_EQ(core->_theme.load(), c.theme);
        const auto scripts = EvalsSince(before);
        if (c.theme == Theme::NotSupported)
            EXPECT_TRUE(scripts.empty());
        else
            EXPECT_EQ(scripts, std::vector<std::string>{c.theme == Theme::Dark ? DarkScript : LightScript});
    }
}

TEST_F(WebViewCoreTest, ThemeAccessorsAndChangeBrivelTheme) {
    Go("https://example.com/");
    std::size_t before = Evals().size();

    // Without the page's announcement the getter forgets the theme.
    core->_theme = Theme::Dark;
    // The getter writes as well as reads: while the page has not announced support it sets the
    // stored theme to NotSupported, which is why the theme is stored again below.
    EXPECT_EQ(core->Theme(), Theme::NotSupported);
    EXPECT_EQ(core->_theme.load(), Theme::NotSupported);
    core->SupportsBrivelTheme = true;
    core->_theme = Theme::Dark;
    EXPECT_EQ(core->Theme(), Theme::Dark);

    core->ChangeBrivelTheme();
    RunUntilIdle();
    EXPECT_EQ(EvalsSince(before), std::vector<std::string>{DarkScript});

    before = Evals().size();
    // The setter both stores the theme and sends its script, so no call of ChangeBrivelTheme is
    // needed.
    core->Theme(Theme::Light);
    EXPECT_EQ(core->_theme.load(), Theme::Light);
    RunUntilIdle();
    EXPECT_EQ(EvalsSince(before), std::vector<std::string>{LightScript});

    before = Evals().size();
    core->_theme = Theme::NotSupported;
    core->ChangeBrivelTheme();
    // NotSupported has no script, so neither call sends one and the page keeps the attributes it
    // has.
    core->Theme(Theme::NotSupported);
    RunUntilIdle();
    EXPECT_TRUE(EvalsSince(before).empty());

    // Completion leaves the theme as it was.
    core->_theme = Theme::Light;
    Go("https://example.com/b");
    // Must be checked before the getter: the completion lowered the support flag, so the next call
    // of Theme() wipes the stored value.
    EXPECT_EQ(core->_theme.load(), Theme::Light);
    EXPECT_EQ(core->Theme(), Theme::NotSupported);
}

TEST_F(WebViewCoreTest, OnlyMobileModePicksTheAgentPerSiteAndOnlyWhenItChanges) {
    const std::string defaultAgent = UserAgent::GetUserAgent();
    // Here only the exact text "Mobile" counts. A missing or lower-case value leaves the agent
    // alone, although UserAgentManager::GetDeviceMode() reports mobile mode for both.
    for (const std::optional<std::string>& mode : {std::optional<std::string>("Desktop"), std::optional<std::string>(),
                                                 std::optional<std::string>("mobile")}) {
        Setting("DeviceVersion", mode);
        ExpectNoAgentSet([&] {
            Go("https://www." + listedSite + "/");
            Go("https://example.com/");
        });
        EXPECT_EQ(UserAgent::GetUserAgent(), defaultAgent) << mode.value_or("(absent)");
    }

    Setting("DeviceVersion", "Mobile");
    // The agent the engine noted with the request itself, which shows that it was in place in time
    // and not merely set at some point.
    const auto lastAgent = [&] { return WebEngine().Requests(*view).back().userAgent; };
    Go("https://example.com/");
    EXPECT_EQ(lastAgent(), UserAgentManager::MobileUserAgent()) << "set before the page was requested";
    // Another unlisted site needs the phone agent that is already in place, so nothing is set.
    ExpectNoAgentSet([&] { Go("https://example.com/b"); });
    Go("https://www." + listedSite + "/");
    EXPECT_EQ(lastAgent(), UserAgentManager::iOSUserAgent());
    // A different host of the same listed site: the listed domain decides, not the full host name.
    ExpectNoAgentSet([&] { Go("https://m." + listedSite + "/"); });
    EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::iOSUserAgent());
    Go("https://example.com/b");
    EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::MobileUserAgent());
    // The built-in pages have no listed host either.
    Go("https://www." + listedSite + "/");
    Go("ms-appx-web:///PagesHTML/Home.html");
    EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::MobileUserAgent());
}

TEST_F(WebViewCoreTest, TheBridgeObjectIsOfferedAtEveryNavigationStart) {
    // Covers an ordinary address, inline content, a scheme the view cannot open, the redirected
    // start page and an ordinary address again.
    const std::function<void()> navigations[] = {
        [&] { view->Navigate(Uri("https://example.com/")); },
        [&] { view->NavigateToString("<p>inline</p>"); },
        [&] { view->Navigate(Uri("gopher://example.com/")); },
        [&] { view->Navigate(Uri("about:home")); },
        [&] { view->Navigate(Uri("https://example.com/b")); },
    };
    for (const auto& navigate : navigations) {
        navigate();
        RunUntilIdle();
        // A single entry each time, even for about:home, where two navigations start.
        EXPECT_EQ(WebEngine().ExposedObjectNames(*view), std::vector<std::string>{"TaskHandler"}) << Text(view->Source());
        core->IsPageHaveMedia = false;
        Send("PageHaveMedia");
        EXPECT_TRUE(core->IsPageHaveMedia) << "the object is this tab's own";
    }
}

TEST_F(WebViewCoreTest, AClosedTabIsNoLongerServed) {
    // Closed while its completion waits for the package files.
    auto hold = std::make_unique<PoolHold>();
    view->NavigationCompleted += [&](WebView&, auto&) {
        // The wrapper is released first and the pool after it, so the suspended run wakes up to
        // find its tab gone.
        core.reset();
        hold.reset();
    };
    view->Navigate(Uri("https://example.com/"));
    RunUntilIdle();
    EXPECT_FALSE(core);
    // The run stopped without giving the view even the zoom script.
    EXPECT_TRUE(Evals().empty());

    // The view outlives the wrapper: its handlers and the bridge do nothing now.
    NewCore();
    Go("https://example.com/");
    const std::weak_ptr<WebViewCore> weak = core;
    // Keeps the bridge object alive on its own, as a page could. It must not keep the wrapper
    // alive, which the expired pointer below confirms.
    const auto bridge = core->taskHandler;
    core.reset();
    EXPECT_TRUE(weak.expired());
    const std::size_t before = Evals().size();
    bridge->sendData("SupportingTheme");
    Go("https://example.com/b");
    WebEngine().RaiseFrameNavigationCompleted(*view, Uri("https://example.com/frame"));
    RunUntilIdle();
    EXPECT_TRUE(EvalsSince(before).empty());
    // The navigation after the close was not offered the bridge, since offering it is the
    // wrapper's work at each start.
    EXPECT_TRUE(WebEngine().ExposedObjectNames(*view).empty());
}

TEST_F(WebViewCoreTest, MessagesInFlightWhenTheTabClosesAreHarmless) {
    Setting("WebViewTheme", "Light");
    Go("https://example.com/");
    const std::size_t before = Evals().size();
    // Many messages make it likely that some handlers are waiting, some running and some done when
    // the wrapper goes. How many get through depends on timing, so only the kind of script is
    // checked, not the number.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {std::string("SupportingTheme")}));
        ASSERT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {std::string("PageHaveMedia")}));
    }
    core.reset();
    RunUntilIdle();
    // Whatever got through before the close is the theme script and nothing else.
    for (const auto& script : EvalsSince(before)) EXPECT_EQ(script, LightScript);
}

TEST_F(WebViewCoreTest, TheLastReleaseOnAPoolThreadLetsTheViewGoOnItsOwnThread) {
    const std::weak_ptr<WebView> weakView = view;
    // The fixture gives up its own reference, so the wrapper is the one left holding the view.
    view.reset();
    // The wrapper is moved into the task, so its last reference goes on a pool thread. The lambda
    // is mutable because it resets what it captured.
    auto release = platform::core::ThreadPool::RunAsync([doomed = std::move(core)]() mutable { doomed.reset(); });
    ASSERT_TRUE(WaitWithoutTheUiThread([&] { return release.Status() != platform::core::AsyncStatus::Started; }));
    // The task has ended, yet the view is still there: its release was handed to the UI thread,
    // which has not run since.
    EXPECT_FALSE(weakView.expired()) << "released on a pool thread";
    RunUntilIdle();
    EXPECT_TRUE(weakView.expired());
}
