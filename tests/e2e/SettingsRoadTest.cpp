// The settings page as a person reaches it, with real X pointer events on a virtual display with a
// window manager: the overflow button, then Settings; "Dark" is stored and shows the restart
// note, and the next start draws a dark window. And a share handed to the running window by a
// second start of the program.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/BrowserProcess.h"
#include "tests/e2e/RecordingServer.h"
#include "tests/e2e/VirtualDisplay.h"

namespace brivel::e2e {
namespace {

// The mean brightness of a picture, 0 (black) to 255 (white).
double MeanBrightness(const QImage& image) {
    if (image.isNull()) return -1;
    double sum = 0;
    long count = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3, ++count) sum += qGray(image.pixel(x, y));
    return count ? sum / static_cast<double>(count) : -1;
}

class SettingsRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display_->Display().empty()) << "Xvfb did not start";
        display_->StartWindowManager();
        environment.Set("DISPLAY", display_->Display());
        environment.Set("QT_QPA_PLATFORM", "xcb");
    }

    void StartBrowser() {
        browser = std::make_unique<BrowserProcess>(environment, std::vector<std::string>{server.At("/titled")});
        ASSERT_TRUE(browser->WaitFor("ready"));
        ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/titled")));
    }

    BrowserProcess::Predicate At(const std::string& path) const {
        return [address = server.At(path)](const Json& line) { return line.value("uri", "") == address; };
    }

    // A left click of the X pointer on the middle of the named widget.
    bool Click(const std::string& name) {
        const auto located = browser->Do({{"do", "locate"}, {"name", name}});
        if (!located) return false;
        const Json& rect = located->at("rect");
        const int x = rect[0].get<int>() + rect[2].get<int>() / 2, y = rect[1].get<int>() + rect[3].get<int>() / 2;
        return XTool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    bool XTool(const std::string& arguments) {
        return std::system(("DISPLAY=" + display_->Display() + " xdotool " + arguments).c_str()) == 0;
    }
    // The settings page has gone: the main page shows again.
    static std::function<bool(const Json&)> Left() {
        return [](const Json& state) {
            return !state.at("texts").contains("ThemeTextBlock") && state.at("tabs").size() == 1;
        };
    }

    // Asks for the state until it passes the check; each round waits for the program's answer.
    bool PumpUntilState(const std::function<bool(const Json&)>& check) {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        do {
            const auto state = browser->Do({{"do", "state"}});
            if (!state) return false;
            if (check(*state)) return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // Whether the window shows a text element of this name (only what is visible is listed).
    static std::function<bool(const Json&)> Shows(std::string name) {
        return [name = std::move(name)](const Json& state) { return state.at("texts").contains(name); };
    }

    bool NoteShown() {
        const auto state = browser->Do({{"do", "state"}});
        return state && Shows("NoteChangeTextBlock")(*state);
    }

    // The settings page, reached as a person does: the overflow button, then Settings.
    void OpenSettings() {
        ASSERT_TRUE(Click("MoreButton"));
        ASSERT_TRUE(PumpUntilState(Shows("SettingsButton"))) << "the overflow flyout did not open";
        ASSERT_TRUE(Click("SettingsButton"));
        ASSERT_TRUE(PumpUntilState(Shows("ThemeTextBlock"))) << "the settings page did not show";
    }

    double Screenshot(const std::string& name) {
        const std::string path = (environment.Root() / (name + ".png")).string();
        if (!browser->Do({{"do", "screenshot"}, {"path", path}})) return -1;
        return MeanBrightness(QImage(QString::fromStdString(path)));
    }

    RecordingServer server;
    TestEnvironment environment;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<BrowserProcess> browser;
};

TEST_F(SettingsRoadTest, DarkIsStoredShowsTheNoteAndDarkensTheWindowAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(StartBrowser());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const double light = Screenshot("light-settings");
    EXPECT_FALSE(NoteShown()) << "the note shows before anything changed";

    ASSERT_TRUE(Click("DarkRadioButton"));
    EXPECT_TRUE(WaitForFile(
        environment.DataFolder() / "settings.json",
        [](const std::string& text) { return text.find("\"theme\": \"Dark\"") != std::string::npos; }, 15s))
        << "the choice was not stored";
    EXPECT_TRUE(PumpUntilState(Shows("NoteChangeTextBlock"))) << "the restart note did not show";

    // Back by the desktop's back key, then (after another visit) by the mouse's back button, and
    // after the restart by the page's own button.
    ASSERT_TRUE(XTool("key alt+Left"));
    ASSERT_TRUE(PumpUntilState(Left())) << "Alt+Left did not go back";
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_TRUE(XTool("click 8"));
    ASSERT_TRUE(PumpUntilState(Left())) << "the mouse's back button did not go back";
    EXPECT_EQ(browser->Close(), 0);

    ASSERT_NO_FATAL_FAILURE(StartBrowser());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const double dark = Screenshot("dark-settings");
    EXPECT_FALSE(NoteShown()) << "a new page starts without the note";
    EXPECT_LT(dark, light / 2) << "the window is not dark: " << dark << " against " << light;
    ASSERT_TRUE(Click("BackButton"));
    ASSERT_TRUE(PumpUntilState(Left())) << "the back button did not go back";
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(SettingsRoadTest, AShareFromASecondStartOpensInANewTabOfTheRunningWindow) {
    ASSERT_NO_FATAL_FAILURE(StartBrowser());
    const std::size_t from = browser->Mark();
    BrowserProcess second(environment, {"--share-link=" + server.At("/second")}, {.logJson = false, .automation = false});
    EXPECT_EQ(second.WaitForExit(), 0) << "the second start did not hand the share over";
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/second"), 15s, from)) << "the shared link did not open";
    EXPECT_TRUE(PumpUntilState([](const Json& state) { return state.at("tabs").size() == 2; }))
        << "the link did not open in a new tab";
    EXPECT_EQ(browser->Close(), 0);
}

}  // namespace
}  // namespace brivel::e2e
