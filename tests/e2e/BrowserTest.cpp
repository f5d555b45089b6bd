// The real program on the desktop backend, offscreen (and once on a virtual X display), browsing
// pages of a loopback server. Every wait ends on a line of the program's event log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "tests/e2e/BrowserProcess.h"
#include "tests/e2e/RecordingServer.h"
#include "tests/e2e/VirtualDisplay.h"

namespace brivel::e2e {
namespace {

namespace fs = std::filesystem;

// Built-in pages are told from served ones by this prefix. IsBuiltIn wants it at the very start of
// the address, so a loopback page with "/PagesHTML/" in its path does not count.
constexpr std::string_view IdentityPages = "ms-appx-web://";

// The page name is matched as a prefix of what follows "/PagesHTML/", not as the whole rest.
// "Home.html" therefore also accepts an address with a fragment behind it, and a caller can pass
// "NotFound.html#" plus an address to demand a certain fragment. A line without "uri" gives an
// empty text and is refused.
bool IsBuiltIn(const Json& line, std::string_view page) {
    const std::string uri = line.value("uri", "");
    return uri.starts_with(IdentityPages) && uri.find("/PagesHTML/" + std::string(page)) != std::string::npos;
}

// Compares the whole address, so a test has to write it exactly as the program logs it, closing
// slash included. Success is not looked at: a failed load ends the wait too, and the caller checks
// "success" on the line it gets. The closure owns its copy of the address, so it may outlive the
// caller's string.
BrowserProcess::Predicate CompletedAt(std::string address) {
    return [address = std::move(address)](const Json& line) { return line.value("uri", "") == address; };
}

// Unlike CompletedAt this one demands success, so a start page that failed to load runs into the
// deadline.
BrowserProcess::Predicate StartPageCompleted() {
    return [](const Json& line) { return IsBuiltIn(line, "Home.html") && line.value("success", false); };
}

// A loopback port that nobody listens on: the kernel refuses connections to it at once.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // The port in the address is still zero here, which lets the kernel pick a free one;
    // getsockname then reads back which one it was. The socket never listens, and it is closed
    // before the number is used. If either call fails the result is 0.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Gives an empty text when the name is missing or holds something other than a string, so a
// comparison with a real address fails with the dumped state instead of an exception. It cannot
// tell a missing element from one without text; use contains() on "texts" for that.
std::string TextOf(const Json& state, const std::string& name) {
    const auto texts = state.find("texts");
    // The order matters: contains() has to pass before the subscript, because reading a missing
    // key of a const object is undefined in nlohmann::json.
    if (texts == state.end() || !texts->is_object() || !texts->contains(name) || !(*texts)[name].is_string()) return {};
    return (*texts)[name].get<std::string>();
}

// The text of the selected tab, found through the index in "current".
std::string CurrentTab(const Json& state) {
    const auto& tabs = state.at("tabs");
    const int current = state.value("current", -1);
    // Guards the subscript below. With two tabs the indexes 0 and 1 pass, while 2 and the default
    // of -1 give an empty text.
    if (current < 0 || current >= static_cast<int>(tabs.size())) return {};
    return tabs[static_cast<std::size_t>(current)].get<std::string>();
}

// GoogleTest builds a new fixture for each test, so every test has its own server and its own
// home, and no stored data or running instance carries over. Programs started in a test body are
// locals there and end before these members are destroyed.
class BrowserTest : public ::testing::Test {
protected:
    // A child gets its environment when it starts, so calls to environment.Set or Unset have to
    // come before this to reach it.
    std::unique_ptr<BrowserProcess> Start(std::vector<std::string> arguments = {}) {
        return std::make_unique<BrowserProcess>(environment, std::move(arguments));
    }

    // The window is up and its first tab shows the start page.
    static bool Started(BrowserProcess& browser) {
        // Both waits search the log from its first line, so it does no harm if the lines came
        // before this call. When "ready" never comes the second wait is skipped.
        return browser.WaitFor("ready").has_value() &&
               browser.WaitFor("navigation-completed", StartPageCompleted()).has_value();
    }

    // Types the address into the address box as a user does, and waits for its end.
    static std::optional<Json> Browse(BrowserProcess& browser, const std::string& address) {
        // Taken before the first key, so that an earlier visit to the same address cannot satisfy
        // the wait at the end.
        const std::size_t from = browser.Mark();
        if (!browser.Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}})) return std::nullopt;
        // Selects what the box already holds, so that the typed text replaces it instead of being
        // added to it.
        if (!browser.Do({{"do", "key"}, {"key", "A"}, {"modifiers", {"Control"}}})) return std::nullopt;
        if (!browser.Do({{"do", "type"}, {"text", address}})) return std::nullopt;
        if (!browser.Do({{"do", "key"}, {"key", "Enter"}})) return std::nullopt;
        // Returns the line of a failed navigation as well; an empty result means that a step or
        // the wait itself failed.
        return browser.WaitFor("navigation-completed", CompletedAt(address), 15s, from);
    }

    // Declared before the environment and so destroyed after it; the server answers for as long as
    // any program of the test runs.
    RecordingServer server;
    TestEnvironment environment;
};

TEST_F(BrowserTest, StartsOnTheStartPageAndOpensATabOnControlT) {
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));
    const auto first = browser->Do({{"do", "state"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->at("tabs").size(), 1u) << first->dump();
    EXPECT_EQ(first->value("current", -1), 0) << first->dump();

    // A line that is no command is refused, and the program goes on taking commands.
    std::size_t from = browser->Mark();
    // The object breaks off after its last colon. SendLine is needed for this, since Send takes a
    // Json value, which can only be written out well-formed.
    browser->SendLine("{\"do\": \"type\", \"text\": ");
    EXPECT_TRUE(browser->WaitFor("automation-error", {}, 15s, from));

    from = browser->Mark();
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "T"}, {"modifiers", {"Control"}}}));
    // The wait starts from the mark before the key press, because the log may hold "tab-added"
    // ahead of the "done" that Do waits for.
    const auto added = browser->WaitFor("tab-added", {}, 15s, from);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->value("count", 0), 2) << added->dump();
    const auto second = browser->Do({{"do", "state"}});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->at("tabs").size(), 2u) << second->dump();
    // Close gives -1 when the program had to be killed, so 0 also shows that it ended by itself in
    // time.
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(BrowserTest, TypedAddressLoadsAndItsBookmarkIsStored) {
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));
    const std::string address = server.At("/titled");
    // Set before Browse, not after it: the title may change before the navigation completes, and a
    // later mark would miss that line.
    const std::size_t from = browser->Mark();
    const auto completed = Browse(*browser, address);
    ASSERT_TRUE(completed);
    EXPECT_TRUE(completed->value("success", false)) << completed->dump();
    EXPECT_EQ(completed->value("status", ""), "Success") << completed->dump();
    const std::string title(TitledPageTitle);
    // Looks for the page's title inside the logged one, so text that the program puts around it
    // does not matter.
    ASSERT_TRUE(browser->WaitFor(
        "title-changed", [&](const Json& line) { return line.value("title", "").find(title) != std::string::npos; },
        15s, from));

    const auto state = browser->Do({{"do", "state"}});
    ASSERT_TRUE(state);
    EXPECT_NE(state->value("title", "").find(title), std::string::npos) << state->dump();
    EXPECT_NE(CurrentTab(*state).find(title), std::string::npos) << state->dump();
    EXPECT_EQ(TextOf(*state, "AddressAutoSuggestBox"), address) << state->dump();

    const auto requests = server.RequestsFor("/titled");
    // Has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_FALSE(requests.empty());
    EXPECT_FALSE(requests.front().Header("User-Agent").empty());

    ASSERT_TRUE(browser->Do({{"do", "click"}, {"name", "BookmarkButton"}}));
    const fs::path favorites = environment.DataFolder() / "favorites.json";
    // The answer to the click does not say that the file is written yet, so the check is repeated
    // on the folder's changes until the address is in it.
    EXPECT_TRUE(WaitForFile(
        favorites, [&](const std::string& text) { return text.find(address) != std::string::npos; }, 15s))
        << "favorites.json does not hold " << address << "\n"
        << browser->Transcript();
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(BrowserTest, FailedNavigationsKeepTheFailedAddress) {
    struct Case {
        std::string address;
        std::string status;
        bool errorPage;  // the built-in not-found page shows the address
    };
    // The unknown host comes first: that no error page follows it shows in the later cases' time.
    const Case cases[] = {
        {"http://nowhere.invalid/", "HostNameNotResolved", false},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "CannotConnect", true},
        {server.At("/missing"), "NotFound", true},
    };
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // A mark for each case keeps its waits from being met by lines of the case before.
        const std::size_t from = browser->Mark();
        const auto completed = Browse(*browser, c.address);
        ASSERT_TRUE(completed);
        // The default is true here, so a line without the field fails the check instead of passing
        // for a failed load.
        EXPECT_FALSE(completed->value("success", true)) << completed->dump();
        EXPECT_EQ(completed->value("status", ""), c.status) << completed->dump();
        if (c.errorPage) {
            const auto shown = browser->WaitFor(
                "navigation-completed",
                [&](const Json& line) {
                    return IsBuiltIn(line, "NotFound.html#") && line.value("uri", "").ends_with("#" + c.address);
                },
                15s, from);
            ASSERT_TRUE(shown);
            EXPECT_TRUE(shown->value("success", false)) << shown->dump();
        }
        // Read after the error page has completed, so that a box which had switched to the
        // built-in page's own address would be noticed.
        const auto state = browser->Do({{"do", "state"}});
        ASSERT_TRUE(state);
        EXPECT_EQ(TextOf(*state, "AddressAutoSuggestBox"), c.address) << state->dump();
    }
    // Searches the whole log without waiting. The "#" in front separates an error page that
    // carries the address from the navigation to the address itself, which is expected to be
    // there.
    EXPECT_FALSE(browser->Find("navigation-started", [](const Json& line) {
        return line.value("uri", "").find("#http://nowhere.invalid/") != std::string::npos;
    })) << "an error page followed the unknown host";
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(BrowserTest, PageScriptsReachTheProgramThroughTheBridge) {
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));

    std::size_t from = browser->Mark();
    const auto video = Browse(*browser, server.At("/video"));
    ASSERT_TRUE(video);
    // The defaults differ on purpose, -1 here and -2 in the predicate: if both lines lacked the
    // field they would still not count as the same view.
    const auto view = video->value("view", -1);
    const auto media = browser->WaitFor(
        "page-message",
        [&](const Json& line) { return line.value("value", "") == "PageHaveMedia" && line.value("view", -2) == view; },
        15s, from);
    ASSERT_TRUE(media);

    // Marked before the page loads, because the test sends no input after Browse and the menu may
    // come up while the load is still under way.
    from = browser->Mark();
    ASSERT_TRUE(Browse(*browser, server.At("/menu")));
    const auto menu = browser->WaitFor("menu-shown", {}, 15s, from);
    ASSERT_TRUE(menu);
    const auto items = menu->at("items").get<std::vector<std::string>>();
    EXPECT_NE(std::find(items.begin(), items.end(), "Select all"), items.end()) << menu->dump();
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(BrowserTest, LaterStartOpensItsAddressInTheRunningWindow) {
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));
    const std::string address = server.At("/second");
    // Has to be taken before the later start, whose address may reach the running window before
    // that process has ended.
    const std::size_t from = browser->Mark();

    // A platform that Qt cannot load: a start that made anything of Qt (and so its web engine)
    // would end on it, one that only hands over never notices.
    environment.Set("QT_QPA_PLATFORM", "no-such-platform");
    {
        // It keeps the JSON log so that Find can look for "ready", but takes no commands, as it is
        // expected to end by itself. The inner block destroys it before the platform is set back.
        BrowserProcess later(environment, {address}, ProcessOptions{.logJson = true, .automation = false});
        EXPECT_EQ(later.WaitForExit(20s), 0) << "the later start made something of Qt\n" << later.Transcript();
        EXPECT_FALSE(later.Find("ready")) << "the later start opened a window of its own";
    }
    environment.Set("QT_QPA_PLATFORM", "offscreen");

    // Waits on the first program's log, since that is the one to open the address: its one tab
    // plus the new one make a count of 2.
    const auto added = browser->WaitFor("tab-added", {}, 15s, from);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->value("count", 0), 2) << added->dump();
    const auto completed = browser->WaitFor("navigation-completed", CompletedAt(address), 15s, from);
    ASSERT_TRUE(completed);
    EXPECT_TRUE(completed->value("success", false)) << completed->dump();
    EXPECT_FALSE(server.RequestsFor("/second").empty());
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(BrowserTest, ANewTabAndAboutPagesFinishLoading) {
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));
    std::size_t from = browser->Mark();
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "T"}, {"modifiers", {"Control"}}}));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", CompletedAt("about:blank"), 15s, from));
    ASSERT_TRUE(Browse(*browser, "about:version"));
    // The window is done with the page: Refresh is offered, Stop is not (both show icons only).
    const auto state = browser->Do({{"do", "state"}});
    ASSERT_TRUE(state);
    // Asks whether the name is there at all: for a button without text TextOf would give the same
    // empty result as for a missing one.
    EXPECT_TRUE(state->at("texts").contains("RefreshAppBarButton")) << state->dump();
    EXPECT_FALSE(state->at("texts").contains("StopAppBarButton")) << state->dump();
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(BrowserTest, BackFromAnErrorPageGoesToThePageBeforeTheFailure) {
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));
    const std::string before = server.At("/titled");
    const std::string failing = server.At("/missing");
    ASSERT_TRUE(Browse(*browser, before));
    std::size_t from = browser->Mark();
    ASSERT_TRUE(Browse(*browser, failing));
    // Back is pressed only once the error page is in place; before that the click would act on a
    // navigation still under way.
    ASSERT_TRUE(browser->WaitFor(
        "navigation-completed", [&](const Json& line) { return IsBuiltIn(line, "NotFound.html#" + failing); }, 15s, from));

    from = browser->Mark();
    ASSERT_TRUE(browser->Do({{"do", "click"}, {"name", "BackButton"}}));
    // Accepts any page, so that the first one to complete after the click is judged. A return to
    // the failed address would show up in the next comparison instead of being waited past.
    const auto back = browser->WaitFor("navigation-completed", {}, 15s, from);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value("uri", ""), before) << back->dump();
    const auto state = browser->Do({{"do", "state"}});
    ASSERT_TRUE(state);
    EXPECT_EQ(TextOf(*state, "AddressAutoSuggestBox"), before) << state->dump();
    // The single request is the one Browse made; going back must not add a second.
    EXPECT_EQ(server.RequestsFor("/missing").size(), 1u) << "back asked for the failed address again";
    EXPECT_EQ(browser->Close(), 0);
}

// The program's own addresses, given as text with a space, escaped, or launched from inside.
TEST_F(BrowserTest, OwnAddressesOpenTheirTextDecodedOnceInTheRunningWindowOnly) {
    // Anything that reached the desktop's opener would leave a mark.
    const fs::path opener = environment.Root() / "opener";
    // Does not exist until the opener script runs and appends to it, so its mere existence is the
    // evidence. It lies in the private home and goes away with it.
    const fs::path opened = environment.Root() / "opened";
    {
        // The block closes the stream, so the script is completely written before anything could
        // run it.
        std::ofstream script(opener);
        script << "#!/bin/sh\necho \"$@\" >> '" << opened.string() << "'\n";
    }
    // A newly written file is not executable, and without this the script could never leave its
    // mark.
    fs::permissions(opener, fs::perms::owner_all);
    environment.Set("BRIVEL_OPENER", opener.string());
    // Takes the query in its escaped form. "trail%20maps" decoded once and escaped again is the
    // same text; escaped without being decoded it would be "trail%2520maps", which does not match.
    const auto searched = [](std::string query) {
        return [query](const Json& line) { return line.value("uri", "").ends_with("/search?q=" + query); };
    };

    auto browser = Start({"brivel:Go=trail%20maps"});
    ASSERT_TRUE(browser->WaitFor("navigation-started", searched("trail%20maps")));
    std::size_t from = browser->Mark();
    BrowserProcess later(environment, {"brivel:Go=lake views"}, ProcessOptions{.logJson = true, .automation = false});
    EXPECT_EQ(later.WaitForExit(20s), 0) << later.Transcript();
    ASSERT_TRUE(browser->WaitFor("navigation-started", searched("lake%20views"), 15s, from));
    // Its tab has settled (the search fails here) before anything is typed.
    ASSERT_TRUE(browser->WaitFor("navigation-completed", searched("lake%20views"), 15s, from));

    // Typed, it goes to the launcher, which hands it to this window.
    from = browser->Mark();
    // Browse does not fit here, as it waits for a completion at the typed text, while the page
    // that completes is the address inside it.
    const std::string address = server.At("/second");
    ASSERT_TRUE(browser->Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}}));
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "A"}, {"modifiers", {"Control"}}}));
    // The leading blank (trimmed away) keeps the suggestion list of "b..." sites shut: offscreen,
    // that list would take the Enter key.
    ASSERT_TRUE(browser->Do({{"do", "type"}, {"text", " brivel:Go=" + address}}));
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "Enter"}}));
    ASSERT_TRUE(browser->WaitFor("tab-added", {}, 15s, from));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", CompletedAt(address), 15s, from));
    EXPECT_EQ(browser->Close(), 0);
    EXPECT_FALSE(fs::exists(opened)) << "the desktop was asked to open a brivel: address";
}

TEST_F(BrowserTest, EveryKeyPressActsWhileTabsOpenCloseAndLoad) {
    auto browser = Start({server.At("/typing")});
    // Compares the whole message, so "typed one" is not met by "typed onetwo" or by a text with
    // something in front.
    const auto said = [&](std::string text, std::size_t from) {
        return browser->WaitFor(
            "page-message", [&](const Json& line) { return line.value("value", "") == text; }, 15s, from);
    };
    const auto typed = [&](const std::string& text, std::size_t from) { return said("typed " + text, from); };
    // Asked until the page answers: what comes before it can take input is the engine's to drop.
    bool ready = false;
    // At most 40 rounds of 500 ms, so about 20 seconds of waiting before the test gives up.
    for (int attempt = 0; attempt < 40 && !ready; ++attempt) {
        const std::size_t before = browser->Mark();
        ASSERT_TRUE(browser->Do({{"do", "type"}, {"text", "."}}));
        // Await is used because a round without an answer is normal here; WaitFor would fail the
        // test on the first one.
        ready = browser
                    ->Await("page-message", [](const Json& line) { return line.value("value", "") == "ready"; }, 500ms,
                            before)
                    .has_value();
    }
    ASSERT_TRUE(ready) << "the page never took keys";
    std::size_t from = browser->Mark();
    ASSERT_TRUE(browser->Do({{"do", "type"}, {"text", "one"}}));
    EXPECT_TRUE(typed("one", from)) << "the keys did not reach the page";

    // Twenty presses 30 ms apart close twenty tabs, whatever the tabs are doing meanwhile.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "T"}, {"modifiers", {"Control"}}}));
    // Needs no mark: the first tab and twenty more make 21, a count the log cannot hold any
    // earlier.
    ASSERT_TRUE(browser->WaitFor("tab-added", [](const Json& line) { return line.value("count", 0) == 21; }));
    from = browser->Mark();
    for (int i = 0; i < 20; ++i) {
        // Send does not wait for "done" as Do does, so the presses keep their rhythm however busy
        // the program is.
        browser->Send({{"do", "key"}, {"key", "W"}, {"modifiers", {"Control"}}});
        std::this_thread::sleep_for(30ms);  // the rhythm of the presses, not a wait for the program
    }
    // From 21 tabs twenty closings leave 1. A single lost press would leave the count at 2 and the
    // wait would run out.
    ASSERT_TRUE(browser->WaitFor("tab-closed", [](const Json& line) { return line.value("count", 0) == 1; }, 15s, from))
        << "not every press closed a tab";
    const auto state = browser->Do({{"do", "state"}});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->at("tabs").size(), 1u) << state->dump();

    // The page left is the one that has the keys again.
    from = browser->Mark();
    ASSERT_TRUE(browser->Do({{"do", "type"}, {"text", "two"}}));
    // The "one" from before is still in front, which shows that this is the same page with its
    // text kept, not a reloaded one.
    EXPECT_TRUE(typed("onetwo", from)) << "the keys did not come back to the page";
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(BrowserTest, WithoutADisplayThePageIsFetchedOffscreenAndWhatTheWindowShowsPrinted) {
    environment.Unset("QT_QPA_PLATFORM");
    const std::string address = server.At("/titled");
    // Without event log and commands there is nothing to wait on but the end of the program, and
    // the results are read from its plain output afterwards.
    BrowserProcess run(environment, {address}, ProcessOptions{.logJson = false, .automation = false});
    EXPECT_EQ(run.WaitForExit(60s), 0) << run.Transcript();
    EXPECT_NE(run.Transcript().find("* tab \"" + std::string(TitledPageTitle) + "\" at " + address), std::string::npos)
        << run.Transcript();
    EXPECT_FALSE(server.RequestsFor("/titled").empty());
}

TEST_F(BrowserTest, TheUsageListsEveryOptionAndAnUnknownOneIsRefused) {
    struct Case {
        std::string argument;
        int status;
        std::string said;
    };
    for (const Case& c : {Case{"--help", 0, ""}, Case{"--no-such-option", 2, "brivel: unknown option --no-such-option"}}) {
        SCOPED_TRACE(c.argument);
        BrowserProcess run(environment, {c.argument}, ProcessOptions{.logJson = false, .automation = false});
        EXPECT_EQ(run.WaitForExit(20s), c.status);
        const std::string transcript = run.Transcript();
        // The same list is checked for both cases, so a refused option has to bring the full usage
        // too. The transcript holds standard output and standard error, so either may carry it.
        for (const std::string& option : {std::string("--help"), std::string("--tile-id="), std::string("--tile-arguments="),
                                          std::string("--toast-argument="), std::string("--headless"),
                                          std::string("--log-json"), std::string("--automation"), c.said})
            EXPECT_NE(transcript.find(option), std::string::npos) << option << "\n" << transcript;
        EXPECT_EQ(transcript.find("\"ready\""), std::string::npos) << "a window opened";
    }
}

// How often each colour occurs in the picture from row `top` down, at every other pixel.
std::map<QRgb, int> Colours(const QImage& image, int top) {
    std::map<QRgb, int> colours;
    // Every second row and column is a quarter of the pixels: an 800 by 600 picture gives 120000
    // samples from row 0, and 90000 from row 150. A null image gives an empty map, which both
    // checks below refuse.
    for (int y = top; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) ++colours[image.pixel(x, y)];
    return colours;
}

// Drawn texts and pictures have many colours (their edges are smoothed); a blank area has one.
bool Drawn(const std::map<QRgb, int>& colours) { return colours.size() >= 16; }

// A drawn window has its bars, texts and page: many colours, and none covering nearly all.
bool WindowDrawn(const std::map<QRgb, int>& colours) {
    int samples = 0, most = 0;
    for (const auto& [colour, count] : colours) {
        samples += count;
        most = std::max(most, count);
    }
    // Multiplied before dividing, as 98 / 100 alone is 0 in integers. Of 120000 samples one colour
    // may cover at most 117599.
    return colours.size() >= 16 && most < samples * 98 / 100;
}

TEST_F(BrowserTest, WindowOnAnXDisplayIsDrawn) {
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    // Declared before the browser and so destroyed after it: the program never loses its display
    // while it runs.
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb did not start";
    environment.Set("DISPLAY", display.Display());
    environment.Set("QT_QPA_PLATFORM", "xcb");
    auto browser = Start();
    ASSERT_TRUE(Started(*browser));

    // The page's first frame may come after its load has completed: the window is taken again
    // until the page shows or the deadline passes. Each round waits for the program's answer.
    const std::string path = (environment.Root() / "window.png").string();
    // On the steady clock, so a change of the system time neither shortens nor extends the wait.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    QImage image;
    Json shot;
    // At least one picture is taken whatever the deadline. Only the part below the top quarter
    // decides, since the window's bars could pass for a drawn page. When time runs out the last
    // picture is kept, and the checks after the loop report it.
    do {
        const auto answer = browser->Do({{"do", "screenshot"}, {"path", path}});
        ASSERT_TRUE(answer);
        shot = *answer;
        // Read only after the program's answer. Each round writes to the same path, so this is the
        // newest picture.
        image = QImage(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull()) << "no PNG at " << path;
    } while (!Drawn(Colours(image, image.height() / 4)) && std::chrono::steady_clock::now() < deadline);
    // The default of -1 matches no picture, so an answer without the size fails.
    EXPECT_EQ(image.width(), shot.value("width", -1));
    EXPECT_EQ(image.height(), shot.value("height", -1));
    EXPECT_TRUE(WindowDrawn(Colours(image, 0))) << "the window is blank";
    EXPECT_TRUE(Drawn(Colours(image, image.height() / 4))) << "the start page was not drawn in the window";
    EXPECT_EQ(browser->Close(), 0);
}

}  // namespace
}  // namespace brivel::e2e
