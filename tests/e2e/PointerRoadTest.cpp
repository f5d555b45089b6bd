// The main road by pointer: a link in a page, the tabs, the toolbar's buttons, a link's menu and
// the wheel over a long page, once through the automation's pointer (offscreen) and once with
// real X pointer events (XTest through xdotool) on a virtual display with a window manager.
// Each step checks what the user would see happen, not that the input arrived.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/e2e/BrowserProcess.h"
#include "tests/e2e/RecordingServer.h"
#include "tests/e2e/VirtualDisplay.h"

namespace brivel::e2e {
namespace {

enum class Pointer { Automation, XTest };

class PointerRoadTest : public ::testing::TestWithParam<Pointer> {
protected:
    void SetUp() override {
        if (GetParam() == Pointer::XTest) {
            display_ = std::make_unique<VirtualDisplay>();
            ASSERT_FALSE(display_->Display().empty()) << "Xvfb did not start";
            display_->StartWindowManager();
            environment.Set("DISPLAY", display_->Display());
            environment.Set("QT_QPA_PLATFORM", "xcb");
        }
        browser = std::make_unique<BrowserProcess>(environment, std::vector<std::string>{server.At("/links")});
        ASSERT_TRUE(browser->WaitFor("ready"));
        ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/links")));
        ASSERT_TRUE(LinksDrawn(0));
    }

    // The links page has been drawn: a pointer on it now lands on its link.
    bool LinksDrawn(std::size_t from) {
        return browser->WaitFor(
                   "page-message", [](const Json& line) { return line.value("value", "") == "drawn"; }, 15s, from)
            .has_value();
    }

    BrowserProcess::Predicate At(const std::string& path) const {
        return [address = server.At(path)](const Json& line) { return line.value("uri", "") == address; };
    }

    // The centre of a named widget on the screen, or of its tab `tab`.
    std::pair<int, int> Centre(const std::string& name, int tab = -1) {
        const auto located = browser->Do({{"do", "locate"}, {"name", name}});
        if (!located) return {-1, -1};
        const Json& rect = tab < 0 ? located->at("rect") : located->at("tabs").at(static_cast<std::size_t>(tab));
        return {rect[0].get<int>() + rect[2].get<int>() / 2, rect[1].get<int>() + rect[3].get<int>() / 2};
    }

    // Presses a button of the pointer (1 left, 3 right, 5 the wheel down) over the widget.
    bool Press(const std::string& name, int button, int tab = -1, int times = 1) {
        if (GetParam() == Pointer::Automation) {
            Json command = {{"name", name}};
            if (tab >= 0) {
                const auto [x, y] = Centre(name, tab);
                command = {{"x", x}, {"y", y}};
            }
            command["do"] = button == 1 ? "click" : button == 3 ? "right-click" : "wheel";
            if (button == 5) command["steps"] = times;
            return browser->Do(command).has_value();
        }
        const auto [x, y] = Centre(name, tab);
        if (x < 0) return false;
        const std::string line = "DISPLAY=" + display_->Display() + " xdotool mousemove " + std::to_string(x) + " " +
                                 std::to_string(y) + " click --repeat " + std::to_string(times) + " " +
                                 std::to_string(button);
        return std::system(line.c_str()) == 0;
    }

    std::optional<Json> State() { return browser->Do({{"do", "state"}}); }

    // Asks for the state until it passes the check; each round waits for the program's answer.
    bool PumpUntilState(const std::function<bool(const Json&)>& check) {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        do {
            const auto state = State();
            if (!state) return false;
            if (check(*state)) return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    RecordingServer server;
    TestEnvironment environment;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<BrowserProcess> browser;
};

TEST_P(PointerRoadTest, MainRoadByPointer) {
    // A link in the page.
    std::size_t from = browser->Mark();
    ASSERT_TRUE(Press("PivotMain", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/titled"), 15s, from)) << "the link did not open";

    // Back, then Forward, then Refresh.
    from = browser->Mark();
    ASSERT_TRUE(Press("BackButton", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/links"), 15s, from)) << "Back did nothing";
    from = browser->Mark();
    ASSERT_TRUE(Press("ForwardButton", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/titled"), 15s, from)) << "Forward did nothing";
    from = browser->Mark();
    ASSERT_TRUE(Press("RefreshAppBarButton", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/titled"), 15s, from)) << "Refresh did nothing";

    // A new tab, the first tab again, and closing the new one.
    from = browser->Mark();
    ASSERT_TRUE(Press("AddTabButton", 1));
    ASSERT_TRUE(browser->WaitFor("tab-added", {}, 15s, from)) << "New tab did nothing";
    auto state = State();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->at("tabs").size(), 2u) << state->dump();
    ASSERT_TRUE(Press("PivotMain", 1, 0));
    ASSERT_TRUE(PumpUntilState([](const Json& s) { return s.value("current", -1) == 0; })) << "the tab was not chosen";
    ASSERT_TRUE(Press("PivotMain", 1, 1));
    ASSERT_TRUE(PumpUntilState([](const Json& s) { return s.value("current", -1) == 1; }));
    from = browser->Mark();
    ASSERT_TRUE(Press("CloseTabButton", 1));
    ASSERT_TRUE(browser->WaitFor("tab-closed", {}, 15s, from)) << "Close tab did nothing";

    // The star stores the page's bookmark.
    ASSERT_TRUE(Press("BookmarkButton", 1));
    EXPECT_TRUE(WaitForFile(
        environment.DataFolder() / "favorites.json",
        [&](const std::string& text) { return text.find(server.At("/titled")) != std::string::npos; }, 15s))
        << "the star stored no bookmark";

    // The wheel scrolls a long page.
    from = browser->Mark();
    ASSERT_TRUE(browser->Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}}));
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "A"}, {"modifiers", {"Control"}}}));
    ASSERT_TRUE(browser->Do({{"do", "type"}, {"text", server.At("/long")}}));
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "Enter"}}));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/long"), 15s, from));
    ASSERT_TRUE(LinksDrawn(from));
    from = browser->Mark();
    ASSERT_TRUE(Press("PivotMain", 5, -1, 5));
    EXPECT_TRUE(browser->WaitFor(
        "page-message", [](const Json& line) { return line.value("value", "") == "scrolled"; }, 15s, from))
        << "the wheel did not scroll the page";

    if (GetParam() == Pointer::XTest) {
        // The picture of the window that the README shows.
        const std::string path = (std::filesystem::current_path() / "e2e-window.png").string();
        ASSERT_TRUE(browser->Do({{"do", "screenshot"}, {"path", path}}));
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    }

    // The link's menu.
    from = browser->Mark();
    ASSERT_TRUE(Press("BackButton", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/titled"), 15s, from));
    ASSERT_TRUE(Press("BackButton", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/links"), 15s, from));
    ASSERT_TRUE(LinksDrawn(from));
    from = browser->Mark();
    ASSERT_TRUE(Press("PivotMain", 3));
    ASSERT_TRUE(browser->WaitFor("menu-shown", {}, 15s, from)) << "the right click opened no menu";
    EXPECT_EQ(browser->Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PointerRoadTest, ::testing::Values(Pointer::Automation, Pointer::XTest),
                         [](const auto& info) { return info.param == Pointer::XTest ? "XTest" : "Automation"; });

}  // namespace
}  // namespace brivel::e2e
