// System colours, the network, and the display: what the desktop tells about itself.
#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QObject>
#include <QPalette>
#include <QScreen>

#include <array>
#include <cmath>
#include <iterator>
#include <mutex>

#include "platform/qt/services/QtServiceBackends.h"
#include "platform/qt/services/QtServicesInternal.h"
#include "platform/system/NetworkInformation.h"
#include "platform/system/UISettings.h"

namespace platform::qt {

namespace {

using system::UIColorType;

// Complement must stay the highest value of the enumeration: the colours are indexed by type, and
// a type beyond it would make at() throw in GetColorValue.
constexpr std::size_t ColorTypeCount = static_cast<std::size_t>(UIColorType::Complement) + 1;
using Colors = std::array<ui::Color, ColorTypeCount>;

ui::Color ToColor(const QColor& color) {
    // The complement arrives here as HSV, so the colour is brought to RGB before its channels are
    // read.
    const auto rgb = color.toRgb();
    return ui::Color::FromArgb(static_cast<std::uint8_t>(rgb.alpha()), static_cast<std::uint8_t>(rgb.red()),
                               static_cast<std::uint8_t>(rgb.green()), static_cast<std::uint8_t>(rgb.blue()));
}

// The palette of the desktop's style; the accent is its highlight, shaded as the system shades it.
Colors ColorsOf(const QPalette& palette) {
    // The Active group is used throughout, so the colours do not depend on which window has the
    // focus.
    const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
    QColor complement = accent.toHsv();
    // The complement lies half a turn round the colour wheel: hue 210 gives 390 % 360 = 30. A grey
    // has no hue (Qt reports -1) and stays its own complement.
    if (complement.hsvHue() >= 0)
        complement.setHsv((complement.hsvHue() + 180) % 360, complement.hsvSaturation(), complement.value(),
                          complement.alpha());
    Colors colors;
    colors[static_cast<std::size_t>(UIColorType::Background)] = ToColor(palette.color(QPalette::Active, QPalette::Window));
    colors[static_cast<std::size_t>(UIColorType::Foreground)] =
        ToColor(palette.color(QPalette::Active, QPalette::WindowText));
    // The factors are percentages of the HSV value: darker(250) divides it by 2.5, so 200 becomes
    // 80, and lighter(130) multiplies it by 1.3, so 150 becomes 195. Where lighter() would pass
    // the maximum, Qt lowers the saturation instead.
    colors[static_cast<std::size_t>(UIColorType::AccentDark3)] = ToColor(accent.darker(250));
    colors[static_cast<std::size_t>(UIColorType::AccentDark2)] = ToColor(accent.darker(175));
    colors[static_cast<std::size_t>(UIColorType::AccentDark1)] = ToColor(accent.darker(130));
    colors[static_cast<std::size_t>(UIColorType::Accent)] = ToColor(accent);
    colors[static_cast<std::size_t>(UIColorType::AccentLight1)] = ToColor(accent.lighter(130));
    colors[static_cast<std::size_t>(UIColorType::AccentLight2)] = ToColor(accent.lighter(160));
    colors[static_cast<std::size_t>(UIColorType::AccentLight3)] = ToColor(accent.lighter(190));
    colors[static_cast<std::size_t>(UIColorType::Complement)] = ToColor(complement);
    return colors;
}

// Reads the palette on the GUI thread, where it changes, and answers from any thread.
class QtUISettings final : public QObject, public system::UISettingsBackend {
public:
    // Needs an existing QGuiApplication and must run on its thread, since an event filter has to
    // live in the same thread as the object it watches.
    QtUISettings() {
        colors_ = ColorsOf(QGuiApplication::palette());
        QGuiApplication::instance()->installEventFilter(this);
    }
    ~QtUISettings() override {
        // The application may already be gone when the last reference to the backend is dropped.
        if (auto* app = QGuiApplication::instance()) app->removeEventFilter(this);
    }

    ui::Color GetColorValue(UIColorType type) override {
        // Callers may be on any thread while eventFilter replaces the colours on the GUI thread.
        std::lock_guard lock(mutex_);
        return colors_.at(static_cast<std::size_t>(type));
    }
    // A desktop with a compositor draws translucency; the style does not say otherwise.
    bool AdvancedEffectsEnabled() override { return true; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application object also sees events meant for other objects, so both the
        // receiver and the type are checked.
        if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
            const auto colors = ColorsOf(QGuiApplication::palette());
            bool changed = false;
            {
                std::lock_guard lock(mutex_);
                // A palette change may leave all of these colours as they were, and then no event
                // is raised.
                changed = colors != colors_;
                colors_ = colors;
            }
            // Raised after the lock is released and the new colours are stored, so a handler can
            // call GetColorValue and gets the new values.
            if (changed) detail::RaiseFromPool(system::UISettings::ColorValuesChanged, "UISettings.ColorValuesChanged");
        }
        // The event is passed on, not consumed, so the application still handles the change
        // itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::mutex mutex_;
    Colors colors_{};
};

using Reachability = QNetworkInformation::Reachability;

// Without a network backend the state is unknown: the program then assumes it is online.
std::shared_ptr<const system::ConnectionProfile> ProfileOf(const QNetworkInformation* info) {
    using system::NetworkConnectivityLevel;
    using system::NetworkCostType;
    if (!info || info->reachability() == Reachability::Unknown)
        return std::make_shared<const system::ConnectionProfile>(NetworkConnectivityLevel::InternetAccess,
                                                                 NetworkCostType::Unknown);
    NetworkConnectivityLevel level = NetworkConnectivityLevel::InternetAccess;
    switch (info->reachability()) {
    case Reachability::Disconnected:
        // No profile means no connection, unlike the unknown state above, which counts as online.
        return nullptr;
    case Reachability::Local:
        level = NetworkConnectivityLevel::LocalAccess;
        break;
    case Reachability::Site:
        level = NetworkConnectivityLevel::ConstrainedInternetAccess;
        break;
    case Reachability::Online:
    case Reachability::Unknown:
        break;
    }
    // A captive portal replaces the level chosen by the switch: an Online network behind one is
    // reported as ConstrainedInternetAccess.
    if (info->isBehindCaptivePortal()) level = NetworkConnectivityLevel::ConstrainedInternetAccess;
    NetworkCostType cost = NetworkCostType::Unrestricted;
    // A cellular link counts as Variable even when the backend does not call it metered.
    if (info->isMetered() || info->transportMedium() == QNetworkInformation::TransportMedium::Cellular)
        cost = NetworkCostType::Variable;
    return std::make_shared<const system::ConnectionProfile>(level, cost);
}

// Compares by value because ProfileOf makes a new object on each call. Two missing profiles are
// the same; a missing one differs from any present one.
bool SameProfile(const system::ConnectionProfile* a, const system::ConnectionProfile* b) {
    if (!a || !b) return a == b;
    return a->GetNetworkConnectivityLevel() == b->GetNetworkConnectivityLevel() &&
           a->GetConnectionCost().NetworkCostType() == b->GetConnectionCost().NetworkCostType();
}

class QtNetwork final : public system::NetworkBackend {
public:
    QtNetwork() {
        // The instance is null until a backend is loaded, and stays null if none can be. The
        // profile then keeps its first value and nothing is watched.
        if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
        auto* info = QNetworkInformation::instance();
        profile_ = ProfileOf(info);
        if (!info) return;
        // This class is no QObject, so watcher_ serves as the context of the connections:
        // destroying it cuts them, and the captured this is not used afterwards.
        watcher_ = std::make_unique<QObject>();
        const auto update = [this] { Update(); };
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, watcher_.get(), update);
        QObject::connect(info, &QNetworkInformation::isMeteredChanged, watcher_.get(), update);
        QObject::connect(info, &QNetworkInformation::transportMediumChanged, watcher_.get(), update);
        QObject::connect(info, &QNetworkInformation::isBehindCaptivePortalChanged, watcher_.get(), update);
    }

    std::shared_ptr<const system::ConnectionProfile> GetInternetConnectionProfile() override {
        std::lock_guard lock(mutex_);
        // The caller gets its own reference to a constant profile, which stays valid when Update
        // puts another in its place.
        return profile_;
    }

private:
    void Update() {
        auto profile = ProfileOf(QNetworkInformation::instance());
        {
            std::lock_guard lock(mutex_);
            // One change of network can emit several of the connected signals; those that leave
            // the profile equal end here without an event.
            if (SameProfile(profile.get(), profile_.get())) return;
            profile_ = std::move(profile);
        }
        detail::RaiseFromPool(system::NetworkInformation::NetworkStatusChanged, "NetworkInformation.NetworkStatusChanged");
    }

    std::mutex mutex_;
    std::shared_ptr<const system::ConnectionProfile> profile_;
    // Declared last and so destroyed first: the connections end while the mutex and the profile
    // still exist.
    std::unique_ptr<QObject> watcher_;
};

// In ascending order, and each number is also a ResolutionScale value, as DisplayFactsFor casts
// the chosen one directly.
constexpr std::array<int, 16> ScalePercents = {100, 120, 125, 140, 150, 160, 175, 180,
                                               200, 225, 250, 300, 350, 400, 450, 500};

}  // namespace

ui::DisplayFacts DisplayFactsFor(const QScreen& screen) {
    ui::DisplayFacts facts;
    const double ratio = screen.devicePixelRatio() > 0 ? screen.devicePixelRatio() : 1.0;
    const QSizeF millimetres = screen.physicalSize();
    // A screen that does not know its size reports zero, and the diagonal is then left unset. A
    // panel of 344 by 194 mm gives about 394.9 / 25.4, or 15.5 inches.
    if (millimetres.width() > 0 && millimetres.height() > 0)
        facts.DiagonalSizeInInches = std::hypot(millimetres.width(), millimetres.height()) / 25.4;
    else
        facts.DiagonalSizeInInches.reset();
    facts.RawPixelsPerViewPixel = ratio;
    // The nearest scale the model names.
    const int percent = static_cast<int>(std::lround(ratio * 100.0));
    int best = ScalePercents.front();
    // A ratio of 1.3 gives 130 and picks 125, which is 5 away, over 120 and 140, which are 10
    // away. The strict comparison keeps the smaller scale on a tie (110 gives 100), and ratios
    // above 5 end at 500.
    for (const int scale : ScalePercents)
        if (std::abs(scale - percent) < std::abs(best - percent)) best = scale;
    facts.ResolutionScale = static_cast<ui::ResolutionScale>(best);
    // Qt gives the geometry in device-independent pixels, hence the multiplication: 1536 by 864 at
    // a ratio of 1.25 is 1920 by 1080 raw pixels.
    const QSize size = screen.geometry().size();
    facts.ScreenWidthInRawPixels = static_cast<std::uint32_t>(std::lround(size.width() * ratio));
    facts.ScreenHeightInRawPixels = static_cast<std::uint32_t>(std::lround(size.height() * ratio));
    switch (screen.orientation()) {
    case Qt::PortraitOrientation:
        facts.CurrentOrientation = ui::DisplayOrientations::Portrait;
        break;
    case Qt::InvertedLandscapeOrientation:
        facts.CurrentOrientation = ui::DisplayOrientations::LandscapeFlipped;
        break;
    case Qt::InvertedPortraitOrientation:
        facts.CurrentOrientation = ui::DisplayOrientations::PortraitFlipped;
        break;
    // Plain landscape and an unspecified orientation are decided by the screen's shape; a square
    // one counts as landscape.
    default:
        facts.CurrentOrientation = size.height() > size.width() ? ui::DisplayOrientations::Portrait
                                                                 : ui::DisplayOrientations::Landscape;
        break;
    }
    return facts;
}

// Call it on the GUI thread once the application object exists, as the backend reads the palette
// and installs its filter at once.
std::function<void()> InstallQtUISettings() {
    auto backend = std::make_shared<QtUISettings>();
    system::InstallUISettingsBackend(backend);
    return [backend] { system::UninstallUISettingsBackend(backend); };
}

std::function<void()> InstallQtNetwork() {
    auto backend = std::make_shared<QtNetwork>();
    system::InstallNetworkBackend(backend);
    // The backend keeps following the network until it is removed and this closure, which also
    // holds a reference, is gone.
    return [backend] { system::UninstallNetworkBackend(backend); };
}

}  // namespace platform::qt
