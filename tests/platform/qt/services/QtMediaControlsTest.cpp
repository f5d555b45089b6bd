// The system media controls as an MPRIS player, on a private session bus, driven by a client
// as the desktop's media keys would drive it.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ThreadPool.h"
#include "platform/core/Uri.h"
#include "platform/system/SystemMediaTransportControls.h"
#include "platform/qt/services/QtServices.h"
#include "tests/support/QtTestSupport.h"

namespace {
using brivel::testing::PumpUntil;


using namespace platform;
using system::MediaPlaybackStatus;
using system::MediaPlaybackType;
using system::SystemMediaTransportControls;
using Button = system::SystemMediaTransportControlsButton;

// Starts a private dbus-daemon for the suite, makes it the application's session bus and looks at
// the exported player through a second connection, as another program would. State set on the
// controls reaches the player through the event loop, so the tests pump until the client reads the
// new value. Client calls that the player itself must answer run on a helper thread while the GUI
// thread pumps. Presses come back through a handler into a list guarded by a mutex.
const QString Path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Ends in the process id, so the tests look for the player of this very process: with id 4321 the
// name is org.mpris.MediaPlayer2.brivel.instance4321.
QString Name() {
    return QStringLiteral("org.mpris.MediaPlayer2.brivel.instance%1").arg(QCoreApplication::applicationPid());
}

// Collects the player's PropertiesChanged signals.
class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    std::mutex mutex;
    std::vector<QVariantMap> changes;

public Q_SLOTS:
    // The signal names the interface whose properties changed; one for another interface on the
    // same path is dropped. Maps are kept apart in order of arrival, so that a reader who merges
    // them ends with the latest value of a key.
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface != PlayerInterface) return;
        std::lock_guard lock(mutex);
        changes.push_back(changed);
    }
};

// Shares one daemon and one application between the tests, but gives each test its own client and
// controls. address_ stays null when the daemon did not come up, and SetUp and TearDown both go by
// that.
class QtMediaControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The bus of the application is made once per process; so is the daemon.
        daemon_ = new QProcess();
        // Without forking the daemon stays our direct child, so the kill at the end of the suite
        // reaches it. It prints its address on standard output, where readLine below picks it up.
        daemon_->start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_->waitForStarted(5000) || !daemon_->waitForReadyRead(5000)) return;
        // The line ends in a newline, which must not become part of the address.
        address_ = new QString(QString::fromUtf8(daemon_->readLine().trimmed()));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_->toUtf8().constData(), 1);
        // QApplication keeps referring to argc and argv for as long as it lives, so they must
        // outlast this function.
        static int argc = 1;
        static char name[] = "qt_media_controls_tests";
        static char* argv[] = {name, nullptr};
        static auto* app = new QApplication(argc, argv);
        (void)app;
        // Comes last because the services need the application, and the session bus must be opened
        // with the private address already in the environment.
        platform::qt::InstallQtServices();
    }
    static void TearDownTestSuite() {
        daemon_->kill();
        daemon_->waitForFinished(5000);
    }

    void SetUp() override {
        if (!address_) GTEST_SKIP() << "no dbus-daemon";
        // connectToBus hands back an existing connection when the name is taken, so the counter
        // gives each test a new one: client1, client2 and so on.
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(*address_, QStringLiteral("client%1").arg(++clients_)));
        ASSERT_TRUE(client_->isConnected());
        controls_ = std::make_shared<SystemMediaTransportControls>(std::weak_ptr<core::CoreDispatcher>());
        // The controls get no dispatcher, and presses arrive as pool work; hence the lock around
        // the list that the test thread reads.
        controls_->ButtonPressed.Add([this](SystemMediaTransportControls&,
                                            const system::SystemMediaTransportControlsButtonPressedEventArgs& args) {
            std::lock_guard lock(mutex_);
            presses_.push_back(args.Button());
        });
    }
    void TearDown() override {
        // TearDown runs even after a skip in SetUp, and client_ is null then.
        if (!address_) return;
        // This is the fixture's reference to the controls. The wait matters to the next test: it
        // uses the same process id and so the same bus name, and would take a lingering player for
        // its own.
        controls_.reset();
        // The player leaves the bus with the controls.
        EXPECT_TRUE(PumpUntil([this] { return !Registered(); }));
        QDBusConnection::disconnectFromBus(client_->name());
    }

    // The bus daemon answers this, not the player, so it may block the GUI thread without a
    // deadlock.
    bool Registered() { return client_->interface()->isServiceRegistered(Name()).value(); }

    // Runs a blocking call of the client off the GUI thread, which serves the player meanwhile.
    template <class Call>
    auto OnClient(Call call) {
        std::optional<decltype(call())> result;
        std::atomic<bool> done{false};
        std::thread thread([&] {
            result.emplace(call());
            done = true;
        });
        // The player can answer only while this thread runs its event loop; a plain join here
        // would leave the call waiting for its reply. The join afterwards keeps the captured
        // locals alive until the thread is through with them, and makes the result complete before
        // it is read.
        PumpUntil([&] { return done.load(); });
        thread.join();
        return *result;
    }

    // The interface object is made inside the call because its constructor already asks the player
    // for its description. A property that cannot be read gives an invalid QVariant, which reads
    // as false or as an empty string.
    QVariant Property(const char* name) {
        return OnClient([&] {
            QDBusInterface player(Name(), Path, PlayerInterface, *client_);
            return player.property(name);
        });
    }

    // Returns the whole message, so that a caller can tell an error from an ordinary reply by its
    // type.
    QDBusMessage Invoke(const char* method) {
        return OnClient([&] {
            QDBusInterface player(Name(), Path, PlayerInterface, *client_);
            return player.call(QString::fromLatin1(method));
        });
    }

    void Enable() {
        controls_->IsEnabled(true);
        ASSERT_TRUE(PumpUntil([this] { return Registered(); }));
    }

    // Takes the presses and empties the list, so each call gives just those since the previous
    // one.
    std::vector<Button> Presses() {
        // A press the player took is pool work by the time the call has its reply.
        EXPECT_TRUE(PumpUntil([] { return core::ThreadPool::OutstandingWork() == 0; }));
        std::lock_guard lock(mutex_);
        auto presses = presses_;
        presses_.clear();
        return presses;
    }

    static inline QProcess* daemon_ = nullptr;
    static inline QString* address_ = nullptr;
    static inline int clients_ = 0;
    std::unique_ptr<QDBusConnection> client_;
    std::shared_ptr<SystemMediaTransportControls> controls_;
    std::mutex mutex_;
    std::vector<Button> presses_;
};

TEST_F(QtMediaControlsTest, ThePlayerIsOnTheBusOnlyWhileTheControlsAreEnabled) {
    controls_->IsPlayEnabled(true);
    controls_->PlaybackStatus(MediaPlaybackStatus::Playing);
    // Gives queued work its chance to run, so that the missing name below means more than a player
    // that had no time to appear.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Registered());
    Enable();
    const auto identity = OnClient([&] {
        QDBusInterface root(Name(), Path, QStringLiteral("org.mpris.MediaPlayer2"), *client_);
        return root.property("Identity");
    });
    EXPECT_EQ(identity.toString(), QStringLiteral("Brivel"));
    controls_->IsEnabled(false);
    EXPECT_TRUE(PumpUntil([this] { return !Registered(); }));
    // Enabling again checks that the name can be taken anew once it was given up.
    controls_->IsEnabled(true);
    EXPECT_TRUE(PumpUntil([this] { return Registered(); }));
}

TEST_F(QtMediaControlsTest, PropertiesTellTheStateAndTheDisplayOfTheLatestUpdate) {
    Enable();
    EXPECT_EQ(Property("PlaybackStatus").toString(), QStringLiteral("Stopped"));
    EXPECT_TRUE(Property("CanControl").toBool());
    EXPECT_FALSE(Property("CanPlay").toBool());

    controls_->IsPlayEnabled(true);
    controls_->IsPauseEnabled(true);
    controls_->IsNextEnabled(true);
    controls_->PlaybackStatus(MediaPlaybackStatus::Paused);
    auto& updater = *controls_->DisplayUpdater();
    updater.Type(MediaPlaybackType::Music);
    // The angle brackets check that the title goes out as it is, neither escaped nor read as
    // markup.
    updater.MusicProperties()->Title("Song <1>");
    updater.MusicProperties()->Artist("Band");
    updater.Thumbnail(core::Uri("https://example.com/cover.png"));
    // CanGoNext turning true shows that the new state has reached the player; the other properties
    // are then read just once.
    EXPECT_TRUE(PumpUntil([&] { return Property("CanGoNext").toBool(); }));
    EXPECT_EQ(Property("PlaybackStatus").toString(), QStringLiteral("Paused"));
    EXPECT_TRUE(Property("CanPlay").toBool());
    EXPECT_TRUE(Property("CanPause").toBool());
    EXPECT_FALSE(Property("CanGoPrevious").toBool());
    // Not yet updated.
    EXPECT_FALSE(Property("Metadata").toMap().contains(QStringLiteral("xesam:title")));

    updater.Update();
    QVariantMap metadata;
    // The map is assigned inside the condition, so the checks below look at the very reading that
    // ended the wait.
    ASSERT_TRUE(PumpUntil([&] {
        metadata = Property("Metadata").toMap();
        return metadata.contains(QStringLiteral("xesam:title"));
    }));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Song <1>"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Band")});
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:artUrl")).toString(),
              QStringLiteral("https://example.com/cover.png"));

    // Only addresses an overlay may fetch go out as the picture.
    updater.Thumbnail(core::Uri("javascript:alert(1)"));
    // With the type now Video the title has to come from the video properties, and the artist set
    // for the music must be gone.
    updater.Type(MediaPlaybackType::Video);
    updater.VideoProperties()->Title("Clip");
    updater.Update();
    // Waits for the new title itself: a title is already there from the first update, so testing
    // for the key would succeed at once with old data.
    ASSERT_TRUE(PumpUntil([&] {
        metadata = Property("Metadata").toMap();
        return metadata.value(QStringLiteral("xesam:title")).toString() == QStringLiteral("Clip");
    }));
    EXPECT_FALSE(metadata.contains(QStringLiteral("mpris:artUrl")));
    EXPECT_FALSE(metadata.contains(QStringLiteral("xesam:artist")));
}

TEST_F(QtMediaControlsTest, ChangesAreSignalledWithTheirNewValues) {
    ChangeWatcher watcher;
    // The empty service name accepts any sender, leaving path and interface to narrow it down.
    // Connecting before Enable means that no change after registration is missed.
    ASSERT_TRUE(client_->connect(QString(), Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), &watcher,
                                 SLOT(Changed(QString, QVariantMap, QStringList))));
    Enable();
    controls_->PlaybackStatus(MediaPlaybackStatus::Playing);
    controls_->IsPauseEnabled(true);
    controls_->DisplayUpdater()->Type(MediaPlaybackType::Music);
    controls_->DisplayUpdater()->MusicProperties()->Title("Song");
    controls_->DisplayUpdater()->Update();
    QVariantMap seen;
    // The changes may come in one signal or in several, so they are merged until the three keys
    // are there. Clearing the list keeps a signal from being merged twice.
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(watcher.mutex);
        for (const auto& change : watcher.changes)
            for (auto entry = change.begin(); entry != change.end(); ++entry) seen.insert(entry.key(), entry.value());
        watcher.changes.clear();
        return seen.contains(QStringLiteral("PlaybackStatus")) && seen.contains(QStringLiteral("CanPause")) &&
               seen.contains(QStringLiteral("Metadata"));
    }));
    EXPECT_EQ(seen.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    EXPECT_TRUE(seen.value(QStringLiteral("CanPause")).toBool());
    // Play was not touched, so it must not be reported among the changes.
    EXPECT_FALSE(seen.contains(QStringLiteral("CanPlay")));
}

TEST_F(QtMediaControlsTest, MethodsPressOnlyTheButtonsTheControlsTake) {
    controls_->IsPlayEnabled(true);
    controls_->IsPauseEnabled(true);
    controls_->IsNextEnabled(true);
    Enable();
    // Let the buttons reach the player before PlayPause reads its status.
    controls_->PlaybackStatus(MediaPlaybackStatus::Playing);
    ASSERT_TRUE(PumpUntil([&] { return Property("PlaybackStatus").toString() == QStringLiteral("Playing"); }));

    // An empty list stands for a button that was not enabled: the method still has to give an
    // ordinary reply, but no press may follow.
    struct Case {
        const char* method;
        std::vector<Button> pressed;
    };
    const Case cases[] = {
        {"Play", {Button::Play}},
        {"Pause", {Button::Pause}},
        {"PlayPause", {Button::Pause}},
        {"Next", {Button::Next}},
        {"Previous", {}},
        {"Stop", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const auto reply = Invoke(c.method);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(Presses(), c.pressed);
    }

    controls_->PlaybackStatus(MediaPlaybackStatus::Paused);
    ASSERT_TRUE(PumpUntil([&] { return Property("PlaybackStatus").toString() == QStringLiteral("Paused"); }));
    // The same method now gives the other button: PlayPause pressed Pause while playing and has to
    // press Play when paused.
    Invoke("PlayPause");
    EXPECT_EQ(Presses(), std::vector<Button>{Button::Play});

    controls_->IsPlayEnabled(false);
    // The player must know of the change before the call, or Play would still count as enabled.
    ASSERT_TRUE(PumpUntil([&] { return !Property("CanPlay").toBool(); }));
    Invoke("Play");
    EXPECT_TRUE(Presses().empty());
}

}  // namespace

#include "QtMediaControlsTest.moc"
