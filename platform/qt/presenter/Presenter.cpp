#include "platform/qt/presenter/Presenter.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/FocusManager.h"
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
#include "platform/web/WebView.h"

namespace platform::qt {

namespace {

using ui::ElementPtr;

Presenter::WebViewWidgetProvider& Provider() {
    static Presenter::WebViewWidgetProvider provider;
    return provider;
}

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

ui::VirtualKey KeyOf(int key) {
    using ui::VirtualKey;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<VirtualKey>(static_cast<int>(VirtualKey::A) + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<VirtualKey>(static_cast<int>(VirtualKey::Number0) + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<VirtualKey>(static_cast<int>(VirtualKey::F1) + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VirtualKey::Enter;
    case Qt::Key_Escape: return VirtualKey::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VirtualKey::Tab;
    case Qt::Key_Backspace: return VirtualKey::Back;
    case Qt::Key_Space: return VirtualKey::Space;
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Up: return VirtualKey::Up;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Home: return VirtualKey::Home;
    case Qt::Key_End: return VirtualKey::End;
    case Qt::Key_PageUp: return VirtualKey::PageUp;
    case Qt::Key_PageDown: return VirtualKey::PageDown;
    case Qt::Key_Delete: return VirtualKey::Delete;
    case Qt::Key_Back: return VirtualKey::GoBack;
    case Qt::Key_Forward: return VirtualKey::GoForward;
    case Qt::Key_Refresh: return VirtualKey::Refresh;
    case Qt::Key_Plus: return VirtualKey::Add;
    case Qt::Key_Minus: return VirtualKey::Subtract;
    case Qt::Key_Shift: return VirtualKey::Shift;
    case Qt::Key_Control: return VirtualKey::Control;
    case Qt::Key_Alt: return VirtualKey::Menu;
    default: return VirtualKey::None;
    }
}

ui::VirtualKeyModifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
    using ui::VirtualKeyModifiers;
    VirtualKeyModifiers result = VirtualKeyModifiers::None;
    if (modifiers & Qt::ControlModifier) result = result | VirtualKeyModifiers::Control;
    if (modifiers & Qt::AltModifier) result = result | VirtualKeyModifiers::Menu;
    if (modifiers & Qt::ShiftModifier) result = result | VirtualKeyModifiers::Shift;
    if (modifiers & Qt::MetaModifier) result = result | VirtualKeyModifiers::Windows;
    return result;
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

class View;
QWidget* Build(const ElementPtr& element, View* parentView, QWidget* parentWidget);

// Mirrors one element on its widget; lives as a child object of that widget.
class View : public QObject {
public:
    enum class Kind { Container, Grid, Stack, Label, Icon, LineEdit, Button, Pivot, CommandBar, Web };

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
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || qobject_cast<QAbstractButton*>(widget_)) return false;
            if (NearestOf(QApplication::widgetAt(mouse->globalPosition().toPoint())) != this) return false;
            const QPointF at = mouse->position();
            element_->RaiseTapped(ui::Point{at.x(), at.y()});
            return false;
        }
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            if (NearestOf(QApplication::widgetAt(menu->globalPos())) != this &&
                menu->reason() == QContextMenuEvent::Mouse)
                return false;
            const ui::Point at{double(menu->pos().x()), double(menu->pos().y())};
            if (menu->reason() == QContextMenuEvent::Mouse ? element_->RaiseContextRequested(at)
                                                           : element_->RaiseContextRequested())
                return true;
            // A text box's own menu, unless a handler took the request.
            if (auto* box = As<ui::TextBox>()) return box->RaiseContextMenuOpening(at);
            return false;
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
        for (auto& [header, token] : headerTokens_) header->PropertyChanged -= token;
        headerTokens_.clear();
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
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget_)) {
            QObject::connect(button, &QAbstractButton::clicked, this, [this] {
                if (detached_) return;
                if (auto* model = As<ui::ButtonBase>()) model->RaiseClick();
                RefreshOwn();  // a toggle button's state after the click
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
        RefreshOwn();
        ApplyCommon();
    }

    // Size, margins, enabled and visibility, the same for every kind of element.
    void ApplyCommon() {
        if (auto* framework = As<ui::FrameworkElement>()) {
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
                kind_ == Kind::Icon) {
                const ui::Thickness margin = framework->Margin();
                ui::Thickness padding;
                if (auto* control = As<ui::Control>()) padding = control->Padding();
                widget_->setContentsMargins(
                    static_cast<int>(margin.Left + padding.Left), static_cast<int>(margin.Top + padding.Top),
                    static_cast<int>(margin.Right + padding.Right), static_cast<int>(margin.Bottom + padding.Bottom));
            }
        }
        if (auto* control = As<ui::Control>()) widget_->setEnabled(control->IsEnabled());
        ApplyVisibility();
    }

    void ApplyVisibility() {
        // A pivot's stack shows one page at a time by itself.
        if (parentView_ && parentView_->kind_ == Kind::Pivot) return;
        if (!widget_->parentWidget()) return;  // not placed yet: the parent shows it when it arranges
        const bool visible = element_->Visibility() == ui::Visibility::Visible;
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
        case Kind::Pivot: RefreshTabs(); break;
        case Kind::Container: RefreshContentText(); break;
        default: break;
        }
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

    QWidget* ChildParent() const { return kind_ == Kind::Pivot ? static_cast<QWidget*>(stack_) : widget_; }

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

private:
    ElementPtr element_;
    QWidget* widget_;
    Kind kind_;
    QPointer<View> parentView_;
    QPointer<QLabel> contentLabel_;
    std::vector<Child> children_;
    std::vector<std::pair<std::shared_ptr<ui::PivotHeaderItem>, core::EventToken>> headerTokens_;
    core::EventToken propertyToken_, childrenToken_, focusToken_, panelToken_, rowsToken_, columnsToken_,
        selectionToken_, primaryToken_;
    bool subscribed_ = false;
    bool detached_ = false;
    bool syncing_ = false;
    bool inSync_ = false;
    bool pendingSync_ = false;
    bool arranged_ = false;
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
    ui::UIElement* raw = element.get();
    if (dynamic_cast<ui::TextBlock*>(raw)) {
        widget = new QLabel(parentWidget);
        kind = View::Kind::Label;
    } else if (dynamic_cast<ui::IconElement*>(raw)) {
        widget = new QLabel(parentWidget);
        kind = View::Kind::Icon;
    } else if (dynamic_cast<ui::TextBox*>(raw)) {
        widget = new QLineEdit(parentWidget);
        kind = View::Kind::LineEdit;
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
            auto alive = weak.lock();
            if (!alive) return;
            for (std::uint32_t i = 0; i < bar->SecondaryCommands().Size(); ++i) {
                ElementPtr command = bar->SecondaryCommands().GetAt(i);
                if (!command || command->Visibility() != ui::Visibility::Visible) continue;
                if (auto app = std::dynamic_pointer_cast<ui::AppBarButton>(command)) {
                    QAction* action = menu->addAction(ToQ(app->Label()));
                    action->setEnabled(app->IsEnabled());
                    QObject::connect(action, &QAction::triggered, menu, [app] { app->RaiseClick(); });
                } else if (auto toggle = std::dynamic_pointer_cast<ui::AppBarToggleButton>(command)) {
                    QAction* action = menu->addAction(ToQ(toggle->Label()));
                    action->setCheckable(true);
                    action->setChecked(toggle->IsChecked());
                    action->setEnabled(toggle->IsEnabled());
                    QObject::connect(action, &QAction::triggered, menu, [toggle] { toggle->RaiseClick(); });
                } else if (std::dynamic_pointer_cast<ui::AppBarSeparator>(command)) {
                    menu->addSeparator();
                }
            }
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
    view->Start();
    return widget;
}


// The widget that shows `element`, if one does.
QWidget* WidgetOf(const ElementPtr& element) {
    if (!element) return nullptr;
    for (const auto& [widget, view] : View::Registry())
        if (view->Element() == element && widget->isVisible()) return const_cast<QWidget*>(widget);
    return nullptr;
}

QWidget* AnyWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (const auto& [widget, view] : View::Registry())
        if (widget->isVisible()) return widget->window();
    return nullptr;
}

// Where a flyout opens, in global coordinates.
QPoint AnchorOf(const ui::FlyoutBase& flyout) {
    const ui::FlyoutShowOptions& options = flyout.ShownOptions();
    QWidget* target = WidgetOf(flyout.Target());
    QWidget* base = target ? target : AnyWindow();
    if (!base) return QPoint(0, 0);
    if (options.Position)
        return base->mapToGlobal(QPoint(static_cast<int>(options.Position->X), static_cast<int>(options.Position->Y)));
    if (!target) return base->mapToGlobal(QPoint(0, 0));
    switch (flyout.EffectivePlacement()) {
    case ui::FlyoutPlacementMode::Top:
    case ui::FlyoutPlacementMode::TopEdgeAlignedLeft:
    case ui::FlyoutPlacementMode::TopEdgeAlignedRight: return target->mapToGlobal(QPoint(0, 0));
    case ui::FlyoutPlacementMode::Right:
    case ui::FlyoutPlacementMode::RightEdgeAlignedTop:
    case ui::FlyoutPlacementMode::RightEdgeAlignedBottom: return target->mapToGlobal(QPoint(target->width(), 0));
    default: return target->mapToGlobal(QPoint(0, target->height()));
    }
}

void FillMenu(QMenu* menu, const ui::MenuFlyoutItemCollection& items) {
    for (std::uint32_t i = 0; i < items.Size(); ++i) {
        const auto& item = items.GetAt(i);
        if (!item || item->Visibility() != ui::Visibility::Visible) continue;
        if (std::dynamic_pointer_cast<ui::MenuFlyoutSeparator>(item)) {
            menu->addSeparator();
        } else if (auto sub = std::dynamic_pointer_cast<ui::MenuFlyoutSubItem>(item)) {
            QMenu* child = menu->addMenu(ToQ(sub->Text()));
            child->setEnabled(sub->IsEnabled());
            FillMenu(child, sub->Items());
        } else if (auto entry = std::dynamic_pointer_cast<ui::MenuFlyoutItem>(item)) {
            QAction* action = menu->addAction(ToQ(entry->Text()));
            action->setEnabled(entry->IsEnabled());
            if (auto toggle = std::dynamic_pointer_cast<ui::ToggleMenuFlyoutItem>(entry)) {
                action->setCheckable(true);
                action->setChecked(toggle->IsChecked());
            }
            if (!entry->KeyboardAcceleratorTextOverride().empty())
                action->setText(action->text() + QLatin1Char('\t') + ToQ(entry->KeyboardAcceleratorTextOverride()));
            QObject::connect(action, &QAction::triggered, action, [entry] { entry->Invoke(); });
        }
    }
}

// Follows which flyouts the model has open and shows each as a popup menu or popup window.
class FlyoutPopups {
public:
    static FlyoutPopups& Instance() {
        static FlyoutPopups popups;
        return popups;
    }

private:
    struct Shown {
        std::weak_ptr<ui::FlyoutBase> flyout;
        QPointer<QWidget> popup;
    };

    FlyoutPopups() {
        ui::FlyoutBase::OpenFlyoutsChanged() +=
            [this](const std::shared_ptr<core::CoreDispatcher>& view) { Sync(view); };
    }

    void Sync(const std::shared_ptr<core::CoreDispatcher>& view) {
        const auto open = ui::FlyoutBase::GetOpenFlyouts(view);
        for (auto it = shown_.begin(); it != shown_.end();) {
            auto flyout = it->flyout.lock();
            const bool stillOpen = flyout && std::find(open.begin(), open.end(), flyout) != open.end();
            if (stillOpen && it->popup) {
                ++it;
                continue;
            }
            if (flyout && flyout->View() != view && it->popup) {
                ++it;
                continue;
            }
            if (QWidget* popup = it->popup) {
                popup->setProperty("brivelClosedByModel", true);
                popup->hide();
                popup->deleteLater();
            }
            it = shown_.erase(it);
        }
        for (const auto& flyout : open) {
            const bool known = std::any_of(shown_.begin(), shown_.end(),
                                           [&](const Shown& shown) { return shown.flyout.lock() == flyout; });
            if (!known) Open(flyout);
        }
    }

    void Open(const std::shared_ptr<ui::FlyoutBase>& flyout) {
        QWidget* popup = nullptr;
        const QPoint at = AnchorOf(*flyout);
        if (auto menu = std::dynamic_pointer_cast<ui::MenuFlyout>(flyout)) {
            auto* qmenu = new QMenu(AnyWindow());
            FillMenu(qmenu, menu->Items());
            qmenu->popup(at);
            popup = qmenu;
        } else if (auto content = std::dynamic_pointer_cast<ui::Flyout>(flyout)) {
            auto* frame = new QFrame(AnyWindow(), Qt::Popup);
            frame->setFrameShape(QFrame::StyledPanel);
            auto* layout = new QGridLayout(frame);
            if (content->Content()) layout->addWidget(Presenter::Present(content->Content(), frame), 0, 0);
            frame->adjustSize();
            frame->move(at);
            frame->show();
            popup = frame;
        } else {
            return;
        }
        popup->setAttribute(Qt::WA_DeleteOnClose, false);
        // Light dismiss: the popup went away by itself. Later, so that a chosen entry's action
        // runs while the flyout is still open.
        std::weak_ptr<ui::FlyoutBase> weak = flyout;
        popup->installEventFilter(new HideWatcher(popup, [weak, popup] {
            if (popup->property("brivelClosedByModel").toBool()) return;
            QTimer::singleShot(0, popup, [weak] {
                if (auto alive = weak.lock(); alive && alive->IsOpen()) alive->Hide();
            });
        }));
        shown_.push_back(Shown{flyout, popup});
    }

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
    void Show(const std::shared_ptr<ui::ContentDialog>& dialog) override {
        auto* window = new QDialog(AnyWindow());
        window->setWindowTitle(ToQ(dialog->TitleText()));
        window->setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(window);
        if (!dialog->TitleText().empty()) {
            auto* title = new QLabel(ToQ(dialog->TitleText()), window);
            QFont font = title->font();
            font.setBold(true);
            title->setFont(font);
            layout->addWidget(title);
        }
        if (auto content = dialog->ContentElement()) {
            layout->addWidget(Presenter::Present(content, window), 1);
        } else if (!dialog->ContentText().empty()) {
            auto* text = new QLabel(ToQ(dialog->ContentText()), window);
            text->setWordWrap(true);
            layout->addWidget(text, 1);
        }
        auto* buttons = new QDialogButtonBox(window);
        std::weak_ptr<ui::ContentDialog> weak = dialog;
        const auto add = [&](const std::string& text, ui::ContentDialogButton which, bool enabled) {
            if (text.empty()) return;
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
            if (!alive || !alive->IsOpen() || window->property("brivelClosedByModel").toBool()) return;
            alive->Hide();
            if (alive->IsOpen()) window->open();
        });
        windows_[dialog.get()] = window;
        window->open();
    }

    void Hide(const ui::ContentDialog& dialog) override {
        auto found = windows_.find(&dialog);
        if (found == windows_.end()) return;
        if (QDialog* window = found->second) {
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

QWidget* Presenter::Present(const ui::ElementPtr& root, QWidget* parent) {
    FlyoutPopups::Instance();
    if (!root) return new QWidget(parent);
    QWidget* widget = Build(root, nullptr, parent);
    if (root->Visibility() != ui::Visibility::Visible) widget->hide();
    return widget;
}

void Presenter::SetWebViewWidgetProvider(WebViewWidgetProvider provider) { Provider() = std::move(provider); }

std::shared_ptr<ui::ContentDialogBackend> Presenter::MakeContentDialogBackend() {
    return std::make_shared<QtContentDialogBackend>();
}

}  // namespace platform::qt
