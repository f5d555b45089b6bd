// A command bar: its content, then its primary commands in a row, then the overflow button.
#include <QBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/CommandBar.h"

namespace platform::qt::presenter {

namespace {

class CommandBarView final : public ElementView {
public:
    CommandBarView(ui::ElementPtr element, QWidget* widget, ElementView* parentView, QToolButton* overflow)
        : ElementView(std::move(element), widget, parentView), overflow_(overflow) {}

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
        return result;
    }
    bool TakesMargins() const override { return true; }

    void ArrangeChildren() override {
        auto* layout = static_cast<QBoxLayout*>(Widget()->layout());
        auto* bar = As<ui::CommandBar>();
        ClearLayout(layout);
        const ui::ElementPtr content = bar->ContentElement();
        for (const auto& child : Children()) {
            if (!child.widget) continue;
            layout->addWidget(child.widget, child.element == content ? 1 : 0);
            PlaceVisibility(child);
        }
        if (!content) layout->addStretch(1);
        layout->addWidget(overflow_);
        overflow_->setVisible(bar->SecondaryCommands().Size() > 0);
        MarkArranged();
    }

private:
    QToolButton* overflow_;
    core::EventToken primaryToken_;
};

}  // namespace

ElementView* MakeCommandBarView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* bar = static_cast<ui::CommandBar*>(element.get());
    auto* widget = new QWidget(parentWidget);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* overflow = new QToolButton(widget);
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
    bar->ApplyTemplate();
    return new CommandBarView(element, widget, parentView, overflow);
}

}  // namespace platform::qt::presenter
