// The window's own input on the real program: full screen by key and by a page's video, the
// number pad's zoom key, a page's alert and the desktop's back key. Each step checks what a person
// would see: the window's state, the zoom text, the dialog, the page shown.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tests/e2e/BrowserProcess.h"
#include "tests/e2e/RecordingServer.h"

namespace brivel::e2e {
namespace {

// Tells the window once the browser's page scripts are in (they turn alert() into the window's
// dialog), then alerts.
constexpr std::string_view AlertPage =
    "<!DOCTYPE html><html><head><title>Alert Page</title></head><body><p>Alerting.</p><script>"
    "var timer = setInterval(function () {"
    "  if (!window.__brivelExtensionUI) return;"
    "  clearInterval(timer);"
    "  alert('Time: 10:30');"
    "}, 50);</script></body></html>";

// A video whose button fills the page: a click anywhere on the page asks for the video's full
// screen, as a player's full-screen button does; a click on the video in full screen leaves it.
// The page tells the window each time it has been drawn in or out of full screen.
const std::string VideoPage =
    "<!DOCTYPE html><html><head><title>Player Page</title><style>html,body{margin:0;height:100%}"
    "button{display:block;width:100%;height:100%}</style></head><body>"
    "<video id=\"v\" width=\"320\" height=\"240\"></video>"
    "<button onclick=\"document.getElementById('v').requestFullscreen().catch("
    "function (e) { HandlerUI.sendData('video refused ' + e); })\">Full screen</button><script>"
    "document.getElementById('v').addEventListener('click', function () {"
    "  if (document.fullscreenElement) document.exitFullscreen(); });"
    "var told = 0;"
    "function tell() { var mine = ++told; setTimeout(function () { requestAnimationFrame(function () {"
    "  if (mine === told) HandlerUI.sendData(document.fullscreenElement ? 'video full screen' : 'video back');"
    "}); }, 300); }"
    "document.addEventListener('fullscreenchange', tell); window.addEventListener('resize', tell);</script>" +
    std::string(TellsWhenDrawn) + "</body></html>";

class WindowInputTest : public ::testing::Test {
protected:
    WindowInputTest() : server({{"/alert", std::string(AlertPage)}, {"/player", VideoPage}}) {}

    void SetUp() override {
        browser = std::make_unique<BrowserProcess>(environment, std::vector<std::string>{server.At("/titled")});
        ASSERT_TRUE(browser->WaitFor("ready"));
        ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/titled")));
    }
    void TearDown() override {
        if (browser) {
            EXPECT_EQ(browser->Close(), 0);
        }
    }

    BrowserProcess::Predicate At(const std::string& path) const {
        return [address = server.At(path)](const Json& line) { return line.value("uri", "") == address; };
    }
    bool Said(const std::string& text, std::size_t from) {
        return browser
            ->WaitFor(
                "page-message", [&](const Json& line) { return line.value("value", "") == text; }, 15s, from)
            .has_value();
    }
    // Types the address into the address box and waits for the page.
    bool Browse(const std::string& path) {
        const std::size_t from = browser->Mark();
        return browser->Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}}) &&
               browser->Do({{"do", "key"}, {"key", "A"}, {"modifiers", {"Control"}}}) &&
               browser->Do({{"do", "type"}, {"text", server.At(path)}}) && browser->Do({{"do", "key"}, {"key", "Enter"}}) &&
               browser->WaitFor("navigation-completed", At(path), 15s, from);
    }
    bool Key(const std::string& key, const std::vector<std::string>& modifiers = {}) {
        return browser->Do({{"do", "key"}, {"key", key}, {"modifiers", modifiers}}).has_value();
    }
    // Asks for the state until it passes the check; each round waits for the program's answer.
    bool UntilState(const std::function<bool(const Json&)>& check) {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        do {
            const auto state = browser->Do({{"do", "state"}});
            if (!state) return false;
            if (check(*state)) {
                last = *state;
                return true;
            }
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    bool FullScreen(bool wanted) {
        return UntilState([wanted](const Json& s) { return s.value("fullScreen", !wanted) == wanted; });
    }
    static std::string Text(const Json& state, const std::string& name) {
        const auto& texts = state.at("texts");
        return texts.contains(name) && texts[name].is_string() ? texts[name].get<std::string>() : std::string();
    }

    RecordingServer server;
    TestEnvironment environment;
    std::unique_ptr<BrowserProcess> browser;
    Json last;
};

TEST_F(WindowInputTest, F11EntersAndLeavesFullScreenAndTheTopBarComesBack) {
    ASSERT_TRUE(FullScreen(false));
    ASSERT_TRUE(Key("F11"));
    EXPECT_TRUE(FullScreen(true)) << last.dump();
    EXPECT_TRUE(UntilState([](const Json& s) { return !s.at("texts").contains("AddressAutoSuggestBox"); }))
        << "the top bar stayed in full screen";
    ASSERT_TRUE(Key("F11"));
    EXPECT_TRUE(FullScreen(false)) << "F11 in full screen did not leave it";
    EXPECT_TRUE(UntilState([](const Json& s) { return s.at("texts").contains("AddressAutoSuggestBox"); }));
}

TEST_F(WindowInputTest, TheNumberPadsPlusWithControlZoomsOneStep) {
    ASSERT_TRUE(Key("Add", {"Control"}));
    // The zoom text shows in the command bar's flyout of secondary commands.
    ASSERT_TRUE(browser->Do({{"do", "click"}, {"name", "MoreButton"}}));
    EXPECT_TRUE(UntilState([](const Json& s) { return Text(s, "ZoomPercentTextBlock") == "200%"; })) << last.dump();
}

TEST_F(WindowInputTest, APagesAlertShowsTheWindowsAlertDialogWithItsWholeText) {
    std::size_t from = browser->Mark();
    ASSERT_TRUE(Browse("/alert"));
    const auto shown = browser->WaitFor("dialog-shown", {}, 15s, from);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value("title", ""), "Alert");
    EXPECT_EQ(shown->value("content", ""), "Time: 10:30");
    EXPECT_TRUE(UntilState([](const Json& s) {
        for (const auto& dialog : s.at("dialogs"))
            for (const auto& text : dialog.at("texts"))
                if (text == "Time: 10:30") return true;
        return false;
    })) << "the dialog on the screen does not show the text";
}

TEST_F(WindowInputTest, AltLeftGoesBack) {
    ASSERT_TRUE(Browse("/second"));
    const std::size_t from = browser->Mark();
    ASSERT_TRUE(Key("Left", {"Alt"}));
    EXPECT_TRUE(browser->WaitFor("navigation-completed", At("/titled"), 15s, from));
}

TEST_F(WindowInputTest, AVideoInFullScreenTakesTheWindowAlongAndBack) {
    std::size_t from = browser->Mark();
    ASSERT_TRUE(Browse("/player"));
    ASSERT_TRUE(Said("drawn", from));
    const auto click = [&](const std::string& then) {
        const std::size_t before = browser->Mark();
        return browser->Do({{"do", "click"}, {"name", "PivotMain"}}) && Said(then, before);
    };
    ASSERT_TRUE(click("video full screen")) << "the page's full screen was refused";
    EXPECT_TRUE(FullScreen(true)) << last.dump();
    // The page leaves its full screen: the window comes back with it.
    ASSERT_TRUE(click("video back"));
    EXPECT_TRUE(FullScreen(false));

    // F11 leaves the window's full screen, and the page's video leaves its own with it.
    ASSERT_TRUE(click("video full screen"));
    ASSERT_TRUE(FullScreen(true));
    from = browser->Mark();
    ASSERT_TRUE(Key("F11"));
    EXPECT_TRUE(Said("video back", from));
    EXPECT_TRUE(FullScreen(false));

    // Escape, as in any browser, takes the page and the window out of full screen.
    ASSERT_TRUE(click("video full screen"));
    ASSERT_TRUE(FullScreen(true));
    from = browser->Mark();
    ASSERT_TRUE(Key("Escape"));
    EXPECT_TRUE(Said("video back", from));
    EXPECT_TRUE(FullScreen(false));
}

}  // namespace
}  // namespace brivel::e2e
