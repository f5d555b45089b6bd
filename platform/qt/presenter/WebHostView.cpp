// A web view: the engine's widget for its page, held but not owned. A page element's full
// screen is the program's to follow (the view reports it); the window shows what the program chose.
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/web/WebView.h"

namespace platform::qt::presenter {

namespace {

// Holds the web engine's widget without owning it: the engine keeps it for the view's lifetime.
class WebHost : public QWidget {
public:
    explicit WebHost(QWidget* parent) : QWidget(parent) {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    ~WebHost() override {
        setFocusProxy(nullptr);
        if (inner_ && inner_->parentWidget() == this) {
            inner_->hide();
            inner_->setParent(nullptr);
        }
    }
    void Hold(QWidget* inner) {
        inner_ = inner;
        if (!inner) return;
        static_cast<QGridLayout*>(layout())->addWidget(inner, 0, 0);
        // The engine's widgets inside come and go with its pages.
        inner->installEventFilter(this);
        for (auto* child : inner->findChildren<QWidget*>()) child->installEventFilter(this);
        inner->show();
        // The focus the program gives the web view goes to its page, out of the address box.
        setFocusPolicy(Qt::StrongFocus);
        setFocusProxy(inner);
    }

    // Sees each key pressed in the page before the page; true keeps it from the page.
    std::function<bool(QKeyEvent&)> pagePress;

    // While the page shows an element in full screen, the page keeps to the part of the window
    // that shows it: the layout pushes the tab headers out of sight, and the top of the web view
    // with them, which would cut off the top of a full-screen video.
    void KeepToVisiblePart(bool keep) {
        if (keep == keepToVisible_) return;
        keepToVisible_ = keep;
        if (keep) window()->installEventFilter(this);
        else window()->removeEventFilter(this);
        Refit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (keepToVisible_) Refit();
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (keepToVisible_) Refit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window() && watched != this) {
            // The window's layout moves this host along with the panels above it.
            if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
                QTimer::singleShot(0, this, [this] { Refit(); });
            return false;
        }
        if (event->type() == QEvent::ChildAdded) {
            if (auto* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::KeyPress || watched == inner_.data() || !pagePress) return false;
        return pagePress(*static_cast<QKeyEvent*>(event));
    }

private:
    void Refit() {
        int top = 0, bottom = 0;
        if (keepToVisible_ && window() != this) {
            const int at = mapTo(window(), QPoint(0, 0)).y();
            top = std::clamp(-at, 0, height());
            bottom = std::clamp(at + height() - window()->height(), 0, height() - top);
        }
        if (layout()->contentsMargins() != QMargins(0, top, 0, bottom)) layout()->setContentsMargins(0, top, 0, bottom);
    }

    QPointer<QWidget> inner_;
    bool keepToVisible_ = false;
};

class WebHostView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void ConnectWidget() override {
        // The window's accelerators act at the press, as a browser's shortcuts do: the page
        // neither sees nor loses them (a page still loading drops the keys it is given).
        static_cast<WebHost*>(Widget())->pagePress = [this](QKeyEvent& key) {
            const ui::VirtualKey virtualKey = KeyOf(key);
            const auto modifiers = ModifiersOf(key.modifiers());
            if (Detached() || virtualKey == ui::VirtualKey::None || !Element()->HasAccelerator(virtualKey, modifiers))
                return false;
            Element()->RaiseKeyDown(virtualKey, modifiers);
            return true;
        };
    }
    void SubscribeOwn() override {
        auto* view = As<web::WebView>();
        fullScreenToken_ = view->ContainsFullScreenElementChanged += [this](web::WebView& changed) {
            static_cast<WebHost*>(Widget())->KeepToVisiblePart(changed.ContainsFullScreenElement());
        };
        static_cast<WebHost*>(Widget())->KeepToVisiblePart(view->ContainsFullScreenElement());
    }
    void UnsubscribeOwn() override { As<web::WebView>()->ContainsFullScreenElementChanged -= fullScreenToken_; }
    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
    bool OpensMenuByKey() const override { return false; }
    // A right-click on the page is the page's: it asks for the menu itself, or lets the engine
    // ask (below). Qt's own menu event for the same click would open a second menu.
    bool FilterOwn(QEvent* event) override {
        return event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
    }

private:
    core::EventToken fullScreenToken_;
};

}  // namespace

ElementView* MakeWebView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* host = new WebHost(parentWidget);
    host->Hold(WebViewWidgetFor(*static_cast<web::WebView*>(element.get())));
    return new WebHostView(element, host, parentView);
}

}  // namespace platform::qt::presenter
