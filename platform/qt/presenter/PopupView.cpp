// A popup: its child floats in a window of its own above the view, at the place the popup holds
// in its parent's layout moved by the offsets; it never takes focus from the editor that opened it.
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/Popup.h"

namespace platform::qt::presenter {

namespace {

class PopupView final : public ElementView {
public:
    PopupView(ui::ElementPtr element, QWidget* widget, ElementView* parentView, QWidget* window)
        : ElementView(std::move(element), widget, parentView), window_(window) {
        // The child's content changed its size (a list got shorter): the window follows.
        QPointer<PopupView> self(this);
        window_->installEventFilter(new EventWatcher(window_, [self](QObject*, QEvent* event) {
            if (event->type() == QEvent::LayoutRequest && self && !self->Detached())
                QTimer::singleShot(0, self, [self] {
                    if (self && !self->Detached()) self->Place();
                });
            // It takes no focus: where the window system activates it all the same (offscreen),
            // the keys would go to it and no longer to the element that has the focus.
            if (event->type() == QEvent::WindowActivate && self && !self->Detached())
                self->Widget()->window()->activateWindow();
            return false;
        }));
    }

protected:
    void OnOwnProperty(const ui::DependencyProperty& property) override {
        if (&property == &ui::Popup::ChildProperty()) ChildrenMayHaveChanged();
        Arrange();
    }
    QWidget* ChildParent() const override { return window_; }
    bool TakesSize() const override { return false; }
    // The popup's place in the layout shows nothing; its child is in a window of its own.
    bool DrawsItself() const override { return false; }

    bool FilterOwn(QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: Place(); break;
        default: break;
        }
        return false;
    }

    void ArrangeChildren() override {
        auto* popup = As<ui::Popup>();
        auto* layout = static_cast<QGridLayout*>(window_->layout());
        ClearLayout(layout);
        for (const auto& child : Children()) {
            if (!child.widget) continue;
            layout->addWidget(child.widget, 0, 0);
            PlaceVisibility(child);
        }
        MarkArranged();
        Place();
        if (popup->IsOpen() && popup->IsLightDismissEnabled())
            StartDismiss(window_, true, [this] { As<ui::Popup>()->IsOpen(false); });
        else
            StopDismiss();
    }

private:
    void Place() {
        auto* popup = As<ui::Popup>();
        const bool show = popup->IsOpen() && !Children().empty() && Widget()->isVisible();
        if (!show) {
            window_->hide();
            return;
        }
        const QPoint at = Widget()->mapToGlobal(QPoint(static_cast<int>(std::lround(popup->HorizontalOffset())),
                                                       static_cast<int>(std::lround(popup->VerticalOffset()))));
        const QSize hint = window_->sizeHint();
        window_->resize(std::max(hint.width(), Widget()->width()), std::max(hint.height(), 1));
        window_->move(at);
        window_->show();
        window_->raise();
    }

    QWidget* window_;
};

}  // namespace

ElementView* MakePopupView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new QWidget(parentWidget);
    auto* window = new QFrame(widget, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("PopupWindow"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Drawn as lists and text fields are, not as the window around them.
    window->setBackgroundRole(QPalette::Base);
    window->setAutoFillBackground(true);
    window->setFrameShape(QFrame::StyledPanel);
    OverlayLayout(window);
    return new PopupView(element, widget, parentView, window);
}

}  // namespace platform::qt::presenter
