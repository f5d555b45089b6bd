// A command bar: its content, then its primary commands in a row, then the template's "…"
// button ("MoreButton"), which opens the bar as its click does in the model. Commands that do
// not fit the room the bar is given are hidden from the end, so that the bar gives up its room
// before the elements beside it.
#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>

#include <algorithm>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/GlyphIcons.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/CommandBar.h"

namespace platform::qt::presenter {

namespace {

// Asks for room for every command, also for those hidden for want of room.
class BarWidget final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint();
        hint.setWidth(std::max(hint.width(), wanted));
        return hint;
    }
    int wanted = 0;
};

class CommandBarView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void SubscribeOwn() override {
        primaryToken_ = As<ui::CommandBar>()->PrimaryCommands().VectorChanged += [this](auto&, const auto&) {
            ChildrenMayHaveChanged();
        };
    }
    void UnsubscribeOwn() override { As<ui::CommandBar>()->PrimaryCommands().VectorChanged -= primaryToken_; }

    std::vector<ui::ElementPtr> DesiredChildren() const override {
        std::vector<ui::ElementPtr> result;
        auto* bar = As<ui::CommandBar>();
        if (auto content = bar->ContentElement()) result.push_back(content);
        for (std::uint32_t i = 0; i < bar->PrimaryCommands().Size(); ++i)
            if (auto command = bar->PrimaryCommands().GetAt(i)) result.push_back(command);
        if (auto more = bar->GetTemplateChild("MoreButton")) result.push_back(more);
        return result;
    }

    bool FilterOwn(QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) Fit();
        return false;
    }
    bool TakesMargins() const override { return true; }

    void ArrangeChildren() override {
        auto* layout = static_cast<QBoxLayout*>(Widget()->layout());
        auto* bar = As<ui::CommandBar>();
        ClearLayout(layout);
        const ui::ElementPtr content = bar->ContentElement();
        const ui::ElementPtr more = bar->GetTemplateChild("MoreButton");
        for (const auto& child : Children()) {
            if (!child.widget) continue;
            if (child.element == more) {
                if (!content) layout->addStretch(1);
                StyleMoreButton(child.widget);
            }
            layout->addWidget(child.widget, child.element == content ? 1 : 0);
            PlaceVisibility(child);
        }
        MarkArranged();
        Fit();
    }

private:
    void StyleMoreButton(QWidget* widget) {
        auto* button = qobject_cast<QPushButton*>(widget);
        if (!button) return;
        button->setFlat(true);
        const QIcon icon = OverflowIcon();
        if (icon.isNull()) return;
        button->setProperty(IconOnlyProperty, true);
        button->setIcon(icon);
        button->setIconSize(QSize(CommandIconSize, CommandIconSize));
        button->setText(QString());
        button->setMinimumWidth(40);
    }

    // Shows the primary commands that fit in the bar's width, from the start; the "…" button
    // always shows. The bar asks for room for all, and needs room for the "…" button alone.
    void Fit() {
        if (fitting_ || Detached()) return;
        fitting_ = true;
        auto* bar = As<ui::CommandBar>();
        const ui::ElementPtr more = bar->GetTemplateChild("MoreButton");
        int needed = 0, minimum = 0;
        std::vector<const Child*> commands;
        for (const auto& child : Children()) {
            if (!child.widget) continue;
            const bool wanted = child.element->Visibility() == ui::Visibility::Visible;
            if (!wanted) continue;
            const int width = child.widget->sizeHint().width();
            needed += width;
            if (child.element == more || child.element == bar->ContentElement()) minimum += width;
            else commands.push_back(&child);
        }
        Widget()->setMinimumWidth(minimum);
        int room = Widget()->width() - minimum;
        for (const Child* child : commands) {
            const int width = child->widget->sizeHint().width();
            const bool fits = room >= width;
            if (fits) room -= width;
            else room = -1;  // later commands hide too: the order stays
            if (child->widget->isHidden() == fits) child->widget->setVisible(fits);
        }
        auto* widget = static_cast<BarWidget*>(Widget());
        if (widget->wanted != needed) {
            widget->wanted = needed;
            widget->updateGeometry();
        }
        fitting_ = false;
    }

    core::EventToken primaryToken_;
    bool fitting_ = false;
};

}  // namespace

ElementView* MakeCommandBarView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new BarWidget(parentWidget);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static_cast<ui::CommandBar*>(element.get())->ApplyTemplate();
    return new CommandBarView(element, widget, parentView);
}

}  // namespace platform::qt::presenter
