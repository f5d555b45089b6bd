#include "platform/qt/presenter/Presenter.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTabBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/qt/presenter/PresenterImage.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/PresenterStyle.h"
#include "platform/app/Application.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/controls/Border.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ItemValues.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/ProgressRing.h"
#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/SplitView.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/items/ComboBox.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/CommandBar.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/ToggleButton.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/flyouts/Flyout.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "platform/ui/items/ItemsControl.h"
#include "platform/ui/items/Pivot.h"
#include "platform/ui/views/XamlCompositionBrushBase.h"
#include "platform/web/WebView.h"

namespace platform::qt {

using namespace presenter;

namespace {

using ui::ElementPtr;

Presenter::WebViewWidgetProvider& Provider() {
    static Presenter::WebViewWidgetProvider provider;
    return provider;
}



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

// Qt stretch factors are integers; star weights keep two decimals.
int StretchOf(const ui::GridLength& length) {
    return length.IsStar() ? std::max(1, static_cast<int>(std::lround(length.Value * 100))) : 0;
}

void ClearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
}

// Holds the web engine's widget without owning it: the engine keeps it for the view's lifetime.
class WebHost : public QWidget {
public:
    explicit WebHost(QWidget* parent) : QWidget(parent) {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    ~WebHost() override {
        if (inner_ && inner_->parentWidget() == this) {
            inner_->hide();
            inner_->setParent(nullptr);
        }
    }
    void Hold(QWidget* inner) {
        inner_ = inner;
        if (!inner) return;
        static_cast<QGridLayout*>(layout())->addWidget(inner, 0, 0);
        inner->show();
    }

private:
    QPointer<QWidget> inner_;
};


// A combo box that tells when its list opens and closes.
class DropDown : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void(bool)> shown;

    void showPopup() override {
        QComboBox::showPopup();
        if (shown) shown(true);
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (shown) shown(false);
    }
};

class View;
QWidget* Build(const ElementPtr& element, View* parentView, QWidget* parentWidget);

// Mirrors one element on its widget; lives as a child object of that widget.
class View : public QObject {
public:
    enum class Kind {
        Container, Grid, Stack, Label, Icon, LineEdit, Button, Pivot, CommandBar, Web, Split, Progress, Switch, Combo,
        Popup, Image, RichEdit
    };

    View(ElementPtr element, QWidget* widget, Kind kind, View* parentView)
        : QObject(widget), element_(std::move(element)), widget_(widget), kind_(kind), parentView_(parentView) {
        Registry()[widget_] = this;
        widget_->installEventFilter(this);
    }

    ~View() override {
        Registry().erase(widget_);
        Unsubscribe();
    }

    static std::unordered_map<const QWidget*, View*>& Registry() {
        static std::unordered_map<const QWidget*, View*> views;
        return views;
    }

    // The view of the nearest element widget at or above `widget`.
    static View* NearestOf(QWidget* widget) {
        for (; widget; widget = widget->parentWidget())
            if (auto found = Registry().find(widget); found != Registry().end()) return found->second;
        return nullptr;
    }

    void Start() {
        Subscribe();
        ConnectWidget();
        RefreshOwn();
        ApplyCommon();
        SyncChildren();
    }

    // Stops following the element (the widget is on its way out).
    void Detach() {
        Unsubscribe();
        for (auto& child : children_)
            if (child.view) child.view->Detach();
        detached_ = true;
    }

    QWidget* Widget() const { return widget_; }
    bool IsRoot() const { return !parentView_; }
    const ElementPtr& Element() const { return element_; }
    void SetParentView(View* parent) { parentView_ = parent; }

    // Places the children in the layout again (cells, order, alignment and visibility).
    void Arrange() {
        if (detached_) return;
        switch (kind_) {
        case Kind::Grid: ArrangeGrid(); break;
        case Kind::Stack: ArrangeStack(); break;
        case Kind::CommandBar: ArrangeCommandBar(); break;
        case Kind::Pivot: ArrangePivot(); break;
        case Kind::Split: ArrangeSplit(); break;
        case Kind::Popup: ArrangePopup(); break;
        case Kind::Container:
        case Kind::Button: ArrangeOverlay(); break;
        default: break;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_ || detached_) return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Qt offers an unhandled key to every parent; the element tree routes it itself.
            QWidget* focus = QApplication::focusWidget();
            if (NearestOf(focus ? focus : widget_) != this) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            const ui::VirtualKey virtualKey = KeyOf(key->key());
            if (virtualKey != ui::VirtualKey::None && element_->RaiseKeyDown(virtualKey, ModifiersOf(key->modifiers())))
                return true;
            // The editor pastes only when no handler took the paste.
            if (auto* box = As<ui::TextBox>(); box && key->matches(QKeySequence::Paste)) return box->RaisePaste();
            if (auto* rich = As<ui::RichEditBox>(); rich && key->matches(QKeySequence::Paste)) return rich->RaisePaste();
            return false;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!IsInputTarget(mouse->globalPosition().toPoint())) return false;
            const QPointF at = mouse->position();
            ui::PointerPoint point;
            point.Position = {at.x(), at.y()};
            point.Properties.IsLeftButtonPressed = (mouse->buttons() & Qt::LeftButton) != 0;
            point.Properties.IsRightButtonPressed = (mouse->buttons() & Qt::RightButton) != 0;
            point.Properties.IsMiddleButtonPressed = (mouse->buttons() & Qt::MiddleButton) != 0;
            point.Properties.IsXButton1Pressed = (mouse->buttons() & Qt::BackButton) != 0;
            point.Properties.IsXButton2Pressed = (mouse->buttons() & Qt::ForwardButton) != 0;
            element_->RaisePointerPressed(point);
            // A slow click on a button stays a click.
            if (mouse->button() == Qt::LeftButton && !detached_ && !qobject_cast<QAbstractButton*>(widget_)) StartHold(at);
            return false;
        }
        case QEvent::MouseMove: {
            if (!holding_ && (!holdTimer_ || !holdTimer_->isActive())) return false;
            const QPointF moved = static_cast<QMouseEvent*>(event)->position() - holdAt_;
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
            if (!IsInputTarget(mouse->globalPosition().toPoint())) return false;
            element_->RaiseTapped(ui::Point{at.x(), at.y()});
            return false;
        }
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            const bool byMouse = menu->reason() == QContextMenuEvent::Mouse;
            if (byMouse && !IsInputTarget(menu->globalPos())) return false;
            const ui::Point at{double(menu->pos().x()), double(menu->pos().y())};
            if (byMouse && element_->RaiseRightTapped(at)) return true;
            if (detached_) return true;
            if (byMouse ? element_->RaiseContextRequested(at) : element_->RaiseContextRequested()) return true;
            // A text box's own menu, unless a handler took the request.
            if (auto* box = As<ui::TextBox>()) return box->RaiseContextMenuOpening(at);
            return false;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (kind_ == Kind::Popup) PlacePopup();
            return false;
        case QEvent::Enter: element_->RaisePointerEntered(); return false;
        case QEvent::Leave: element_->RaisePointerExited(); return false;
        case QEvent::FocusIn: {
            if (!element_->IsFocusable()) return false;
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const ui::FocusState state = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                             ? ui::FocusState::Keyboard
                                         : reason == Qt::MouseFocusReason ? ui::FocusState::Pointer
                                                                          : ui::FocusState::Programmatic;
            if (element_->FocusState() == ui::FocusState::Unfocused) ui::FocusManager::TryFocus(element_, state);
            return false;
        }
        default: return false;
        }
    }

private:
    struct Child {
        ElementPtr element;
        QPointer<QWidget> widget;
        QPointer<View> view;
    };

    template <class T>
    T* As() const {
        return dynamic_cast<T*>(element_.get());
    }

    // Pointer input belongs to the innermost element under the pointer (the model routes it up).
    bool IsInputTarget(const QPoint& global) const { return NearestOf(QApplication::widgetAt(global)) == this; }

    // A press held in place becomes a hold (as a long touch does).
    void StartHold(const QPointF& at) {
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
        holdTimer_->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        holdTimer_->start();
    }

    void Subscribe() {
        propertyToken_ = element_->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty& property) {
            OnProperty(property);
        };
        childrenToken_ = element_->VisualChildrenChanged += [this](ui::UIElement&) { ChildrenMayHaveChanged(); };
        focusToken_ = element_->GotFocus += [this](ui::UIElement&, ui::RoutedEventArgs& args) {
            if (args.OriginalSource.get() == element_.get() && !widget_->hasFocus() &&
                widget_->focusPolicy() != Qt::NoFocus)
                widget_->setFocus(Qt::OtherFocusReason);
        };
        if (auto* panel = As<ui::Panel>())
            panelToken_ = panel->ChildrenChanged += [this](ui::Panel&) { ChildrenMayHaveChanged(); };
        if (auto* grid = As<ui::Grid>()) {
            rowsToken_ = grid->RowDefinitions().VectorChanged += [this](auto&, const auto&) { Arrange(); };
            columnsToken_ = grid->ColumnDefinitions().VectorChanged += [this](auto&, const auto&) { Arrange(); };
        }
        if (auto* box = As<ui::TextBox>())
            selectionToken_ = box->SelectionChanged += [this](ui::TextBox&, ui::RoutedEventArgs&) { MirrorSelection(); };
        if (auto* rich = As<ui::RichEditBox>()) {
            richTextToken_ = rich->TextChanged += [this](ui::RichEditBox&, ui::RoutedEventArgs&) { RefreshOwn(); };
            richSelectionToken_ = rich->SelectionChanged += [this](ui::RichEditBox&, ui::RoutedEventArgs&) {
                MirrorRichSelection();
            };
        }
        if (auto* web = As<web::WebView>())
            fullScreenToken_ = web->ContainsFullScreenElementChanged += [this](web::WebView&) { FollowFullScreen(); };
        if (auto* combo = As<ui::ComboBox>())
            itemsToken_ = combo->Items().VectorChanged += [this](auto&, const auto&) { RefreshOwn(); };
        if (auto* bar = As<ui::CommandBar>()) {
            primaryToken_ = bar->PrimaryCommands().VectorChanged += [this](auto&, const auto&) { ChildrenMayHaveChanged(); };
        }
        subscribed_ = true;
    }

    void Unsubscribe() {
        if (!subscribed_) return;
        subscribed_ = false;
        element_->PropertyChanged -= propertyToken_;
        element_->VisualChildrenChanged -= childrenToken_;
        element_->GotFocus -= focusToken_;
        if (auto* panel = As<ui::Panel>()) panel->ChildrenChanged -= panelToken_;
        if (auto* grid = As<ui::Grid>()) {
            grid->RowDefinitions().VectorChanged -= rowsToken_;
            grid->ColumnDefinitions().VectorChanged -= columnsToken_;
        }
        if (auto* box = As<ui::TextBox>()) box->SelectionChanged -= selectionToken_;
        if (auto* bar = As<ui::CommandBar>()) bar->PrimaryCommands().VectorChanged -= primaryToken_;
        if (auto* combo = As<ui::ComboBox>()) combo->Items().VectorChanged -= itemsToken_;
        if (auto* web = As<web::WebView>()) web->ContainsFullScreenElementChanged -= fullScreenToken_;
        if (auto* rich = As<ui::RichEditBox>()) {
            rich->TextChanged -= richTextToken_;
            rich->SelectionChanged -= richSelectionToken_;
        }
        StopPaneDismiss();
        UnwatchBitmap();
        for (auto& [header, token] : headerTokens_) header->PropertyChanged -= token;
        headerTokens_.clear();
        UnwatchBrushes();
    }

    void ConnectWidget() {
        if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
            QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
                auto* box = As<ui::TextBox>();
                if (!box || detached_) return;
                box->ReplaceTextFromUser(text.toStdString());
                // A refused edit (read-only, disabled) puts the element's text back.
                if (ToQ(box->Text()) != edit->text()) {
                    const QSignalBlocker block(edit);
                    edit->setText(ToQ(box->Text()));
                }
                ReportSelection();
            });
            QObject::connect(edit, &QLineEdit::selectionChanged, this, [this] { ReportSelection(); });
            QObject::connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int) { ReportSelection(); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget_); button && kind_ == Kind::Button) {
            QObject::connect(button, &QAbstractButton::clicked, this, [this] {
                if (detached_) return;
                if (auto* model = As<ui::ButtonBase>()) model->RaiseClick();
                RefreshOwn();  // a toggle button's state after the click
            });
        } else if (kind_ == Kind::RichEdit) {
            auto* edit = static_cast<QPlainTextEdit*>(widget_);
            QObject::connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
                auto* rich = As<ui::RichEditBox>();
                if (syncing_ || detached_) return;
                syncing_ = true;
                rich->ReplaceTextFromUser(FromEditor(edit->toPlainText()));
                syncing_ = false;
                // A refused edit (read-only, disabled) puts the element's text back.
                if (ToEditor(rich->Document().GetText()) != edit->toPlainText()) RefreshOwn();
                ReportRichSelection();
            });
            QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, this, [this] { ReportRichSelection(); });
            QObject::connect(edit, &QPlainTextEdit::selectionChanged, this, [this] { ReportRichSelection(); });
            // The editor's viewport gets the pointer: its context menu goes through the element first.
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
                if (detached_) return;
                const ui::Point point{double(at.x()), double(at.y())};
                if (element_->RaiseRightTapped(point) || element_->RaiseContextRequested(point)) return;
                if (detached_ || As<ui::RichEditBox>()->RaiseContextMenuOpening(point)) return;
                QMenu* menu = edit->createStandardContextMenu();
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(edit->mapToGlobal(at));
            });
        } else if (kind_ == Kind::Switch) {
            QObject::connect(static_cast<QCheckBox*>(widget_), &QCheckBox::clicked, this, [this] {
                if (detached_) return;
                As<ui::ToggleSwitch>()->Toggle();
                RefreshOwn();  // a refused flip puts the switch back
            });
        } else if (kind_ == Kind::Combo) {
            auto* combo = static_cast<DropDown*>(widget_);
            combo->shown = [this](bool open) {
                if (detached_) return;
                dropDownShown_ = open;
                auto* model = As<ui::ComboBox>();
                if (model->IsDropDownOpen() != open) model->IsDropDownOpen(open);
            };
            QObject::connect(combo, &QComboBox::activated, this, [this](int index) {
                if (detached_) return;
                As<ui::ComboBox>()->SelectedIndex(index);
                RefreshOwn();
            });
        } else if (kind_ == Kind::Pivot) {
            QObject::connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
                if (syncing_ || detached_ || index < 0) return;
                As<ui::Pivot>()->SelectedIndex(index);
            });
        }
    }

    void OnProperty(const ui::DependencyProperty& property) {
        if (detached_) return;
        if (property.IsAttached() || &property == &ui::FrameworkElement::HorizontalAlignmentProperty() ||
            &property == &ui::FrameworkElement::VerticalAlignmentProperty()) {
            if (parentView_) parentView_->Arrange();
        }
        if (&property == &ui::StackPanel::OrientationProperty() || &property == &ui::StackPanel::SpacingProperty() ||
            &property == &ui::Grid::RowSpacingProperty() || &property == &ui::Grid::ColumnSpacingProperty())
            Arrange();
        if (&property == &ui::ContentControl::ContentProperty() || &property == &ui::ContentPresenter::ContentProperty())
            ChildrenMayHaveChanged();
        if (kind_ == Kind::Popup) {
            if (&property == &ui::Popup::ChildProperty()) ChildrenMayHaveChanged();
            Arrange();
        }
        if (kind_ == Kind::Split) {
            if (&property == &ui::SplitView::PaneProperty() || &property == &ui::SplitView::ContentProperty())
                ChildrenMayHaveChanged();
            Arrange();
        }
        RefreshOwn();
        ApplyCommon();
    }

    // Size, margins, enabled and visibility, the same for every kind of element.
    void ApplyCommon() {
        if (auto* framework = As<ui::FrameworkElement>(); framework && kind_ != Kind::Popup) {
            const double width = framework->Width();
            if (std::isnan(width) || width <= 0) {
                widget_->setMinimumWidth(0);
                widget_->setMaximumWidth(QWIDGETSIZE_MAX);
            } else {
                widget_->setFixedWidth(static_cast<int>(std::lround(width)));
            }
            const double height = framework->Height();
            if (std::isnan(height) || height <= 0) {
                widget_->setMinimumHeight(0);
                widget_->setMaximumHeight(QWIDGETSIZE_MAX);
            } else {
                widget_->setFixedHeight(static_cast<int>(std::lround(height)));
            }
            // Margins as contents margins where the widget draws no frame of its own.
            if (kind_ == Kind::Container || kind_ == Kind::Grid || kind_ == Kind::Stack || kind_ == Kind::Label ||
                kind_ == Kind::Icon || kind_ == Kind::Pivot || kind_ == Kind::Split || kind_ == Kind::CommandBar) {
                const ui::Thickness margin = framework->Margin();
                ui::Thickness padding;
                if (auto* control = As<ui::Control>()) padding = control->Padding();
                if (auto* border = As<ui::Border>()) {
                    const ui::Thickness inner = border->Padding(), frame = border->BorderThickness();
                    padding = {inner.Left + frame.Left, inner.Top + frame.Top, inner.Right + frame.Right,
                               inner.Bottom + frame.Bottom};
                }
                widget_->setContentsMargins(
                    static_cast<int>(margin.Left + padding.Left), static_cast<int>(margin.Top + padding.Top),
                    static_cast<int>(margin.Right + padding.Right), static_cast<int>(margin.Bottom + padding.Bottom));
            }
        }
        if (auto* control = As<ui::Control>()) widget_->setEnabled(control->IsEnabled());
        ApplyLook();
        ApplyVisibility();
    }

    // The theme a root shows: the element's own, else the application's, else the system's.
    ui::ElementTheme RootTheme(const ui::FrameworkElement& framework) const {
        if (framework.RequestedTheme() != ui::ElementTheme::Default) return framework.RequestedTheme();
        if (auto application = app::Application::Current())
            if (auto theme = application->RequestedTheme())
                return *theme == app::ApplicationTheme::Dark ? ui::ElementTheme::Dark : ui::ElementTheme::Light;
        return ui::ResourceLookup::EffectiveTheme(framework);
    }

    // Brushes as colours, a requested theme as a palette, and the tool tip.
    void ApplyLook() {
        std::shared_ptr<ui::Brush> background, foreground;
        if (auto* control = As<ui::Control>()) background = control->Background(), foreground = control->Foreground();
        if (auto* panel = As<ui::Panel>()) background = panel->Background();
        if (auto* border = As<ui::Border>()) background = border->Background();
        if (auto* block = As<ui::TextBlock>()) foreground = block->Foreground();
        WatchBrushes({background, foreground});

        auto* framework = As<ui::FrameworkElement>();
        const bool themed = framework && (!parentView_ || framework->RequestedTheme() != ui::ElementTheme::Default);
        // An empty palette resolves no role: the widget keeps following its parent's.
        QPalette palette = themed ? presenter::ThemePalette(RootTheme(*framework)) : QPalette();
        const QColor window = (themed ? palette : widget_->palette()).color(QPalette::Window);
        bool own = themed;
        if (auto color = presenter::ColorOfBrush(background, window)) {
            for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) palette.setColor(role, *color);
            own = true;
        }
        if (auto color = presenter::ColorOfBrush(foreground, window)) {
            for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                palette.setColor(role, *color);
            own = true;
        }
        // Setting a palette repaints the whole subtree: only when it changed.
        if ((own || paletteSet_) &&
            (own != paletteSet_ || palette != appliedPalette_ || palette.resolveMask() != appliedPalette_.resolveMask())) {
            widget_->setPalette(palette);
            appliedPalette_ = palette;
            paletteSet_ = own;
        }
        const bool fills = themed || (background && kind_ != Kind::Label && kind_ != Kind::Icon);
        if (widget_->autoFillBackground() != fills) widget_->setAutoFillBackground(fills);

        std::string tip = ui::ToolTipService::GetToolTipText(*element_);
        if (tip.empty()) {
            const ui::Value value = ui::ToolTipService::GetToolTip(*element_);
            if (const auto* element = std::any_cast<ElementPtr>(&value))
                if (auto block = std::dynamic_pointer_cast<ui::TextBlock>(*element)) tip = block->Text();
        }
        // A command keeps its label as its tip unless it has one of its own.
        if (!tip.empty()) widget_->setToolTip(ToQ(tip));
        else if (!dynamic_cast<ui::ICommandBarElement*>(element_.get())) widget_->setToolTip(QString());
    }

    // Follows changes inside the brushes in use (a colour, a composition brush).
    void WatchBrushes(std::vector<std::shared_ptr<ui::Brush>> brushes) {
        if (brushes == brushes_) return;
        UnwatchBrushes();
        brushes_ = std::move(brushes);
        for (const auto& brush : brushes_) {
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

    void UnwatchBrushes() {
        for (auto& [brush, token] : brushTokens_) brush->PropertyChanged -= token;
        for (auto& [brush, token] : compositionTokens_) brush->CompositionBrushChanged -= token;
        brushTokens_.clear();
        compositionTokens_.clear();
        brushes_.clear();
    }

    void ApplyVisibility() {
        // A pivot's stack shows one page at a time by itself.
        if (parentView_ && parentView_->kind_ == Kind::Pivot) return;
        if (!widget_->parentWidget()) return;  // not placed yet: the parent shows it when it arranges
        bool visible = element_->Visibility() == ui::Visibility::Visible;
        if (auto* ring = As<ui::ProgressRing>()) visible = visible && ring->IsActive();
        if (widget_->isHidden() == visible) widget_->setVisible(visible);
    }

    // The properties that the kind's own widget shows.
    void RefreshOwn() {
        switch (kind_) {
        case Kind::Label: {
            auto* label = static_cast<QLabel*>(widget_);
            auto* block = As<ui::TextBlock>();
            if (label->text() != ToQ(block->Text())) label->setText(ToQ(block->Text()));
            label->setWordWrap(block->TextWrapping() != ui::TextWrapping::NoWrap);
            QFont font = label->font();
            if (block->FontSize() > 0) font.setPointSizeF(block->FontSize() * 0.75);
            font.setWeight(block->FontWeight() >= 600 ? QFont::Bold : QFont::Normal);
            label->setFont(font);
            break;
        }
        case Kind::Icon: {
            auto* label = static_cast<QLabel*>(widget_);
            QString text;
            if (auto* font = As<ui::FontIcon>()) {
                text = ToQ(font->Glyph());
                if (!font->FontFamily().empty()) {
                    QFont qfont = label->font();
                    qfont.setFamily(ToQ(font->FontFamily()));
                    label->setFont(qfont);
                }
            } else if (auto* symbol = As<ui::SymbolIcon>()) {
                text = ToQ(symbol->Symbol());
            }
            if (label->text() != text) label->setText(text);
            break;
        }
        case Kind::LineEdit: {
            auto* edit = static_cast<QLineEdit*>(widget_);
            auto* box = As<ui::TextBox>();
            const QSignalBlocker block(edit);
            syncing_ = true;
            if (edit->text() != ToQ(box->Text())) {
                edit->setText(ToQ(box->Text()));
                MirrorSelection();
            }
            edit->setPlaceholderText(ToQ(box->PlaceholderText()));
            edit->setReadOnly(box->IsReadOnly());
            syncing_ = false;
            break;
        }
        case Kind::Button: {
            auto* button = static_cast<QAbstractButton*>(widget_);
            QString text;
            if (auto* command = dynamic_cast<ui::ICommandBarElement*>(element_.get())) {
                (void)command;
                QString label;
                ui::UIElement* icon = nullptr;
                if (auto* app = As<ui::AppBarButton>()) label = ToQ(app->Label()), icon = app->Icon().get();
                if (auto* toggle = As<ui::AppBarToggleButton>()) label = ToQ(toggle->Label()), icon = toggle->Icon().get();
                QString glyph;
                if (auto* font = dynamic_cast<ui::FontIcon*>(icon)) glyph = ToQ(font->Glyph());
                text = glyph.isEmpty() ? label : label.isEmpty() ? glyph : glyph + QLatin1Char(' ') + label;
                button->setToolTip(label);
            } else if (auto* content = As<ui::ContentControl>(); content && !content->ContentElement()) {
                text = ToQ(content->ContentText());
            }
            if (button->text() != text) button->setText(text);
            if (auto* toggle = As<ui::ToggleButton>()) {
                button->setCheckable(true);
                if (button->isChecked() != toggle->IsChecked()) {
                    const QSignalBlocker block(button);
                    button->setChecked(toggle->IsChecked());
                }
            }
            break;
        }
        case Kind::Pivot:
            PlaceTabs();
            RefreshTabs();
            break;
        case Kind::Container: RefreshContentText(); break;
        case Kind::Image: RefreshImage(); break;
        case Kind::RichEdit: {
            auto* edit = static_cast<QPlainTextEdit*>(widget_);
            auto* rich = As<ui::RichEditBox>();
            if (syncing_) break;  // the user's own edit coming back
            const QString text = ToEditor(rich->Document().GetText());
            syncing_ = true;
            if (edit->toPlainText() != text) {
                const QSignalBlocker block(edit);
                edit->setPlainText(text);
            }
            edit->setPlaceholderText(ToQ(rich->PlaceholderText()));
            edit->setReadOnly(rich->IsReadOnly());
            syncing_ = false;
            MirrorRichSelection();
            break;
        }
        case Kind::Switch: {
            auto* box = static_cast<QCheckBox*>(widget_);
            auto* toggle = As<ui::ToggleSwitch>();
            const std::string header = ui::ItemText(toggle->Header());
            const std::string state = ui::ItemText(toggle->IsOn() ? toggle->OnContent() : toggle->OffContent());
            const QString text = ToQ(header.empty() ? state : state.empty() ? header : header + " " + state);
            if (box->text() != text) box->setText(text);
            if (box->isChecked() != toggle->IsOn()) {
                const QSignalBlocker block(box);
                box->setChecked(toggle->IsOn());
            }
            break;
        }
        case Kind::Combo: {
            auto* combo = static_cast<QComboBox*>(widget_);
            auto* model = As<ui::ComboBox>();
            const QSignalBlocker block(combo);
            QStringList texts;
            for (const auto& item : model->Items()) texts.push_back(ToQ(ui::ItemText(item)));
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i) shown.push_back(combo->itemText(i));
            if (shown != texts) {
                combo->clear();
                combo->addItems(texts);
            }
            combo->setPlaceholderText(ToQ(model->PlaceholderText()));
            if (combo->currentIndex() != model->SelectedIndex()) combo->setCurrentIndex(model->SelectedIndex());
            // Opened by the program: shown later, once the widget is placed.
            if (model->IsDropDownOpen() && !dropDownShown_)
                QTimer::singleShot(0, this, [this, combo] {
                    if (detached_ || !As<ui::ComboBox>()->IsDropDownOpen() || dropDownShown_) return;
                    combo->showPopup();
                });
            else if (!model->IsDropDownOpen() && dropDownShown_)
                combo->hidePopup();
            break;
        }
        default: break;
        }
    }

    // A page element in full screen takes the whole screen: the window goes full screen (the
    // view's ApplicationView learns it from the window) and comes back when the page leaves
    // it, unless the window was full screen before.
    void FollowFullScreen() {
        if (detached_) return;
        QWidget* window = widget_->window();
        const bool wanted = As<web::WebView>()->ContainsFullScreenElement();
        if (wanted && !window->isFullScreen()) {
            window->setWindowState(window->windowState() | Qt::WindowFullScreen);
            madeFullScreen_ = true;
        } else if (!wanted && madeFullScreen_) {
            madeFullScreen_ = false;
            window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
        }
    }

    // Follows the image's bitmap and its address; loads the picture when either changes.
    void RefreshImage() {
        auto bitmap = std::dynamic_pointer_cast<ui::BitmapImage>(As<ui::Image>()->Source());
        if (bitmap != bitmap_) {
            UnwatchBitmap();
            bitmap_ = bitmap;
            if (bitmap_)
                bitmapToken_ = bitmap_->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty& property) {
                    if (!detached_ && &property == &ui::BitmapImage::UriSourceProperty()) LoadBitmap();
                };
        }
        LoadBitmap();
        ShowPixmap();
    }

    void UnwatchBitmap() {
        if (bitmap_) bitmap_->PropertyChanged -= bitmapToken_;
        bitmap_.reset();
    }

    void LoadBitmap() {
        const std::optional<core::Uri> uri = bitmap_ ? bitmap_->UriSource() : std::nullopt;
        const std::string key = uri ? uri->AbsoluteUri() : std::string();
        if (bitmap_.get() == loadedBitmap_ && key == loadedKey_) return;
        loadedBitmap_ = bitmap_.get();
        loadedKey_ = key;
        const int generation = ++imageGeneration_;
        pixmap_ = QPixmap();
        static_cast<QLabel*>(widget_)->clear();
        if (!uri) return;
        std::weak_ptr<ui::BitmapImage> weak = bitmap_;
        presenter::LoadImage(*uri, this, [this, generation, weak](const QImage& picture, const std::string& error) {
            auto bitmap = weak.lock();
            if (!bitmap || detached_ || generation != imageGeneration_) return;
            if (picture.isNull()) {
                bitmap->NotifyFailed(error);
                return;
            }
            pixmap_ = QPixmap::fromImage(picture);
            ShowPixmap();
            bitmap->NotifyOpened(picture.width(), picture.height());
        });
    }

    void ShowPixmap() {
        auto* label = static_cast<QLabel*>(widget_);
        if (pixmap_.isNull()) return;
        auto* image = As<ui::Image>();
        const double width = image->Width(), height = image->Height();
        const bool sized = !std::isnan(width) && !std::isnan(height) && width > 0 && height > 0;
        if (!sized || image->Stretch() == ui::Stretch::None) {
            label->setPixmap(pixmap_);
            return;
        }
        const Qt::AspectRatioMode mode = image->Stretch() == ui::Stretch::Fill            ? Qt::IgnoreAspectRatio
                                         : image->Stretch() == ui::Stretch::UniformToFill ? Qt::KeepAspectRatioByExpanding
                                                                                          : Qt::KeepAspectRatio;
        label->setPixmap(pixmap_.scaled(QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))),
                                        mode, Qt::SmoothTransformation));
    }

    // Content that is text and no element (a content presenter or template-less control).
    void RefreshContentText() {
        std::string text;
        if (auto* presenter = As<ui::ContentPresenter>(); presenter && !presenter->ContentElement())
            text = presenter->ContentText();
        else if (auto* content = As<ui::ContentControl>(); content && !content->ContentElement() && !content->TemplateRoot())
            text = content->ContentText();
        if (text.empty() && !contentLabel_) return;
        if (!contentLabel_) {
            contentLabel_ = new QLabel(widget_);
            static_cast<QGridLayout*>(widget_->layout())->addWidget(contentLabel_, 0, 0);
        }
        contentLabel_->setText(ToQ(text));
        contentLabel_->setVisible(!text.empty());
    }

    // The document keeps line breaks as "\r", the editor as "\n": the same length either way.
    static QString ToEditor(const std::string& text) { return ToQ(text).replace(QLatin1Char('\r'), QLatin1Char('\n')); }
    static std::string FromEditor(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char('\r')).toStdString(); }

    void ReportRichSelection() {
        auto* edit = static_cast<QPlainTextEdit*>(widget_);
        auto* rich = As<ui::RichEditBox>();
        if (syncing_ || detached_ || !rich) return;
        const QTextCursor cursor = edit->textCursor();
        const int start = cursor.selectionStart();
        const int length = cursor.selectionEnd() - start;
        auto& selection = rich->Document().Selection();
        if (selection.Start() == start && selection.Length() == length) return;
        syncing_ = true;
        rich->SetSelectionFromUser(start, length);
        syncing_ = false;
    }

    void MirrorRichSelection() {
        auto* edit = qobject_cast<QPlainTextEdit*>(widget_);
        auto* rich = As<ui::RichEditBox>();
        if (!edit || !rich || syncing_) return;
        const auto& selection = rich->Document().Selection();
        QTextCursor cursor = edit->textCursor();
        if (cursor.selectionStart() == selection.Start() && cursor.selectionEnd() == selection.End()) return;
        const int size = static_cast<int>(edit->toPlainText().size());
        syncing_ = true;
        cursor.setPosition(std::clamp(selection.Start(), 0, size));
        cursor.setPosition(std::clamp(selection.End(), 0, size), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        syncing_ = false;
    }

    void ReportSelection() {
        auto* edit = static_cast<QLineEdit*>(widget_);
        auto* box = As<ui::TextBox>();
        if (syncing_ || detached_ || !box) return;
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int length = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
        if (box->SelectionStart() != start || box->SelectionLength() != length) box->SetSelectionFromUser(start, length);
    }

    void MirrorSelection() {
        auto* edit = qobject_cast<QLineEdit*>(widget_);
        auto* box = As<ui::TextBox>();
        if (!edit || !box) return;
        const bool wasSyncing = syncing_;
        syncing_ = true;
        const int start = box->SelectionStart();
        const int length = box->SelectionLength();
        const int current = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int currentLength = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
        if (current != start || currentLength != length) {
            if (length > 0) edit->setSelection(start, length);
            else edit->setCursorPosition(start);
        }
        syncing_ = wasSyncing;
    }

    // The elements shown as child widgets.
    std::vector<ElementPtr> DesiredChildren() const {
        std::vector<ElementPtr> result;
        switch (kind_) {
        case Kind::Label:
        case Kind::Icon:
        case Kind::LineEdit:
        case Kind::Progress:
        case Kind::RichEdit:
        case Kind::Image:
        case Kind::Switch:
        case Kind::Combo:
        case Kind::Web: return result;
        case Kind::Button:
            if (dynamic_cast<ui::ICommandBarElement*>(element_.get())) return result;
            if (auto* content = As<ui::ContentControl>())
                if (auto element = content->ContentElement()) result.push_back(element);
            return result;
        case Kind::Pivot:
            for (const auto& child : element_->VisualChildren())
                if (std::dynamic_pointer_cast<ui::PivotItem>(child)) result.push_back(child);
            return result;
        case Kind::CommandBar: {
            auto* bar = As<ui::CommandBar>();
            if (auto content = bar->ContentElement()) result.push_back(content);
            for (std::uint32_t i = 0; i < bar->PrimaryCommands().Size(); ++i)
                if (auto command = bar->PrimaryCommands().GetAt(i)) result.push_back(command);
            return result;
        }
        default:
            for (const auto& child : element_->VisualChildren())
                if (child) result.push_back(child);
            return result;
        }
    }

    void ChildrenMayHaveChanged() {
        if (detached_) return;
        SyncChildren();
        // The owner may still be updating its lists: look once more when it is done.
        if (!pendingSync_) {
            pendingSync_ = true;
            QTimer::singleShot(0, this, [this] {
                pendingSync_ = false;
                SyncChildren();
            });
        }
    }

    void SyncChildren() {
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
                existing->element = nullptr;
                continue;
            }
            QWidget* made = Build(element, this, ChildParent());
            next.push_back(Child{element, made, View::Registry().count(made) ? View::Registry()[made] : nullptr});
        }
        bool changed = next.size() != children_.size();
        for (auto& old : children_) {
            if (!old.element) continue;
            changed = true;
            if (old.view) old.view->Detach();
            if (old.widget) {
                old.widget->hide();
                old.widget->deleteLater();
            }
        }
        if (!changed)
            for (std::size_t i = 0; i < next.size(); ++i) changed = changed || next[i].element != children_[i].element;
        children_ = std::move(next);
        inSync_ = false;
        if (changed || !arranged_) Arrange();
        if (kind_ == Kind::Pivot) RefreshTabs();
    }

    QWidget* ChildParent() const {
        if (kind_ == Kind::Pivot) return stack_;
        if (kind_ == Kind::Popup) return paneHolder_;
        return widget_;
    }

    void PlaceVisibility(const Child& child) {
        if (child.view) child.view->ApplyVisibility();
    }

    void ArrangeGrid() {
        auto* layout = static_cast<QGridLayout*>(widget_->layout());
        auto* grid = As<ui::Grid>();
        ClearLayout(layout);
        layout->setHorizontalSpacing(static_cast<int>(grid->ColumnSpacing()));
        layout->setVerticalSpacing(static_cast<int>(grid->RowSpacing()));
        const int rows = static_cast<int>(grid->RowDefinitions().Size());
        const int columns = static_cast<int>(grid->ColumnDefinitions().Size());
        for (int i = 0; i < std::max(rows, layout->rowCount()); ++i) {
            const bool defined = i < rows;
            const ui::GridLength height = defined ? grid->RowDefinitions().GetAt(i)->Height() : ui::GridLength::Auto();
            layout->setRowStretch(i, defined ? StretchOf(height) : 0);
            layout->setRowMinimumHeight(i, defined && height.IsAbsolute() ? static_cast<int>(height.Value) : 0);
        }
        for (int i = 0; i < std::max(columns, layout->columnCount()); ++i) {
            const bool defined = i < columns;
            const ui::GridLength width = defined ? grid->ColumnDefinitions().GetAt(i)->Width() : ui::GridLength::Auto();
            layout->setColumnStretch(i, defined ? StretchOf(width) : 0);
            layout->setColumnMinimumWidth(i, defined && width.IsAbsolute() ? static_cast<int>(width.Value) : 0);
        }
        for (const auto& child : children_) {
            if (!child.widget) continue;
            const ui::GridCell cell = grid->CellOf(child.element);
            layout->addWidget(child.widget, cell.Row, cell.Column, cell.RowSpan, cell.ColumnSpan, AlignmentOf(child.element));
            PlaceVisibility(child);
        }
        arranged_ = true;
    }

    void ArrangeStack() {
        auto* layout = static_cast<QBoxLayout*>(widget_->layout());
        auto* stack = As<ui::StackPanel>();
        ClearLayout(layout);
        const bool horizontal = stack && stack->Orientation() == ui::Orientation::Horizontal;
        layout->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (stack) layout->setSpacing(static_cast<int>(stack->Spacing()));
        for (const auto& child : children_) {
            if (!child.widget) continue;
            // Along the stack every child takes its own size; across it the alignment counts.
            Qt::Alignment alignment = AlignmentOf(child.element);
            alignment &= horizontal ? Qt::AlignVertical_Mask : Qt::AlignHorizontal_Mask;
            layout->addWidget(child.widget, 0, alignment);
            PlaceVisibility(child);
        }
        layout->addStretch(1);
        arranged_ = true;
    }

    void ArrangeOverlay() {
        auto* layout = static_cast<QGridLayout*>(widget_->layout());
        if (!layout) return;
        ClearLayout(layout);
        if (contentLabel_) layout->addWidget(contentLabel_, 0, 0);
        for (const auto& child : children_) {
            if (!child.widget) continue;
            layout->addWidget(child.widget, 0, 0, AlignmentOf(child.element));
            if (kind_ == Kind::Button) child.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            PlaceVisibility(child);
        }
        arranged_ = true;
    }

    void ArrangeCommandBar() {
        auto* layout = static_cast<QBoxLayout*>(widget_->layout());
        auto* bar = As<ui::CommandBar>();
        ClearLayout(layout);
        const ElementPtr content = bar->ContentElement();
        for (const auto& child : children_) {
            if (!child.widget) continue;
            layout->addWidget(child.widget, child.element == content ? 1 : 0);
            PlaceVisibility(child);
        }
        if (!content) layout->addStretch(1);
        layout->addWidget(overflow_);
        overflow_->setVisible(bar->SecondaryCommands().Size() > 0);
        arranged_ = true;
    }

    void ArrangePivot() {
        syncing_ = true;
        while (stack_->count() > 0) stack_->removeWidget(stack_->widget(0));
        for (const auto& child : children_)
            if (child.widget) stack_->addWidget(child.widget);
        syncing_ = false;
        arranged_ = true;
        RefreshTabs();
    }

    // The tab strip goes below the pages when the pivot leaves its room at the bottom.
    void PlaceTabs() {
        auto* framework = As<ui::FrameworkElement>();
        auto* layout = static_cast<QBoxLayout*>(widget_->layout());
        const bool bottom = framework->Margin().Bottom > framework->Margin().Top;
        const int wanted = bottom ? 1 : 0;
        if (layout->indexOf(tabBar_) == wanted) return;
        layout->removeWidget(tabBar_);
        layout->insertWidget(wanted, tabBar_);
        tabBar_->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    }

    void ArrangeSplit() {
        auto* split = As<ui::SplitView>();
        auto* layout = static_cast<QGridLayout*>(widget_->layout());
        auto* paneLayout = static_cast<QGridLayout*>(paneHolder_->layout());
        ClearLayout(layout);
        ClearLayout(paneLayout);
        const ElementPtr pane = split->Pane();
        const bool right = split->PanePlacement() == ui::SplitViewPanePlacement::Right;
        const auto mode = split->DisplayMode();
        const bool overlay = mode == ui::SplitViewDisplayMode::Overlay || mode == ui::SplitViewDisplayMode::CompactOverlay;
        const bool compact =
            mode == ui::SplitViewDisplayMode::CompactOverlay || mode == ui::SplitViewDisplayMode::CompactInline;
        const double length = split->IsPaneOpen() ? split->OpenPaneLength() : compact ? split->CompactPaneLength() : 0;
        const int paneColumn = right ? 1 : 0;
        layout->setColumnStretch(paneColumn, overlay ? 1 : 0);
        layout->setColumnStretch(1 - paneColumn, 1);
        for (const auto& child : children_) {
            if (!child.widget) continue;
            if (child.element == pane) {
                paneLayout->addWidget(child.widget, 0, 0);
            } else if (overlay) {
                layout->addWidget(child.widget, 0, 0, 1, 2);
            } else {
                layout->addWidget(child.widget, 0, 1 - paneColumn);
            }
            PlaceVisibility(child);
        }
        // Over the content, the pane sits at its side; inline, it takes its own column.
        if (overlay) layout->addWidget(paneHolder_, 0, 0, 1, 2, right ? Qt::AlignRight : Qt::AlignLeft);
        else layout->addWidget(paneHolder_, 0, paneColumn);
        const int width = std::isnan(length) ? 0 : std::max(0, static_cast<int>(std::lround(length)));
        paneHolder_->setFixedWidth(width);
        paneHolder_->setVisible(width > 0);
        paneHolder_->raise();
        QPalette palette;
        if (auto color = presenter::ColorOfBrush(split->PaneBackground(), widget_->palette().color(QPalette::Window)))
            palette.setColor(QPalette::Window, *color);
        paneHolder_->setPalette(palette);
        if (overlay && split->IsPaneOpen()) StartPaneDismiss();
        else StopPaneDismiss();
        arranged_ = true;
    }

    // The popup's child floats in a window of its own above the view, at the place the popup
    // holds in its parent's layout moved by the offsets; it never takes focus from the editor
    // that opened it.
    void ArrangePopup() {
        auto* popup = As<ui::Popup>();
        auto* layout = static_cast<QGridLayout*>(paneHolder_->layout());
        ClearLayout(layout);
        for (const auto& child : children_) {
            if (!child.widget) continue;
            layout->addWidget(child.widget, 0, 0);
            PlaceVisibility(child);
        }
        arranged_ = true;
        PlacePopup();
        if (popup->IsOpen() && popup->IsLightDismissEnabled()) StartPaneDismiss();
        else StopPaneDismiss();
    }

    void PlacePopup() {
        auto* popup = As<ui::Popup>();
        const bool show = popup->IsOpen() && !children_.empty() && widget_->isVisible();
        if (!show) {
            paneHolder_->hide();
            return;
        }
        const QPoint at = widget_->mapToGlobal(QPoint(static_cast<int>(std::lround(popup->HorizontalOffset())),
                                                      static_cast<int>(std::lround(popup->VerticalOffset()))));
        const QSize hint = paneHolder_->sizeHint();
        paneHolder_->resize(std::max(hint.width(), widget_->width()), std::max(hint.height(), 1));
        paneHolder_->move(at);
        paneHolder_->show();
        paneHolder_->raise();
    }

    // An open pane over the content closes when the user presses anywhere else in the view.
    void StartPaneDismiss() {
        if (paneDismiss_) return;
        paneDismiss_ = new EventWatcher(this, [this](QObject* target, QEvent* event) {
            if (event->type() != QEvent::MouseButtonPress || detached_) return false;
            // The widget under the pointer: Qt hands an ignored press on to each parent as well.
            if (!qobject_cast<QWidget*>(target)) return false;
            QWidget* pressed = QApplication::widgetAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            const bool inPopup = kind_ == Kind::Popup;
            if (!pressed || (!inPopup && pressed->window() != widget_->window()) ||
                paneHolder_->isAncestorOf(pressed) || pressed == paneHolder_)
                return false;
            QTimer::singleShot(0, this, [this] {
                if (detached_) return;
                if (auto* split = As<ui::SplitView>()) split->IsPaneOpen(false);
                if (auto* popup = As<ui::Popup>()) popup->IsOpen(false);
            });
            return false;
        });
        qApp->installEventFilter(paneDismiss_);
    }

    void StopPaneDismiss() {
        delete paneDismiss_;
        paneDismiss_ = nullptr;
    }

    void RefreshTabs() {
        auto* pivot = As<ui::Pivot>();
        if (!pivot || !tabBar_) return;
        for (auto& [header, token] : headerTokens_) header->PropertyChanged -= token;
        headerTokens_.clear();
        const auto headers = pivot->HeaderItems();
        syncing_ = true;
        while (tabBar_->count() > static_cast<int>(headers.size())) tabBar_->removeTab(tabBar_->count() - 1);
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const auto& header = headers[i];
            QString text = ToQ(header->ContentText());
            if (text.isEmpty())
                if (auto block = std::dynamic_pointer_cast<ui::TextBlock>(header->ContentElement())) text = ToQ(block->Text());
            if (static_cast<int>(i) >= tabBar_->count()) tabBar_->addTab(text);
            else if (tabBar_->tabText(static_cast<int>(i)) != text) tabBar_->setTabText(static_cast<int>(i), text);
            headerTokens_.emplace_back(header, header->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty&) {
                QTimer::singleShot(0, this, [this] { RefreshTabs(); });
            });
        }
        const int selected = pivot->SelectedIndex();
        if (selected >= 0 && selected < tabBar_->count()) tabBar_->setCurrentIndex(selected);
        if (selected >= 0 && selected < stack_->count()) stack_->setCurrentIndex(selected);
        syncing_ = false;
    }

public:
    // The parts of the composite widgets.
    QTabBar* tabBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QToolButton* overflow_ = nullptr;
    QWidget* paneHolder_ = nullptr;

private:
    ElementPtr element_;
    QWidget* widget_;
    Kind kind_;
    QPointer<View> parentView_;
    QPointer<QLabel> contentLabel_;
    std::vector<Child> children_;
    std::vector<std::pair<std::shared_ptr<ui::PivotHeaderItem>, core::EventToken>> headerTokens_;
    core::EventToken propertyToken_, childrenToken_, focusToken_, panelToken_, rowsToken_, columnsToken_,
        selectionToken_, primaryToken_, itemsToken_, fullScreenToken_, richTextToken_, richSelectionToken_;
    bool subscribed_ = false;
    bool detached_ = false;
    bool syncing_ = false;
    bool inSync_ = false;
    bool pendingSync_ = false;
    bool arranged_ = false;
    QTimer* holdTimer_ = nullptr;
    QPointF holdAt_;
    bool holding_ = false;
    QObject* paneDismiss_ = nullptr;
    bool madeFullScreen_ = false;
    bool dropDownShown_ = false;
    std::shared_ptr<ui::BitmapImage> bitmap_;
    core::EventToken bitmapToken_;
    const ui::BitmapImage* loadedBitmap_ = nullptr;
    std::string loadedKey_;
    int imageGeneration_ = 0;
    QPixmap pixmap_;
    std::vector<std::pair<std::shared_ptr<ui::Brush>, core::EventToken>> brushTokens_;
    std::vector<std::shared_ptr<ui::Brush>> brushes_;
    std::vector<std::pair<std::shared_ptr<ui::XamlCompositionBrushBase>, core::EventToken>> compositionTokens_;
    bool paletteSet_ = false;
    QPalette appliedPalette_;
};

QGridLayout* OverlayLayout(QWidget* widget) {
    auto* layout = new QGridLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QWidget* Build(const ElementPtr& element, View* parentView, QWidget* parentWidget) {
    QWidget* widget = nullptr;
    View::Kind kind = View::Kind::Container;
    QTabBar* tabBar = nullptr;
    QStackedWidget* stack = nullptr;
    QToolButton* overflow = nullptr;
    QWidget* paneHolder = nullptr;
    ui::UIElement* raw = element.get();
    if (dynamic_cast<ui::TextBlock*>(raw)) {
        widget = new QLabel(parentWidget);
        kind = View::Kind::Label;
    } else if (dynamic_cast<ui::Image*>(raw)) {
        auto* label = new QLabel(parentWidget);
        label->setAlignment(Qt::AlignCenter);
        widget = label;
        kind = View::Kind::Image;
    } else if (dynamic_cast<ui::IconElement*>(raw)) {
        widget = new QLabel(parentWidget);
        kind = View::Kind::Icon;
    } else if (dynamic_cast<ui::RichEditBox*>(raw)) {
        auto* edit = new QPlainTextEdit(parentWidget);
        edit->setTabChangesFocus(true);
        widget = edit;
        kind = View::Kind::RichEdit;
    } else if (dynamic_cast<ui::TextBox*>(raw)) {
        widget = new QLineEdit(parentWidget);
        kind = View::Kind::LineEdit;
    } else if (dynamic_cast<ui::CheckBox*>(raw)) {
        widget = new QCheckBox(parentWidget);
        kind = View::Kind::Button;
    } else if (dynamic_cast<ui::RadioButton*>(raw)) {
        auto* radio = new QRadioButton(parentWidget);
        radio->setAutoExclusive(false);  // the model's groups decide what unchecks
        widget = radio;
        kind = View::Kind::Button;
    } else if (dynamic_cast<ui::ToggleSwitch*>(raw)) {
        widget = new QCheckBox(parentWidget);
        kind = View::Kind::Switch;
    } else if (dynamic_cast<ui::ProgressRing*>(raw)) {
        auto* bar = new QProgressBar(parentWidget);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        widget = bar;
        kind = View::Kind::Progress;
    } else if (dynamic_cast<ui::ComboBox*>(raw)) {
        widget = new DropDown(parentWidget);
        kind = View::Kind::Combo;
    } else if (dynamic_cast<ui::Popup*>(raw)) {
        widget = new QWidget(parentWidget);
        paneHolder = new QFrame(widget, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        paneHolder->setObjectName(QStringLiteral("PopupWindow"));
        paneHolder->setAttribute(Qt::WA_ShowWithoutActivating);
        paneHolder->setAutoFillBackground(true);
        static_cast<QFrame*>(paneHolder)->setFrameShape(QFrame::StyledPanel);
        OverlayLayout(paneHolder);
        kind = View::Kind::Popup;
    } else if (dynamic_cast<ui::SplitView*>(raw)) {
        widget = new QWidget(parentWidget);
        OverlayLayout(widget);
        paneHolder = new QWidget(widget);
        paneHolder->setObjectName(QStringLiteral("SplitViewPane"));
        paneHolder->setAutoFillBackground(true);
        OverlayLayout(paneHolder);
        kind = View::Kind::Split;
    } else if (dynamic_cast<ui::ButtonBase*>(raw)) {
        if (dynamic_cast<ui::ICommandBarElement*>(raw)) {
            auto* tool = new QToolButton(parentWidget);
            tool->setAutoRaise(true);
            widget = tool;
        } else {
            auto* push = new QPushButton(parentWidget);
            push->setFlat(dynamic_cast<ui::HyperlinkButton*>(raw) != nullptr);
            widget = push;
            OverlayLayout(widget)->setContentsMargins(4, 2, 4, 2);
        }
        kind = View::Kind::Button;
    } else if (dynamic_cast<ui::Pivot*>(raw)) {
        widget = new QWidget(parentWidget);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        tabBar = new QTabBar(widget);
        tabBar->setExpanding(false);
        stack = new QStackedWidget(widget);
        layout->addWidget(tabBar);
        layout->addWidget(stack, 1);
        kind = View::Kind::Pivot;
    } else if (auto* web = dynamic_cast<web::WebView*>(raw)) {
        auto* host = new WebHost(parentWidget);
        host->Hold(Provider() ? Provider()(*web) : nullptr);
        widget = host;
        kind = View::Kind::Web;
    } else if (auto* bar = dynamic_cast<ui::CommandBar*>(raw)) {
        widget = new QWidget(parentWidget);
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        overflow = new QToolButton(widget);
        overflow->setText(QStringLiteral("\u2026"));
        overflow->setAutoRaise(true);
        overflow->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(overflow);
        overflow->setMenu(menu);
        // The overflow menu lists the secondary commands as they are when it opens.
        std::weak_ptr<ui::UIElement> weak = element;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, bar, weak] {
            menu->clear();
            if (auto alive = weak.lock()) FillCommands(menu, bar->SecondaryCommands());
        });
        kind = View::Kind::CommandBar;
    } else if (dynamic_cast<ui::Grid*>(raw)) {
        widget = new QWidget(parentWidget);
        OverlayLayout(widget);
        kind = View::Kind::Grid;
    } else if (dynamic_cast<ui::ItemsControl*>(raw)) {
        // Item containers line up one below the other.
        widget = new QWidget(parentWidget);
        auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        kind = View::Kind::Stack;
    } else if (dynamic_cast<ui::StackPanel*>(raw)) {
        widget = new QWidget(parentWidget);
        auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, widget);
        layout->setContentsMargins(0, 0, 0, 0);
        kind = View::Kind::Stack;
    } else {
        // Any other element shows its visual children on top of each other, as one cell.
        widget = new QWidget(parentWidget);
        OverlayLayout(widget);
    }
    if (auto* framework = dynamic_cast<ui::FrameworkElement*>(raw); framework && !framework->Name().empty())
        widget->setObjectName(ToQ(framework->Name()));
    // Controls shown through their templates need the template's tree now, not when loaded.
    if (kind == View::Kind::Container || kind == View::Kind::CommandBar)
        if (auto* control = dynamic_cast<ui::Control*>(raw)) control->ApplyTemplate();
    auto* view = new View(element, widget, kind, parentView);
    view->tabBar_ = tabBar;
    view->stack_ = stack;
    view->overflow_ = overflow;
    view->paneHolder_ = paneHolder;
    view->Start();
    return widget;
}


}  // namespace

QWidget* presenter::WidgetOf(const ElementPtr& element) {
    if (!element) return nullptr;
    for (const auto& [widget, view] : View::Registry())
        if (view->Element() == element && widget->isVisible()) return const_cast<QWidget*>(widget);
    return nullptr;
}

QWidget* presenter::AnyWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (const auto& [widget, view] : View::Registry())
        if (widget->isVisible()) return widget->window();
    return nullptr;
}

namespace {

// A key pressed while no widget has focus goes to the window itself: the presented tree still
// gets it, so that its accelerators work before anything was focused.
void WatchUnfocusedKeys() {
    static QPointer<EventWatcher> watcher;
    if (watcher || !qApp) return;
    watcher = new EventWatcher(qApp, [](QObject* target, QEvent* event) {
        if (event->type() != QEvent::KeyPress || QApplication::focusWidget()) return false;
        auto* window = qobject_cast<QWidget*>(target);
        if (!window || !window->isWindow()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const ui::VirtualKey virtualKey = KeyOf(key->key());
        if (virtualKey == ui::VirtualKey::None) return false;
        for (const auto& [widget, view] : View::Registry()) {
            if (!view->IsRoot() || widget->window() != window || !widget->isVisible()) continue;
            const ElementPtr element = view->Element();
            return element->RaiseKeyDown(virtualKey, ModifiersOf(key->modifiers()));
        }
        return false;
    });
    qApp->installEventFilter(watcher);
}

}  // namespace

QWidget* Presenter::Present(const ui::ElementPtr& root, QWidget* parent) {
    WatchFlyouts();
    WatchUnfocusedKeys();
    if (!root) return new QWidget(parent);
    QWidget* widget = Build(root, nullptr, parent);
    if (root->Visibility() != ui::Visibility::Visible) widget->hide();
    return widget;
}

void Presenter::SetWebViewWidgetProvider(WebViewWidgetProvider provider) { Provider() = std::move(provider); }

std::shared_ptr<ui::ContentDialogBackend> Presenter::MakeContentDialogBackend() {
    return MakeDialogBackend();
}

}  // namespace platform::qt
