// The window's actions on a page as a person uses them on the real program: Save page as through
// the save dialog and printing to a file through the print dialog on a virtual display, a pinned
// site's desktop entry started as the desktop would, and the page's audio on the desktop's media
// controls (MPRIS) of a private session bus.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/BrowserProcess.h"
#include "tests/e2e/RecordingServer.h"
#include "tests/e2e/VirtualDisplay.h"

namespace brivel::e2e {
namespace {

namespace fs = std::filesystem;

// A page whose one button (the whole page) plays a looping tone made in the page; it tells the
// window when the tone plays and when it pauses.
const std::string TunePage =
    "<!DOCTYPE html><html><head><title>Tune Page</title><style>html,body{margin:0;height:100%}"
    "button{width:100%;height:100%}</style></head><body>"
    "<button id=\"play\" onclick=\"document.getElementById('tone').play()\">Play</button>"
    "<audio id=\"tone\" loop></audio><script>"
    "var rate = 8000, n = rate * 4, bytes = new Uint8Array(44 + n), view = new DataView(bytes.buffer);"
    "function text(at, s) { for (var i = 0; i < s.length; ++i) bytes[at + i] = s.charCodeAt(i); }"
    "text(0, 'RIFF'); view.setUint32(4, 36 + n, true); text(8, 'WAVEfmt '); view.setUint32(16, 16, true);"
    "view.setUint16(20, 1, true); view.setUint16(22, 1, true); view.setUint32(24, rate, true);"
    "view.setUint32(28, rate, true); view.setUint16(32, 1, true); view.setUint16(34, 8, true);"
    "text(36, 'data'); view.setUint32(40, n, true);"
    "for (var i = 0; i < n; ++i) bytes[44 + i] = 128 + Math.round(8 * Math.sin(i * 2 * Math.PI * 440 / rate));"
    "var tone = document.getElementById('tone');"
    "tone.src = URL.createObjectURL(new Blob([bytes], {type: 'audio/wav'}));"
    "tone.addEventListener('playing', function () { TaskHandler.sendData('tone playing'); });"
    "tone.addEventListener('pause', function () { TaskHandler.sendData('tone paused'); });"
    "</script>" +
    std::string(TellsWhenDrawn) + "</body></html>";

// Until a window of that title is shown and has the keyboard (the window manager may still be
// mapping it); false when none comes.
bool FocusWindow(const VirtualDisplay& display, const std::string& title) {
    // The title goes into single quotes for the shell and is matched by xdotool as a regular
    // expression. A caller can therefore anchor it, as "^Save As" does, but must not pass a single
    // quote in it.
    const std::string focus = "DISPLAY=" + display.Display() + " xdotool search --sync --onlyvisible --name '" + title +
                              "' windowactivate --sync 2>/dev/null";
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Status zero means that the search and the activation both worked. Otherwise the whole
        // command is run again after a pause, up to 50 times, so the pauses alone add up to ten
        // seconds.
        if (std::system(focus.c_str()) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// Shared ground for the tests: one local server, one environment for the started programs and,
// where a test asks for it, a display. The environment has to be filled in before Start, which
// launches the program with it.
class PageActionsTest : public ::testing::Test {
protected:
    // The program on a virtual display with a window manager, as on a desktop.
    void OnDisplay() {
        display = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display->Display().empty()) << "Xvfb did not start";
        display->StartWindowManager();
        environment.Set("DISPLAY", display->Display());
        environment.Set("QT_QPA_PLATFORM", "xcb");
    }
    // The text is pasted into a shell command, so the caller does its own quoting. The keys go to
    // whichever window has the keyboard, so FocusWindow comes first, and OnDisplay before that, as
    // display is null until then.
    bool Keys(const std::string& keys) {
        return std::system(("DISPLAY=" + display->Display() + " xdotool " + keys).c_str()) == 0;
    }

    // Null when the program does not report ready or does not finish loading the page; the process
    // object is then dropped here. Tests check the pointer before using it.
    std::unique_ptr<BrowserProcess> Start(const std::string& path) {
        auto browser = std::make_unique<BrowserProcess>(environment, std::vector<std::string>{server.At(path)});
        if (!browser->WaitFor("ready") || !browser->WaitFor("navigation-completed", At(path))) return nullptr;
        return browser;
    }
    BrowserProcess::Predicate At(const std::string& path) const {
        // The full address is captured by value, so the predicate outlives the path it was made
        // from. A log line without a "uri" reads as empty and does not match.
        return [address = server.At(path)](const Json& line) { return line.value("uri", "") == address; };
    }
    static BrowserProcess::Predicate Says(const std::string& value) {
        return [value](const Json& line) { return line.value("value", "") == value; };
    }
    // Opens the overflow of secondary commands and clicks one of them.
    static bool Command(BrowserProcess& browser, const std::string& name) {
        // The second click is tried only if the first worked, because the named command is reached
        // through the overflow.
        return browser.Do({{"do", "click"}, {"name", "MoreButton"}}) && browser.Do({{"do", "click"}, {"name", name}});
    }

    // /tune is the one page handed over here; /article, /titled and /second are asked of the same
    // server without being listed.
    RecordingServer server{{{"/tune", TunePage}}};
    TestEnvironment environment;
    std::unique_ptr<VirtualDisplay> display;
};

// A file that cannot be opened gives an empty string rather than an error, so callers notice it by
// the text they fail to find.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PageActionsTest, SavePageAsWritesTheServedPageIntoTheFileChosenInTheSaveDialog) {
    OnDisplay();
    auto browser = Start("/article");
    ASSERT_TRUE(browser);
    ASSERT_TRUE(Command(*browser, "SaveAsButton"));

    // The dialog takes the keyboard with its file name selected: a person types over it.
    const fs::path target = environment.Root() / "home" / "saved-walk.html";
    ASSERT_TRUE(FocusWindow(*display, "^Save As")) << "no save dialog came up";
    // One xdotool run does both steps: ctrl+a selects the proposed name, and typing replaces it
    // with the full path, so the folder the dialog opened in does not matter.
    ASSERT_TRUE(Keys("key ctrl+a type --delay 10 '" + target.string() + "'"));
    ASSERT_TRUE(Keys("key Return"));

    // The wait is for the article's words and not just for the file to exist, since a file can be
    // there before its content is.
    EXPECT_TRUE(WaitForFile(
        target, [](const std::string& text) { return text.find("Along the Northern Ridge") != std::string::npos; }, 15s))
        << browser->Transcript();
    // Downloaded again for the file, as the program asks for pages.
    const auto requests = server.RequestsFor("/article");
    // One request loaded the page and another fetched it for the file. The check also guards the
    // next line, where front and back are different requests only if there are two.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.back().Header("User-Agent"), requests.front().Header("User-Agent"));
    EXPECT_EQ(browser->Close(), 0);
}

TEST_F(PageActionsTest, PrintingToAFileThroughThePrintDialogWritesAPdf) {
    OnDisplay();
    auto browser = Start("/article");
    ASSERT_TRUE(browser);
    ASSERT_TRUE(Command(*browser, "PrintButton"));
    // The dialog offers printing to a PDF file in the home folder, named after the print task.
    ASSERT_TRUE(FocusWindow(*display, "^Print")) << "no print dialog came up";
    // Return accepts the dialog as it came up, so the test relies on its preset printer, folder
    // and file name.
    ASSERT_TRUE(Keys("key Return"));
    // Both ends of the PDF are looked for: the header appears as soon as writing starts, while the
    // %%EOF marker comes at the end, so a half-written file does not pass.
    EXPECT_TRUE(WaitForFile(
        environment.Root() / "home" / "Print.pdf",
        [](const std::string& bytes) { return bytes.starts_with("%PDF-") && bytes.find("%%EOF") != std::string::npos; },
        30s))
        << browser->Transcript();
    EXPECT_EQ(browser->Close(), 0);
}

// The arguments of a desktop entry's Exec line, its quoting undone.
std::vector<std::string> ExecArguments(const std::string& entry) {
    // For example, Exec="/opt/my app/b" --at=50%%25 gives two arguments, /opt/my app/b and
    // --at=50%25: the quotes keep the space inside the first, and the doubled percent sign becomes
    // one.
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with("Exec=")) break;
    std::vector<std::string> arguments;
    std::string current;
    // any remembers that the current argument had quotes, so that "" still counts as an argument
    // although no character was collected for it.
    bool quoted = false, escaped = false, any = false;
    for (const char c : line.substr(5)) {
        // Tested before the other cases, so that a quote, space or backslash after a backslash is
        // taken as a plain character and neither ends the argument nor toggles the quoting.
        if (escaped) {
            current += c;
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            // Several spaces in a row add nothing, because after the first one current is empty
            // and any is false.
            if (any || !current.empty()) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    // The last argument has no space after it to push it.
    if (any || !current.empty()) arguments.push_back(current);
    for (auto& argument : arguments) {
        std::string plain;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            plain += argument[i];
            // Skipping the second sign of a pair keeps it from starting a new one: %%%% becomes
            // %%, while a single % stays as it is.
            if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
        }
        argument = plain;
    }
    return arguments;
}

TEST_F(PageActionsTest, APinnedSitesDesktopEntryOpensTheSiteInTheRunningWindow) {
    auto browser = Start("/titled");
    ASSERT_TRUE(browser);
    // Marked before the click, so that the wait below looks at what the log gains from here on.
    const std::size_t opened = browser->Mark();
    ASSERT_TRUE(Command(*browser, "PinButton"));
    // The pin menu's one item, chosen by keyboard.
    const auto menu = browser->WaitFor("menu-shown", {}, 15s, opened);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->at("items").at(0), "Pin to Start") << menu->dump();
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "Down"}}));
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "Enter"}}));
    const fs::path applications = environment.Root() / "data" / "applications";
    fs::path entry;
    // The entry is written some time after the key press, so the folder is polled, 150 times with
    // 100 ms between, about 15 seconds.
    for (int i = 0; i < 150 && entry.empty(); ++i) {
        // The folder may not exist yet. With an error code the iterator then comes out as the end
        // and the loop runs zero times, where the plain form would throw.
        std::error_code error;
        for (const auto& file : fs::directory_iterator(applications, error))
            if (file.path().extension() == ".desktop") entry = file.path();
        if (entry.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(entry.empty()) << "no desktop entry was written\n" << browser->Transcript();
    const std::string text = ReadFile(entry);
    EXPECT_NE(text.find("Name=" + std::string(TitledPageTitle)), std::string::npos) << text;
    const auto exec = ExecArguments(text);
    // Needed before exec[0] is read and the arguments after it are passed on: there must be a
    // program and at least one argument.
    ASSERT_GE(exec.size(), 2u) << text;
    EXPECT_EQ(fs::path(exec[0]), fs::path(BRIVEL_BINARY)) << text;

    // The site goes away in the window, and the entry, started, brings it back.
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "Escape"}}));  // the overflow closes
    const std::size_t from = browser->Mark();
    ASSERT_TRUE(browser->Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}}));
    // Selects the address already in the box, so that the typed one replaces it instead of being
    // added to it.
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "A"}, {"modifiers", {"Control"}}}));
    ASSERT_TRUE(browser->Do({{"do", "type"}, {"text", server.At("/second")}}));
    ASSERT_TRUE(browser->Do({{"do", "key"}, {"key", "Enter"}}));
    ASSERT_TRUE(browser->WaitFor("navigation-completed", At("/second"), 15s, from));
    // The log already holds a completed navigation to /titled from Start. Without this later mark,
    // that old line would satisfy the final wait even if the entry did nothing.
    const std::size_t launched = browser->Mark();
    // exec[0], the program's path, was compared above, so just the arguments after it are handed
    // to the new process.
    BrowserProcess later(environment, std::vector<std::string>(exec.begin() + 1, exec.end()),
                         ProcessOptions{false, false});
    EXPECT_EQ(later.WaitForExit(), 0) << "the later start hands over and ends";
    EXPECT_TRUE(browser->WaitFor("navigation-completed", At("/titled"), 15s, launched)) << browser->Transcript();
    EXPECT_EQ(browser->Close(), 0);
}

// A session bus of the test's own, ended with the test.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        // With --fork the daemon goes on in the background while the command itself ends, so
        // pclose does not wait for the bus to stop. Its output is read as two lines, first the
        // address, then the process number.
        FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        // On failure the address stays empty and the number stays -1; the test checks the address
        // before using the bus.
        if (!out) return;
        char line[512];
        if (std::fgets(line, sizeof line, out)) address_ = Trimmed(line);
        if (std::fgets(line, sizeof line, out)) pid_ = std::stoi(Trimmed(line));
        ::pclose(out);
    }
    ~PrivateSessionBus() {
        // The guard matters: kill with -1 would signal every process this user may signal.
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    const std::string& Address() const { return address_; }

private:
    static std::string Trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
    std::string address_;
    pid_t pid_ = -1;
};

QCoreApplication& BusApplication() {
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does,
    // hence the statics. An application that already exists is reused, since Qt allows one per
    // process.
    static int argc = 1;
    static char name[] = "e2e_test";
    static char* argv[] = {name, nullptr};
    static auto* application = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return application ? *application : *QCoreApplication::instance();
}

TEST_F(PageActionsTest, APlayingAudioPageIsOnTheDesktopsMediaControlsAndTheirPausePausesIt) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    // Set before Start, so that the program joins this bus and not the desktop's own. The test
    // connects to the same address below under a connection name of its own.
    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    BusApplication();
    QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), QStringLiteral("e2e-media"));
    ASSERT_TRUE(connection.isConnected());

    auto browser = Start("/tune");
    ASSERT_TRUE(browser);
    // The click below lands on the page itself, so the page has to be drawn first.
    ASSERT_TRUE(browser->WaitFor("page-message", Says("drawn")));
    std::size_t from = browser->Mark();
    // A click on the page's button: the person starts the tone.
    ASSERT_TRUE(browser->Do({{"do", "click"}, {"name", "PivotMain"}}));
    ASSERT_TRUE(browser->WaitFor("page-message", Says("tone playing"), 15s, from)) << "the tone did not start";

    // The program's player, the only one on the bus, says Playing with the page's title.
    QString player;
    QVariantMap properties;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    // The player's name may appear before its status turns to Playing, so both are read anew in
    // each round. If time runs out, the last values read are what the checks below judge.
    while (std::chrono::steady_clock::now() < deadline) {
        // Cleared each round; otherwise the name found in the round before would be counted as a
        // second player.
        player.clear();
        for (const QString& name : connection.interface()->registeredServiceNames().value())
            if (name.startsWith(QStringLiteral("org.mpris.MediaPlayer2."))) {
                EXPECT_TRUE(player.isEmpty()) << "a second player: " << name.toStdString();
                player = name;
            }
        if (!player.isEmpty()) {
            QDBusInterface props(player, QStringLiteral("/org/mpris/MediaPlayer2"),
                                 QStringLiteral("org.freedesktop.DBus.Properties"), connection);
            const QDBusReply<QVariantMap> all = props.call(QStringLiteral("GetAll"), QStringLiteral("org.mpris.MediaPlayer2.Player"));
            if (all.isValid()) properties = all.value();
            if (properties.value(QStringLiteral("PlaybackStatus")).toString() == QStringLiteral("Playing")) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(player.isEmpty()) << "no media player on the bus";
    EXPECT_EQ(properties.value(QStringLiteral("PlaybackStatus")).toString().toStdString(), "Playing");
    // A map nested in a D-Bus reply arrives still packed as a QDBusArgument; qdbus_cast unpacks it
    // into a QVariantMap.
    const auto metadata = qdbus_cast<QVariantMap>(properties.value(QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString().toStdString(), "Tune Page");

    // The tone loops and so does not run out by itself; a pause message after this mark is taken
    // as the answer to the Pause call.
    from = browser->Mark();
    QDBusInterface controls(player, QStringLiteral("/org/mpris/MediaPlayer2"),
                            QStringLiteral("org.mpris.MediaPlayer2.Player"), connection);
    const QDBusMessage paused = controls.call(QStringLiteral("Pause"));
    // Only an error reply is ruled out here; that the page really paused is shown by its own
    // message, waited for next.
    EXPECT_NE(paused.type(), QDBusMessage::ErrorMessage) << paused.errorMessage().toStdString();
    EXPECT_TRUE(browser->WaitFor("page-message", Says("tone paused"), 15s, from)) << "Pause did not pause the page";
    EXPECT_EQ(browser->Close(), 0);
    // Qt keeps a named connection open until it is disconnected by name, even when the
    // QDBusConnection objects are gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("e2e-media"));
}

}  // namespace
}  // namespace brivel::e2e
