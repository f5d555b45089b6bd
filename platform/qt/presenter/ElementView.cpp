/*
 * Keeps one QWidget in step with one UI element: Qt events on the widget become calls on the
 * element, and the element's notifications re-lay, restyle, show or hide the widget. Views form a
 * tree through parentView_ and children_, while a registry from widget to view lets input find the
 * innermost element under the pointer or focus. Start must follow construction; Detach silences a
 * view, and Resume wakes one that was kept for reuse. Calls into the element can run handlers that
 * detach this very view, so detached_ is read again after several of them.
 */
#include "platform/qt/presenter/ElementView.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QRegion>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/qt/presenter/PresenterStyle.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Border.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/items/Page.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "platform/ui/views/XamlCompositionBrushBase.h"

namespace platform::qt::presenter {

using ui::ElementPtr;

namespace {

// Entries don't own anything: the ElementView constructor adds its widget and the destructor
// removes it, so a found pointer is good as long as the view lives. The static inside the function
// makes the map exist at its first use.
std::unordered_map<const QWidget*, ElementView*>& Registry() {
    static std::unordered_map<const QWidget*, ElementView*> views;
    return views;
}

// A layout item that may place its widget partly outside the parent: Qt's own keeps every widget
// inside, which would undo a negative margin.
class OverhangWidgetItem final : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;

    // Lays the widget out in a rectangle moved inside the parent, then moves the result back out.
    // For a rect at x = -8, the shift is 8: the base call works at x = 0 and the widget ends 8 to
    // the left, any offset from its alignment included.
    void setGeometry(const QRect& rect) override {
        const QPoint shift(std::max(0, -rect.x()), std::max(0, -rect.y()));
        QWidgetItem::setGeometry(rect.translated(shift));
        // A hidden widget counts as empty and the base call doesn't place it. Moving it anyway
        // would subtract the shift again at each layout pass and let it drift away.
        if (!shift.isNull() && !isEmpty()) widget()->move(widget()->pos() - shift);
    }
};

// Qt clamps negative contents margins to zero; a negative margin here lays the children out over
// a larger rectangle instead, and the widget clips what falls outside (headers pushed out of sight).
class OverhangGridLayout final : public QGridLayout {
public:
    using QGridLayout::QGridLayout;

    // ApplyCommon calls this for each property change of the element, so unchanged margins return
    // before they can cause another layout pass.
    void SetOverhang(const QMargins& overhang) {
        if (overhang == overhang_) return;
        overhang_ = overhang;
        invalidate();
    }
    void AddToCell(QWidget* widget, int row, int column, int rowSpan, int columnSpan, Qt::Alignment alignment) {
        // Unlike addWidget, addItem doesn't reparent the widget, so that has to be done first. The
        // layout owns the new item, not the widget.
        addChildWidget(widget);
        addItem(new OverhangWidgetItem(widget), row, column, rowSpan, columnSpan, alignment);
    }
    // With an overhang of 12 on the left, a rect from x = 0 with width 100 becomes one from x =
    // -12 with width 112, so the children start outside the widget.
    void setGeometry(const QRect& rect) override { QGridLayout::setGeometry(rect.marginsAdded(overhang_)); }

private:
    QMargins overhang_;
};

}  // namespace

// Passing the widget to the constructor installs the layout on it. Callers see a plain
// QGridLayout; AddToCell and ApplyCommon find the overhang support again with a cast.
QGridLayout* OverlayLayout(QWidget* widget) {
    auto* layout = new OverhangGridLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void AddToCell(QGridLayout* layout, QWidget* widget, int row, int column, int rowSpan, int columnSpan,
               Qt::Alignment alignment) {
    // OverhangGridLayout has no Q_OBJECT, so qobject_cast can't tell it from its base. Other grid
    // layouts take the ordinary route and keep Qt's placement.
    if (auto* overhang = dynamic_cast<OverhangGridLayout*>(layout))
        overhang->AddToCell(widget, row, column, rowSpan, columnSpan, alignment);
    else
        layout->addWidget(widget, row, column, rowSpan, columnSpan, alignment);
}

// takeAt hands over the layout item, and deleting a widget's item leaves the widget alive under
// its parent. That is why ArrangeOverlay can empty the grid and add the same widgets again.
void ClearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
}

// Stretch adds no flag, and without a flag Qt fills the cell in that direction. Left with Stretch
// therefore gives AlignLeft alone: the widget keeps its own width at the left edge and takes the
// full height. An element that is no FrameworkElement fills the cell both ways.
Qt::Alignment AlignmentOf(const ElementPtr& element) {
    auto* framework = dynamic_cast<ui::FrameworkElement*>(element.get());
    if (!framework) return {};
    Qt::Alignment alignment;
    switch (framework->HorizontalAlignment()) {
    case ui::HorizontalAlignment::Left: alignment |= Qt::AlignLeft; break;
    case ui::HorizontalAlignment::Center: alignment |= Qt::AlignHCenter; break;
    case ui::HorizontalAlignment::Right: alignment |= Qt::AlignRight; break;
    case ui::HorizontalAlignment::Stretch: break;
    }
    switch (framework->VerticalAlignment()) {
    case ui::VerticalAlignment::Top: alignment |= Qt::AlignTop; break;
    case ui::VerticalAlignment::Center: alignment |= Qt::AlignVCenter; break;
    case ui::VerticalAlignment::Bottom: alignment |= Qt::AlignBottom; break;
    case ui::VerticalAlignment::Stretch: break;
    }
    return alignment;
}

// The widget is the QObject parent, so it owns the view and deletes it when it is destroyed
// itself. Nothing is subscribed or built yet; that waits for Start.
ElementView::ElementView(ElementPtr element, QWidget* widget, ElementView* parentView)
    : QObject(widget), element_(std::move(element)), widget_(widget), parentView_(parentView) {
    Registry()[widget_] = this;
    widget_->installEventFilter(this);
}

ElementView::~ElementView() {
    Registry().erase(widget_);
    Unsubscribe();
}

const std::unordered_map<const QWidget*, ElementView*>& ElementView::All() { return Registry(); }

// The pointer serves as a key and isn't dereferenced, so null or a widget without a view simply
// gives null.
ElementView* ElementView::Of(const QWidget* widget) {
    const auto found = Registry().find(widget);
    return found == Registry().end() ? nullptr : found->second;
}

// Starts at the widget itself and climbs, so a plain Qt child inside an element's widget counts as
// part of that element. Null comes back when no ancestor has a view.
ElementView* ElementView::NearestOf(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (ElementView* view = Of(widget)) return view;
    return nullptr;
}

// Child widgets made before the view was constructed sent their ChildAdded events unseen, so they
// get the filter here. Installing it twice on one object doesn't make it run twice.
void ElementView::Start() {
    for (QObject* object : widget_->children())
        if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow()) child->installEventFilter(this);
    Subscribe();
    ConnectWidget();
    Refresh();
    ApplyCommon();
    SyncChildren();
}

// Works down the tree, so descendants stop listening too. The widgets stay, and so does the event
// filter, which lets events through untouched while detached_ is set.
void ElementView::Detach() {
    Unsubscribe();
    for (auto& child : children_)
        if (child.view) child.view->Detach();
    DropKept();
    detached_ = true;
}

// Brings the widget up to date with whatever changed while the view wasn't listening. It doesn't
// resume child views: Release keeps just those views that have no children. A hold that was under
// way is forgotten, since its release event may have been missed.
void ElementView::Resume() {
    detached_ = false;
    holding_ = false;
    if (holdTimer_) holdTimer_->stop();
    Subscribe();
    Refresh();
    ApplyCommon();
    SyncChildren();
    Returned();
}

// Sees the events of the widget and of its direct children. Returning true swallows an event;
// false lets the widget, and for unhandled input its parents, have it as well.
bool ElementView::eventFilter(QObject* watched, QEvent* event) {
    if (detached_) return false;
    if (watched != widget_) {
        // A direct child moved, changed size or was shown or hidden: the hit area follows.
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: UpdateHitArea(); break;
        default: break;
        }
        return false;
    }
    if (FilterOwn(event)) return true;
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); child && !child->isWindow())
            child->installEventFilter(this);
        UpdateHitArea();
        return false;
    case QEvent::ChildRemoved: UpdateHitArea(); return false;
    case QEvent::KeyPress: {
        // Qt offers an unhandled key to every parent; the element tree routes it itself.
        QWidget* focus = QApplication::focusWidget();
        // The same key event reaches the filters of the outer views as it climbs, so just the view
        // nearest to the focus widget acts on it. With no focus widget, the view that got the
        // event is the one.
        if (NearestOf(focus ? focus : widget_) != this) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const ui::VirtualKey virtualKey = KeyOf(*key);
        if (virtualKey != ui::VirtualKey::None && element_->RaiseKeyDown(virtualKey, ModifiersOf(key->modifiers())))
            return true;
        // The editor pastes only when no handler took the paste.
        if (key->matches(QKeySequence::Paste)) return PasteFromUser();
        // The Menu key and Shift+F10 open the focused element's context menu, at the element.
        const bool menuKey = key->key() == Qt::Key_Menu ||
                             (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier);
        // The keypad flag is masked out above because it may accompany the key without changing
        // its meaning; further modifiers besides Shift do rule F10 out.
        if (menuKey && OpensMenuByKey()) {
            const QPoint centre = widget_->rect().center();
            const bool announced = AnnounceContextMenu(ui::Point{double(centre.x()), double(centre.y())});
            // The announcement may have detached this view. The key counts as handled then, and
            // the element isn't asked any more.
            if (detached_) return true;
            return element_->RaiseContextRequested() || announced;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An ignored press is offered to each parent widget in turn, and this check makes one
        // element raise it instead of the whole chain.
        if (!IsInputTarget(mouse->globalPosition().toPoint())) return false;
        const QPointF at = mouse->position();
        ui::PointerPoint point;
        point.Position = {at.x(), at.y()};
        // buttons() holds everything that is down after this press, so several flags can be true:
        // pressing right while left is held sets both.
        point.Properties.IsLeftButtonPressed = (mouse->buttons() & Qt::LeftButton) != 0;
        point.Properties.IsRightButtonPressed = (mouse->buttons() & Qt::RightButton) != 0;
        point.Properties.IsMiddleButtonPressed = (mouse->buttons() & Qt::MiddleButton) != 0;
        point.Properties.IsXButton1Pressed = (mouse->buttons() & Qt::BackButton) != 0;
        point.Properties.IsXButton2Pressed = (mouse->buttons() & Qt::ForwardButton) != 0;
        // A handler may replace the content and detach this view, which is why detached_ is
        // checked before a hold is started.
        element_->RaisePointerPressed(point);
        // A slow click on a button stays a click.
        if (mouse->button() == Qt::LeftButton && !detached_ && !qobject_cast<QAbstractButton*>(widget_)) StartHold(at);
        return false;
    }
    case QEvent::MouseMove: {
        // With no hold running and no timer counting, there is nothing a move could cancel. Past
        // this line holdTimer_ exists, since holding_ is set by its timeout.
        if (!holding_ && (!holdTimer_ || !holdTimer_->isActive())) return false;
        const QPointF moved = static_cast<QMouseEvent*>(event)->position() - holdAt_;
        // Small jitter is allowed, measured as horizontal plus vertical distance. With a drag
        // distance of 10, a move by (6, 4) keeps the hold and one by (6, 5) ends it.
        if (moved.manhattanLength() <= QApplication::startDragDistance()) return false;
        // Moved away: no hold, or a hold given up.
        holdTimer_->stop();
        if (holding_) {
            holding_ = false;
            element_->RaiseHolding(ui::Point{holdAt_.x(), holdAt_.y()}, ui::HoldingState::Canceled);
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Holds and taps belong to the left button; releasing another one leaves a running hold
        // alone.
        if (mouse->button() != Qt::LeftButton) return false;
        if (holdTimer_) holdTimer_->stop();
        const QPointF at = mouse->position();
        if (holding_) {
            // A completed hold is no tap.
            holding_ = false;
            element_->RaiseHolding(ui::Point{holdAt_.x(), holdAt_.y()}, ui::HoldingState::Completed);
            return false;
        }
        if (qobject_cast<QAbstractButton*>(widget_)) return false;
        // Qt sends the release to the widget that took the press, even if the pointer has left it.
        // A release over another element is therefore no tap.
        if (!IsInputTarget(mouse->globalPosition().toPoint())) return false;
        element_->RaiseTapped(ui::Point{at.x(), at.y()});
        return false;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const bool byMouse = menu->reason() == QContextMenuEvent::Mouse;
        if (byMouse && !IsInputTarget(menu->globalPos())) return false;
        const ui::Point at{double(menu->pos().x()), double(menu->pos().y())};
        // The mouse route has three stages: right tap, announcement, context request. A handled
        // right tap ends it, and after each stage the view may be detached, in which case the
        // event is reported as handled.
        if (byMouse && element_->RaiseRightTapped(at)) return true;
        if (detached_) return true;
        const bool announced = AnnounceContextMenu(at);
        if (detached_) return true;
        // A keyboard request carries no point, so it uses the overload without one. If the element
        // doesn't take the request, the outcome of the announcement decides whether Qt offers the
        // event to the parents.
        if (byMouse ? element_->RaiseContextRequested(at) : element_->RaiseContextRequested()) return true;
        return announced;
    }
    case QEvent::Enter: element_->RaisePointerEntered(); return false;
    case QEvent::Leave: element_->RaisePointerExited(); return false;
    case QEvent::FocusIn: {
        if (!element_->IsFocusable()) return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const ui::FocusState state = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                         ? ui::FocusState::Keyboard
                                     : reason == Qt::MouseFocusReason ? ui::FocusState::Pointer
                                                                      : ui::FocusState::Programmatic;
        // Focus travels both ways: Qt focus moves the model's focus here, and GotFocus in
        // Subscribe moves Qt's. An element that already has focus is left alone, which stops the
        // two from calling each other in a circle.
        if (element_->FocusState() == ui::FocusState::Unfocused) ui::FocusManager::TryFocus(element_, state);
        return false;
    }
    default: return false;
    }
}

// Pointer input belongs to the innermost element under the pointer (the model routes it up).
bool ElementView::IsInputTarget(const QPoint& global) const {
    // Asks for the topmost widget at the screen point instead of trusting the receiver of the
    // event, because an event passed up from a child arrives at the parents too.
    return NearestOf(QApplication::widgetAt(global)) == this;
}

// A press held in place becomes a hold (as a long touch does).
void ElementView::StartHold(const QPointF& at) {
    holding_ = false;
    holdAt_ = at;
    if (!holdTimer_) {
        holdTimer_ = new QTimer(this);
        holdTimer_->setSingleShot(true);
        QObject::connect(holdTimer_, &QTimer::timeout, this, [this] {
            if (detached_) return;
            holding_ = true;
            element_->RaiseHolding(ui::Point{holdAt_.x(), holdAt_.y()}, ui::HoldingState::Started);
        });
    }
    // Read at each press, so a changed system setting applies from the next one.
    holdTimer_->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    holdTimer_->start();
}

// Must not run twice without Unsubscribe in between: the tokens would be overwritten and the first
// handlers could no longer be removed. Start calls it once, and Resume follows a Detach.
void ElementView::Subscribe() {
    propertyToken_ = element_->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty& property) {
        OnProperty(property);
    };
    childrenToken_ = element_->VisualChildrenChanged += [this](ui::UIElement&) { ChildrenMayHaveChanged(); };
    focusToken_ = element_->GotFocus += [this](ui::UIElement&, ui::RoutedEventArgs& args) {
        // The source check ignores focus that landed on another element, and hasFocus stops the
        // loop with FocusIn. Widgets that accept no focus are not asked.
        if (args.OriginalSource.get() == element_.get() && !widget_->hasFocus() && widget_->focusPolicy() != Qt::NoFocus)
            widget_->setFocus(Qt::OtherFocusReason);
    };
    if (auto* panel = As<ui::Panel>())
        panelToken_ = panel->ChildrenChanged += [this](ui::Panel&) { ChildrenMayHaveChanged(); };
    SubscribeOwn();
    subscribed_ = true;
}

// The flag lets Detach and later the destructor both call this while the handlers are removed
// once. It also ends the dismiss watcher and the brush handlers, which Subscribe doesn't set up
// itself.
void ElementView::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    element_->PropertyChanged -= propertyToken_;
    element_->VisualChildrenChanged -= childrenToken_;
    element_->GotFocus -= focusToken_;
    if (auto* panel = As<ui::Panel>()) panel->ChildrenChanged -= panelToken_;
    UnsubscribeOwn();
    StopDismiss();
    UnwatchBrushes();
}

void ElementView::OnProperty(const ui::DependencyProperty& property) {
    if (detached_) return;
    // Properties are told apart by address. Attached properties and alignment describe how the
    // element sits in its parent, so the parent has to arrange again, not this view.
    if (property.IsAttached() || &property == &ui::FrameworkElement::HorizontalAlignmentProperty() ||
        &property == &ui::FrameworkElement::VerticalAlignmentProperty()) {
        if (parentView_) parentView_->Arrange();
    }
    if (&property == &ui::ContentControl::ContentProperty() || &property == &ui::ContentPresenter::ContentProperty())
        ChildrenMayHaveChanged();
    OnOwnProperty(property);
    Refresh();
    ApplyCommon();
}

// Size, margins, enabled and visibility, the same for every kind of element.
void ElementView::ApplyCommon() {
    if (auto* framework = As<ui::FrameworkElement>(); framework && TakesSize()) {
        // Where the margin is the widget's own (contents margins), a set size is the element's
        // inside its margin, as in a layout slot: the widget is that much larger.
        const ui::Thickness margin = TakesMargins() ? framework->Margin() : ui::Thickness{};
        // A width of 100 with margins 8 and -4 gives 108: negative margins don't shrink the
        // widget, as they are handled by the overhang. A size of 0 stays 0 whatever the margins
        // are.
        const auto withMargin = [](double size, double first, double second) {
            return size > 0 ? size + std::max(first, 0.0) + std::max(second, 0.0) : size;
        };
        // A size of 0 is none at all (a caption row the window system draws itself); only an
        // unset size follows the content.
        const double width = framework->Width();
        // NaN means unset. Setting the limits back to the widest range undoes a setFixedWidth from
        // an earlier pass; otherwise the widget would stay at its old size.
        if (std::isnan(width) || width < 0) {
            widget_->setMinimumWidth(MinimumWidth());
            widget_->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            widget_->setFixedWidth(static_cast<int>(std::lround(withMargin(width, margin.Left, margin.Right))));
        }
        const double height = framework->Height();
        if (std::isnan(height) || height < 0) {
            widget_->setMinimumHeight(0);
            widget_->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            widget_->setFixedHeight(static_cast<int>(std::lround(withMargin(height, margin.Top, margin.Bottom))));
        }
        if (TakesMargins()) {
            ui::Thickness padding;
            if (auto* control = As<ui::Control>()) padding = control->Padding();
            if (auto* presenter = As<ui::ContentPresenter>()) padding = presenter->Padding();
            if (auto* border = As<ui::Border>()) {
                // The frame takes room as the padding does: padding 8 with a border of 1 insets
                // the content by 9 on that side.
                const ui::Thickness inner = border->Padding(), frame = border->BorderThickness();
                padding = {inner.Left + frame.Left, inner.Top + frame.Top, inner.Right + frame.Right,
                           inner.Bottom + frame.Bottom};
            }
            // Margin and padding are summed before the sign is looked at. A margin of -12 with
            // padding 4 gives -8, which becomes a contents margin of 0 and an overhang of 8; a sum
            // of 10 becomes a margin of 10 and no overhang.
            const QMargins total(static_cast<int>(margin.Left + padding.Left), static_cast<int>(margin.Top + padding.Top),
                                 static_cast<int>(margin.Right + padding.Right),
                                 static_cast<int>(margin.Bottom + padding.Bottom));
            const auto inward = [](int side) { return std::max(side, 0); };
            const auto outward = [](int side) { return std::max(-side, 0); };
            widget_->setContentsMargins(inward(total.left()), inward(total.top()), inward(total.right()),
                                        inward(total.bottom()));
            // Also called when nothing hangs over, because zero clears the overhang of an earlier
            // margin.
            if (auto* overhang = dynamic_cast<OverhangGridLayout*>(widget_->layout()))
                overhang->SetOverhang({outward(total.left()), outward(total.top()), outward(total.right()),
                                       outward(total.bottom())});
        }
    }
    if (auto* control = As<ui::Control>()) widget_->setEnabled(control->IsEnabled());
    // The order matters: ApplyLook decides whether the widget fills its background, and
    // UpdateHitArea reads that to choose between the whole widget and the area of its children.
    ApplyLook();
    ApplyVisibility();
    UpdateHitArea();
}

// The theme a root shows: the element's own, else the application's, else the system's.
ui::ElementTheme ElementView::RootTheme(const ui::FrameworkElement& framework) const {
    if (framework.RequestedTheme() != ui::ElementTheme::Default) return framework.RequestedTheme();
    if (auto application = app::Application::Current())
        if (auto theme = application->RequestedTheme())
            return *theme == app::ApplicationTheme::Dark ? ui::ElementTheme::Dark : ui::ElementTheme::Light;
    return ui::ResourceLookup::EffectiveTheme(framework);
}

// Brushes as colours, a requested theme as a palette, and the tool tip.
void ElementView::ApplyLook() {
    // Both may stay null. The checks run in turn and a later match replaces an earlier one, so the
    // more specific type has the last word.
    std::shared_ptr<ui::Brush> background, foreground;
    if (auto* control = As<ui::Control>()) background = control->Background(), foreground = control->Foreground();
    if (auto* panel = As<ui::Panel>()) background = panel->Background();
    if (auto* border = As<ui::Border>()) background = border->Background();
    if (auto* presenter = As<ui::ContentPresenter>()) background = presenter->Background();
    if (auto* block = As<ui::TextBlock>()) foreground = block->Foreground();
    WatchBrushes({background, foreground});

    auto* framework = As<ui::FrameworkElement>();
    // A view without a parent needs a full palette of its own, as does an element that asks for a
    // theme. The others start from an empty palette and set just the roles their brushes colour.
    const bool themed = framework && (!parentView_ || framework->RequestedTheme() != ui::ElementTheme::Default);
    // An empty palette resolves no role: the widget keeps following its parent's.
    QPalette palette = themed ? ThemePalette(RootTheme(*framework)) : QPalette();
    const QColor window = (themed ? palette : widget_->palette()).color(QPalette::Window);
    bool own = themed;
    if (auto color = ColorOfBrush(background, window)) {
        // A surface that holds others (a panel, a border, a page) colours only itself: the
        // fields and buttons on it keep their theme's colours, which set them off from it.
        const bool surface = As<ui::Panel>() || As<ui::Border>() || As<ui::Page>();
        if (surface)
            palette.setColor(QPalette::Window, *color);
        else
            for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) palette.setColor(role, *color);
        own = true;
    }
    if (auto color = ColorOfBrush(foreground, window)) {
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) palette.setColor(role, *color);
        own = true;
    }
    // Setting a palette repaints the whole subtree: only when it changed.
    if ((own || paletteSet_) &&
        (own != paletteSet_ || palette != appliedPalette_ || palette.resolveMask() != appliedPalette_.resolveMask())) {
        // paletteSet_ remembers that a palette was applied, so when the last brush goes, the empty
        // palette is set once and the widget inherits again. The resolve mask is compared
        // separately because palette equality looks at the colours, not at which roles were set
        // explicitly.
        widget_->setPalette(palette);
        appliedPalette_ = palette;
        paletteSet_ = own;
    }
    const bool fills = themed || (background && FillsBackground());
    if (widget_->autoFillBackground() != fills) widget_->setAutoFillBackground(fills);

    std::string tip = ui::ToolTipService::GetToolTipText(*element_);
    if (tip.empty()) {
        // Without a plain text, a tool tip object is used if it is a TextBlock. The pointer form
        // of any_cast gives null for another type instead of throwing.
        const ui::Value value = ui::ToolTipService::GetToolTip(*element_);
        if (const auto* element = std::any_cast<ElementPtr>(&value))
            if (auto block = std::dynamic_pointer_cast<ui::TextBlock>(*element)) tip = block->Text();
    }
    // A command keeps its label as its tip unless it has one of its own.
    if (!tip.empty()) widget_->setToolTip(ToQ(tip));
    else if (!dynamic_cast<ui::ICommandBarElement*>(element_.get())) widget_->setToolTip(QString());
}

// Follows changes inside the brushes in use (a colour, a composition brush).
void ElementView::WatchBrushes(std::vector<std::shared_ptr<ui::Brush>> brushes) {
    // Brushes are compared by identity. A brush handler calls ApplyLook, which comes back here
    // with the same list; returning early keeps the handlers from being replaced while they run.
    // UnwatchBrushes empties brushes_, so a resumed view subscribes afresh.
    if (brushes == brushes_) return;
    UnwatchBrushes();
    brushes_ = std::move(brushes);
    for (const auto& brush : brushes_) {
        // One brush can be both background and foreground; it is watched once, so a change to it
        // calls ApplyLook once.
        if (!brush || std::any_of(brushTokens_.begin(), brushTokens_.end(),
                                  [&](const auto& watched) { return watched.first == brush; }))
            continue;
        brushTokens_.emplace_back(brush, brush->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty&) {
            if (!detached_) ApplyLook();
        });
        if (auto composed = std::dynamic_pointer_cast<ui::XamlCompositionBrushBase>(brush))
            compositionTokens_.emplace_back(composed, composed->CompositionBrushChanged += [this](ui::XamlCompositionBrushBase&) {
                if (!detached_) ApplyLook();
            });
    }
}

void ElementView::UnwatchBrushes() {
    // The token lists share ownership of their brushes, so a brush that the element has already
    // dropped is still there to unsubscribe from.
    for (auto& [brush, token] : brushTokens_) brush->PropertyChanged -= token;
    for (auto& [brush, token] : compositionTokens_) brush->CompositionBrushChanged -= token;
    brushTokens_.clear();
    compositionTokens_.clear();
    brushes_.clear();
}

// Lets the pointer pass through the parts of a widget where nothing is drawn. A container without
// a background, holding 10 by 10 children at x = 0 and x = 50, gets a mask of those two squares,
// and a click at x = 30 goes to whatever lies behind. A widget that draws itself or fills its
// background takes the pointer everywhere.
void ElementView::UpdateHitArea() {
    if (detached_) return;
    const bool wasTransparent = widget_->testAttribute(Qt::WA_TransparentForMouseEvents);
    const QRegion oldMask = widget_->mask();
    bool transparent = !element_->Get<bool>(ui::UIElement::IsHitTestVisibleProperty());
    QRegion area;
    if (!transparent && !DrawsItself() && !widget_->autoFillBackground()) {
        for (QObject* object : widget_->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow() || child->isHidden() || child->testAttribute(Qt::WA_TransparentForMouseEvents))
                continue;
            // A child narrowed by its own mask counts with that mask alone. Masks and rects are in
            // the child's coordinates, hence the shift by its position.
            const QRegion own = child->mask().isEmpty() ? QRegion(child->rect()) : child->mask();
            area += own.translated(child->pos());
        }
        transparent = area.isEmpty();
    }
    if (transparent != wasTransparent) widget_->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    // An empty mask is no mask: the whole widget takes the pointer.
    if (area != oldMask) {
        if (area.isEmpty()) widget_->clearMask();
        else widget_->setMask(area);
    }
    // The parent's area is built from this widget's mask and transparency, so a change climbs one
    // level at a time and stops at the first view where nothing changed.
    if (transparent == wasTransparent && area == oldMask) return;
    if (ElementView* parent = Of(widget_->parentWidget())) parent->UpdateHitArea();
}

void ElementView::ApplyVisibility() {
    // A view on its way out or kept hidden follows nothing.
    if (detached_) return;
    if (parentView_ && parentView_->PlacesChildVisibility()) return;
    if (!widget_->parentWidget()) return;  // not placed yet: the parent shows it when it arranges
    // Three conditions must agree: the element's own visibility, the view's Shows, and the
    // element's absence from the suppressed set.
    const bool visible = element_->Visibility() == ui::Visibility::Visible && Shows() &&
                         !SuppressedElements().count(element_.get());
    // A widget never shown nor hidden reads as hidden, yet shows with its parent: hide it for good.
    const bool undecided = !widget_->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (widget_->isHidden() == visible || (!visible && undecided)) widget_->setVisible(visible);
}

std::vector<ElementPtr> ElementView::DesiredChildren() const {
    std::vector<ElementPtr> result;
    // Null entries must not get into the list, since SyncChildren uses a null element to mark a
    // child it has carried over.
    for (const auto& child : element_->VisualChildren())
        if (child) result.push_back(child);
    return result;
}

QWidget* ElementView::ChildParent() const { return widget_; }

void ElementView::ChildrenMayHaveChanged() {
    if (detached_) return;
    SyncChildren();
    // The owner may still be updating its lists: look once more when it is done.
    if (!pendingSync_) {
        // The flag folds a burst of changes into one later look: three changes in a row sync three
        // times at once but queue a single extra pass. That pass also picks up a change that
        // arrived during a running sync, where the inSync_ guard turned it away.
        pendingSync_ = true;
        QTimer::singleShot(0, this, [this] {
            pendingSync_ = false;
            SyncChildren();
        });
    }
}

// Matches the wanted elements against the present children and reuses what it can. Going from A, B
// to B, C carries B over with its widget, builds C and releases A. Building or releasing may
// report further changes, and inSync_ keeps those from entering while the lists are half done.
void ElementView::SyncChildren() {
    if (detached_ || inSync_) return;
    inSync_ = true;
    const std::vector<ElementPtr> desired = DesiredChildren();
    std::vector<Child> next;
    next.reserve(desired.size());
    for (const auto& element : desired) {
        auto existing = std::find_if(children_.begin(), children_.end(),
                                     [&](const Child& child) { return child.element == element && child.widget; });
        if (existing != children_.end()) {
            next.push_back(*existing);
            // Marks the entry as taken. The release loop below skips it, and an element listed
            // twice can't claim the same widget twice.
            existing->element = nullptr;
            continue;
        }
        if (auto back = TakeBackKept(element)) {
            next.push_back(*std::move(back));
            continue;
        }
        // The view registers its widget on construction, so it can be looked up from the widget.
        // The result is null if the widget has none, which is why child.view is tested before use.
        QWidget* made = BuildView(element, this, ChildParent());
        next.push_back(Child{element, made, Of(made)});
    }
    bool changed = next.size() != children_.size();
    for (auto& old : children_) {
        if (!old.element) continue;
        changed = true;
        Release(old);
    }
    if (!changed)
        for (std::size_t i = 0; i < next.size(); ++i) changed = changed || next[i].element != children_[i].element;
    children_ = std::move(next);
    ForgetKeptUnlessHeld();
    // Cleared before Arrange and ChildrenSynced, so a change that these two bring about can be
    // synced right away.
    inSync_ = false;
    if (changed || !arranged_) Arrange();
    ChildrenSynced();
}

// Content that keeps coming back (a progress ring shown at every page load) is not built anew
// each time.
void ElementView::Release(Child& old) {
    // One childless view may be kept, and just by a ContentPresenter. The childless condition
    // matters because Detach silences children and Resume doesn't wake them.
    const bool keep = As<ui::ContentPresenter>() && old.view && old.widget && old.view->Keepable() &&
                      old.view->children_.empty();
    if (old.view) old.view->Detach();
    if (!old.widget) return;
    old.widget->hide();
    if (!keep) {
        // Deferred, because a release can come from a handler called in the middle of one of this
        // widget's own events.
        old.widget->deleteLater();
        return;
    }
    // There is one slot, so the previous occupant has to go before it is filled. The element is
    // remembered weakly here, but the kept view itself still shares ownership of it.
    DropKept();
    kept_ = Kept{old.element, old.widget, old.view};
}

std::optional<ElementView::Child> ElementView::TakeBackKept(const ElementPtr& element) {
    if (!kept_.view || !kept_.widget || kept_.element.lock() != element) return std::nullopt;
    Child back{element, kept_.widget, kept_.view};
    // The slot is emptied before Resume, so the view belongs to the child list again and a later
    // DropKept can't delete its widget.
    kept_ = {};
    back.view->Resume();
    return back;
}

void ElementView::ForgetKeptUnlessHeld() {
    if (!kept_.widget && !kept_.view) return;
    // The kept view holds the element once, and `element` here once more.
    const ElementPtr element = kept_.element.lock();
    // With those two references, a count of 3 means somebody else still holds the element and may
    // show it again; at 2 nobody can bring it back. An element that has a parent is in use
    // elsewhere, so its kept view is dropped as well.
    if (kept_.view && element && element.use_count() > 2 && !element->Parent()) return;
    DropKept();
}

// Deleting the widget takes the view with it, as its QObject child.
void ElementView::DropKept() {
    if (kept_.widget) kept_.widget->deleteLater();
    kept_ = {};
}

// Puts all children in cell (0, 0), where their alignment alone sets them apart. Without a grid
// layout it returns before arranged_ is set, so the next SyncChildren tries again.
void ElementView::ArrangeOverlay(QWidget* first, bool childrenTakeNoPointer) {
    auto* layout = qobject_cast<QGridLayout*>(widget_->layout());
    if (!layout) return;
    ClearLayout(layout);
    if (first) layout->addWidget(first, 0, 0);
    for (const auto& child : children_) {
        if (!child.widget) continue;
        layout->addWidget(child.widget, 0, 0, AlignmentOf(child.element));
        if (childrenTakeNoPointer) child.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Comes after addWidget, which gives the widget its parent; ApplyVisibility does nothing
        // for a widget without one.
        PlaceVisibility(child);
    }
    arranged_ = true;
}

// Calls dismiss after a mouse press outside holder, in this window or, with anyWindow, in another
// window of the application too. One watcher runs at a time: a second call is ignored until
// StopDismiss. holder is kept as a bare pointer and has to outlive the watch.
void ElementView::StartDismiss(QWidget* holder, bool anyWindow, std::function<void()> dismiss) {
    if (dismiss_) return;
    dismiss_ = new EventWatcher(this, [this, holder, anyWindow, dismiss = std::move(dismiss)](QObject* target, QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress || detached_) return false;
        // The widget under the pointer: Qt hands an ignored press on to each parent as well.
        if (!qobject_cast<QWidget*>(target)) return false;
        QWidget* pressed = QApplication::widgetAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        if (!pressed || (!anyWindow && pressed->window() != widget_->window()) || holder->isAncestorOf(pressed) ||
            pressed == holder)
            return false;
        // Waits until the press has been delivered, because dismiss may end in StopDismiss, which
        // deletes the watcher whose code is running now. The callback is copied, so it doesn't
        // depend on the watcher still being there.
        QTimer::singleShot(0, this, [this, dismiss] {
            if (!detached_) dismiss();
        });
        return false;
    });
    qApp->installEventFilter(dismiss_);
}

// Deleting the watcher also takes its filter off the application. With none running this does
// nothing, and the null pointer allows StartDismiss to install a new one.
void ElementView::StopDismiss() {
    delete dismiss_;
    dismiss_ = nullptr;
}

}  // namespace platform::qt::presenter
