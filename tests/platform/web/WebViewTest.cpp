/*
 * Drives a WebView against the headless web engine and checks event order, failures, history,
 * scripts, exposed objects, permission requests and release during a load. The fixture points the
 * package folder at a temporary one, registers a few pages and adds a line to log for each of four
 * navigation events, keeping the latest completion in last. Go clears that log, navigates and
 * drains the queue, so what a test then reads comes from its own navigation. Handlers run in the
 * order they subscribed, so the fixture's line for an event is written before a test's own handler
 * acts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/ApplicationData.h"
#include "platform/web/UrlMonikerSession.h"
#include "platform/web/WebView.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::web;
using platform::core::HResultError;
using platform::core::Uri;
using platform::headless::HeadlessScriptRule;
using platform::headless::HeadlessWebPage;
namespace fs = std::filesystem;

namespace {

using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;

// A page made from text has no address; writing that as (none) lets its events be compared in the
// same log as the others.
std::string Text(const std::optional<Uri>& uri) { return uri ? uri->AbsoluteUri() : std::string("(none)"); }

// Stands for the browser's bridge object without depending on it.
class RecordingObject final : public IWebAllowedObject {
public:
    std::vector<std::string> ScriptMethods() const override { return {"sendData"}; }
    bool InvokeFromScript(std::string_view method, const std::vector<ScriptValue>& arguments) override {
        // A refused method returns before the list is touched, so refused calls leave no trace in
        // Received.
        if (method != "sendData") return false;
        // Guards the list against a call arriving on a different thread from the one that reads
        // it.
        std::lock_guard lock(mutex);
        // Keeps the first argument alone. A call without arguments is stored as an empty string,
        // so one accepted call makes exactly one entry.
        received.push_back(arguments.empty() ? std::string() : ScriptToString(arguments.front()));
        return true;
    }
    // Returns a copy taken under the lock, so the caller can compare it without holding anything.
    std::vector<std::string> Received() {
        std::lock_guard lock(mutex);
        return received;
    }

private:
    std::mutex mutex;
    std::vector<std::string> received;
};

}  // namespace

class WebViewTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // An optional tells a variable that was unset from one that was empty; TearDown unsets it
        // in the first case and writes the old value back in the second.
        if (const char* previous = std::getenv("BRIVEL_PACKAGE_DIR")) previousPackage = previous;
        package = DataRoot() / "package";
        WriteBytes(package / "PagesHTML" / "Home.html", "<html><title>Start</title><body>home</body></html>");
        WriteBytes(package / "PagesHTML" / "NotFound.html", "<title>Missing</title>");
        // Lies beside the package folder, not in it, so the addresses that climb out of the
        // package have a real file to aim at.
        WriteBytes(DataRoot() / "secret.html", "secret");
        ::setenv("BRIVEL_PACKAGE_DIR", package.c_str(), 1);
        WebEngine().AddPage("https://example.com/", {200, "Example", "<p>hello</p>", false});
        WebEngine().AddPage("https://example.com/b", {200, "B", "", false});
        WebEngine().AddPage("https://example.com/c", {200, "C", "", false});
        // The only page registered with its last field true; the exposed object test loads it when
        // it needs a page with a video.
        WebEngine().AddPage("https://example.com/video", {200, "Film", "<video>", true});
        WebEngine().AddPage("https://broken.example/", {500, "Oops", "", false});
        WebEngine().RefuseHost("refused.example");
        view = platform::ui::Make<WebView>(WebViewExecutionMode::SeparateThread);
        view->NavigationStarting += [this](WebView&, WebViewNavigationStartingEventArgs& a) {
            log.push_back("Starting " + Text(a.Uri));
        };
        view->ContentLoading += [this](WebView&, WebViewContentLoadingEventArgs& a) { log.push_back("Content " + Text(a.Uri)); };
        view->DOMContentLoaded += [this](WebView&, WebViewDOMContentLoadedEventArgs& a) { log.push_back("DOM " + Text(a.Uri)); };
        view->NavigationCompleted += [this](WebView&, WebViewNavigationCompletedEventArgs& a) {
            log.push_back("Completed " + Text(a.Uri));
            // A copy, so a test can read the result after the event's arguments are gone.
            last = a;
        };
    }
    void TearDown() override {
        // Goes before the base class is taken down, so the fixture's view does not outlive what
        // HeadlessTest set up for it.
        view.reset();
        if (previousPackage)
            ::setenv("BRIVEL_PACKAGE_DIR", previousPackage->c_str(), 1);
        else
            ::unsetenv("BRIVEL_PACKAGE_DIR");
        HeadlessTest::TearDown();
    }

    // Navigate only begins the load, and RunUntilIdle lets the remaining events arrive. Only log
    // is cleared: after a navigation that was cancelled at its start, last still holds the result
    // of the one before.
    void Go(const std::string& address) {
        log.clear();
        view->Navigate(Uri(address));
        RunUntilIdle();
    }
    // Waits for the script's answer with Finish. Scripts that are meant to fail are started by
    // hand and given to FailureOf instead.
    std::string Eval(const std::string& script) {
        auto op = view->InvokeScriptAsync("eval", {script});
        return Finish(op);
    }

    std::optional<std::string> previousPackage;
    fs::path package;
    std::shared_ptr<WebView> view;
    std::vector<std::string> log;
    WebViewNavigationCompletedEventArgs last;
};

TEST_F(WebViewTest, SuccessfulNavigationRaisesTheEventsInThePlatformsOrder) {
    Go("https://example.com/");
    EXPECT_EQ(log, (std::vector<std::string>{"Starting https://example.com/", "Content https://example.com/",
                                             "DOM https://example.com/", "Completed https://example.com/"}));
    EXPECT_TRUE(last.IsSuccess);
    EXPECT_EQ(view->DocumentTitle(), "Example");
    EXPECT_EQ(Text(view->Source()), "https://example.com/");
    EXPECT_EQ(view->TypeName(), "WebView");
    EXPECT_EQ(view->ExecutionMode(), WebViewExecutionMode::SeparateThread);
}

TEST_F(WebViewTest, APageFromTextHasNoAddressAndOnlyFramesRaiseFrameNavigationCompleted) {
    std::vector<std::string> frames;
    view->FrameNavigationCompleted += [&](WebView&, WebViewNavigationCompletedEventArgs& a) { frames.push_back(Text(a.Uri)); };
    log.clear();
    // The events carry no address for such a page, so all four lines end in (none), while the
    // title is still taken from the markup.
    view->NavigateToString("<title>Inline</title><video></video>");
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"Starting (none)", "Content (none)", "DOM (none)", "Completed (none)"}));
    EXPECT_EQ(view->DocumentTitle(), "Inline");
    // Completing the page itself must not count as completing a frame. The engine call that
    // follows shows that the handler does hear real frames.
    EXPECT_TRUE(frames.empty());
    WebEngine().RaiseFrameNavigationCompleted(*view, Uri("https://example.com/frame"));
    RunUntilIdle();
    EXPECT_EQ(frames, std::vector<std::string>{"https://example.com/frame"});
}

TEST_F(WebViewTest, FailuresReportTheirStatusAndOnlyServedPagesLoadContent) {
    struct Case {
        std::string address;
        WebErrorStatus status;
        bool contentLoaded;
    };
    // The host decides between the first kinds of failure. example.com has registered pages, so an
    // unknown path there is answered with a 404 page; nowhere.example has none at all, so its name
    // does not resolve. The last two cases cover a package file that does not exist and a scheme
    // the view does not load.
    const std::vector<Case> cases = {
        {"https://nowhere.example/", WebErrorStatus::HostNameNotResolved, false},
        {"http://refused.example/page", WebErrorStatus::CannotConnect, false},
        {"https://example.com/missing", WebErrorStatus::NotFound, true},
        {"https://broken.example/", WebErrorStatus::InternalServerError, true},
        {"ms-appx-web:///PagesHTML/Absent.html", WebErrorStatus::NotFound, false},
        {"gopher://example.com/", WebErrorStatus::Unknown, false},
    };
    for (const auto& c : cases) {
        Go(c.address);
        EXPECT_FALSE(last.IsSuccess) << c.address;
        EXPECT_EQ(last.WebErrorStatus, c.status) << c.address;
        // A served error page still loads as a page, so example.com/missing logs Starting,
        // Content, DOM and Completed, 4 lines. Where nothing was served there are just Starting
        // and Completed, 2 lines.
        EXPECT_EQ(log.size(), c.contentLoaded ? 4u : 2u) << c.address;
        EXPECT_EQ(log.back(), "Completed " + Text(ToIdentityForm(Uri(c.address)))) << c.address;
    }
    // The numbers are pinned as well as the names, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(WebErrorStatus::CannotConnect), 14);
    EXPECT_EQ(static_cast<int>(WebErrorStatus::HostNameNotResolved), 15);
}

TEST_F(WebViewTest, CancelInNavigationStartingStopsTheNavigation) {
    // Runs after the fixture's handler, which is why the Starting line is still in the log.
    view->NavigationStarting += [](WebView&, WebViewNavigationStartingEventArgs& a) { a.Cancel = true; };
    Go("https://example.com/");
    EXPECT_EQ(log, (std::vector<std::string>{"Starting https://example.com/"}));
    EXPECT_FALSE(view->Source().has_value());
    // Cancelling takes effect before the engine is asked for anything: no request, no source, no
    // history entry and no Completed event.
    EXPECT_TRUE(WebEngine().Requests(*view).empty());
    EXPECT_FALSE(view->CanGoBack());
}

TEST_F(WebViewTest, ANavigationStartedFromNavigationStartingReplacesTheCanceledOne) {
    // The navigation begun inside the handler raises NavigationStarting again. Without this flag
    // the handler would cancel that one too and start another, without end.
    bool redirected = false;
    view->NavigationStarting += [&](WebView& sender, WebViewNavigationStartingEventArgs& a) {
        if (redirected) return;
        redirected = true;
        a.Cancel = true;
        sender.Source(Uri("ms-appx-web:///PagesHTML/Home.html"));
    };
    Go("https://example.com/b");
    const std::string home = "ms-appx-web://brivel.browser/PagesHTML/Home.html";
    // The cancelled navigation leaves only its Starting line. The new one starts with the address
    // as it was given and shows the identity form from Content onwards.
    EXPECT_EQ(log, (std::vector<std::string>{"Starting https://example.com/b", "Starting ms-appx-web:///PagesHTML/Home.html",
                                             "Content " + home, "DOM " + home, "Completed " + home}));
    EXPECT_EQ(view->DocumentTitle(), "Start");
}

TEST_F(WebViewTest, BuiltInPagesAreReportedInTheIdentityFormFromBothForms) {
    // The same page, once without a host and once with the package name as host. The fragment is
    // itself an address with its own slashes and question mark.
    for (const std::string address : {"ms-appx-web:///PagesHTML/NotFound.html#https://a.example/x?y=1",
                                      "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#https://a.example/x?y=1"}) {
        Go(address);
        EXPECT_TRUE(last.IsSuccess) << address;
        ASSERT_TRUE(last.Uri) << address;
        EXPECT_EQ(last.Uri->Host(), "brivel.browser") << address;
        EXPECT_EQ(last.Uri->Path(), "/PagesHTML/NotFound.html") << address;
        // The fragment must come through whole: the question mark inside it must not begin a
        // query, nor its slashes change the path.
        EXPECT_EQ(last.Uri->Fragment(), Uri(address).Fragment()) << address;
        EXPECT_EQ(Text(view->Source()), last.Uri->AbsoluteUri()) << address;
        EXPECT_EQ(view->DocumentTitle(), "Missing") << address;
    }
}

TEST_F(WebViewTest, ToIdentityFormChangesOnlyHostlessBuiltInAddresses) {
    // The host is added for ms-appx-web with an empty host and in no other case here. ms-appx
    // keeps its empty host, an address that already names the package stays as it is, and an https
    // address with the same path is left alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ms-appx-web:///PagesHTML/Home.html", "ms-appx-web://brivel.browser/PagesHTML/Home.html"},
        {"ms-appx-web:///PagesHTML/NoInternet.html#https://x.example/", "ms-appx-web://brivel.browser/PagesHTML/NoInternet.html#https://x.example/"},
        {"ms-appx-web://brivel.browser/PagesHTML/Home.html", "ms-appx-web://brivel.browser/PagesHTML/Home.html"},
        {"ms-appx:///ClassesJS/ContextMenu.js", "ms-appx:///ClassesJS/ContextMenu.js"},
        {"https://example.com/PagesHTML/Home.html", "https://example.com/PagesHTML/Home.html"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(ToIdentityForm(Uri(input)).AbsoluteUri(), expected) << input;
}

TEST_F(WebViewTest, PagesComeFromTheirFoldersAndMayNotLeaveThem) {
    const auto& paths = platform::storage::ApplicationData::Current().Paths();
    std::filesystem::create_directories(paths.temporaryFolder / "LocalFiles");
    WriteBytes(paths.temporaryFolder / "LocalFiles" / "page.html", "<title>Opened</title>");
    // The temp part of the address stands for the temporary folder, so this reads
    // LocalFiles/page.html below it.
    Go("ms-appdata:///temp/LocalFiles/page.html");
    EXPECT_TRUE(last.IsSuccess);
    EXPECT_EQ(view->DocumentTitle(), "Opened");

    // The program's own data is not there for pages, even where a file is.
    WriteBytes(paths.localFolder / "page.html", "<title>Local</title>");
    Go("ms-appdata:///local/page.html");
    EXPECT_FALSE(last.IsSuccess);
    EXPECT_EQ(last.WebErrorStatus, platform::web::WebErrorStatus::NotFound);
    // The body is checked besides the status, since a failed result alone would not show that the
    // file's text stayed out of the page.
    EXPECT_EQ(WebEngine().PageBody(*view), "");

    // The first address decodes to PagesHTML/../../secret.html, which leads from the package
    // folder up to the data root, where secret.html exists. The third hides its separators as %2F
    // to the same end, and the second names a different package. A lookup that followed the
    // decoded path would find the file, so the failure has to come from a check of the folder.
    for (const std::string address : {"ms-appx-web:///PagesHTML/%2e%2e/%2e%2e/secret.html",
                                      "ms-appx-web://other.package/PagesHTML/Home.html", "ms-appx-web:///PagesHTML/..%2F..%2Fsecret.html"}) {
        Go(address);
        EXPECT_FALSE(last.IsSuccess) << address;
        EXPECT_EQ(WebEngine().PageBody(*view), "") << address;
    }
}

TEST_F(WebViewTest, HistoryGoesBackAndForwardAndANewNavigationDropsTheForwardPart) {
    EXPECT_FALSE(view->CanGoBack());
    Go("https://example.com/");
    Go("https://example.com/b");
    Go("https://example.com/c");
    // The entries are now /, /b and /c, with /c current. Two steps back reach /, one step forward
    // reaches /b, and the video page loaded there later takes the place of /c.
    log.clear();
    view->GoBack();
    RunUntilIdle();
    EXPECT_EQ(Text(view->Source()), "https://example.com/b");
    // Going back is a navigation of its own, so it raises Starting with the older address.
    EXPECT_EQ(log.front(), "Starting https://example.com/b");
    view->GoBack();
    RunUntilIdle();
    EXPECT_EQ(view->DocumentTitle(), "Example");
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_TRUE(view->CanGoForward());
    view->GoBack();  // nothing further back
    // Lands on /b, which shows that the step back at the first entry neither moved the position
    // nor was saved up.
    view->GoForward();
    RunUntilIdle();
    EXPECT_EQ(view->DocumentTitle(), "B");
    EXPECT_TRUE(view->CanGoForward());
    log.clear();
    // Loads the current entry again without adding one, so both directions stay open.
    view->Refresh();
    RunUntilIdle();
    EXPECT_EQ(log.front(), "Starting https://example.com/b");
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_TRUE(view->CanGoForward());
    Go("https://example.com/video");
    // /c was ahead of /b and is dropped by the new page; going back from the video therefore
    // returns to /b.
    EXPECT_FALSE(view->CanGoForward());
    view->GoBack();
    RunUntilIdle();
    EXPECT_EQ(view->DocumentTitle(), "B");
}

TEST_F(WebViewTest, AReplacingNavigationTakesTheCurrentEntrysPlace) {
    // With nothing to replace it is a plain navigation.
    view->NavigateReplacing(Uri("https://example.com/"));
    RunUntilIdle();
    EXPECT_EQ(Text(view->Source()), "https://example.com/");
    EXPECT_FALSE(view->CanGoBack());

    Go("https://example.com/b");
    log.clear();
    // The entries were / and /b. The replacement turns them into / and /c, with the usual four
    // events, so a handler cannot tell it from a plain navigation by their order.
    view->NavigateReplacing(Uri("https://example.com/c"));
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"Starting https://example.com/c", "Content https://example.com/c",
                                             "DOM https://example.com/c", "Completed https://example.com/c"}));
    view->GoBack();
    RunUntilIdle();
    EXPECT_EQ(Text(view->Source()), "https://example.com/") << "back skips the replaced page";
    EXPECT_FALSE(view->CanGoBack());
    view->GoForward();
    RunUntilIdle();
    EXPECT_EQ(Text(view->Source()), "https://example.com/c");
    EXPECT_FALSE(view->CanGoForward());

    // From an earlier entry it drops the entries ahead, as any new page does.
    view->GoBack();
    RunUntilIdle();
    // The current entry is / with /c ahead. The video page takes the place of / and /c is dropped,
    // which leaves one entry with nothing on either side.
    view->NavigateReplacing(Uri("https://example.com/video"));
    RunUntilIdle();
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_FALSE(view->CanGoForward());
}

TEST_F(WebViewTest, StopEndsALoadingNavigationAsCanceled) {
    log.clear();
    view->Navigate(Uri("https://example.com/"));
    // Called before the queue has run, so the load is still open. Unlike a navigation cancelled in
    // its Starting event, a stopped one does raise Completed, with OperationCanceled as its
    // status.
    view->Stop();
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"Starting https://example.com/", "Completed https://example.com/"}));
    EXPECT_EQ(last.WebErrorStatus, WebErrorStatus::OperationCanceled);
    EXPECT_FALSE(view->Source().has_value());
}

TEST_F(WebViewTest, ScriptsAreRecordedAndAnsweredByTheFirstMatchingRule) {
    // The second field of a rule tells whether a script need only contain the text (true) or must
    // equal it (false). A rule with an answer returns it; one without an answer fails with the
    // code in its last field.
    WebEngine().AddScriptRule({"document.title", false, std::string("\"T\""), platform::core::E_Fail});
    WebEngine().AddScriptRule({"throw", true, std::nullopt, platform::core::E_InvalidArg});
    WebEngine().AddScriptRule({"zoom", true, std::string("zoomed"), platform::core::E_Fail});
    Go("https://example.com/");
    // A script that matches no rule succeeds with an empty answer, so an empty result here does
    // not mean failure.
    const std::vector<std::pair<std::string, std::string>> answered = {
        {"document.title", "\"T\""},
        {"document.title;", ""},  // exact rules need the whole text
        {"document.body.style.zoom = '100%';", "zoomed"},
        {"1 + 1", ""},
    };
    for (const auto& [script, answer] : answered) EXPECT_EQ(Eval(script), answer) << script;
    // The text contains both zoom and throw. The throw rule was added before the zoom rule, so it
    // decides and the call fails.
    auto failing = view->InvokeScriptAsync("eval", {"zoom; throw 1"});
    EXPECT_EQ(FailureOf(failing), platform::core::E_InvalidArg);

    const auto runs = WebEngine().ScriptsRun(*view);
    // Scripts are recorded whether or not they matched or succeeded: 4 answered ones and the
    // failing one make 5.
    ASSERT_EQ(runs.size(), answered.size() + 1);
    for (std::size_t i = 0; i < answered.size(); ++i) EXPECT_EQ(runs[i].arguments, std::vector<std::string>{answered[i].first});
    EXPECT_EQ(runs.back().functionName, "eval");
    EXPECT_EQ(Text(runs.back().page), "https://example.com/");
    EXPECT_EQ(WebEngine().LastScript(*view), "zoom; throw 1");
}

TEST_F(WebViewTest, PagesWithJavaScriptDisabledRunNoScripts) {
    Go("https://example.com/");
    // Changed after the page has loaded; it applies to that page without a new navigation.
    view->Settings().IsJavaScriptEnabled(false);
    auto op = view->InvokeScriptAsync("eval", {"1"});
    // Any failure code will do here. What matters is that the script is refused and also missing
    // from the engine's record.
    EXPECT_NE(FailureOf(op), platform::core::S_Ok);
    EXPECT_TRUE(WebEngine().ScriptsRun(*view).empty());
}

TEST_F(WebViewTest, AnExposedObjectIsReachableOnlyFromThePageItWasAddedFor) {
    auto object = std::make_shared<RecordingObject>();
    // Nothing has been loaded or exposed yet, so the call is refused and "early" must not turn up
    // in the object's list.
    EXPECT_FALSE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {ScriptValue{std::string("early")}}));
    bool expose = true;
    view->NavigationStarting += [&](WebView& sender, WebViewNavigationStartingEventArgs&) {
        // An object has to be added anew for each page. Once expose is false, the next navigation
        // brings up a page without it.
        if (expose) sender.AddWebAllowedObject("TaskHandler", object);
    };
    Go("https://example.com/video");
    EXPECT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {ScriptValue{std::string("PageHaveMedia")}}));
    EXPECT_FALSE(WebEngine().CallExposedObject(*view, "TaskHandler", "nosuchMethod", {}));
    EXPECT_FALSE(WebEngine().CallExposedObject(*view, "Other", "sendData", {}));
    // A page with a video answers the media query by calling the object.
    Eval("var v = document.querySelector('video');\r\nif (v !== null) { TaskHandler.sendData('Seen'); }");
    // The page's own script adds Seen after the direct call. The calls with a wrong method or a
    // wrong object name add nothing.
    EXPECT_EQ(object->Received(), (std::vector<std::string>{"PageHaveMedia", "Seen"}));

    expose = false;
    Go("https://example.com/b");
    EXPECT_FALSE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {ScriptValue{std::string("late")}}));
    // Still the two entries from the video page: the object is alive and held by the test, yet no
    // longer reachable from the new page.
    EXPECT_EQ(object->Received().size(), 2u);
}

TEST_F(WebViewTest, APermissionRequestDeferredIsAnsweredLaterAndOnlyOnce) {
    Go("https://example.com/");
    std::shared_ptr<WebViewPermissionRequest> held;
    view->PermissionRequested += [&](WebView&, WebViewPermissionRequestedEventArgs& a) {
        // Returns without answering the Media request, so that request shows what happens by
        // default.
        if (a.PermissionRequest->PermissionType() != WebViewPermissionType::Geolocation) return;
        held = a.PermissionRequest;
        // Keeps the request open after the handler returns. Without it the request would be denied
        // like the unanswered one.
        held->Defer();
    };
    auto deferred = WebEngine().RaisePermissionRequested(*view, WebViewPermissionType::Geolocation);
    auto ignored = WebEngine().RaisePermissionRequested(*view, WebViewPermissionType::Media);
    RunUntilIdle();
    // Handler and engine share one request object, so the state read through deferred is the one
    // the handler set.
    ASSERT_EQ(held, deferred);
    EXPECT_EQ(deferred->State(), WebViewPermissionState::Defer);
    EXPECT_EQ(deferred->Uri().AbsoluteUri(), "https://example.com/");
    EXPECT_EQ(ignored->State(), WebViewPermissionState::Deny);  // unanswered requests are denied

    deferred->Allow();
    EXPECT_EQ(deferred->State(), WebViewPermissionState::Allow);
    // The first answer is final: a second one throws E_IllegalStateChange and leaves the state at
    // Allow.
    EXPECT_EQ(brivel::testing::CodeOfCall([&] { deferred->Deny(); }), platform::core::E_IllegalStateChange);
    EXPECT_EQ(deferred->State(), WebViewPermissionState::Allow);
}

TEST_F(WebViewTest, HandlersAreCalledInTheOrderTheySubscribed) {
    std::vector<std::string> order;
    view->NavigationCompleted += [&](WebView&, WebViewNavigationCompletedEventArgs&) { order.push_back("first"); };
    view->NavigationCompleted += [&](WebView&, WebViewNavigationCompletedEventArgs&) { order.push_back("second"); };
    // Subscribed last, yet its entry comes first, because the order of subscribing counts only
    // among handlers of the same event.
    view->NavigationStarting += [&](WebView&, WebViewNavigationStartingEventArgs&) { order.push_back("starting"); };
    Go("https://example.com/");
    EXPECT_EQ(order, (std::vector<std::string>{"starting", "first", "second"}));
}

TEST_F(WebViewTest, EachRequestRecordsTheUserAgentInForce) {
    // The option is set for the session and not on the view. Each request keeps the value in force
    // when it was made, so the first record still says Agent/1 after the change.
    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "Agent/1"), platform::core::S_Ok);
    Go("https://example.com/");
    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "Agent/2"), platform::core::S_Ok);
    Go("https://nowhere.example/");
    const auto requests = WebEngine().Requests(*view);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].userAgent, "Agent/1");
    EXPECT_EQ(requests[1].userAgent, "Agent/2");
    // A request is recorded even when its host does not resolve.
    EXPECT_EQ(requests[1].address, "https://nowhere.example/");
}

TEST_F(WebViewTest, PageRequestsReachTheHandlersAndReturnTheirVerdict) {
    Go("https://example.com/");
    // The referrer is the page loaded above, whose path is /. Both raised requests share it, so
    // the target's host decides: example.com is handled and other.example is not.
    view->NewWindowRequested += [](WebView&, WebViewNewWindowRequestedEventArgs& a) {
        a.Handled = a.Uri && a.Uri->Host() == "example.com" && a.Referrer && a.Referrer->Path() == "/";
    };
    view->LongRunningScriptDetected += [](WebView&, WebViewLongRunningScriptDetectedEventArgs& a) {
        // The limit is exclusive: the raised 6 seconds stop the script and 2 seconds do not.
        a.StopPageScriptExecution = a.ExecutionTime > std::chrono::seconds(5);
    };
    std::string media;
    view->UnviewableContentIdentified += [&](WebView&, WebViewUnviewableContentIdentifiedEventArgs& a) { media = a.MediaType; };
    int fullScreenChanges = 0;
    view->ContainsFullScreenElementChanged += [&](WebView&) { ++fullScreenChanges; };

    EXPECT_TRUE(Finish(WebEngine().RaiseNewWindowRequested(*view, Uri("https://example.com/new"))));
    EXPECT_FALSE(Finish(WebEngine().RaiseNewWindowRequested(*view, Uri("https://other.example/"))));
    EXPECT_TRUE(Finish(WebEngine().RaiseLongRunningScriptDetected(*view, std::chrono::seconds(6))));
    EXPECT_FALSE(Finish(WebEngine().RaiseLongRunningScriptDetected(*view, std::chrono::seconds(2))));
    WebEngine().RaiseUnviewableContentIdentified(*view, Uri("https://example.com/a.pdf"), "application/pdf");
    for (bool value : {true, true, false}) WebEngine().SetContainsFullScreenElement(*view, value);
    RunUntilIdle();
    EXPECT_EQ(media, "application/pdf");
    // The values true, true, false hold two changes, since the second true repeats the state and
    // raises nothing.
    EXPECT_EQ(fullScreenChanges, 2);
    EXPECT_FALSE(view->ContainsFullScreenElement());
}

TEST_F(WebViewTest, AHandlerFailureIsReportedAndTheNavigationGoesOn) {
    // Announced beforehand, because the failure thrown in the handler goes to the unhandled
    // failure report and not to the caller of Navigate.
    ExpectUnhandledFailures(1);
    view->NavigationStarting += [](WebView&, WebViewNavigationStartingEventArgs&) { throw HResultError(platform::core::E_Fail); };
    Go("https://example.com/");
    EXPECT_EQ(log.back(), "Completed https://example.com/");
}

TEST_F(WebViewTest, AViewReleasedWhileLoadingHearsNothingMore) {
    // A weak pointer lets the test reach the view and later ask whether it is gone, without
    // keeping it alive.
    std::weak_ptr<WebView> weak = view;
    // Released once the page file is being looked up on the pool.
    view->NavigationStarting += [this](WebView&, WebViewNavigationStartingEventArgs&) { view.reset(); };
    // The pointer made by lock() lives until Navigate returns, so the view survives the call even
    // if the handler drops the fixture's pointer during it. After that the test holds no owner.
    weak.lock()->Navigate(Uri("ms-appx-web:///PagesHTML/Home.html"));
    RunUntilIdle();
    EXPECT_TRUE(weak.expired());
    // The lookup may still finish, but Content, DOM and Completed must not be raised for a view
    // that is gone.
    EXPECT_EQ(log, std::vector<std::string>{"Starting ms-appx-web:///PagesHTML/Home.html"});
}

TEST_F(WebViewTest, AViewWithoutAnEngineDoesNothingAndFailsScripts) {
    // Comes before the view is made, so the view starts out without an engine. Navigating is then
    // silently without effect, while a script call has a result to report and fails.
    UninstallWebEngine();
    auto bare = platform::ui::Make<WebView>();
    bare->Navigate(Uri("https://example.com/"));
    RunUntilIdle();
    EXPECT_FALSE(bare->Source().has_value());
    auto op = bare->InvokeScriptAsync("eval", {"1"});
    EXPECT_EQ(FailureOf(op), platform::core::E_IllegalMethodCall);
    EXPECT_FALSE(WebEngine().CallExposedObject(*bare, "TaskHandler", "sendData", {}));
}
