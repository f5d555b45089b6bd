#pragma once
// What the presenter's parts share: text and key conversions, the widgets shown for elements,
// and the flyout and dialog windows.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/core/QtKeys.h"
#include "platform/ui/Input.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/controls/ObservableVector.h"

class QEvent;
class QMenu;
class QWidget;

namespace platform::ui {
class ContentDialogBackend;
}

namespace platform::qt::presenter {

QString ToQ(const std::string& text);
// For the widgets that read "&" as a shortcut mark (tabs, menu entries): the text shows as it is.
QString ToQLiteral(const std::string& text);
using qt::KeyOf;
using qt::ModifiersOf;

// The visible widget that shows `element`, if one does.
QWidget* WidgetOf(const ui::ElementPtr& element);
// The active window, else the window of any shown element.
QWidget* AnyWindow();

// Adds an entry per visible command (buttons, toggle buttons, separators) that clicks it.
void FillCommands(QMenu* menu, const ui::ObservableVector<ui::ElementPtr>& commands);

// Starts showing the flyouts the model opens (once; later calls do nothing).
void WatchFlyouts();
std::shared_ptr<ui::ContentDialogBackend> MakeDialogBackend();

// Calls `filter` for the events of whatever it is installed on.
class EventWatcher : public QObject {
public:
    EventWatcher(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
        : QObject(parent), filter_(std::move(filter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> filter_;
};

}  // namespace platform::qt::presenter
