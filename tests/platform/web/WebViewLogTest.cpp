/*
 * Checks the structured events a WebView logs when it navigates, when a frame finishes and when a
 * page calls an exposed object. The fixture serves two pages from the headless engine, refuses one
 * host and holds a log capture beside the view. A test usually drives the view through Go, which
 * drains the queued work, and then compares whole JSON events, so an added or renamed field fails
 * as surely as a wrong value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::web;
using platform::core::Uri;
using nlohmann::json;

namespace {

// Accepts sendData and refuses other names. It keeps nothing, because the test that exposes it
// reads the log and not the object.
class Echo final : public IWebAllowedObject {
public:
    std::vector<std::string> ScriptMethods() const override { return {"sendData"}; }
    bool InvokeFromScript(std::string_view method, const std::vector<ScriptValue>&) override {
        return method == "sendData";
    }
};

class WebViewLogTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        WebEngine().AddPage("https://example.com/", {200, "Example", "<p>hello</p>", false});
        // Served with an error status, so this navigation fails although a server answered, unlike
        // one to the refused host.
        WebEngine().AddPage("https://example.com/missing", {404, "Gone", "", false});
        WebEngine().RefuseHost("refused.example");
        view = platform::ui::Make<WebView>(WebViewExecutionMode::SeparateThread);
        // Made after the view and released before it in TearDown, so the capture's lifetime lies
        // within the view's.
        log = std::make_unique<brivel::testing::LogCapture>();
    }
    void TearDown() override {
        log.reset();
        view.reset();
        HeadlessTest::TearDown();
    }
    // Clears first, so the events read afterwards belong to this navigation. Navigate only begins
    // the load; without RunUntilIdle the completion would not be in the log yet.
    void Go(const std::string& address) {
        log->Clear();
        view->Navigate(Uri(address));
        RunUntilIdle();
    }

    std::shared_ptr<WebView> view;
    std::unique_ptr<brivel::testing::LogCapture> log;
};

}  // namespace

TEST_F(WebViewLogTest, EachViewHasItsOwnId) {
    const auto other = platform::ui::Make<WebView>();
    EXPECT_GT(view->LogId(), 0);
    EXPECT_NE(view->LogId(), other->LogId());
}

TEST_F(WebViewLogTest, ANavigationLogsItsStartAndItsOutcome) {
    struct Case {
        const char* address;
        bool success;
        const char* status;
    };
    // One outcome of each sort: a good page, a page served with 404, a refused host, and a host
    // that the fixture never registered and that therefore does not resolve.
    const Case cases[] = {
        {"https://example.com/", true, "Success"},
        {"https://example.com/missing", false, "NotFound"},
        {"https://refused.example/", false, "CannotConnect"},
        {"https://nowhere.example/", false, "HostNameNotResolved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Go(c.address);
        const auto id = view->LogId();
        // The names come in logging order and cover the whole capture, so this also rules out a
        // stray event before, between or after the two.
        EXPECT_EQ(log->Names(), (std::vector<std::string>{"navigation-started", "navigation-completed"}));
        const auto started = log->Events("navigation-started");
        const auto completed = log->Events("navigation-completed");
        ASSERT_EQ(started.size(), 1u);
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_EQ(started[0], (json{{"event", "navigation-started"}, {"view", id}, {"uri", c.address}, {"cancelled", false}}));
        EXPECT_EQ(completed[0], (json{{"event", "navigation-completed"},
                                      {"view", id},
                                      {"uri", c.address},
                                      {"success", c.success},
                                      {"status", c.status}}));
    }
}

TEST_F(WebViewLogTest, ACancelledNavigationSaysSo) {
    view->NavigationStarting += [](WebView&, WebViewNavigationStartingEventArgs& args) { args.Cancel = true; };
    Go("https://example.com/");
    const auto started = log->Events("navigation-started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["cancelled"], true) << "logged after the handlers decided";
}

TEST_F(WebViewLogTest, AFrameNavigationIsLoggedApart) {
    Go("https://example.com/");
    log->Clear();
    // Raises the frame's completion straight from the engine, with no navigation of the view
    // itself.
    WebEngine().RaiseFrameNavigationCompleted(*view, Uri("https://example.com/frame"), false, WebErrorStatus::Timeout);
    RunUntilIdle();
    const auto frames = log->Events("frame-navigation-completed");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (json{{"event", "frame-navigation-completed"},
                               {"view", view->LogId()},
                               {"uri", "https://example.com/frame"},
                               {"success", false},
                               {"status", "Timeout"}}));
    // A failed frame must not read as a failed page, so the page's own event has to stay absent.
    EXPECT_TRUE(log->Events("navigation-completed").empty());
}

TEST_F(WebViewLogTest, APageMessageNamesTheObjectMethodAndText) {
    // The object is added while the navigation starts, because exposure belongs to the page being
    // loaded.
    view->NavigationStarting += [](WebView& sender, WebViewNavigationStartingEventArgs&) {
        sender.AddWebAllowedObject("TaskHandler", std::make_shared<Echo>());
    };
    Go("https://example.com/");
    log->Clear();
    EXPECT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {ScriptValue{std::string("PageHaveMedia")}}));
    EXPECT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {ScriptValue{2.5}}));
    EXPECT_TRUE(WebEngine().CallExposedObject(*view, "TaskHandler", "sendData", {}));
    EXPECT_FALSE(WebEngine().CallExposedObject(*view, "TaskHandler", "other", {ScriptValue{std::string("x")}}));
    const auto messages = log->Events("page-message");
    ASSERT_EQ(messages.size(), 3u) << "a method the object lacks is no message";
    EXPECT_EQ(messages[0], (json{{"event", "page-message"},
                                 {"view", view->LogId()},
                                 {"object", "TaskHandler"},
                                 {"method", "sendData"},
                                 {"value", "PageHaveMedia"}}));
    // The value is logged as text whatever its type: the number 2.5 becomes "2.5", and a call
    // without arguments gives an empty string, not a missing field.
    EXPECT_EQ(messages[1]["value"], "2.5");
    EXPECT_EQ(messages[2]["value"], "");
}

TEST(WebErrorStatusTest, NamesAreThePlatformsAndOtherNumbersAreWrittenAsNumbers) {
    EXPECT_EQ(ToString(WebErrorStatus::HostNameNotResolved), "HostNameNotResolved");
    EXPECT_EQ(ToString(WebErrorStatus::Unknown), "Unknown");
    // 503 has a named status, while 418 has none and comes out as its digits.
    EXPECT_EQ(ToString(WebErrorStatusFromHttp(503)), "ServiceUnavailable");
    EXPECT_EQ(ToString(WebErrorStatusFromHttp(418)), "418");
}
