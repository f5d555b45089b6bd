#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/qt/core/QtAutomationInternal.h"
#include "platform/qt/core/QtCore.h"
#include "platform/qt/presenter/Presenter.h"
#include "platform/qt/services/QtServices.h"
#include "platform/qt/web/QtWebEngine.h"
#include "platform/qt/web/WebViewWidget.h"
#include "platform/system/DeviceInformation.h"
#include "platform/ui/flyouts/ContentDialog.h"

namespace platform::qt {

namespace {

// Every widget event runs with its view current, as the view's own UI thread would run it, and
// a failure that escapes a handler is reported instead of unwinding through Qt.
class DesktopApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            if (receiver && receiver->isWidgetType())
                if (auto dispatcher = ViewDispatcherOf(receiver)) {
                    core::ExecutionContext::Scope scope(dispatcher);
                    return QApplication::notify(receiver, event);
                }
            return QApplication::notify(receiver, event);
        } catch (...) {
            core::ReportUnhandledFailure("a desktop window event handler", std::current_exception());
            return false;
        }
    }
};

struct Installed {
    QApplication* application = nullptr;
    std::shared_ptr<QtCoreBackend> core;
    std::shared_ptr<QtViews> views;
    std::shared_ptr<QtApplication> app;
    std::shared_ptr<ui::ContentDialogBackend> dialogs;
};

Installed& TheInstalled() {
    static Installed* installed = new Installed();  // outlives every static that might use it
    return *installed;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) arguments.emplace_back(argv[i]);
    return arguments;
}

int signalPipe[2] = {-1, -1};

// The single-instance socket that this start claimed, for InstallQtPlatform to listen on.
struct ClaimedSocket {
    int fd = -1;
    std::string path;
} claimedSocket;

void OnTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// SIGINT, SIGTERM and SIGHUP end the program as closing its window does, so what it keeps is
// saved; a second one ends the loop at once.
void EndOnTerminationSignals(QtViews& views) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&views, ending = false]() mutable {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {}
        if (ending) {
            QCoreApplication::exit(1);
            return;
        }
        ending = true;
        views.Close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

core::FeatureTable DesktopFeatures() {
    core::FeatureTable table;
    table.contracts.emplace(std::string(core::UniversalApiContract), 7);
    table.methods.emplace("Windows.ApplicationModel.Core.CoreApplication.EnablePrelaunch");
    // A desktop has a keyboard: the shell's shortcuts (Ctrl+T and the rest) need the type.
    table.types.emplace("Windows.UI.Xaml.Input.KeyboardAccelerator");
    // Windows have title bars: the window's caption row follows the one the window system shows.
    table.types.emplace("Windows.UI.ViewManagement.ApplicationView");
    // Content dialogs have a close button of their own.
    table.properties.emplace("Windows.UI.Xaml.Controls.ContentDialog.CloseButtonText");
    return table;
}

void WithoutEngineMediaPlayer() {
    constexpr std::string_view flag = "--disable-features=HardwareMediaKeyHandling";
    const char* given = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    std::string flags = given ? given : "";
    if (flags.find(flag) != std::string::npos) return;
    flags += flags.empty() ? "" : " ";
    flags += flag;
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

}  // namespace

void InstallQtPlatform(int& argc, char** argv) {
    auto& installed = TheInstalled();
    if (installed.application) return;
    // The engine's sandbox refuses to run as root; anyone else keeps it.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    // The program offers the desktop its own media player (the media controls of its windows);
    // the engine's player of the same pages would stand beside it, untitled, and take the keys.
    WithoutEngineMediaPlayer();
    // Qt's own warnings reach the event log too, from the first one on.
    InstallQtMessageHandler();
    // Both only before the QApplication exists.
    RegisterQtWebSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const auto arguments = ArgumentsOf(argc, argv);
    installed.application = new DesktopApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brivel"));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(app::PackageDisplayName.data(),
                                                                 static_cast<qsizetype>(app::PackageDisplayName.size())));
    QGuiApplication::setDesktopFileName(QStringLiteral("brivel"));

    installed.core = QtCoreBackend::Install();
    core::ApiInformation::SetFeatureTable(DesktopFeatures());
    system::SetDeviceFacts(system::ReadLinuxDeviceFacts());
    Presenter::SetWebViewWidgetProvider([](web::WebView& view) { return WebViewWidget(view); });
    installed.views = QtViews::Install(&Presenter::Present);
    installed.dialogs = Presenter::MakeContentDialogBackend();
    ui::InstallContentDialogBackend(installed.dialogs);
    installed.app = QtApplication::Install(arguments);
    // Without OpenGL (a display-less platform) the engine draws in software anyway; saying so
    // before its first page spares the warnings of a failed attempt at OpenGL.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if ((!shared || !shared->isValid()) && !qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (claimedSocket.fd >= 0)
        (void)installed.app->ListenForLaterStarts(std::exchange(claimedSocket.fd, -1), claimedSocket.path);
    InstallQtWebEngine();
    InstallQtServices();
    EndOnTerminationSignals(*installed.views);
}

std::optional<int> HandOverToRunningInstance(int argc, char** argv) {
    const auto path = QtApplication::InstanceSocketPath();
    if (path.empty()) {
        core::EventLog::Warning("no private folder for the single-instance socket: this start runs on its own");
        return std::nullopt;
    }
    // Twice: an instance that began listening between the first try and the claim takes it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto handed = QtApplication::HandToRunningInstance(ArgumentsOf(argc, argv), path);
        switch (handed.outcome) {
            case QtApplication::HandOver::Outcome::Handed:
                return 0;
            case QtApplication::HandOver::Outcome::Refused:
                core::EventLog::Warning("the running instance did not take this start: " + handed.reason);
                return 1;
            case QtApplication::HandOver::Outcome::NoInstance:
                break;
        }
        // Nobody listens: this is the running instance from now on (or, when the socket cannot
        // be made, one more instance of its own).
        claimedSocket = {QtApplication::ClaimInstanceSocket(path), path};
        if (claimedSocket.fd >= 0 || attempt > 0) break;
    }
    return std::nullopt;
}

void ShutdownQtPlatform() {
    auto& installed = TheInstalled();
    if (!installed.application) return;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    installed.app.reset();
    ui::UninstallContentDialogBackend(installed.dialogs);
    installed.dialogs.reset();
    installed.views.reset();
    // Runs the services' post routines while the core backend still stands.
    delete installed.application;
    installed.application = nullptr;
    installed.core->Shutdown();
    installed.core.reset();
}

}  // namespace platform::qt
