// What pages ask of the real program: a notification permission answered in the "Permissions"
// dialog, the page's notification reaching a notification server on a private session bus, and
// attachments saved by the "What to do with …?" dialog in the page's own session.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/BrowserProcess.h"
#include "tests/e2e/RecordingServer.h"

namespace brivel::e2e {
namespace {

namespace fs = std::filesystem;

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// The desktop's notification server, recording what it is asked to show. Served from a thread
// of its own, so that the test may wait on the program meanwhile.
class NotificationServer final : public QThread {
public:
    explicit NotificationServer(QString address) : address_(std::move(address)) {}
    ~NotificationServer() override {
        quit();
        wait();
    }

    bool Begin() {
        start();
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return started_; }) && registered_;
    }
    struct Shown {
        std::string summary;
        std::string body;
        uint id = 0;
    };
    // The first notification with this summary, waited for; empty on the deadline.
    std::optional<Shown> WaitFor(const std::string& summary, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        std::optional<Shown> found;
        changed_.wait_for(lock, timeout, [&] {
            for (const auto& shown : shown_)
                if (shown.summary == summary) found = shown;
            return found.has_value();
        });
        return found;
    }
    // The user clicks the notification.
    void Click(uint id) {
        auto signal = QDBusMessage::createSignal(NotificationsPath, NotificationsService, QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        QDBusConnection(ConnectionName).send(signal);
    }

private:
    class Recorder final : public QDBusVirtualObject {
    public:
        explicit Recorder(NotificationServer& server) : server_(server) {}
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            const QString member = message.member();
            if (member == QStringLiteral("GetCapabilities")) {
                connection.send(message.createReply(QStringList{QStringLiteral("actions"), QStringLiteral("body")}));
            } else if (member == QStringLiteral("Notify") && message.arguments().size() >= 5) {
                const auto arguments = message.arguments();
                uint id = 0;
                {
                    std::lock_guard lock(server_.mutex_);
                    id = static_cast<uint>(server_.shown_.size() + 1);
                    server_.shown_.push_back({arguments[3].toString().toStdString(), arguments[4].toString().toStdString(), id});
                }
                server_.changed_.notify_all();
                connection.send(message.createReply(id));
            } else if (member == QStringLiteral("GetServerInformation")) {
                connection.send(message.createReply(
                    QVariantList{QStringLiteral("recorder"), QStringLiteral("test"), QStringLiteral("1"), QStringLiteral("1.2")}));
            } else {
                connection.send(message.createReply());
            }
            return true;
        }

    private:
        NotificationServer& server_;
    };

    void run() override {
        bool registered = false;
        {
            Recorder recorder(*this);
            auto bus = QDBusConnection::connectToBus(address_, ConnectionName);
            registered = bus.isConnected() && bus.registerVirtualObject(NotificationsPath, &recorder) &&
                         bus.registerService(NotificationsService);
            {
                std::lock_guard lock(mutex_);
                started_ = true;
                registered_ = registered;
            }
            changed_.notify_all();
            if (registered) exec();
            bus.unregisterObject(NotificationsPath);
        }
        QDBusConnection::disconnectFromBus(ConnectionName);
    }

    static inline const QString ConnectionName = QStringLiteral("notification-recorder");
    QString address_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool registered_ = false;
    std::vector<Shown> shown_;
};

// Polled, for what the program does without a line in its log.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string Report = "%PDF-1.4\n% trail report\n" + std::string(20000, 'r');

// Attachments only for the signed-in session: the engine's own request carries its cookie.
void AttachmentRoutes(httplib::Server& routes) {
    routes.Get("/login", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=s3cret; Path=/");
        response.set_content("<!DOCTYPE html><html><head><title>Signed In</title></head><body>"
                             "<a href=\"/files/report.pdf\">report</a></body></html>",
                             "text/html");
    });
    routes.Get("/files/report.pdf", [](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Cookie").find("session=s3cret") == std::string::npos) {
            response.status = 403;
            response.set_content("signed out", "text/plain");
            return;
        }
        response.set_header("Content-Disposition", "attachment; filename=\"report.pdf\"");
        response.set_content(Report, "application/pdf");
    });
    // The answer breaks off after its first bytes.
    routes.Get("/files/broken.zip", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment; filename=\"broken.zip\"");
        response.set_content_provider(100000, "application/zip", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            const std::string start(1000, 'z');
            sink.write(start.data(), start.size());
            return true;
        });
    });
    routes.Get("/files/missing.pdf", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_header("Content-Disposition", "attachment; filename=\"missing.pdf\"");
        response.set_content("<!DOCTYPE html><html><head><title>Not Found</title></head><body>gone</body></html>",
                             "text/html");
    });
}

class PagesAskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "e2e_pages_ask";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void TearDown() override {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // A private session bus for the program, with the recording notification server on it.
    void StartSessionBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) << "dbus-daemon did not start";
        const QByteArray address = daemon_.readLine().trimmed();
        environment.Set("DBUS_SESSION_BUS_ADDRESS", address.toStdString());
        notifications_ = std::make_unique<NotificationServer>(QString::fromUtf8(address));
        ASSERT_TRUE(notifications_->Begin());
    }

    static BrowserProcess::Predicate Titled(std::string title) {
        return [title = std::move(title)](const Json& line) { return line.value("title", "") == title; };
    }
    static BrowserProcess::Predicate Toast(std::vector<std::string> texts) {
        return [texts = std::move(texts)](const Json& line) {
            return line.contains("texts") && line["texts"] == Json(texts);
        };
    }
    fs::path SavedFolder() const { return environment.Root() / "home" / "Downloads" / "Brivel"; }

    TestEnvironment environment;
    QProcess daemon_;
    std::unique_ptr<NotificationServer> notifications_;
};

TEST_F(PagesAskTest, AnAllowedPagesNotificationReachesTheDesktopsNotificationServer) {
    StartSessionBus();
    // The page notifies a moment after it was allowed, while another tab is in front.
    RecordingServer server(std::map<std::string, std::string>{
        {"/notify", "<!DOCTYPE html><html><head><title>Notifying Page</title></head><body><script>"
                    "Notification.requestPermission().then(function (answer) {"
                    "  if (answer !== 'granted') return;"
                    "  setTimeout(function () { new Notification('Trail news', {body: 'The bridge is open'}); }, 2000);"
                    "});</script></body></html>"}});
    BrowserProcess browser(environment, {server.At("/notify")});
    const auto asked = browser.WaitFor("dialog-shown", Titled("Permissions"), 30s);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->value("content", ""), "\"127.0.0.1\" wants to send notification. Do you want to allow?");
    ASSERT_TRUE(browser.Do({{"do", "click"}, {"name", "PrimaryButton"}}));
    ASSERT_TRUE(browser.Do({{"do", "click"}, {"name", "AddTabButton"}}));
    ASSERT_TRUE(browser.WaitFor("tab-added", [](const Json& line) { return line.value("count", 0) == 2; }, 15s));
    const auto shown = notifications_->WaitFor("Trail news", 30s);
    ASSERT_TRUE(shown) << browser.Transcript();
    EXPECT_EQ(shown->body, "The bridge is open");
    const auto before = browser.Do({{"do", "state"}});
    ASSERT_TRUE(before);
    EXPECT_EQ(before->value("current", -1), 1);

    // A click on it brings its page's tab to the front. The program learns the notification's
    // number from the server's answer, a moment after the server has it: a click before that
    // does nothing, and the person clicks again.
    bool front = false;
    for (int i = 0; i < 40 && !front; ++i) {
        notifications_->Click(shown->id);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const auto state = browser.Do({{"do", "state"}});
        front = state && state->value("current", -1) == 0;
    }
    EXPECT_TRUE(front) << browser.Transcript();
}

TEST_F(PagesAskTest, SaveKeepsTheSessionsAttachmentAndFailuresLeaveNoFile) {
    RecordingServer server({}, AttachmentRoutes);
    BrowserProcess browser(environment, {server.At("/login")});
    ASSERT_TRUE(browser.WaitFor("navigation-completed",
                                [&](const Json& line) { return line.value("uri", "") == server.At("/login"); }, 30s));

    // The engine's own request carries the session's cookie; Save keeps it in the downloads folder.
    // Each address as a link opened from elsewhere (a later start of the program hands it to the
    // window, a tab of its own): the dialogs' ends leave the keyboard where the window puts it.
    std::size_t from = 0;
    const auto browse = [&](const std::string& address) {
        from = browser.Mark();
        BrowserProcess later(environment, {address}, ProcessOptions{.logJson = true, .automation = false});
        EXPECT_EQ(later.WaitForExit(20s), 0) << later.Transcript();
    };
    browse(server.At("/files/report.pdf"));
    ASSERT_TRUE(browser.WaitFor("dialog-shown", Titled("What to do with \"report.pdf\"?"), 15s, from));
    ASSERT_TRUE(browser.Do({{"do", "click"}, {"name", "SecondaryButton"}}));
    ASSERT_TRUE(browser.WaitFor("toast-shown", Toast({"Downloaded \"report.pdf\"", "Download completed!"}), 15s, from));
    EXPECT_EQ(ReadAll(SavedFolder() / "report.pdf"), Report);
    EXPECT_EQ(server.RequestsFor("/files/report.pdf").size(), 1u);

    // A transfer that breaks off: the failure toast, and nothing of it is left.
    browse(server.At("/files/broken.zip"));
    ASSERT_TRUE(browser.WaitFor("dialog-shown", Titled("What to do with \"broken.zip\"?"), 15s, from));
    ASSERT_TRUE(browser.Do({{"do", "click"}, {"name", "SecondaryButton"}}));
    ASSERT_TRUE(browser.WaitFor("toast-shown", Toast({"Download failed \"broken.zip\"", "Download failed!"}), 30s, from));
    // The empty file goes right after the toast.
    EXPECT_TRUE(Eventually([&] { return !fs::exists(SavedFolder() / "broken.zip"); }));

    // A missing attachment is the server's error page, never a file.
    browse(server.At("/files/missing.pdf"));
    ASSERT_TRUE(browser.WaitFor("navigation-completed",
                                [&](const Json& line) { return line.value("uri", "") == server.At("/files/missing.pdf"); },
                                15s, from));
    EXPECT_FALSE(browser.Find("dialog-shown", Titled("What to do with \"missing.pdf\"?"), from));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(SavedFolder())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"report.pdf"});
}

}  // namespace
}  // namespace brivel::e2e
