// Every view's display information, kept in step with the screens.
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/qt/services/QtPickers.h"
#include "platform/qt/services/QtServiceBackends.h"

namespace platform::qt {

namespace {

class DisplayWatcher final : public QObject {
public:
    explicit DisplayWatcher(ScreenFacts facts) : QObject(QCoreApplication::instance()), facts_(std::move(facts)) {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!application) return;
        for (QScreen* screen : QGuiApplication::screens()) Watch(screen);
        connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            Watch(screen);
            Refresh();
        });
        // A window on a screen that goes moves to another; the window's own move is reported
        // by its view as well.
        connect(application, &QGuiApplication::screenRemoved, this, [this] { Refresh(); });
        connect(application, &QGuiApplication::primaryScreenChanged, this, [this] { Refresh(); });
        Refresh();
    }

    // Each view gets the facts of its window's screen; DisplayInformation raises its events
    // only for what really changed, so telling every view is harmless.
    void Refresh() {
        for (const auto& view : ui::CoreApplication::Views()) {
            QWidget* window = WindowOfView(view);
            QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
            if (!screen) continue;
            const ui::DisplayFacts facts = facts_ ? facts_(*screen) : DisplayFactsFor(*screen);
            std::weak_ptr<ui::CoreApplicationView> weak = view;
            (void)view->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal, [weak, facts] {
                if (auto live = weak.lock()) live->DisplayInformation()->NotifyChanged(facts);
            });
        }
    }

private:
    void Watch(QScreen* screen) {
        if (!screen) return;
        const auto refresh = [this] { Refresh(); };
        connect(screen, &QScreen::geometryChanged, this, refresh);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, refresh);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, refresh);
        connect(screen, &QScreen::physicalSizeChanged, this, refresh);
        connect(screen, &QScreen::orientationChanged, this, refresh);
    }

    ScreenFacts facts_;
};

}  // namespace

std::function<void()> InstallQtDisplay(ScreenFacts facts) {
    auto* watcher = new DisplayWatcher(std::move(facts));
    const QPointer<DisplayWatcher> guard(watcher);
    return [guard] {
        if (guard) delete guard.data();
    };
}

}  // namespace platform::qt
