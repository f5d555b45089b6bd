#pragma once
// The view of one element: a widget that follows the element's properties and children and sends
// the user's input on that widget back to the element. What every kind shares lives here; each
// kind of element has a small subclass (made through the table in ElementViews.cpp).
#include <QObject>
#include <QPalette>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Brush.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/UIElement.h"

class QBoxLayout;
class QGridLayout;
class QLayout;
class QTimer;

namespace platform::ui {
class XamlCompositionBrushBase;
}

namespace platform::qt::presenter {

class ElementView : public QObject {
public:
    ElementView(ui::ElementPtr element, QWidget* widget, ElementView* parentView);
    ~ElementView() override;

    // The view of the nearest element widget at or above `widget`.
    static ElementView* NearestOf(const QWidget* widget);
    // The view shown by `widget` itself, if any.
    static ElementView* Of(const QWidget* widget);
    static const std::unordered_map<const QWidget*, ElementView*>& All();

    // Follows the element from now on and shows its children.
    void Start();
    // Stops following the element (the widget is on its way out).
    void Detach();

    QWidget* Widget() const { return widget_; }
    bool IsRoot() const { return !parentView_; }
    const ui::ElementPtr& Element() const { return element_; }
    ElementView* ParentView() const { return parentView_; }

    // Places the children in the layout again (cells, order, alignment and visibility).
    void Arrange() {
        if (detached_) return;
        ArrangeChildren();
        UpdateHitArea();
    }
    // Shows or hides the widget as the element's visibility says.
    void ApplyVisibility();
    // Where the pointer hits the widget: everywhere for elements that draw their whole area,
    // only on the children for those that show nothing of their own (a panel without a
    // background, a closed split view), nowhere when the element is not hit-test visible.
    void UpdateHitArea();

protected:
    struct Child {
        ui::ElementPtr element;
        QPointer<QWidget> widget;
        QPointer<ElementView> view;
    };

    template <class T>
    T* As() const {
        return dynamic_cast<T*>(element_.get());
    }

    // --- What a kind may change --------------------------------------------------------------
    // Connects the widget's own signals to the element.
    virtual void ConnectWidget() {}
    // Shows the properties that the kind's own widget shows.
    virtual void Refresh() {}
    // Reacts to a property before the common refresh (default: nothing).
    virtual void OnOwnProperty(const ui::DependencyProperty&) {}
    // Extra subscriptions to the element, and their removal.
    virtual void SubscribeOwn() {}
    virtual void UnsubscribeOwn() {}
    // The elements shown as child widgets (default: the visual children).
    virtual std::vector<ui::ElementPtr> DesiredChildren() const;
    // Where child widgets are made.
    virtual QWidget* ChildParent() const;
    virtual void ArrangeChildren() {}
    // After the children changed.
    virtual void ChildrenSynced() {}
    // The width the widget keeps when the element sets none.
    virtual int MinimumWidth() const { return 0; }
    // Whether the element's width and height fix the widget's size.
    virtual bool TakesSize() const { return true; }
    // Whether margins and padding become the widget's contents margins (widgets that draw no
    // frame of their own).
    virtual bool TakesMargins() const { return false; }
    // Whether a background brush fills the widget.
    virtual bool FillsBackground() const { return true; }
    // Whether the element draws its whole area (else only its children and background show).
    virtual bool DrawsItself() const { return true; }
    // Whether the element is shown when it is Visible.
    virtual bool Shows() const { return true; }
    // Whether a content presenter may keep this view, hidden, for when its element comes back:
    // the view owns no window nor borrowed widget, and Refresh and ApplyCommon show all it shows.
    virtual bool Keepable() const { return false; }
    // The view is back with its element after it was kept (the element may have changed meanwhile).
    virtual void Returned() {}
    // Whether this view shows and hides its children by itself.
    virtual bool PlacesChildVisibility() const { return false; }
    // The kind's own handling of an event on its widget, before the common one.
    virtual bool FilterOwn(QEvent*) { return false; }
    // A paste key the element's handlers left alone: whether the editor may paste.
    virtual bool PasteFromUser() { return false; }
    // Whether the Menu key and Shift+F10 open the element's menu here (a page opens its own).
    virtual bool OpensMenuByKey() const { return true; }
    // Announces a context menu before the element's own flyout opens (a text box's handlers
    // prepare the menu there): whether a handler took it, so that the widget shows no menu of its own.
    virtual bool AnnounceContextMenu(const ui::Point&) { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Re-reads the children after the element said they may have changed.
    void ChildrenMayHaveChanged();
    void SyncChildren();
    void ApplyCommon();
    // Puts each child's visibility in place after it was laid out.
    void PlaceVisibility(const Child& child) {
        if (child.view) child.view->ApplyVisibility();
    }

    // An open pane or popup closes when the user presses anywhere outside `holder`.
    void StartDismiss(QWidget* holder, bool anyWindow, std::function<void()> dismiss);
    void StopDismiss();

    // Every child in the one cell of the widget's grid layout, `first` (if any) below them.
    void ArrangeOverlay(QWidget* first, bool childrenTakeNoPointer);

    bool Detached() const { return detached_; }
    std::vector<Child>& Children() { return children_; }
    const std::vector<Child>& Children() const { return children_; }
    void MarkArranged() { arranged_ = true; }

    bool syncing_ = false;

private:
    void Subscribe();
    void Unsubscribe();
    // Follows the element again after it was kept detached.
    void Resume();
    // A content presenter's replaced content: kept when it may come back, else thrown away.
    void Release(Child& old);
    std::optional<Child> TakeBackKept(const ui::ElementPtr& element);
    // Drops the kept view once nobody else holds its element (it can never come back) or it
    // went into another tree.
    void ForgetKeptUnlessHeld();
    void DropKept();
    void OnProperty(const ui::DependencyProperty& property);
    void ApplyLook();
    void WatchBrushes(std::vector<std::shared_ptr<ui::Brush>> brushes);
    void UnwatchBrushes();
    ui::ElementTheme RootTheme(const ui::FrameworkElement& framework) const;
    bool IsInputTarget(const QPoint& global) const;
    void StartHold(const QPointF& at);

    ui::ElementPtr element_;
    QWidget* widget_;
    QPointer<ElementView> parentView_;
    std::vector<Child> children_;
    // The content a content presenter replaced last, hidden and detached. Only its view holds
    // the element, and only while something else holds it too (ForgetKeptUnlessHeld).
    struct Kept {
        std::weak_ptr<ui::UIElement> element;
        QPointer<QWidget> widget;
        QPointer<ElementView> view;
    } kept_;
    core::EventToken propertyToken_, childrenToken_, focusToken_, panelToken_;
    bool subscribed_ = false;
    bool detached_ = false;
    bool inSync_ = false;
    bool pendingSync_ = false;
    bool arranged_ = false;
    QTimer* holdTimer_ = nullptr;
    QPointF holdAt_;
    bool holding_ = false;
    QObject* dismiss_ = nullptr;
    std::vector<std::pair<std::shared_ptr<ui::Brush>, core::EventToken>> brushTokens_;
    std::vector<std::shared_ptr<ui::Brush>> brushes_;
    std::vector<std::pair<std::shared_ptr<ui::XamlCompositionBrushBase>, core::EventToken>> compositionTokens_;
    bool paletteSet_ = false;
    QPalette appliedPalette_;
};

// Makes the view (and its widget) for `element`, from the table of element kinds.
QWidget* BuildView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget);

// A kind's maker: the widget (a child of `parentWidget`) and its view, not started yet.
using ViewFactory = ElementView* (*)(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget);

// Elements whose widgets stay hidden (Presenter::SetSuppressed).
std::unordered_set<const ui::UIElement*>& SuppressedElements();

// Layout helpers the kinds share.
QGridLayout* OverlayLayout(QWidget* widget);
// Puts a widget into a grid cell; in an overlay layout it may lie partly outside (negative margins).
void AddToCell(QGridLayout* layout, QWidget* widget, int row, int column, int rowSpan, int columnSpan,
               Qt::Alignment alignment);
void ClearLayout(QLayout* layout);
Qt::Alignment AlignmentOf(const ui::ElementPtr& element);

}  // namespace platform::qt::presenter
