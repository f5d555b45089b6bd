/*
 * Drives a Qt window through JSON command lines, as an outside driver would, and checks both what
 * the widgets received and which event lines were written in answer. The first fixture builds a
 * window by hand and gives each line to the command handler, pumping Qt events until the handler
 * reports that it has finished. The last fixture uses the program's own views instead. Both
 * collect the event log in a vector of the fixture, so the log has to be disabled before the
 * fixture goes away.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/core/QtAutomationInternal.h"
#include "platform/qt/core/QtCore.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/Window.h"
#include "tests/support/QtTestSupport.h"

namespace {
using brivel::testing::TestApplication;


using platform::core::EventLog;
using nlohmann::json;

// A category other than Qt's default, so that the warning test can see its name put before the
// text.
Q_LOGGING_CATEGORY(testCategory, "brivel.test")

// Records the input events it gets, in order, as short descriptions.
class Recorder final : public QWidget {
public:
    // Strong focus means the widget takes the focus by click as well as by Tab, which the click
    // test relies on.
    explicit Recorder(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(80, 40);
    }
    std::vector<std::string> seen;

protected:
    void keyPressEvent(QKeyEvent* event) override { seen.push_back("press " + Describe(*event)); }
    void keyReleaseEvent(QKeyEvent* event) override { seen.push_back("release " + Describe(*event)); }
    void mousePressEvent(QMouseEvent* event) override { seen.push_back("mouse-press " + Button(*event)); }
    void mouseReleaseEvent(QMouseEvent* event) override { seen.push_back("mouse-release " + Button(*event)); }
    void contextMenuEvent(QContextMenuEvent* event) override {
        seen.push_back(event->reason() == QContextMenuEvent::Mouse ? "context-menu mouse" : "context-menu other");
    }

private:
    // Builds the key's name from key and modifiers together. A modifier's own press already
    // carries its modifier, hence "press Ctrl+Control", while its release no longer does, hence
    // "release Control". The text is added in quotes if the event has one.
    static std::string Describe(const QKeyEvent& event) {
        std::string text = QKeySequence(event.keyCombination()).toString().toStdString();
        if (!event.text().isEmpty()) text += " \"" + event.text().toStdString() + "\"";
        return text;
    }
    static std::string Button(const QMouseEvent& event) {
        return event.button() == Qt::LeftButton ? "left" : event.button() == Qt::RightButton ? "right" : "other";
    }
};

// Owns a window with a widget for each kind the commands meet: tabs, a plain editor, an editor
// inside a named container, a key recorder, a button, a label and a hidden label. The widgets are
// children of the window, so the raw pointers are valid until TearDown resets it.
class QtAutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        EventLog::Enable([this](std::string_view line) { lines.push_back(json::parse(line)); });
        window = std::make_unique<QWidget>();
        window->setObjectName("Window");
        window->setWindowTitle("Automation window");
        auto* layout = new QVBoxLayout(window.get());
        tabs = new QTabBar(window.get());
        tabs->addTab("One");
        tabs->addTab("Two");
        tabs->setCurrentIndex(1);
        layout->addWidget(tabs);
        edit = new QLineEdit(window.get());
        edit->setObjectName("Edit");
        layout->addWidget(edit);
        // A composite editor, as the address box is shown: the name is on the container.
        box = new QWidget(window.get());
        box->setObjectName("Box");
        auto* boxLayout = new QVBoxLayout(box);
        inner = new QLineEdit(box);
        inner->setObjectName("TextBox");
        boxLayout->addWidget(inner);
        layout->addWidget(box);
        keys = new Recorder(window.get());
        keys->setObjectName("Keys");
        layout->addWidget(keys);
        button = new QPushButton("Press", window.get());
        button->setObjectName("Button");
        layout->addWidget(button);
        auto* caption = new QLabel("Hello", window.get());
        caption->setObjectName("Caption");
        layout->addWidget(caption);
        auto* hidden = new QLabel("Unseen", window.get());
        hidden->setObjectName("Hidden");
        hidden->hide();
        layout->addWidget(hidden);
        window->resize(320, 400);
        window->show();
        window->activateWindow();
        // Keyboard focus is reported for the active window, and activation arrives through events,
        // so wait for it, but for 200 rounds at most.
        for (int i = 0; i < 200 && !window->isActiveWindow(); ++i) QCoreApplication::processEvents();
    }

    void TearDown() override {
        // The window goes while the log still has its listener, and the pending events run before
        // the listener is removed.
        window.reset();
        QCoreApplication::processEvents();
        EventLog::Disable();
    }

    // Runs one command line to its answer and gives the lines it wrote.
    std::vector<json> Run(const std::string& line) {
        // Dropping earlier lines means the result holds the answer to this command and not
        // leftovers.
        lines.clear();
        bool finished = false;
        // The callback writes to a local variable, so the loop below pumps until it has been
        // called. A command that does not finish fails the test after a bounded number of rounds
        // instead of hanging it.
        platform::qt::HandleAutomationCommand(line, [&] { finished = true; });
        for (int i = 0; i < 100000 && !finished; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_TRUE(finished) << line;
        return lines;
    }

    // Looks at the last line, because a command such as state writes its result first and done
    // after it.
    static bool IsDone(const std::vector<json>& answer, const std::string& what) {
        return !answer.empty() && answer.back().value("event", "") == "done" && answer.back().value("do", "") == what;
    }

    std::vector<json> lines;
    std::unique_ptr<QWidget> window;
    QTabBar* tabs = nullptr;
    QLineEdit* edit = nullptr;
    QWidget* box = nullptr;
    QLineEdit* inner = nullptr;
    Recorder* keys = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(QtAutomationTest, FocusAndTypeReachTheEditorAsKeys) {
    EXPECT_TRUE(IsDone(Run(R"({"do":"focus","name":"Edit"})"), "focus"));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(IsDone(Run(R"({"do":"type","text":"héllo Wörld 1+1"})"), "type"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("héllo Wörld 1+1"));

    // A composite takes the focus in its editor, and shows the editor's text.
    EXPECT_TRUE(IsDone(Run(R"({"do":"focus","name":"Box"})"), "focus"));
    EXPECT_EQ(QApplication::focusWidget(), inner);
    Run(R"({"do":"type","text":"example.org"})");
    EXPECT_EQ(inner->text(), "example.org");
    const auto state = Run(R"({"do":"state"})");
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(state[0]["texts"]["Box"], "example.org");
    EXPECT_EQ(state[0]["texts"]["Edit"], "héllo Wörld 1+1");

    // Typed keys are keys: the recorder sees each press and release with its text.
    Run(R"({"do":"focus","name":"Keys"})");
    // The line feed has to arrive as the Return key, whose text is a carriage return.
    Run(R"({"do":"type","text":"a\n"})");
    EXPECT_EQ(keys->seen, (std::vector<std::string>{"press A \"a\"", "release A \"a\"", "press Return \"\r\"",
                                                    "release Return \"\r\""}));
}

TEST_F(QtAutomationTest, KeysWithModifiersReachTheFocusedWidget) {
    struct Case {
        const char* command;
        std::vector<std::string> seen;
    };
    // Modifiers go down in the order given, then the key is pressed and released, then they come
    // up in reverse: with Control and Shift around F5, Shift is released first while Control is
    // still held.
    const Case cases[] = {
        {R"({"do":"key","key":"T","modifiers":["Control"]})",
         {"press Ctrl+Control", "press Ctrl+T", "release Ctrl+T", "release Control"}},
        {R"({"do":"key","key":"Enter"})", {"press Return \"\r\"", "release Return \"\r\""}},
        {R"({"do":"key","key":"a","modifiers":["Shift"]})",
         {"press Shift+Shift", "press Shift+A \"A\"", "release Shift+A \"A\"", "release Shift"}},
        {R"({"do":"key","key":"F5","modifiers":["Control","Shift"]})",
         {"press Ctrl+Control", "press Ctrl+Shift+Shift", "press Ctrl+Shift+F5", "release Ctrl+Shift+F5",
          "release Ctrl+Shift", "release Control"}},
        {R"({"do":"key","key":"Escape"})", {"press Esc \"\x1b\"", "release Esc \"\x1b\""}},
    };
    Run(R"({"do":"focus","name":"Keys"})");
    for (const auto& c : cases) {
        keys->seen.clear();
        EXPECT_TRUE(IsDone(Run(c.command), "key")) << c.command;
        EXPECT_EQ(keys->seen, c.seen) << c.command;
    }
}

TEST_F(QtAutomationTest, ClicksArePressAndReleaseAtTheWidgetAndAnswerAfterTheirConsequences) {
    int clicks = 0;
    bool consequence = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        // Queued, so it runs in a later turn of the event loop and not within the click itself.
        QMetaObject::invokeMethod(button, [&] { consequence = true; }, Qt::QueuedConnection);
    });
    bool consequenceBeforeDone = false;
    // This listener reads the flag at the moment done is written. Reading it after Run returned
    // would not prove the order, as the queued call might have run in between.
    EventLog::Enable([&](std::string_view line) {
        const auto parsed = json::parse(line);
        if (parsed["event"] == "done") consequenceBeforeDone = consequence;
        lines.push_back(parsed);
    });
    EXPECT_TRUE(IsDone(Run(R"({"do":"click","name":"Button"})"), "click"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(consequenceBeforeDone);

    // A click focuses what takes focus by clicks; a right click opens the context menu on the press.
    EXPECT_TRUE(IsDone(Run(R"({"do":"click","name":"Keys"})"), "click"));
    EXPECT_EQ(QApplication::focusWidget(), keys);
    EXPECT_TRUE(IsDone(Run(R"({"do":"right-click","name":"Keys"})"), "right-click"));
    EXPECT_EQ(keys->seen, (std::vector<std::string>{"mouse-press left", "mouse-release left", "mouse-press right",
                                                    "context-menu mouse", "mouse-release right"}));
}

// Adds a case the fixture lacks, to mark the limit of the composite rule: Box, with an editor as
// its one child, gives that editor's text in the focus test, while a panel that also holds a
// button gives none.
TEST_F(QtAutomationTest, StateListsTitleTabsAndTheVisibleNamedTexts) {
    edit->setText("typed");
    // A panel around one editor and a labelled button is not an editor.
    auto* panel = new QWidget(window.get());
    panel->setObjectName("Panel");
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(new QLineEdit("inside", panel));
    panelLayout->addWidget(new QPushButton("Go", panel));
    window->layout()->addWidget(panel);
    // A child added to a window that is already shown starts hidden; it is shown here so that its
    // missing text below is not merely that of a hidden widget.
    panel->show();
    const auto answer = Run(R"({"do":"state"})");
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_TRUE(IsDone(answer, "state"));
    const auto& state = answer[0];
    EXPECT_EQ(state["event"], "state");
    EXPECT_EQ(state["title"], "Automation window");
    EXPECT_EQ(state["tabs"], json::array({"One", "Two"}));
    EXPECT_EQ(state["current"], 1);
    EXPECT_EQ(state["texts"]["Edit"], "typed");
    EXPECT_EQ(state["texts"]["Caption"], "Hello");
    EXPECT_EQ(state["texts"]["Button"], "Press");
    EXPECT_FALSE(state["texts"].contains("Hidden"));
    EXPECT_FALSE(state["texts"].contains("Keys"));  // shows no text
    EXPECT_FALSE(state["texts"].contains("Panel"));
    EXPECT_FALSE(state["texts"].contains("Window"));
}

TEST_F(QtAutomationTest, ScreenshotWritesAPngOfTheWindow) {
    QTemporaryDir folder;
    const std::string path = (folder.path() + "/shot.png").toStdString();
    // Built through the JSON library so that the path is quoted and escaped correctly whatever the
    // temporary folder is called.
    const auto answer = Run(json{{"do", "screenshot"}, {"path", path}}.dump());
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_TRUE(IsDone(answer, "screenshot"));
    EXPECT_EQ(answer[0]["event"], "screenshot");
    EXPECT_EQ(answer[0]["path"], path);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    EXPECT_GT(image.width(), 0);
    // The size in the answer, the size of the stored image and a fresh grab of the window must all
    // agree.
    EXPECT_EQ(answer[0]["width"], image.width());
    EXPECT_EQ(answer[0]["height"], image.height());
    EXPECT_EQ(image.size(), window->grab().size());
}

TEST_F(QtAutomationTest, BadCommandsAnswerAnErrorAndDoNothing) {
    struct Case {
        std::string line;
        // The command name the error has to repeat; empty if the line had no readable one.
        std::string what;
    };
    const Case cases[] = {
        {"{", ""},
        {"not json at all", ""},
        {"[1,2]", ""},
        {R"({"name":"Edit"})", ""},
        {R"({"do":5})", ""},
        {R"({"do":"fly"})", "fly"},
        {R"({"do":"focus"})", "focus"},
        {R"({"do":"focus","name":"Nobody"})", "focus"},
        {R"({"do":"focus","name":"Hidden"})", "focus"},
        {R"({"do":"click","name":"Nobody"})", "click"},
        {R"({"do":"right-click","name":7})", "right-click"},
        {R"({"do":"type"})", "type"},
        {R"({"do":"type","text":["a"]})", "type"},
        {R"({"do":"key","key":"Hyper"})", "key"},
        {R"({"do":"key"})", "key"},
        {R"({"do":"key","key":"T","modifiers":["Super"]})", "key"},
        {R"({"do":"key","key":"T","modifiers":"Control"})", "key"},
        {R"({"do":"screenshot"})", "screenshot"},
        {R"({"do":"screenshot","path":"/nonexistent-folder/for/shot.png"})", "screenshot"},
    };
    // With the recorder focused, a refused type or key command that still sent something would
    // show up in its record.
    Run(R"({"do":"focus","name":"Keys"})");
    keys->seen.clear();
    for (const auto& c : cases) {
        const auto answer = Run(c.line);
        // One line means the error comes alone, with no done after it; Run has also checked that
        // the completion callback was called.
        ASSERT_EQ(answer.size(), 1u) << c.line;
        EXPECT_EQ(answer[0]["event"], "automation-error") << c.line;
        EXPECT_EQ(answer[0]["do"], c.what) << c.line;
        EXPECT_FALSE(answer[0].value("text", "").empty()) << c.line;
    }
    EXPECT_TRUE(keys->seen.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(QtAutomationTest, CloseClosesTheWindow) {
    EXPECT_TRUE(IsDone(Run(R"({"do":"close"})"), "close"));
    // Closing hides the window but does not delete it, so the fixture's pointer can still be
    // asked.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(QtAutomationTest, QtWarningsBecomeWarningEvents) {
    platform::qt::InstallQtMessageHandler();
    lines.clear();
    // Warning and critical messages each become an event; debug and info messages do not. The
    // default category adds no prefix, while brivel.test is put before the text with a colon.
    qWarning("something is %s", "odd");
    qCCritical(testCategory) << "worse";
    qDebug("only a debug line");
    qInfo("only an info line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (json{{"event", "warning"}, {"text", "something is odd"}}));
    EXPECT_EQ(lines[1], (json{{"event", "warning"}, {"text", "brivel.test: worse"}}));
}

// Commands from standard input run one after the other, however the bytes arrive; the end of
// the input leaves the windows alone.
TEST_F(QtAutomationTest, StandardInputCommandsRunInOrder) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(pipe[0], STDIN_FILENO), STDIN_FILENO);
    ::close(pipe[0]);
    // Installed once the pipe stands in for standard input, so the automation reads from the pipe.
    platform::qt::InstallQtAutomation();
    // Waits for a total count of lines, as the list is not cleared between the two writes.
    auto pump = [&](std::size_t count) {
        for (int i = 0; i < 100000 && lines.size() < count; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // The first write ends in the middle of the second command, so it brings a whole line and a
    // fragment that has to be kept until the rest comes. The second write finishes it and adds a
    // blank line, which gets no answer, a malformed one and a state command: one line at first,
    // five in total.
    const std::string first = R"({"do":"focus","name":"Edit"})" "\n" R"({"do":"ty)";
    const std::string second = R"(pe","text":"ab"})" "\n\n{oops\n" R"({"do":"state"})" "\n";
    ASSERT_EQ(::write(pipe[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    pump(1);
    ASSERT_EQ(::write(pipe[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
    pump(5);
    ::close(pipe[1]);
    // There is nothing to wait for after the input ends, so a fixed number of rounds gives a wrong
    // reaction the time to show.
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], (json{{"event", "done"}, {"do", "focus"}}));
    EXPECT_EQ(lines[1], (json{{"event", "done"}, {"do", "type"}}));
    EXPECT_EQ(lines[2]["event"], "automation-error");
    EXPECT_EQ(lines[3]["texts"]["Edit"], "ab");
    EXPECT_EQ(lines[4], (json{{"event", "done"}, {"do", "state"}}));
    EXPECT_TRUE(window->isVisible());
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
}

// The program's own windows: the main view's window is the automation's main window, and its
// first paint is the "ready" the driver waits for.
class QtAutomationViewsTest : public ::testing::Test {
protected:
    // The backend comes first and the views second; TearDown takes them apart in the reverse
    // order. Each content is shown as a line editor named content, which gives the focus command
    // something to find.
    void SetUp() override {
        TestApplication();
        EventLog::Enable([this](std::string_view line) { lines.push_back(json::parse(line)); });
        backend = platform::qt::QtCoreBackend::Install();
        views = platform::qt::QtViews::Install([](const platform::ui::ElementPtr&, QWidget* parent) {
            auto* content = new QLineEdit(parent);
            content->setObjectName("content");
            return content;
        });
    }
    void TearDown() override {
        views.reset();
        backend->Shutdown();
        backend.reset();
        EventLog::Disable();
    }
    std::size_t Count(const std::string& event) const {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const json& line) { return line["event"] == event; }));
    }
    void Pump(std::function<bool()> done) {
        for (int i = 0; i < 100000 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    std::vector<json> lines;
    std::shared_ptr<platform::qt::QtCoreBackend> backend;
    std::shared_ptr<platform::qt::QtViews> views;
};

TEST_F(QtAutomationViewsTest, ReadyFollowsTheFirstPaintAndKeysReachTheCoreWindow) {
    const auto main = platform::ui::CoreApplication::MainView();
    EXPECT_EQ(platform::qt::MainViewWindow(), views->WindowOf());
    main->Window()->Content(std::make_shared<platform::ui::Grid>());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(Count("ready"), 0u);  // not shown yet
    main->Window()->Activate();
    Pump([&] { return Count("ready") > 0; });
    EXPECT_EQ(Count("ready"), 1u);
    EXPECT_EQ(platform::qt::AutomationMainWindow(), views->WindowOf());

    std::vector<std::pair<platform::ui::VirtualKey, bool>> keys;
    main->CoreWindow()->KeyDown += [&](platform::ui::CoreWindow& window, platform::ui::KeyEventArgs& e) {
        const auto control = static_cast<int>(window.GetKeyState(platform::ui::VirtualKey::Control));
        keys.emplace_back(e.VirtualKey, (control & static_cast<int>(platform::ui::CoreVirtualKeyStates::Down)) != 0);
    };
    bool finished = false;
    // The two commands are given without pumping in between; the end of the second is what the
    // test waits for.
    platform::qt::HandleAutomationCommand(R"({"do":"focus","name":"content"})", [] {});
    platform::qt::HandleAutomationCommand(R"({"do":"key","key":"T","modifiers":["Control"]})", [&] { finished = true; });
    Pump([&] { return finished; });
    using K = platform::ui::VirtualKey;
    // Control is reported as down at its own press and still at the press of T; the releases raise
    // no KeyDown.
    EXPECT_EQ(keys, (std::vector<std::pair<K, bool>>{{K::Control, true}, {K::T, true}}));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(Count("ready"), 1u);  // once, however often the window paints
}

}  // namespace
