// The main road by pointer: a link in a page, the tabs, the toolbar's buttons, the wheel over a
// long page, a link's menu and the overflow button, once through the automation's pointer (offscreen) and once with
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
        browser = std::make_unique<BrowserProcess>(environment, std::vector<std::string>{server.At(StartPath())});
        ASSERT_TRUE(browser->WaitFor("ready"));
        ASSERT_TRUE(browser->WaitFor("navigation-completed", At(StartPath())));
        ASSERT_TRUE(LinksDrawn(0));
    }
    // The page the window opens with (one that tells when it has been drawn).
    virtual std::string StartPath() const { return "/links"; }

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

    // Presses a button of the pointer (1 left, 3 right, 4 the wheel up, 5 down) over the widget.
    bool Press(const std::string& name, int button, int tab = -1, int times = 1) {
        if (GetParam() == Pointer::Automation) {
            Json command = {{"name", name}};
            if (tab >= 0) {
                const auto [x, y] = Centre(name, tab);
                command = {{"x", x}, {"y", y}};
            }
            command["do"] = button == 1 ? "click" : button == 3 ? "right-click" : "wheel";
            if (button == 5) command["steps"] = times;
            if (button == 4) command["steps"] = -times;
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
    // Reading down the page hides the top bar; going back up brings it back.
    const auto topBarShown = [](const Json& s) { return s.at("texts").contains("AddressAutoSuggestBox"); };
    EXPECT_TRUE(PumpUntilState([&](const Json& s) { return !topBarShown(s); })) << "the top bar stayed";
    ASSERT_TRUE(Press("PivotMain", 4, -1, 5));
    ASSERT_TRUE(PumpUntilState(topBarShown)) << "the top bar did not come back";

    // The link's menu.
    from = browser->Mark();
    ASSERT_TRUE(Press("BackButton", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/titled"), 15s, from));
    ASSERT_TRUE(Press("BackButton", 1));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/links"), 15s, from));
    ASSERT_TRUE(LinksDrawn(from));
    from = browser->Mark();
    ASSERT_TRUE(Press("PivotMain", 3));
    const auto menu = browser->WaitFor("menu-shown", {}, 15s, from);
    ASSERT_TRUE(menu) << "the right click opened no menu";
    // One menu, with the link's entries (not first the page's bare menu, then the link's).
    EXPECT_EQ(menu->at("items").at(0), "Open in new tab") << menu->dump();
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "Escape"}}));

    // The overflow button opens the secondary commands, and one of them works.
    ASSERT_TRUE(Press("MoreButton", 1));
    ASSERT_TRUE(browser->Do({{"do", "locate"}, {"name", "AddTabButton2"}})) << "the overflow button showed nothing";
    from = browser->Mark();
    ASSERT_TRUE(Press("AddTabButton2", 1));
    EXPECT_TRUE(browser->WaitFor("tab-added", {}, 15s, from)) << "New tab in the overflow did nothing";
    EXPECT_EQ(browser->Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PointerRoadTest, ::testing::Values(Pointer::Automation, Pointer::XTest),
                         [](const auto& info) { return info.param == Pointer::XTest ? "XTest" : "Automation"; });

// The picture of the window that the README shows: a page to read, with the window manager's
// caption above the window.
class WindowPictureTest : public PointerRoadTest {
protected:
    std::string StartPath() const override { return "/article"; }
};

TEST_P(WindowPictureTest, TheReadmesPictureShowsAPageInTheFramedWindow) {
    const std::string path = (std::filesystem::current_path() / "e2e-window.png").string();
    const auto framed = browser->Do({{"do", "screenshot"}, {"path", path}, {"framed", true}});
    ASSERT_TRUE(framed);
    const std::string inner = path + ".inner.png";
    const auto plain = browser->Do({{"do", "screenshot"}, {"path", inner}});
    ASSERT_TRUE(plain);
    std::filesystem::remove(inner);
    EXPECT_GT(framed->value("height", 0), plain->value("height", 0)) << "the caption is not in the picture";
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    EXPECT_EQ(browser->Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointers, WindowPictureTest, ::testing::Values(Pointer::XTest),
                         [](const auto&) { return "XTest"; });

}  // namespace
}  // namespace brivel::e2e
