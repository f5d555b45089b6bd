// The controls of the view that changed them latest (and is enabled) are offered as one MPRIS
// player: the desktop's media keys and overlays call its methods, which become button presses.
#include "platform/qt/services/QtMediaControls.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/system/SystemMediaTransportControls.h"
#include "platform/qt/services/QtServicesInternal.h"

namespace platform::qt {

namespace {

using system::MediaControlsState;
using system::MediaPlaybackStatus;
using system::SystemMediaTransportControls;
using Button = system::SystemMediaTransportControlsButton;

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// One constant id for whatever is playing; a new item shows on the bus through its title, artist,
// album or art, not through this id.
const QString TrackId = QStringLiteral("/org/mpris/MediaPlayer2/brivel/CurrentTrack");

// The process id keeps several running instances apart: process 4242 is
// "org.mpris.MediaPlayer2.brivel.instance4242". It stays the same for the whole run, so Withdraw
// releases the very name that Show registered.
QString ServiceName() {
    return QStringLiteral("org.mpris.MediaPlayer2.brivel.instance%1").arg(QCoreApplication::applicationPid());
}

QString StatusName(MediaPlaybackStatus status) {
    switch (status) {
        case MediaPlaybackStatus::Playing: return QStringLiteral("Playing");
        // Between two items nothing plays, but the player is not stopped.
        case MediaPlaybackStatus::Changing:
        case MediaPlaybackStatus::Paused: return QStringLiteral("Paused");
        case MediaPlaybackStatus::Closed:
        case MediaPlaybackStatus::Stopped: return QStringLiteral("Stopped");
    }
    // Reached only by a value outside the enumerators; the switch has no default so that a
    // compiler can warn when a new status is not handled.
    return QStringLiteral("Stopped");
}

// Builds the map both for the Metadata property and for the comparison in SendChanges, so what
// counts as a change is exactly what the bus can see. Empty fields are left out rather than sent
// as empty strings; the track id is there even when nothing else is.
QVariantMap MetadataOf(const system::MediaDisplay& display) {
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackId)));
    if (!display.Title.empty()) metadata.insert(QStringLiteral("xesam:title"), QString::fromStdString(display.Title));
    if (!display.Artist.empty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromStdString(display.Artist)});
    if (!display.AlbumTitle.empty())
        metadata.insert(QStringLiteral("xesam:album"), QString::fromStdString(display.AlbumTitle));
    // Only addresses an overlay may fetch or read by itself; a page's script address is none.
    if (display.Thumbnail) {
        const auto& scheme = display.Thumbnail->SchemeName();
        if (scheme == "https" || scheme == "http" || scheme == "file")
            metadata.insert(QStringLiteral("mpris:artUrl"), QString::fromStdString(display.Thumbnail->AbsoluteUri()));
    }
    return metadata;
}

// The player's state as the bus sees it; lives on the GUI thread.
class MprisPlayer final : public QObject {
    Q_OBJECT
public:
    MprisPlayer();
    ~MprisPlayer() override { Withdraw(); }

    // Offers `state` of `controls`, or withdraws the player when there is nothing to offer.
    void Show(std::weak_ptr<SystemMediaTransportControls> controls, std::optional<MediaControlsState> state);

    const MediaControlsState& State() const noexcept { return state_; }
    // The controls are held weakly, so a key pressed after their view has gone is dropped. The
    // lock keeps them alive until the notification returns.
    void Press(Button button) {
        if (auto controls = controls_.lock()) controls->NotifyButtonPressed(button);
    }
    // Everything but Playing becomes a Play press. That includes Changing, which the bus is told
    // is "Paused", so the key does what an overlay showing that status suggests.
    void PlayPause() {
        Press(state_.PlaybackStatus == MediaPlaybackStatus::Playing ? Button::Pause : Button::Play);
    }

private:
    void Withdraw();
    void SendChanges(const MediaControlsState& before);

    // Read once, in the constructor. When false, no adaptors exist and Show merely records the
    // state.
    bool connected_ = false;
    // True while the object is exported, even if the service name could not be had; Withdraw goes
    // by this flag alone and undoes both.
    bool registered_ = false;
    std::weak_ptr<SystemMediaTransportControls> controls_;
    MediaControlsState state_;
};

class MprisRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    // The player is the QObject parent: that is how Qt finds the adaptor when the player is
    // exported, and it deletes the adaptor along with the player.
    explicit MprisRoot(MprisPlayer* player) : QDBusAbstractAdaptor(player) {}
    bool CanQuit() const { return false; }
    bool CanRaise() const { return false; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Brivel"); }
    QString DesktopEntry() const { return QStringLiteral("brivel"); }
    // The player opens nothing it is handed.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise() {}
    void Quit() {}
};

// Holds no state of its own: each property is computed from the player's current state when the
// bus asks, and each key becomes a button press for the controls. A property whose value can
// change must also be compared in SendChanges, or clients that cache it will keep the old value.
class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit MprisPlayerAdaptor(MprisPlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}

    QString PlaybackStatus() const { return StatusName(player_->State().PlaybackStatus); }
    // Also read for MinimumRate and MaximumRate, so the allowed range is the single value 1.0.
    double Rate() const { return 1.0; }
    QVariantMap Metadata() const { return MetadataOf(player_->State().Display); }
    double Volume() const { return 1.0; }
    qlonglong Position() const { return 0; }
    bool CanGoNext() const { return player_->State().IsNextEnabled; }
    bool CanGoPrevious() const { return player_->State().IsPreviousEnabled; }
    bool CanPlay() const { return player_->State().IsPlayEnabled; }
    bool CanPause() const { return player_->State().IsPauseEnabled; }
    bool CanSeek() const { return false; }
    // The player is on the bus only while the controls are enabled.
    bool CanControl() const { return true; }

public Q_SLOTS:
    void Play() { player_->Press(Button::Play); }
    void Pause() { player_->Press(Button::Pause); }
    void PlayPause() { player_->PlayPause(); }
    void Stop() { player_->Press(Button::Stop); }
    void Next() { player_->Press(Button::Next); }
    void Previous() { player_->Press(Button::Previous); }
    // The page's media keeps its own position.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    // The player is also this adaptor's parent, so it is there for as long as the adaptor can be
    // called.
    MprisPlayer* player_;
};

MprisPlayer::MprisPlayer() {
    connected_ = QDBusConnection::sessionBus().isConnected();
    if (!connected_) {
        static std::atomic<bool> said{false};
        // The exchange lets only the first player made in the process log this.
        if (!said.exchange(true))
            core::EventLog::Warning("no D-Bus session bus: the system media controls are not offered");
        return;
    }
    new MprisRoot(this);
    new MprisPlayerAdaptor(this);
}

void MprisPlayer::Show(std::weak_ptr<SystemMediaTransportControls> controls, std::optional<MediaControlsState> state) {
    // No state and a disabled state are treated alike: the player leaves the bus, and the state
    // goes back to defaults so nothing of the old item stays behind.
    if (!state || !state->IsEnabled) {
        controls_.reset();
        Withdraw();
        state_ = {};
        return;
    }
    // Copied before it is overwritten, because SendChanges needs both the old and the new state.
    const auto before = state_;
    controls_ = std::move(controls);
    state_ = std::move(*state);
    if (!connected_) return;
    // Only a player already on the bus sends changes. One that is just appearing has its state set
    // above, before it is registered, so clients read current values from the start.
    if (registered_) {
        SendChanges(before);
        return;
    }
    auto bus = QDBusConnection::sessionBus();
    // On failure registered_ stays false, so the next Show tries again.
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors)) return;
    registered_ = true;
    // A name taken already leaves the object without a name; the player then shows nowhere.
    bus.registerService(ServiceName());
}

// Does nothing when the player is not on the bus, so Show and the destructor can both call it at
// any time. The name goes before the object, the reverse of registering, so that clients do not
// find a name with no player behind it.
void MprisPlayer::Withdraw() {
    if (!registered_) return;
    registered_ = false;
    auto bus = QDBusConnection::sessionBus();
    bus.unregisterService(ServiceName());
    bus.unregisterObject(ObjectPath);
}

// Tells the bus only what differs from `before`. Statuses are compared by their bus names: going
// from Changing to Paused is "Paused" both times and sends nothing, while Playing to Changing
// sends "Paused".
void MprisPlayer::SendChanges(const MediaControlsState& before) {
    QVariantMap changed;
    if (StatusName(before.PlaybackStatus) != StatusName(state_.PlaybackStatus))
        changed.insert(QStringLiteral("PlaybackStatus"), StatusName(state_.PlaybackStatus));
    const auto metadata = MetadataOf(state_.Display);
    if (MetadataOf(before.Display) != metadata) changed.insert(QStringLiteral("Metadata"), metadata);
    // Takes the property name and the matching member of the state, so that one comparison serves
    // all four flags.
    const auto flag = [&](const char* name, bool MediaControlsState::*field) {
        if (before.*field != state_.*field) changed.insert(QString::fromLatin1(name), state_.*field);
    };
    flag("CanPlay", &MediaControlsState::IsPlayEnabled);
    flag("CanPause", &MediaControlsState::IsPauseEnabled);
    flag("CanGoNext", &MediaControlsState::IsNextEnabled);
    flag("CanGoPrevious", &MediaControlsState::IsPreviousEnabled);
    if (changed.isEmpty()) return;
    // Qt's adaptors do not announce property changes by themselves, so the standard signal is
    // built by hand. Its arguments are the interface, the new values, and the names of properties
    // changed without a value, of which there are none.
    auto signal = QDBusMessage::createSignal(ObjectPath, PropertiesInterface, QStringLiteral("PropertiesChanged"));
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

// The model's side: thread-safe, hands the choice of what to show to the player on the GUI thread.
class QtMediaControls final : public system::MediaControlsBackend {
public:
    // The player belongs to the thread that creates this backend, and queued refreshes run there;
    // that must be the GUI thread.
    QtMediaControls() : player_(new MprisPlayer()) {}
    ~QtMediaControls() override {
        // Without an application no event loop would delete it later.
        if (!QCoreApplication::instance() || detail::OnGuiThread())
            delete player_;
        else
            player_->deleteLater();
    }

    void StateChanged(const std::shared_ptr<SystemMediaTransportControls>& controls,
                      const MediaControlsState& state) override {
        {
            std::lock_guard lock(shared_->mutex);
            // Drops dead entries and the earlier one of the same controls, so that the push below
            // keeps the list in order of latest change: with A, B stored, a change from A leaves
            // B, A. Two pointers of which neither is owned before the other share one owner, which
            // can be told without locking them.
            std::erase_if(shared_->entries, [&](const Entry& entry) {
                return entry.controls.expired() ||
                       (!entry.controls.owner_before(controls) && !controls.owner_before(entry.controls));
            });
            shared_->entries.push_back({controls, state});
        }
        Refresh();
    }

    // Is not told which controls closed; it relies on their weak pointers having expired. The
    // refresh then falls back to another view's controls or withdraws the player.
    void ControlsClosed() override {
        {
            std::lock_guard lock(shared_->mutex);
            std::erase_if(shared_->entries, [](const Entry& entry) { return entry.controls.expired(); });
        }
        Refresh();
    }

private:
    struct Entry {
        std::weak_ptr<SystemMediaTransportControls> controls;
        MediaControlsState state;
    };
    // Shared with the queued refreshes, which may run after this backend went (before its
    // player is deleted later).
    struct Shared {
        std::mutex mutex;
        std::vector<Entry> entries;
    };

    // The player shows the latest state when it runs; earlier queued refreshes just repeat it.
    void Refresh() {
        // A local copy, so that the lambda captures the player and not this backend, which may be
        // gone when it runs. The player is also the call's context, so Qt discards the call if the
        // player is deleted first.
        MprisPlayer* player = player_;
        QMetaObject::invokeMethod(
            player,
            [shared = shared_, player] {
                std::weak_ptr<SystemMediaTransportControls> controls;
                std::optional<MediaControlsState> state;
                {
                    std::lock_guard lock(shared->mutex);
                    // Searches from the latest change backwards for enabled, living controls. If A
                    // is enabled and B changed later but is disabled, A is shown. With no match
                    // `state` stays empty and Show withdraws the player.
                    for (auto entry = shared->entries.rbegin(); entry != shared->entries.rend(); ++entry) {
                        if (entry->state.IsEnabled && !entry->controls.expired()) {
                            controls = entry->controls;
                            state = entry->state;
                            break;
                        }
                    }
                }
                // Called after the lock is released, so that bus traffic does not hold up threads
                // reporting a new state.
                player->Show(std::move(controls), std::move(state));
            },
            Qt::QueuedConnection);
    }

    MprisPlayer* player_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace

std::function<void()> InstallQtMediaControls() {
    auto backend = std::make_shared<QtMediaControls>();
    system::InstallMediaControlsBackend(backend);
    // The returned function shares ownership of the backend, so the same object can be named when
    // uninstalling.
    return [backend] { system::UninstallMediaControlsBackend(backend); };
}

}  // namespace platform::qt

#include "QtMediaControls.moc"
