// Desktop notifications against a private session bus with a stand-in notification server.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Async.h"
#include "platform/qt/services/QtServices.h"
#include "platform/system/Launcher.h"
#include "platform/system/ToastContent.h"
#include "platform/system/ToastNotification.h"

namespace {

using namespace platform;

// QtDBus delivers incoming calls through the event loop of the thread the object lives in, so the
// slots run only while the test pumps, and `calls` needs no lock. The class info fixes the
// interface name that callers address; without it Qt would derive one from the class name.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString summary;
        QString body;
        QStringList actions;
        uint replaces = 0;
    };
    std::vector<Call> calls;

public Q_SLOTS:
    // Q_SCRIPTABLE matters because SetUp exports scriptable slots only; a slot without it could
    // not be called over the bus.
    Q_SCRIPTABLE QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    Q_SCRIPTABLE uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                             const QStringList& actions, const QVariantMap&, int) {
        calls.push_back({summary, body, actions, replaces});
        // The size is taken after the push, so the first notification gets 1 + 40 = 41, the id the
        // test later passes to Invoke.
        return static_cast<uint>(calls.size() + 40);
    }
};

class RecordingLauncher final : public system::LauncherBackend {
public:
    core::IAsyncOperation<bool> LaunchUri(const core::Uri& uri) override {
        // The test polls `uris` under the same mutex, so a launch may arrive on any thread.
        std::lock_guard lock(mutex);
        uris.push_back(uri.AbsoluteUri());
        return core::MakeCompletedOperation(true);
    }
    core::IAsyncOperation<bool> LaunchFile(const std::filesystem::path&) override {
        return core::MakeCompletedOperation(false);
    }
    std::mutex mutex;
    std::vector<std::string> uris;
};

template <class Condition>
bool PumpUntil(Condition condition) {
    // Ten seconds bounds the wait. The condition is evaluated once more after the loop, so one
    // that turns true right at the deadline still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Runs for the full duration, for waits on something the test has no condition to poll for.
void PumpFor(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class QtToastBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With --nofork the daemon stays the child process that TearDown kills, and
        // --print-address=1 sends its address to standard output, where the line is read below.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) GTEST_SKIP() << "no dbus-daemon";
        const auto address = daemon_.readLine().trimmed();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        // All are static because one application serves the whole process.
        static int argc = 1;
        static char name[] = "qt_services_bus_tests";
        static char* argv[] = {name, nullptr};
        static auto* app = new QApplication(argc, argv);
        (void)app;
        // A connection under its own name, apart from Qt's shared session bus connection, lets the
        // fake act as a separate peer.
        server_ = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake-server"));
        ASSERT_TRUE(server_.isConnected());
        // The object is registered before the service name is claimed, so whoever sees the name
        // can already call it.
        ASSERT_TRUE(server_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake_,
                                           QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(server_.registerService(QStringLiteral("org.freedesktop.Notifications")));
        platform::qt::InstallQtServices();
        launcher_ = std::make_shared<RecordingLauncher>();
        system::InstallLauncherBackend(launcher_);
    }
    void TearDown() override {
        system::UninstallLauncherBackend(launcher_);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

    // Broadcasts a click on a notification. The id has to be one that Notify returned, and the
    // action one of the keys sent with it.
    void Invoke(uint id, const QString& action) {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                 QStringLiteral("org.freedesktop.Notifications"),
                                                 QStringLiteral("ActionInvoked"));
        signal << id << action;
        server_.send(signal);
    }

    QProcess daemon_;
    // QDBusConnection has no default constructor, so this starts as an unconnected name until
    // SetUp assigns the real one.
    QDBusConnection server_{QStringLiteral("unset")};
    FakeNotifications fake_;
    std::shared_ptr<RecordingLauncher> launcher_;
};

TEST_F(QtToastBusTest, ToastBecomesANotificationAndItsButtonActs) {
    system::ToastContent content;
    // The first text is expected as the summary and the second as the body. The angle brackets
    // must survive the trip through XML and arrive unescaped.
    content.Visual.BindingGeneric.Children = {{"Download finished"}, {"report <1>.pdf"}};
    content.Launch = "downloads";
    system::ToastButton open("Show page", "https://example.com/done");
    open.ActivationType = system::ToastActivationType::Protocol;
    content.Actions = system::ToastActionsCustom{{open}};
    system::XmlDocument xml;
    xml.LoadXml(content.GetContent());
    system::ToastNotification toast(xml);
    toast.Tag("t");
    // Let the capabilities arrive first.
    PumpFor(std::chrono::milliseconds(300));
    system::ToastNotificationManager::CreateToastNotifier().Show(toast);
    ASSERT_TRUE(PumpUntil([&] { return fake_.calls.size() == 1; }));
    const auto& call = fake_.calls.front();
    EXPECT_EQ(call.summary.toStdString(), "Download finished");
    EXPECT_EQ(call.body.toStdString(), "report <1>.pdf");
    // The list alternates keys and labels: "default" goes with "Open", and "button-0" with the
    // first custom button.
    EXPECT_EQ(call.actions, (QStringList{"default", "Open", "button-0", "Show page"}));

    // Let the reply with the id reach the backend, then click the button.
    PumpFor(std::chrono::milliseconds(300));
    Invoke(41, QStringLiteral("button-0"));
    // The lock is released after each poll, so a launch can get in between and the lock taken
    // below does not block on itself.
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(launcher_->mutex);
        return !launcher_->uris.empty();
    }));
    std::lock_guard lock(launcher_->mutex);
    EXPECT_EQ(launcher_->uris, std::vector<std::string>{"https://example.com/done"});
}

}  // namespace

#include "QtServicesBusTest.moc"
