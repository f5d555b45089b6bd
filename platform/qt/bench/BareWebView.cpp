// The baseline of the desktop benchmarks (bench/DesktopBench.cpp): nothing but Qt WebEngine
// views of one page in one window, started the way the program starts its engine (no sandbox
// as root, shared GL contexts, one profile off the record), so that what the program adds can
// be read off.
//
//   brivel_bare_webview [--views=N] [--log-json] ADDRESS
//
// The N views (tabs of the window) open one after another, each once the one before has
// loaded, as the program's tabs are opened.
// With --log-json it prints the program's own `ready`, `navigation-started` and
// `navigation-completed` lines. One command per line on standard input, as the program's
// automation takes them: {"do":"key","key":"F5"} reloads the current view, {"do":"load"} loads
// the address again in it, {"do":"close"} ends.
#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool logJson = false;

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void WriteLine(const std::string& line) {
    if (!logJson) return;
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void WriteNavigation(const char* event, int view, const QUrl& url, const std::string& rest) {
    WriteLine(std::string("{\"event\":\"") + event + "\",\"view\":" + std::to_string(view) +
              ",\"uri\":" + JsonString(url.toString().toStdString()) + rest + "}");
}

// `ready` once the window has painted for the first time, as the program reports it.
class FirstPaint final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint) {
            done_ = true;
            WriteLine("{\"event\":\"ready\"}");
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

void Usage() { std::fputs("usage: brivel_bare_webview [--views=N] [--log-json] ADDRESS\n", stderr); }

}  // namespace

int main(int argc, char** argv) {
    int views = 1;
    QString address;
    std::vector<char*> qtArguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--log-json") {
            logJson = true;
        } else if (argument.starts_with("--views=")) {
            views = std::atoi(argv[i] + 8);
            if (views < 1 || views > 100) {
                Usage();
                return 2;
            }
        } else if (!argument.starts_with("-") && address.isEmpty()) {
            address = QString::fromUtf8(argv[i]);
        } else {
            qtArguments.push_back(argv[i]);
        }
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        Usage();
        return 2;
    }
    int qtCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);

    // As the program starts its engine: no sandbox as root, contexts shared, one profile off
    // the record.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(qtCount, qtArguments.data());
    auto* profile = new QWebEngineProfile(&application);

    // The program's own first window size: the pages are drawn (and their frames kept) at about
    // the same size, a little larger here, where no tool bar takes room from them.
    QTabWidget window;
    window.resize(1280, 720);
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    // Each view is shown as it opens, as a new tab is in the program.
    std::function<void(int)> open = [&](int id) {
        auto* view = new QWebEngineView(&window);
        auto* page = new QWebEnginePage(profile, view);
        view->setPage(page);
        // loadStarted and loadFinished, with the address each is about.
        QObject::connect(page, &QWebEnginePage::loadingChanged, view,
                         [id, views, &open, opened = false](const QWebEngineLoadingInfo& info) mutable {
                             switch (info.status()) {
                             case QWebEngineLoadingInfo::LoadStartedStatus:
                                 WriteNavigation("navigation-started", id, info.url(), ",\"cancelled\":false");
                                 return;
                             case QWebEngineLoadingInfo::LoadSucceededStatus:
                                 WriteNavigation("navigation-completed", id, info.url(),
                                                 ",\"success\":true,\"status\":\"Success\"");
                                 break;
                             default:
                                 WriteNavigation("navigation-completed", id, info.url(),
                                                 ",\"success\":false,\"status\":\"Unknown\"");
                             }
                             if (!opened && id < views) {
                                 opened = true;
                                 QTimer::singleShot(0, [&open, id] { open(id + 1); });
                             }
                         });
        window.setCurrentIndex(window.addTab(view, QStringLiteral("View %1").arg(id)));
        view->load(url);
    };
    open(1);
    window.show();

    // Commands: enough of the program's automation to drive the same measurements.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char bytes[4096];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(bytes, static_cast<size_t>(got));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            auto* view = qobject_cast<QWebEngineView*>(window.currentWidget());
            if (line.find("\"close\"") != std::string::npos) {
                WriteLine("{\"event\":\"done\",\"do\":\"close\"}");
                window.close();
            } else if (line.find("\"F5\"") != std::string::npos && view) {
                view->reload();
                WriteLine("{\"event\":\"done\",\"do\":\"key\"}");
            } else if (line.find("\"load\"") != std::string::npos && view) {
                view->load(url);
                WriteLine("{\"event\":\"done\",\"do\":\"load\"}");
            } else if (!line.empty()) {
                WriteLine("{\"event\":\"automation-error\",\"do\":\"\",\"text\":\"unknown command\"}");
            }
        }
    });
    return application.exec();
}
