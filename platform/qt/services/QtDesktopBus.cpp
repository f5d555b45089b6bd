// The services the desktop offers over D-Bus: the power profile and the location service (system
// bus) and notifications (session bus). Without a bus, or without the service on it, each does
// nothing.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/app/ActivatedEventArgs.h"
#include "platform/app/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/qt/services/QtServiceBackends.h"
#include "platform/qt/services/QtServicesInternal.h"
#include "platform/system/Geolocator.h"
#include "platform/system/Launcher.h"
#include "platform/system/PowerManager.h"
#include "platform/system/ToastNotification.h"
#include "platform/system/ToastView.h"

namespace platform::qt {

// Logs one warning per bus name for the life of the process, so power and location both finding no
// system bus yield a single line. The lock spans the check and the insertion, which keeps two
// threads from both logging. The transparent comparator lets contains take the string_view
// directly.
void detail::NoteMissingBus(std::string_view bus) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> noted;
    std::lock_guard lock(mutex);
    if (noted.contains(bus)) return;
    noted.emplace(bus);
    core::EventLog::Warning("no D-Bus " + std::string(bus) + " bus: the desktop services on it are not used");
}

namespace {

// Limit for the power query, which blocks its thread, and for the notification calls, which do
// not.
constexpr int BusTimeoutMs = 500;

// This name is both the service and the interface its properties belong to, hence its use as an
// argument of Get and in the check in PropertiesChanged.
const QString PowerService = QStringLiteral("net.hadess.PowerProfiles");
const QString PowerPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The location service the engine itself asks for positions; starting it may take a moment.
const QString LocationService = QStringLiteral("org.freedesktop.GeoClue2");
// The object that RequestAccess pings to learn whether the service answers.
const QString LocationManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
constexpr int LocationTimeoutMs = 3000;

// Also the name of the interface, so it is passed twice when connecting signals and creating
// calls.
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

// The power-saver profile is the energy saver; a system without the profiles daemon has none.
class QtPower final : public QObject, public system::PowerBackend {
    Q_OBJECT
public:
    // Subscribes before the first Read, so that a profile change made while reading still arrives
    // as a signal. Without a bus the status stays at its initial Disabled.
    QtPower() {
        auto bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            detail::NoteMissingBus("system");
            return;
        }
        bus.connect(PowerService, PowerPath, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                    SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
        Read();
    }

    // Takes the same lock as Set, so it may be called from a thread other than the one handling
    // bus signals.
    system::EnergySaverStatus GetEnergySaverStatus() override {
        std::lock_guard lock(mutex_);
        return status_;
    }

private Q_SLOTS:
    // The signal names the interface whose properties changed, and others on the same object are
    // ignored. A service may send the new value or merely mark the property as invalidated; in the
    // second case it has to be fetched with Read.
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
        if (interface != PowerService) return;
        if (changed.contains(QStringLiteral("ActiveProfile")))
            Set(StatusOf(changed.value(QStringLiteral("ActiveProfile")).toString()));
        else if (invalidated.contains(QStringLiteral("ActiveProfile")))
            Read();
    }

private:
    // Any other profile, an unknown or empty one included, counts as Off; Disabled is set by Read
    // alone.
    static system::EnergySaverStatus StatusOf(const QString& profile) {
        return profile == QStringLiteral("power-saver") ? system::EnergySaverStatus::On : system::EnergySaverStatus::Off;
    }

    // Fetches the active profile with a blocking call of at most BusTimeoutMs. It first checks
    // that the service is running, because a method call could otherwise make the bus start it. A
    // missing service, an error, a timeout or an empty reply all end in Disabled.
    void Read() {
        auto bus = QDBusConnection::systemBus();
        auto* names = bus.interface();
        if (!names || !names->isServiceRegistered(PowerService).value()) {
            Set(system::EnergySaverStatus::Disabled);
            return;
        }
        auto call = QDBusMessage::createMethodCall(PowerService, PowerPath, PropertiesInterface, QStringLiteral("Get"));
        call << PowerService << QStringLiteral("ActiveProfile");
        const auto reply = bus.call(call, QDBus::Block, BusTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            Set(system::EnergySaverStatus::Disabled);
            return;
        }
        // Get wraps the property in a D-Bus variant, so the value is unpacked twice before it is a
        // string.
        Set(StatusOf(reply.arguments().front().value<QDBusVariant>().variant().toString()));
    }

    // Raises the event on a real change only: going from "balanced" to "performance" is Off both
    // times and stays silent. The event is raised after the lock is released, so a handler can
    // call GetEnergySaverStatus without waiting on this thread.
    void Set(system::EnergySaverStatus status) {
        {
            std::lock_guard lock(mutex_);
            if (status_ == status) return;
            status_ = status;
        }
        detail::RaiseFromPool(system::PowerManager::EnergySaverStatusChanged, "PowerManager.EnergySaverStatusChanged");
    }

    std::mutex mutex_;
    // Starting as Disabled means that a first Read finding no service raises no event.
    system::EnergySaverStatus status_ = system::EnergySaverStatus::Disabled;
};

// The program may have the position when the location service answers on the system bus (the
// bus starts it when it is installed); without it the system cannot say.
class QtGeolocation final : public system::GeolocatorBackend {
public:
    // Answers from a ping and asks the user nothing: any reply without error is Allowed, while no
    // bus, an error or a timeout is Unspecified. The copies of answer share one operation, so the
    // caller gets it at once and the result is set later from the GUI thread.
    core::IAsyncOperation<system::GeolocationAccessStatus> RequestAccess() override {
        core::AsyncSource<system::GeolocationAccessStatus> answer;
        detail::PostToGui([answer] {
            auto bus = QDBusConnection::systemBus();
            if (!bus.isConnected()) {
                detail::NoteMissingBus("system");
                answer.SetResult(system::GeolocationAccessStatus::Unspecified);
                return;
            }
            auto call = QDBusMessage::createMethodCall(LocationService, LocationManagerPath,
                                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
            // The application is the watcher's parent, which keeps it alive after this lambda
            // returns; the handler then deletes it once the reply is in.
            auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, LocationTimeoutMs), qApp);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [answer](QDBusPendingCallWatcher* done) {
                const QDBusPendingReply<> reply = *done;
                done->deleteLater();
                answer.SetResult(reply.isError() ? system::GeolocationAccessStatus::Unspecified
                                                 : system::GeolocationAccessStatus::Allowed);
            });
        });
        return answer.Operation();
    }
};

// Toasts as desktop notifications; a click on one (or on its button) is the toast's activation.
class QtToasts final : public QObject, public system::ToastBackend {
    Q_OBJECT
public:
    // Capabilities are asked for without waiting, so a toast may be shown before they are known;
    // Has and Escaped each define what applies until then.
    QtToasts() {
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            detail::NoteMissingBus("session");
            return;
        }
        // Set even if the server behind the bus is missing; in that case Notify gets an error
        // reply and logs it.
        connected_ = true;
        bus.connect(NotificationsService, NotificationsPath, NotificationsService, QStringLiteral("ActionInvoked"), this,
                    SLOT(ActionInvoked(uint, QString)));
        bus.connect(NotificationsService, NotificationsPath, NotificationsService,
                    QStringLiteral("NotificationClosed"), this, SLOT(NotificationClosed(uint, uint)));
        auto call = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService,
                                                   QStringLiteral("GetCapabilities"));
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, BusTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            QDBusPendingReply<QStringList> reply = *finished;
            if (!reply.isError()) {
                capabilities_ = reply.value();
                capabilitiesKnown_ = true;
            }
            finished->deleteLater();
        });
    }

    bool Connected() const noexcept { return connected_; }

    // May be called off the GUI thread: the content is read here, and the rest is posted to the
    // GUI thread, where the maps live. A toast already expired is dropped silently.
    void Show(const system::ToastNotification& toast) override {
        if (!connected_) return;
        auto view = system::ToastView::Read(toast.Content());
        if (toast.ExpirationTime() && *toast.ExpirationTime() <= core::UtcNow()) return;
        // Tag and group identify a toast that a later one replaces. The separator keeps tag "ab"
        // with group "c" apart from tag "a" with group "bc". Without a tag the key stays empty and
        // the toast replaces nothing.
        std::string key;
        if (toast.Tag()) key = *toast.Tag() + '\x1f' + toast.Group().value_or("");
        // The guard is tested on the GUI thread before this is used, as the backend may be
        // destroyed while the call is still queued.
        detail::PostToGui([this, guard = QPointer<QtToasts>(this), shown = Shown{std::move(view), toast},
                           key = std::move(key)]() mutable {
            if (guard) Notify(std::move(shown), std::move(key));
        });
    }

private Q_SLOTS:
    // The server announces clicks on other programs' notifications too; an id not in shown_ is
    // ignored.
    void ActionInvoked(uint id, const QString& action) {
        const auto shown = shown_.find(id);
        if (shown == shown_.end()) return;
        // Copies, so that they stay valid if the entry is erased while the activation runs.
        const auto view = shown->second.view;
        const auto toast = shown->second.toast;
        if (action == QStringLiteral("default")) {
            Activate(view.Launch.value_or(""));
            RaiseActivated(toast);
            return;
        }
        bool ok = false;
        // "button-2" gives index 2, matching the ids written by Notify. An id without the prefix,
        // or with no number after it, leaves ok false, and an index past the buttons is refused as
        // well.
        const auto index = action.startsWith(QStringLiteral("button-")) ? action.mid(7).toUInt(&ok) : 0u;
        if (!ok || index >= view.Buttons.size()) return;
        const auto& button = view.Buttons[index];
        switch (button.ActivationType) {
        case system::ToastActivationType::Foreground:
            Activate(button.Arguments);
            RaiseActivated(toast);
            break;
        case system::ToastActivationType::Background:
            // The program has no background task to receive it.
            break;
        // Opens the address through the launcher; neither the program's activation nor the toast's
        // Activated event follows. Arguments that do not parse as an address do nothing.
        case system::ToastActivationType::Protocol:
            if (auto uri = core::Uri::TryCreate(button.Arguments)) {
                try {
                    (void)system::Launcher::LaunchUriAsync(*uri);
                } catch (...) {
                    // Exceptions are reported here because they must not pass through Qt's event
                    // loop, which called this slot.
                    core::ReportUnhandledFailure("ToastNotification.Activated", std::current_exception());
                }
            }
            break;
        }
    }

    // Forgets the id and every tag that points to it; a later toast with the same tag then starts
    // a new notification instead of naming a closed one. Ids of other programs match nothing.
    void NotificationClosed(uint id, uint /*reason*/) {
        shown_.erase(id);
        for (auto tagged = byTag_.begin(); tagged != byTag_.end();)
            tagged = tagged->second == id ? byTag_.erase(tagged) : std::next(tagged);
    }

private:
    // What a click needs later: the view for the launch and button arguments, the toast for its
    // event.
    struct Shown {
        system::ToastView view;
        system::ToastNotification toast;
    };

    // Handlers run on a pool thread, so a slow one does not hold up the GUI thread.
    static void RaiseActivated(const system::ToastNotification& toast) {
        (void)core::ThreadPool::RunAsync([toast] { toast.Activated().RaiseGuarded("ToastNotification.Activated"); });
    }

    static void Activate(std::string arguments) {
        try {
            (void)app::Application::Activate(std::make_shared<app::ToastNotificationActivatedEventArgs>(std::move(arguments)));
        } catch (...) {
            core::ReportUnhandledFailure("ToastNotification.Activated", std::current_exception());
        }
    }

    // Assumes support until the server has answered, so early toasts still get their buttons.
    bool Has(const char* capability) const {
        return !capabilitiesKnown_ || capabilities_.contains(QString::fromLatin1(capability));
    }

    // Takes the opposite default to Has: text is escaped only once the server is known to read
    // markup in the body, since a plain-text server would show the escapes literally.
    QString Escaped(const std::string& text) const {
        const auto value = QString::fromStdString(text);
        return capabilitiesKnown_ && capabilities_.contains(QStringLiteral("body-markup")) ? value.toHtmlEscaped() : value;
    }

    // Sends the toast and records it when the reply arrives. Runs on the GUI thread, as it reads
    // and later fills the maps.
    void Notify(Shown shown, std::string key) {
        const auto& view = shown.view;
        QStringList body;
        // Starts at 1 because the title is sent separately as the summary; the remaining texts
        // become the lines of the body.
        for (std::size_t line = 1; line < view.Texts.size(); ++line) body << Escaped(view.Texts[line]);
        // A flat list of pairs, id then label: one button "Reply" gives default, Open, button-0,
        // Reply. ActionInvoked gets the id back.
        QStringList actions;
        if (Has("actions")) {
            actions << QStringLiteral("default") << QStringLiteral("Open");
            for (std::size_t index = 0; index < view.Buttons.size(); ++index)
                actions << QStringLiteral("button-%1").arg(index) << QString::fromStdString(view.Buttons[index].Content);
        }
        QVariantMap hints;
        if (view.Audio && view.Audio->Silent) hints.insert(QStringLiteral("suppress-sound"), true);
        // In milliseconds; -1 leaves the time to the server.
        const int timeout = view.Duration == system::ToastDuration::Long ? 25000 : -1;
        // Zero asks for a new notification, while the id of an earlier toast with the same key
        // makes the server replace it in place.
        uint replaces = 0;
        if (!key.empty())
            if (auto found = byTag_.find(key); found != byTag_.end()) replaces = found->second;

        auto call = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService,
                                                   QStringLiteral("Notify"));
        // D-Bus matches the call by its argument types, so the order and the exact types matter:
        // replaces must stay unsigned and timeout a signed int.
        call << QStringLiteral("Brivel") << replaces << QString() << QString::fromStdString(view.Title())
             << body.join(QLatin1Char('\n')) << actions << hints << timeout;
        // Owned by this object, so destroying the backend also drops the pending handler that
        // captures it.
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, BusTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, shown = std::move(shown), key = std::move(key)](QDBusPendingCallWatcher* finished) {
                    QDBusPendingReply<uint> reply = *finished;
                    finished->deleteLater();
                    if (reply.isError()) {
                        core::EventLog::Warning("the notification was not shown: " + reply.error().message().toStdString());
                        return;
                    }
                    // The id is assigned by the server and known only now. A replacement can come
                    // back under its old id, so the entry is overwritten and clicks use the new
                    // toast's arguments.
                    shown_.insert_or_assign(reply.value(), shown);
                    if (!key.empty()) byTag_[key] = reply.value();
                });
    }

    // Written in the constructor alone, which is why Show can read it from another thread without
    // a lock.
    bool connected_ = false;
    bool capabilitiesKnown_ = false;
    QStringList capabilities_;
    // GUI thread only.
    std::map<uint, Shown> shown_;
    // Maps a tag and group key to the id last shown for it; NotificationClosed keeps it in step
    // with shown_.
    std::map<std::string, uint> byTag_;
};

// The returned function holds the backend, so it lives at least until that function is destroyed,
// and uninstalls exactly this object.
std::function<void()> InstallQtPower() {
    auto backend = std::make_shared<QtPower>();
    system::InstallPowerBackend(backend);
    return [backend] { system::UninstallPowerBackend(backend); };
}

// Installs even without a bus; each request then answers Unspecified.
std::function<void()> InstallQtGeolocation() {
    auto backend = std::make_shared<QtGeolocation>();
    system::InstallGeolocatorBackend(backend);
    return [backend] { system::UninstallGeolocatorBackend(backend); };
}

// Installs even without a session bus; Show then returns without doing anything.
std::function<void()> InstallQtToasts() {
    auto backend = std::make_shared<QtToasts>();
    system::InstallToastBackend(backend);
    return [backend] { system::UninstallToastBackend(backend); };
}

}  // namespace platform::qt

#include "QtDesktopBus.moc"
