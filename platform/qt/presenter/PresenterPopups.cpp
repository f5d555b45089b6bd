/*
 * Shows the model's open flyouts and content dialogs as Qt menus, popup frames and dialogs, and
 * tells the model when the user closes one. A change in the open flyouts runs Sync, which removes
 * popups whose flyout has closed and opens the new ones where PlaceFlyout puts them. Closing can
 * start on either side: a window closed from the model's side is first marked with a property, and
 * the handlers that report a closing ignore marked windows. A popup that hides by itself is
 * reported one event loop turn later, so that a chosen command runs first.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/qt/presenter/Presenter.h"
#include "platform/qt/presenter/GlyphIcons.h"
#include "platform/qt/presenter/PresenterStyle.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/flyouts/CommandBarFlyout.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/flyouts/Flyout.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"

namespace platform::qt::presenter {

namespace {

using ui::ElementPtr;

// The icon drawn for an icon element (a glyph's from the icon theme).
QIcon IconOf(const ElementPtr& icon) {
    // Other kinds of icon, and no icon at all, give an empty QIcon, which leaves the entry without
    // a picture.
    if (auto* font = dynamic_cast<ui::FontIcon*>(icon.get())) return IconOfGlyph(font->Glyph());
    return {};
}

// Puts a popup of this size at `at`, moved as little as needed to lie wholly on the screen there.
QPoint OnScreen(const QPoint& at, const QSize& size) {
    // A point in a gap between screens or beyond them belongs to no screen; the primary one is
    // used then.
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return at;
    const QRect room = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919, a popup
    // 300 wide may start at 1620 at most, so 1800 becomes 1620. The inner max keeps the upper
    // bound from falling below the lower, which std::clamp forbids; a popup wider than the screen
    // starts at its left edge.
    const int x = std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    const int y = std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    return {x, y};
}

// Where a flyout of this size opens, in global coordinates: its corner at the point it was shown
// at, else beside its target as its placement says; always on the screen.
QPoint PlaceFlyout(const ui::FlyoutBase& flyout, const QSize& size) {
    const ui::FlyoutShowOptions& options = flyout.ShownOptions();
    // Null when the flyout has no target or the target is not visible; some window then serves as
    // the base for the coordinates.
    QWidget* target = WidgetOf(flyout.Target());
    QWidget* base = target ? target : AnyWindow();
    if (!base) return QPoint(0, 0);
    if (options.Position)
        return OnScreen(base->mapToGlobal(QPoint(static_cast<int>(options.Position->X), static_cast<int>(options.Position->Y))),
                        size);
    if (!target) return OnScreen(base->mapToGlobal(QPoint(0, 0)), size);
    const QRect around(target->mapToGlobal(QPoint(0, 0)), target->size());
    const int centredX = around.center().x() - size.width() / 2;
    const int centredY = around.center().y() - size.height() / 2;
    QPoint at;
    // For a target at (100, 200) of 80 x 30, the bottom pixel row is 229: the default case opens
    // at (100, 230), Right starts at x = 180, and Top with a height of 50 starts at y = 150. Modes
    // without a case of their own open below, aligned left.
    switch (flyout.EffectivePlacement()) {
    case ui::FlyoutPlacementMode::Top: at = {centredX, around.top() - size.height()}; break;
    case ui::FlyoutPlacementMode::TopEdgeAlignedLeft: at = {around.left(), around.top() - size.height()}; break;
    case ui::FlyoutPlacementMode::TopEdgeAlignedRight: at = {around.right() + 1 - size.width(), around.top() - size.height()}; break;
    case ui::FlyoutPlacementMode::Left: at = {around.left() - size.width(), centredY}; break;
    case ui::FlyoutPlacementMode::Right: at = {around.right() + 1, centredY}; break;
    case ui::FlyoutPlacementMode::RightEdgeAlignedTop: at = {around.right() + 1, around.top()}; break;
    case ui::FlyoutPlacementMode::RightEdgeAlignedBottom: at = {around.right() + 1, around.bottom() + 1 - size.height()}; break;
    case ui::FlyoutPlacementMode::Bottom: at = {centredX, around.bottom() + 1}; break;
    case ui::FlyoutPlacementMode::BottomEdgeAlignedRight: at = {around.right() + 1 - size.width(), around.bottom() + 1}; break;
    default: at = {around.left(), around.bottom() + 1}; break;
    }
    // Like a window's own menus, a flyout with no room on its side within the window opens on
    // the other side instead of over the window's caption or off its edge.
    const QRect window(target->window()->mapToGlobal(QPoint(0, 0)), target->window()->size());
    // Tells from the computed place which side the flyout took. Those beside the target overlap
    // its height, meet neither test and are not flipped.
    const bool above = at.y() + size.height() <= around.top();
    const bool below = at.y() > around.bottom();
    // The side changes just when the other one has room. In a window from 0 to 599 with a target
    // from 20 to 49, a flyout 100 high above it would start at -80; below it ends at 150, so it
    // moves to y = 50. With room on neither side it stays where it was.
    if (above && at.y() < window.top() && around.bottom() + 1 + size.height() <= window.bottom() + 1)
        at.setY(around.bottom() + 1);
    else if (below && at.y() + size.height() > window.bottom() + 1 && around.top() - size.height() >= window.top())
        at.setY(around.top() - size.height());
    // Comes last, since the screen's edge counts for more than the side chosen: the flyout may
    // then cover part of its target.
    return OnScreen(at, size);
}

// Copies the model's entries into Qt actions at the time the menu opens, going into submenus by
// recursion. Later changes of the entries do not reach the menu, except for their text.
void FillMenu(QMenu* menu, const ui::MenuFlyoutItemCollection& items) {
    for (std::uint32_t i = 0; i < items.Size(); ++i) {
        const auto& item = items.GetAt(i);
        // A collapsed entry gets no action at all, so it leaves no gap.
        if (!item || item->Visibility() != ui::Visibility::Visible) continue;
        if (std::dynamic_pointer_cast<ui::MenuFlyoutSeparator>(item)) {
            menu->addSeparator();
        } else if (auto sub = std::dynamic_pointer_cast<ui::MenuFlyoutSubItem>(item)) {
            QMenu* child = menu->addMenu(ToQLiteral(sub->Text()));
            child->setEnabled(sub->IsEnabled());
            FillMenu(child, sub->Items());
        } else if (auto entry = std::dynamic_pointer_cast<ui::MenuFlyoutItem>(item)) {
            QAction* action = menu->addAction(ToQLiteral(entry->Text()));
            action->setEnabled(entry->IsEnabled());
            action->setIcon(IconOf(entry->Icon()));
            // A toggle is an ordinary entry with a check mark added; its text, icon and invocation
            // are handled by the shared code around this.
            if (auto toggle = std::dynamic_pointer_cast<ui::ToggleMenuFlyoutItem>(entry)) {
                action->setCheckable(true);
                action->setChecked(toggle->IsChecked());
            }
            // Qt sets the part after a tab in the shortcut column: "Copy" with the override
            // "Ctrl+C" becomes "Copy\tCtrl+C". The action gets no shortcut by this, just the text.
            const auto label = [](const ui::MenuFlyoutItem& shown) {
                QString text = ToQLiteral(shown.Text());
                if (!shown.KeyboardAcceleratorTextOverride().empty())
                    text += QLatin1Char('\t') + ToQ(shown.KeyboardAcceleratorTextOverride());
                return text;
            };
            action->setText(label(*entry));
            // An entry may be relabelled while the menu is up (the search entry, once the page
            // has answered): the shown text follows.
            const QPointer<QAction> shown(action);
            // The handler sits on the entry, which can outlive the menu, so it holds the action
            // through a guarded pointer.
            const auto token = entry->PropertyChanged += [shown, label](ui::DependencyObject& owner,
                                                                       const ui::DependencyProperty& property) {
                if (shown && &property == &ui::MenuFlyoutItem::TextProperty())
                    if (auto* item = dynamic_cast<ui::MenuFlyoutItem*>(&owner)) shown->setText(label(*item));
            };
            // Takes the handler off with its action; otherwise each opening of the same flyout
            // would leave one more on the entry. The weak pointer keeps this connection from
            // extending the entry's life.
            QObject::connect(action, &QObject::destroyed, [weak = std::weak_ptr(entry), token] {
                if (const auto alive = weak.lock()) alive->PropertyChanged -= token;
            });
            // The strong pointer keeps the entry alive as long as its action can be chosen.
            QObject::connect(action, &QAction::triggered, action, [entry] { entry->Invoke(); });
        }
    }
}

// A row of the primary commands, and the secondary ones behind "…".
QWidget* CommandRow(const std::shared_ptr<ui::CommandBarFlyout>& flyout) {
    // Qt::Popup makes the frame close on a click outside it; the watcher that Open installs turns
    // that into a Hide of the flyout.
    auto* frame = new QFrame(AnyWindow(), Qt::Popup);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    // The frame's connections hold the flyout weakly, so an open popup does not keep it alive.
    std::weak_ptr<ui::CommandBarFlyout> weak = flyout;
    // A command's click closes the flyout, after the click has run.
    const auto closeLater = [weak, frame] {
        // With the frame as context, the call is dropped if the frame is deleted first.
        QTimer::singleShot(0, frame, [weak] {
            if (auto alive = weak.lock(); alive && alive->IsOpen()) alive->Hide();
        });
    };
    for (std::uint32_t i = 0; i < flyout->PrimaryCommands().Size(); ++i) {
        const ElementPtr command = flyout->PrimaryCommands().GetAt(i);
        if (!command) continue;
        QWidget* widget = Presenter::Present(command, frame);
        layout->addWidget(widget);
        // Just an AppBarButton shown by a real button closes the flyout; a command of another kind
        // can be used without the row going away.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && std::dynamic_pointer_cast<ui::AppBarButton>(command))
            QObject::connect(button, &QAbstractButton::clicked, frame, closeLater);
    }
    if (flyout->SecondaryCommands().Size() > 0) {
        auto* more = new QToolButton(frame);
        more->setObjectName(QStringLiteral("MoreButton"));
        more->setText(QStringLiteral("\u2026"));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        more->setMenu(menu);
        // Filled anew at each opening, so labels, check marks and enabled states are those of the
        // moment. Clearing first removes the entries of the time before.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, weak] {
            menu->clear();
            if (auto alive = weak.lock()) FillCommands(menu, alive->SecondaryCommands());
        });
        // The menu's own signal covers whichever entry was chosen, toggles included, so a choice
        // here closes the whole flyout.
        QObject::connect(menu, &QMenu::triggered, frame, closeLater);
        layout->addWidget(more);
    }
    return frame;
}

// Follows which flyouts the model has open and shows each as a popup menu or popup window.
class FlyoutPopups {
public:
    // Made on first use and kept until the program ends, which keeps the `this` captured by the
    // subscription below valid.
    static FlyoutPopups& Instance() {
        static FlyoutPopups popups;
        return popups;
    }

private:
    // Neither side is owned: the model may drop the flyout, and the popup may be deleted along
    // with its parent window. Sync finds out by testing both.
    struct Shown {
        std::weak_ptr<ui::FlyoutBase> flyout;
        QPointer<QWidget> popup;
    };

    FlyoutPopups() {
        ui::FlyoutBase::OpenFlyoutsChanged() +=
            [this](const std::shared_ptr<core::CoreDispatcher>& view) { Sync(view); };
    }

    // Brings the popups in line with the flyouts open in one view. Closed ones are removed before
    // new ones open, so that an old popup is out of the way first.
    void Sync(const std::shared_ptr<core::CoreDispatcher>& view) {
        const auto open = ui::FlyoutBase::GetOpenFlyouts(view);
        for (auto it = shown_.begin(); it != shown_.end();) {
            auto flyout = it->flyout.lock();
            const bool stillOpen = flyout && std::find(open.begin(), open.end(), flyout) != open.end();
            if (stillOpen && it->popup) {
                ++it;
                continue;
            }
            // The open list covers this view alone; a flyout of another view is missing from it
            // without being closed, so its popup stays.
            if (flyout && flyout->View() != view && it->popup) {
                ++it;
                continue;
            }
            if (QWidget* popup = it->popup) {
                // The mark has to come before hide(), which sends the Hide event at once: the
                // watcher would otherwise report the closing back to the model. Deletion is
                // deferred because this may run inside one of the popup's own signals.
                popup->setProperty("brivelClosedByModel", true);
                popup->hide();
                popup->deleteLater();
            }
            // Also reached when the flyout is still open but its popup was destroyed. With the
            // entry gone, the loop below takes the flyout as unknown and shows it again.
            it = shown_.erase(it);
        }
        for (const auto& flyout : open) {
            const bool known = std::any_of(shown_.begin(), shown_.end(),
                                           [&](const Shown& shown) { return shown.flyout.lock() == flyout; });
            if (!known) Open(flyout);
        }
    }

    // Builds the window for one flyout by its type. In each branch the content and style come
    // first, then the size, then the place, since PlaceFlyout needs the final size to centre, flip
    // and clamp.
    void Open(const std::shared_ptr<ui::FlyoutBase>& flyout) {
        QWidget* popup = nullptr;
        // A popup is a window of its own: it takes the theme where its flyout opens.
        const ui::ElementTheme theme = ThemeAt(flyout->Target().get());
        if (auto menu = std::dynamic_pointer_cast<ui::MenuFlyout>(flyout)) {
            auto* qmenu = new QMenu(AnyWindow());
            ApplyPresenterStyle(*qmenu, nullptr, menu->MenuFlyoutPresenterStyle(), theme);
            FillMenu(qmenu, menu->Items());
            // popup() returns at once, unlike exec(), so the watcher and the entry in the list
            // below are set up while the menu is showing.
            qmenu->popup(PlaceFlyout(*flyout, qmenu->sizeHint()));
            popup = qmenu;
        } else if (auto content = std::dynamic_pointer_cast<ui::Flyout>(flyout)) {
            auto* frame = new QFrame(AnyWindow(), Qt::Popup);
            frame->setFrameShape(QFrame::StyledPanel);
            auto* layout = new QGridLayout(frame);
            ApplyPresenterStyle(*frame, layout, content->FlyoutPresenterStyle(), theme);
            if (content->Content()) layout->addWidget(Presenter::Present(content->Content(), frame), 0, 0);
            // The frame has not been shown yet, so its layout must be made to give it its real
            // size before it is placed.
            frame->adjustSize();
            frame->move(PlaceFlyout(*flyout, frame->size()));
            frame->show();
            popup = frame;
        } else if (auto bar = std::dynamic_pointer_cast<ui::CommandBarFlyout>(flyout)) {
            popup = CommandRow(bar);
            ApplyPresenterStyle(*popup, nullptr, nullptr, theme);
            popup->adjustSize();
            popup->move(PlaceFlyout(*flyout, popup->size()));
            popup->show();
        } else {
            // A flyout of another type gets no window and no entry, so it is tried again at the
            // next change.
            return;
        }
        // A popup that closes must not delete itself: the deferred report still uses it as
        // context, and Sync is what removes it.
        popup->setAttribute(Qt::WA_DeleteOnClose, false);
        // Light dismiss: the popup went away by itself. Later, so that a chosen entry's action
        // runs while the flyout is still open.
        std::weak_ptr<ui::FlyoutBase> weak = flyout;
        popup->installEventFilter(new HideWatcher(popup, [weak, popup] {
            if (popup->property("brivelClosedByModel").toBool()) return;
            // The flyout is looked at again when the timer fires, as it may have closed in the
            // meantime; hiding it then leads through the model back to Sync, which removes the
            // popup.
            QTimer::singleShot(0, popup, [weak] {
                if (auto alive = weak.lock(); alive && alive->IsOpen()) alive->Hide();
            });
        }));
        shown_.push_back(Shown{flyout, popup});
    }

    // Calls a function when the watched widget is hidden. A plain QFrame has no signal for that,
    // so the event is watched; returning false lets the widget handle it as usual.
    class HideWatcher : public QObject {
    public:
        HideWatcher(QObject* parent, std::function<void()> hidden) : QObject(parent), hidden_(std::move(hidden)) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide) hidden_();
            return false;
        }

    private:
        std::function<void()> hidden_;
    };

    std::vector<Shown> shown_;
};

// Content dialogs as window-modal dialogs: their title, content and up to three buttons.
class QtContentDialogBackend final : public ui::ContentDialogBackend {
public:
    // Builds the whole dialog from the model's present values and opens it without blocking.
    // Button clicks and rejection go back to the model, which decides whether the dialog closes.
    void Show(const std::shared_ptr<ui::ContentDialog>& dialog) override {
        auto* window = new QDialog(AnyWindow());
        // A window of its own: the dialog's theme, else the application's.
        window->setPalette(ThemePalette(ThemeAt(dialog.get())));
        window->setWindowTitle(ToQ(dialog->TitleText()));
        window->setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(window);
        if (!dialog->TitleText().empty()) {
            auto* title = new QLabel(ToQ(dialog->TitleText()), window);
            // Left to itself a QLabel guesses whether text is rich; the title is to appear as
            // written, markup included.
            title->setTextFormat(Qt::PlainText);
            QFont font = title->font();
            font.setBold(true);
            title->setFont(font);
            layout->addWidget(title);
        }
        // An element takes precedence over text; with neither, the dialog has just its title and
        // buttons.
        if (auto content = dialog->ContentElement()) {
            layout->addWidget(Presenter::Present(content, window), 1);
        } else if (!dialog->ContentText().empty()) {
            auto* text = new QLabel(ToQ(dialog->ContentText()), window);
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            layout->addWidget(text, 1);
        }
        auto* buttons = new QDialogButtonBox(window);
        std::weak_ptr<ui::ContentDialog> weak = dialog;
        // An empty text means the dialog does not have that button. The local objects captured by
        // reference are used during this call alone; the click handler takes its own weak pointer.
        const auto add = [&](const std::string& text, ui::ContentDialogButton which, bool enabled) {
            if (text.empty()) return;
            // ActionRole neither accepts nor rejects the dialog by itself, so a click closes
            // nothing until the model has handled PressButton.
            QPushButton* button = buttons->addButton(ToQ(text), QDialogButtonBox::ActionRole);
            button->setEnabled(enabled);
            button->setObjectName(which == ui::ContentDialogButton::Primary     ? QStringLiteral("PrimaryButton")
                                  : which == ui::ContentDialogButton::Secondary ? QStringLiteral("SecondaryButton")
                                                                                : QStringLiteral("CloseButton"));
            if (dialog->DefaultButton() == which) button->setDefault(true);
            QObject::connect(button, &QPushButton::clicked, window, [weak, which] {
                if (auto alive = weak.lock()) alive->PressButton(which);
            });
        };
        add(dialog->PrimaryButtonText(), ui::ContentDialogButton::Primary, dialog->IsPrimaryButtonEnabled());
        add(dialog->SecondaryButtonText(), ui::ContentDialogButton::Secondary, dialog->IsSecondaryButtonEnabled());
        add(dialog->CloseButtonText(), ui::ContentDialogButton::Close, true);
        layout->addWidget(buttons);
        // Escape or the window's close button: the dialog closes as by Hide (a handler may refuse).
        QObject::connect(window, &QDialog::rejected, window, [weak, window] {
            auto alive = weak.lock();
            // Nothing to report if the model has dropped or closed the dialog already, or is
            // closing it now.
            if (!alive || !alive->IsOpen() || window->property("brivelClosedByModel").toBool()) return;
            alive->Hide();
            // Qt has hidden the window by the time it reports the rejection. If the model is still
            // open after Hide, a handler refused, and the window must be brought back.
            if (alive->IsOpen()) window->open();
        });
        // Entered before opening, so that a Hide coming in while the window opens already finds
        // it.
        windows_[dialog.get()] = window;
        window->open();
    }

    // The model's side of closing. A dialog that is not in the map, such as one hidden twice, is
    // left alone.
    void Hide(const ui::ContentDialog& dialog) override {
        auto found = windows_.find(&dialog);
        if (found == windows_.end()) return;
        // Null if the window was deleted with its parent; the entry is still removed.
        if (QDialog* window = found->second) {
            // Marked so that a rejection arriving before the deferred deletion is not sent back as
            // a second Hide.
            window->setProperty("brivelClosedByModel", true);
            window->hide();
            window->deleteLater();
        }
        windows_.erase(found);
    }

private:
    std::unordered_map<const ui::ContentDialog*, QPointer<QDialog>> windows_;
};


}  // namespace

// Turns app bar commands into menu entries, skipping collapsed ones and kinds not listed here.
// Unlike FillMenu it does not follow later changes: the overflow menu calls it again at each
// opening.
void FillCommands(QMenu* menu, const ui::ObservableVector<ui::ElementPtr>& commands) {
    for (std::uint32_t i = 0; i < commands.Size(); ++i) {
        ElementPtr command = commands.GetAt(i);
        if (!command || command->Visibility() != ui::Visibility::Visible) continue;
        if (auto app = std::dynamic_pointer_cast<ui::AppBarButton>(command)) {
            QAction* action = menu->addAction(ToQLiteral(app->Label()));
            action->setEnabled(app->IsEnabled());
            action->setIcon(IconOf(app->Icon()));
            // The command is held strongly, so it stays alive as long as the entry that would
            // click it.
            QObject::connect(action, &QAction::triggered, menu, [app] { app->RaiseClick(); });
        } else if (auto toggle = std::dynamic_pointer_cast<ui::AppBarToggleButton>(command)) {
            QAction* action = menu->addAction(ToQLiteral(toggle->Label()));
            action->setIcon(IconOf(toggle->Icon()));
            action->setCheckable(true);
            // Qt flips the mark itself when the entry is chosen; the model's own state is read
            // again at the next filling.
            action->setChecked(toggle->IsChecked());
            action->setEnabled(toggle->IsEnabled());
            QObject::connect(action, &QAction::triggered, menu, [toggle] { toggle->RaiseClick(); });
        } else if (std::dynamic_pointer_cast<ui::AppBarSeparator>(command)) {
            menu->addSeparator();
        }
    }
}

// Just the first call builds the instance and subscribes; the later ones, one for each Present, do
// nothing.
void WatchFlyouts() { FlyoutPopups::Instance(); }

// Each backend has its own map of windows, so a dialog must be hidden through the backend that
// showed it.
std::shared_ptr<ui::ContentDialogBackend> MakeDialogBackend() { return std::make_shared<QtContentDialogBackend>(); }

}  // namespace platform::qt::presenter
