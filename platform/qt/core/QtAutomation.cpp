// Drives the windows from standard input, one JSON command per line. Every command is turned into
// the Qt events a user's input would make and sent to the widget that would get them, so the
// presenter's ordinary input paths run; the answer follows once those events were delivered.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/core/QtAutomationInternal.h"

namespace platform::qt {

using core::EventLog;

namespace {

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string FromQ(const QString& text) { return text.toStdString(); }

// Work for the GUI thread's event queue, at a chosen priority.
class WorkEvent final : public QEvent {
public:
    explicit WorkEvent(std::function<void()> work) : QEvent(Kind()), work_(std::move(work)) {}
    static QEvent::Type Kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void Run() { work_(); }

private:
    std::function<void()> work_;
};

class Worker final : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* event) override {
        if (event->type() != WorkEvent::Kind()) return QObject::event(event);
        try {
            static_cast<WorkEvent*>(event)->Run();
        } catch (const std::exception& failure) {
            EventLog::Warning(std::string("automation: ") + failure.what());
        } catch (...) {
            EventLog::Warning("automation: a command failed");
        }
        return true;
    }
};

Worker* TheWorker() {
    static QPointer<Worker> worker;
    if (!worker) worker = new Worker(QCoreApplication::instance());
    return worker;
}

void Post(std::function<void()> work, int priority = Qt::NormalEventPriority) {
    QCoreApplication::postEvent(TheWorker(), new WorkEvent(std::move(work)), priority);
}

// Runs `work` once what the queue holds now, and what that posts in turn, has been delivered:
// low-priority events wait behind every ordinary one, a zero timer behind the window system's.
void AfterDelivery(std::function<void()> work, int rounds = 2) {
    Post(
        [work = std::move(work), rounds]() mutable {
            QTimer::singleShot(0, TheWorker(), [work = std::move(work), rounds]() mutable {
                if (rounds > 1)
                    AfterDelivery(std::move(work), rounds - 1);
                else
                    work();
            });
        },
        Qt::LowEventPriority);
}

// One command in flight: its steps run in order through the queue, then it answers.
struct Command {
    std::string name;
    std::optional<std::string> error;
    std::vector<std::string> results;  // lines written before "done"
    std::function<void()> finished;
    bool answered = false;

    void Fail(std::string why) {
        if (!error) error = std::move(why);
    }
};
using CommandPtr = std::shared_ptr<Command>;

void Answer(const CommandPtr& command) {
    if (command->answered) return;
    command->answered = true;
    if (command->error) {
        EventLog::Write("automation-error", {{"do", command->name}, {"text", *command->error}});
    } else {
        for (const auto& line : command->results) EventLog::WriteLine(line);
        EventLog::Write("done", {{"do", command->name}});
    }
    if (command->finished) command->finished();
}

// A step at its turn in the queue, so that what it starts (a dialog's own loop, say) never
// holds up the steps after it.
void Step(const CommandPtr& command, std::function<void()> step) {
    Post([command, step = std::move(step)] {
        if (command->error) return;
        try {
            step();
        } catch (const std::exception& failure) {
            command->Fail(failure.what());
        } catch (...) {
            command->Fail("the command failed");
        }
    });
}

// --- Widgets ---------------------------------------------------------------------------------

std::vector<QWidget*> WindowsInOrder() {
    std::vector<QWidget*> windows;
    auto add = [&](QWidget* window) {
        if (window && std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
    };
    add(AutomationMainWindow());
    add(QApplication::activeWindow());
    for (QWidget* window : QApplication::topLevelWidgets()) add(window);
    return windows;
}

bool IsQtInternalName(const QString& name) { return name.isEmpty() || name.startsWith(QLatin1String("qt_")); }

// The widget named `name`; a visible one when there is one.
QWidget* FindNamed(const QString& name) {
    QWidget* hidden = nullptr;
    for (QWidget* window : WindowsInOrder()) {
        QList<QWidget*> candidates;
        if (window->objectName() == name) candidates.push_back(window);
        candidates += window->findChildren<QWidget*>(name);
        for (QWidget* widget : candidates) {
            if (widget->isVisible()) return widget;
            if (!hidden) hidden = widget;
        }
    }
    return hidden;
}

bool IsWebView(const QWidget* widget) { return widget && widget->inherits("QWebEngineView"); }

// A web view takes its input through the widget that its page renders into.
QWidget* InputReceiverOf(QWidget* widget) {
    if (IsWebView(widget) && widget->focusProxy()) return widget->focusProxy();
    return widget;
}

bool IsEditable(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// Where focus goes for a widget: itself when it edits text or takes focus alone; for a composite
// (the address box) the editor inside it.
QWidget* FocusTargetOf(QWidget* widget) {
    if (IsEditable(widget) || IsWebView(widget)) return widget;
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (child->isVisible() && IsEditable(child)) return child;
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (child->isVisible() && IsWebView(child)) return child;
    if (widget->focusPolicy() != Qt::NoFocus) return widget;
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (child->isVisible() && child->isEnabled() && child->focusPolicy() != Qt::NoFocus) return child;
    return widget;
}

QWidget* RequireVisible(const QString& name) {
    if (name.isEmpty()) throw std::runtime_error("the command needs a \"name\"");
    QWidget* widget = FindNamed(name);
    if (!widget) throw std::runtime_error("no widget is named \"" + FromQ(name) + "\"");
    if (!widget->isVisible()) throw std::runtime_error("the widget \"" + FromQ(name) + "\" is not visible");
    return widget;
}

void Activate(QWidget* widget) {
    // As a pointer or a window switch would; raising is the window manager's.
    QWidget* window = widget->window();
    if (!window->isActiveWindow()) window->activateWindow();
}

// Each event its own time, as the window system stamps them: receivers tell a new event from
// the same one offered again by it.
void Stamp(QInputEvent& event) {
    static QElapsedTimer clock;
    static quint64 last = 0;
    if (!clock.isValid()) clock.start();
    quint64 now = static_cast<quint64>(clock.elapsed()) + 1;
    if (now <= last) now = last + 1;
    last = now;
    event.setTimestamp(now);
}

// --- Keys ------------------------------------------------------------------------------------

struct Key {
    int code = 0;
    QString text;  // what the key types without modifiers
    bool keypad = false;  // a key of the number pad
};

std::optional<Key> KeyNamed(const std::string& name) {
    static const std::pair<const char*, Key> named[] = {
        {"Enter", {Qt::Key_Return, QStringLiteral("\r")}},
        {"Return", {Qt::Key_Return, QStringLiteral("\r")}},
        {"Escape", {Qt::Key_Escape, QStringLiteral("\x1b")}},
        {"Tab", {Qt::Key_Tab, QStringLiteral("\t")}},
        {"Backspace", {Qt::Key_Backspace, QStringLiteral("\b")}},
        {"Back", {Qt::Key_Backspace, QStringLiteral("\b")}},
        {"Delete", {Qt::Key_Delete, QString()}},
        {"Insert", {Qt::Key_Insert, QString()}},
        {"Space", {Qt::Key_Space, QStringLiteral(" ")}},
        {"Home", {Qt::Key_Home, QString()}},
        {"End", {Qt::Key_End, QString()}},
        {"PageUp", {Qt::Key_PageUp, QString()}},
        {"PageDown", {Qt::Key_PageDown, QString()}},
        {"Left", {Qt::Key_Left, QString()}},
        {"Right", {Qt::Key_Right, QString()}},
        {"Up", {Qt::Key_Up, QString()}},
        {"Down", {Qt::Key_Down, QString()}},
        {"Plus", {Qt::Key_Plus, QStringLiteral("+")}},
        {"Add", {Qt::Key_Plus, QStringLiteral("+"), true}},
        {"Minus", {Qt::Key_Minus, QStringLiteral("-")}},
        {"Subtract", {Qt::Key_Minus, QStringLiteral("-"), true}},
        {"GoBack", {Qt::Key_Back, QString()}},
        {"GoForward", {Qt::Key_Forward, QString()}},
        {"Refresh", {Qt::Key_Refresh, QString()}},
        {"Control", {Qt::Key_Control, QString()}},
        {"Shift", {Qt::Key_Shift, QString()}},
        {"Alt", {Qt::Key_Alt, QString()}},
        {"Menu", {Qt::Key_Menu, QString()}},
    };
    for (const auto& [known, key] : named)
        if (name == known) return key;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12 && std::to_string(number) == name.substr(1))
            return Key{Qt::Key_F1 + number - 1, QString()};
    }
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (c > 0x20 && c < 0x7f) {
            // Qt's key codes for printable ASCII are the upper-case characters.
            const QChar character(c);
            return Key{character.toUpper().unicode(), QString(character.toLower())};
        }
    }
    return std::nullopt;
}

Qt::KeyboardModifier ModifierNamed(const std::string& name) {
    if (name == "Control" || name == "Ctrl") return Qt::ControlModifier;
    if (name == "Shift") return Qt::ShiftModifier;
    if (name == "Alt" || name == "Menu") return Qt::AltModifier;
    if (name == "Meta" || name == "Windows") return Qt::MetaModifier;
    return Qt::NoModifier;
}

int KeyOfModifier(Qt::KeyboardModifier modifier) {
    switch (modifier) {
    case Qt::ControlModifier: return Qt::Key_Control;
    case Qt::ShiftModifier: return Qt::Key_Shift;
    case Qt::AltModifier: return Qt::Key_Alt;
    default: return Qt::Key_Meta;
    }
}

// Keys go to an open popup (a menu takes the keyboard while it is open), else to the focused
// widget, else to the active window, as the window system sends them.
QWidget* KeyReceiver() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) target = AutomationMainWindow();
    return InputReceiverOf(target);
}

void SendKey(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = KeyReceiver();
    if (!target) throw std::runtime_error("no window takes keys");
    QKeyEvent event(type, code, modifiers, text);
    Stamp(event);
    QApplication::sendEvent(target, &event);
}

// --- Commands --------------------------------------------------------------------------------

std::string StringField(const nlohmann::json& command, const char* field) {
    const auto found = command.find(field);
    if (found == command.end()) return {};
    if (!found->is_string()) throw std::runtime_error(std::string("\"") + field + "\" must be a string");
    return found->get<std::string>();
}

void Focus(const CommandPtr& command, const QString& name) {
    Step(command, [name] {
        QWidget* target = FocusTargetOf(RequireVisible(name));
        Activate(target);
        target->setFocus(Qt::OtherFocusReason);
    });
}

void Type(const CommandPtr& command, const QString& text) {
    // One character after the other, each to whatever has the focus when its turn comes.
    for (const auto value : text.toUcs4()) {
        const auto codePoint = static_cast<char32_t>(value);
        const QString character = QString::fromUcs4(&codePoint, 1);
        int code = Qt::Key_unknown;
        QString typed = character;
        if (codePoint == '\n' || codePoint == '\r') {
            code = Qt::Key_Return;
            typed = QStringLiteral("\r");
        } else if (codePoint == '\t') {
            code = Qt::Key_Tab;
        } else if (codePoint == ' ') {
            code = Qt::Key_Space;
        } else if (codePoint > 0x20 && codePoint < 0x7f) {
            code = character.toUpper().at(0).unicode();
        }
        Step(command, [code, typed] {
            SendKey(QEvent::KeyPress, code, Qt::NoModifier, typed);
            SendKey(QEvent::KeyRelease, code, Qt::NoModifier, typed);
        });
    }
}

void PressKey(const CommandPtr& command, const nlohmann::json& line) {
    const auto key = KeyNamed(StringField(line, "key"));
    if (!key) throw std::runtime_error("unknown key \"" + StringField(line, "key") + "\"");
    std::vector<Qt::KeyboardModifier> modifiers;
    if (const auto found = line.find("modifiers"); found != line.end()) {
        if (!found->is_array()) throw std::runtime_error("\"modifiers\" must be a list of names");
        for (const auto& entry : *found) {
            const auto modifier = entry.is_string() ? ModifierNamed(entry.get<std::string>()) : Qt::NoModifier;
            if (modifier == Qt::NoModifier) throw std::runtime_error("unknown modifier " + entry.dump());
            modifiers.push_back(modifier);
        }
    }
    Step(command, [key = *key, modifiers] {
        // As fingers do: the modifiers go down first and come up last. As the window system
        // reports them, a modifier's own event carries the state from before it.
        Qt::KeyboardModifiers held;
        for (const auto modifier : modifiers) {
            SendKey(QEvent::KeyPress, KeyOfModifier(modifier), held, QString());
            held |= modifier;
        }
        QString text = key.text;
        if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            text.clear();
        else if (held & Qt::ShiftModifier)
            text = text.toUpper();
        const Qt::KeyboardModifiers withPad = key.keypad ? held | Qt::KeypadModifier : held;
        SendKey(QEvent::KeyPress, key.code, withPad, text);
        SendKey(QEvent::KeyRelease, key.code, withPad, text);
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
            SendKey(QEvent::KeyRelease, KeyOfModifier(*modifier), held, QString());
            held &= ~Qt::KeyboardModifiers(*modifier);
        }
    });
}

// The press gives the focus as Qt gives it to a real click: to the nearest widget that takes
// focus by clicks.
void GiveClickFocus(QWidget* widget) {
    for (QWidget* candidate = widget; candidate; candidate = candidate->parentWidget()) {
        if (candidate->isEnabled() && (candidate->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            candidate->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (candidate->isWindow()) return;
    }
}

// What a person would call a widget: its name, or the nearest named one it is part of.
std::string Describe(QWidget* widget) {
    for (QWidget* named = widget; named; named = named->parentWidget())
        if (!IsQtInternalName(named->objectName())) {
            std::string text = "\"" + FromQ(named->objectName()) + "\"";
            if (named != widget) text += " (a " + std::string(widget->metaObject()->className()) + " in it)";
            return text;
        }
    return std::string("a ") + widget->metaObject()->className();
}

// Where a pointer at the centre of the named widget lands, as the window system would deliver
// it: the widget there must be the named one or a part of it, else whatever covers it would get
// the input and the command fails naming that.
struct PointerTarget {
    QPointer<QWidget> widget;
    QPoint global;
};

// The widget a pointer at `global` is over. Popups and tool windows float above the others; not
// every platform (the offscreen one) knows how its windows are stacked, so they are asked first,
// then the window system, then the window of `near`.
QWidget* WidgetAtPoint(const QPoint& global, QWidget* near) {
    const auto at = [&](QWidget* window) -> QWidget* {
        if (!window || !window->isVisible() || !window->geometry().contains(global)) return nullptr;
        QWidget* child = window->childAt(window->mapFromGlobal(global));
        return child ? child : window;
    };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto type = window->windowType();
        if (type == Qt::Popup || type == Qt::Tool)
            if (QWidget* hit = at(window); hit && window != near->window()) return hit;
    }
    if (QWidget* hit = QApplication::widgetAt(global)) return hit;
    return at(near->window());
}

// A point on the screen given as "x" and "y", if the command gives one.
std::optional<QPoint> ScreenPoint(const nlohmann::json& line) {
    const auto x = line.find("x"), y = line.find("y");
    if (x == line.end() && y == line.end()) return std::nullopt;
    if (x == line.end() || y == line.end() || !x->is_number() || !y->is_number())
        throw std::runtime_error("a point on the screen needs numbers \"x\" and \"y\"");
    return QPoint(static_cast<int>(x->get<double>()), static_cast<int>(y->get<double>()));
}

PointerTarget AimAtPoint(const QPoint& global) {
    QWidget* window = AutomationMainWindow();
    if (!window) throw std::runtime_error("there is no window");
    QWidget* hit = WidgetAtPoint(global, window);
    if (!hit) throw std::runtime_error("nothing of the program is at " + std::to_string(global.x()) + "," +
                                       std::to_string(global.y()));
    return PointerTarget{InputReceiverOf(hit), global};
}

PointerTarget AimAt(const QString& name) {
    QWidget* named = RequireVisible(name);
    PointerTarget target;
    target.global = named->mapToGlobal(named->rect().center());
    QWidget* hit = WidgetAtPoint(target.global, named);
    if (!hit) throw std::runtime_error("nothing of the program is under the centre of \"" + FromQ(name) + "\"");
    if (hit != named && !named->isAncestorOf(hit))
        throw std::runtime_error("\"" + FromQ(name) + "\" is covered by " + Describe(hit) +
                                 " at its centre");
    target.widget = InputReceiverOf(hit);
    return target;
}

using Aim = std::function<PointerTarget()>;

// The named widget's centre, or the point on the screen the command gives.
Aim AimOf(const nlohmann::json& line) {
    if (const auto point = ScreenPoint(line)) return [at = *point] { return AimAtPoint(at); };
    return [name = ToQ(StringField(line, "name"))] { return AimAt(name); };
}

void Click(const CommandPtr& command, const Aim& aim, Qt::MouseButton button) {
    // Each event at its own turn: a handler may open a menu or dialog with a loop of its own.
    auto target = std::make_shared<PointerTarget>();
    Step(command, [aim, target] {
        *target = aim();
        Activate(target->widget);
    });
    auto send = [target, button](QEvent::Type type) {
        QWidget* widget = target->widget.data();
        if (!widget) return;  // gone meanwhile, as under a real pointer
        const QPointF local = widget->mapFromGlobal(QPointF(target->global));
        const QPointF scene = widget->window()->mapFromGlobal(QPointF(target->global));
        if (type == QEvent::ContextMenu) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, local.toPoint(), target->global, Qt::NoModifier);
            Stamp(event);
            QApplication::sendEvent(widget, &event);
            return;
        }
        if (type == QEvent::MouseButtonPress) GiveClickFocus(widget);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, local, scene, QPointF(target->global), button, buttons, Qt::NoModifier);
        Stamp(event);
        QApplication::sendEvent(widget, &event);
    };
    Step(command, [send] { send(QEvent::MouseButtonPress); });
    // The desktop's menus open on the press.
    if (button == Qt::RightButton) Step(command, [send] { send(QEvent::ContextMenu); });
    Step(command, [send] { send(QEvent::MouseButtonRelease); });
}

// Turns the wheel over the centre of the named widget: `steps` notches, down (towards the
// end of a page) when positive.
void Wheel(const CommandPtr& command, const Aim& aim, int steps) {
    auto target = std::make_shared<PointerTarget>();
    Step(command, [aim, target] { *target = aim(); });
    const int notches = std::abs(steps);
    for (int i = 0; i < notches; ++i)
        Step(command, [target, down = steps > 0] {
            QWidget* widget = target->widget.data();
            if (!widget) return;
            const QPointF local = widget->mapFromGlobal(QPointF(target->global));
            QWheelEvent event(local, QPointF(target->global), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            Stamp(event);
            QApplication::sendEvent(widget, &event);
        });
}

// Where a named widget is on the screen (and its tabs, for a tab strip in it), or what is at a
// point on the screen: what a person sees before pointing at it.
void Locate(const CommandPtr& command, const nlohmann::json& line) {
    const auto point = ScreenPoint(line);
    const QString name = ToQ(StringField(line, "name"));
    Step(command, [command, point, name] {
        nlohmann::ordered_json answer;
        answer["event"] = "located";
        const auto rect = [](QWidget* widget, const QRect& local) {
            const QPoint origin = widget->mapToGlobal(local.topLeft());
            return nlohmann::json::array({origin.x(), origin.y(), local.width(), local.height()});
        };
        if (point) {
            QWidget* window = AutomationMainWindow();
            QWidget* hit = window ? WidgetAtPoint(*point, window) : nullptr;
            answer["at"] = hit ? Describe(hit) : std::string();
        } else {
            QWidget* named = RequireVisible(name);
            answer["name"] = FromQ(name);
            answer["rect"] = rect(named, named->rect());
            if (QTabBar* strip = qobject_cast<QTabBar*>(named) ? qobject_cast<QTabBar*>(named) : named->findChild<QTabBar*>()) {
                auto tabs = nlohmann::json::array();
                for (int i = 0; i < strip->count(); ++i) tabs.push_back(rect(strip, strip->tabRect(i)));
                answer["tabs"] = std::move(tabs);
            }
        }
        command->results.push_back(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
}

// What a widget shows as text; nothing for widgets that show none.
std::optional<QString> ShownText(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<QTextEdit*>(widget)) return edit->toPlainText();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return edit->toPlainText();
    // A composite editor (the address box) shows its editor's text; a panel that shows more
    // than one editor's text is no editor.
    QLineEdit* only = nullptr;
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->isVisible()) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            if (only) return std::nullopt;
            only = edit;
        } else if (qobject_cast<QTabBar*>(child) || IsWebView(child) || qobject_cast<QTextEdit*>(child) ||
                   qobject_cast<QPlainTextEdit*>(child)) {
            return std::nullopt;
        } else if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
            return std::nullopt;
        } else if (auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty()) {
            return std::nullopt;
        }
    }
    if (only) return only->text();
    return std::nullopt;
}

std::string StateLine() {
    nlohmann::ordered_json state;
    state["event"] = "state";
    QWidget* main = AutomationMainWindow();
    state["title"] = main ? FromQ(main->windowTitle()) : std::string();
    QTabBar* strip = nullptr;
    if (main)
        for (QTabBar* bar : main->findChildren<QTabBar*>())
            if (!strip || (bar->isVisible() && !strip->isVisible())) strip = bar;
    auto tabs = nlohmann::json::array();
    if (strip)
        // A tab shows "&&" as "&" (a single one would mark a shortcut key).
        for (int i = 0; i < strip->count(); ++i)
            tabs.push_back(FromQ(strip->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&"))));
    state["tabs"] = std::move(tabs);
    state["current"] = strip ? strip->currentIndex() : -1;
    state["fullScreen"] = main && main->isFullScreen();
    // The dialogs on the screen: each one's title and the texts it shows, in their order.
    auto dialogs = nlohmann::ordered_json::array();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog || !dialog->isVisible()) continue;
        auto shown = nlohmann::ordered_json::object();
        shown["title"] = FromQ(dialog->windowTitle());
        auto texts = nlohmann::json::array();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) texts.push_back(FromQ(label->text()));
        shown["texts"] = std::move(texts);
        auto buttons = nlohmann::json::array();
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible()) buttons.push_back(FromQ(button->text()));
        shown["buttons"] = std::move(buttons);
        dialogs.push_back(std::move(shown));
    }
    state["dialogs"] = std::move(dialogs);
    auto texts = nlohmann::ordered_json::object();
    for (QWidget* window : WindowsInOrder()) {
        if (!window->isVisible()) continue;
        QList<QWidget*> widgets{window};
        widgets += window->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            const QString name = widget->objectName();
            if (IsQtInternalName(name) || !widget->isVisible()) continue;
            const std::string key = FromQ(name);
            if (texts.contains(key)) continue;
            if (const auto text = ShownText(widget)) texts[key] = FromQ(*text);
        }
    }
    state["texts"] = std::move(texts);
    return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The window as it draws itself, or (`framed`) the screen where the window is, with the caption
// and frame the window manager draws around it.
void Screenshot(const CommandPtr& command, const std::string& path, bool framed) {
    if (path.empty()) throw std::runtime_error("the command needs a \"path\"");
    Step(command, [command, path, framed] {
        QWidget* main = AutomationMainWindow();
        if (!main) throw std::runtime_error("there is no window");
        QPixmap picture;
        if (framed) {
            QScreen* screen = main->screen();
            const QRect frame = main->frameGeometry().intersected(screen ? screen->geometry() : QRect());
            if (!screen || frame.isEmpty()) throw std::runtime_error("the window is not on a screen");
            picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        } else {
            picture = main->grab();
        }
        if (picture.isNull()) throw std::runtime_error("the window could not be drawn");
        // Whole or not at all: a reader never sees half a picture.
        QSaveFile file(ToQ(path));
        if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
            throw std::runtime_error("cannot write \"" + path + "\": " + FromQ(file.errorString()));
        nlohmann::ordered_json answer;
        answer["event"] = "screenshot";
        answer["path"] = path;
        answer["width"] = picture.width();
        answer["height"] = picture.height();
        command->results.push_back(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
}

void Perform(const CommandPtr& command, const nlohmann::json& line) {
    const std::string& what = command->name;
    if (what == "focus") {
        Focus(command, ToQ(StringField(line, "name")));
    } else if (what == "type") {
        if (!line.contains("text")) throw std::runtime_error("the command needs a \"text\"");
        Type(command, ToQ(StringField(line, "text")));
    } else if (what == "key") {
        PressKey(command, line);
    } else if (what == "click" || what == "right-click") {
        Click(command, AimOf(line), what == "click" ? Qt::LeftButton : Qt::RightButton);
    } else if (what == "wheel") {
        const auto steps = line.find("steps");
        if (steps == line.end() || !steps->is_number_integer() || steps->get<long long>() == 0 ||
            std::llabs(steps->get<long long>()) > 100)
            throw std::runtime_error("\"steps\" must be a whole number of notches from -100 to 100, not 0");
        Wheel(command, AimOf(line), static_cast<int>(steps->get<long long>()));
    } else if (what == "locate") {
        Locate(command, line);
    } else if (what == "state") {
        Step(command, [command] { command->results.push_back(StateLine()); });
    } else if (what == "screenshot") {
        const auto framed = line.find("framed");
        if (framed != line.end() && !framed->is_boolean()) throw std::runtime_error("\"framed\" must be true or false");
        Screenshot(command, StringField(line, "path"), framed != line.end() && framed->get<bool>());
    } else if (what == "close") {
        Step(command, [command] {
            QWidget* main = AutomationMainWindow();
            if (!main) throw std::runtime_error("there is no window");
            main->close();
            // The program may end before a later answer: the close itself has been delivered.
            Answer(command);
        });
        return;
    } else {
        throw std::runtime_error("unknown command \"" + what + "\"");
    }
}

}  // namespace

QWidget* AutomationMainWindow() {
    if (QWidget* main = MainViewWindow()) return main;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            return window;
    return nullptr;
}

void HandleAutomationCommand(std::string_view text, std::function<void()> finished) {
    auto command = std::make_shared<Command>();
    command->finished = std::move(finished);
    try {
        const auto line = nlohmann::json::parse(text);
        if (!line.is_object()) throw std::runtime_error("a command is a JSON object");
        const auto what = line.find("do");
        if (what == line.end() || !what->is_string()) throw std::runtime_error("a command needs \"do\"");
        command->name = what->get<std::string>();
        Perform(command, line);
    } catch (const nlohmann::json::exception&) {
        command->Fail("not valid JSON: " + std::string(text.substr(0, 200)));
    } catch (const std::exception& failure) {
        command->Fail(failure.what());
    }
    AfterDelivery([command] { Answer(command); });
}

namespace {

// Reads standard input as it comes, never blocking the GUI thread, and runs one command at a
// time: the next starts once the one before has answered.
class StandardInputReader final : public QObject {
public:
    explicit StandardInputReader(QObject* parent) : QObject(parent) {
        notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    }

private:
    static constexpr std::size_t LongestLine = 1 << 20;

    void Read() {
        char bytes[65536];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return;
            EventLog::Warning(std::string("automation: standard input failed: ") + std::strerror(errno));
            notifier_->setEnabled(false);
            return;
        }
        if (count == 0) {
            // The driver is gone or done: the windows stay as they are.
            notifier_->setEnabled(false);
            if (!partial_.empty() && !skipping_) pending_.push_back(std::move(partial_));
            partial_.clear();
            Next();
            return;
        }
        for (ssize_t i = 0; i < count; ++i) {
            const char c = bytes[i];
            if (c == '\n') {
                if (skipping_)
                    skipping_ = false;
                else if (!partial_.empty())
                    pending_.push_back(std::move(partial_));
                partial_.clear();
            } else if (!skipping_) {
                partial_.push_back(c);
                if (partial_.size() > LongestLine) {
                    partial_.clear();
                    skipping_ = true;
                    pending_.push_back(std::nullopt);
                }
            }
        }
        Next();
    }

    void Next() {
        while (!busy_ && !pending_.empty()) {
            std::optional<std::string> line = std::move(pending_.front());
            pending_.pop_front();
            if (!line) {
                EventLog::Write("automation-error", {{"do", ""}, {"text", "the line is too long"}});
                continue;
            }
            if (line->find_first_not_of(" \t\r") == std::string::npos) continue;
            busy_ = true;
            HandleAutomationCommand(*line, [self = QPointer<StandardInputReader>(this)] {
                if (!self) return;
                self->busy_ = false;
                Post([self] {
                    if (self) self->Next();
                });
            });
        }
    }

    QSocketNotifier* notifier_ = nullptr;
    std::string partial_;
    bool skipping_ = false;
    std::deque<std::optional<std::string>> pending_;  // none: a line too long to take
    bool busy_ = false;
};

}  // namespace

void InstallQtAutomation() {
    auto* application = QCoreApplication::instance();
    if (!application) return;
    static QPointer<StandardInputReader> reader;
    if (reader) return;
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {
        EventLog::Warning("automation: there is no standard input to read commands from");
        return;
    }
    reader = new StandardInputReader(application);
}

namespace {

QtMessageHandler previousHandler = nullptr;

void ForwardQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    std::string text;
    if (context.category && std::string_view(context.category) != "default") {
        text = context.category;
        text += ": ";
    }
    text += message.trimmed().toStdString();
    EventLog::Warning(text);
    // Qt itself ends the program after a fatal message.
}

}  // namespace

void InstallQtMessageHandler() {
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(ForwardQtMessage);
        return true;
    }();
    (void)installed;
}

}  // namespace platform::qt
