// A pivot: a tab strip over a stack of pages, one shown at a time.
#include <QBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/items/Pivot.h"

namespace platform::qt::presenter {

namespace {

class PivotView final : public ElementView {
public:
    PivotView(ui::ElementPtr element, QWidget* widget, ElementView* parentView, QTabBar* tabBar, QStackedWidget* stack)
        : ElementView(std::move(element), widget, parentView), tabBar_(tabBar), stack_(stack) {}

protected:
    void UnsubscribeOwn() override { UnwatchHeaders(); }

    void ConnectWidget() override {
        QObject::connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
            if (syncing_ || Detached() || index < 0) return;
            As<ui::Pivot>()->SelectedIndex(index);
        });
    }

    void Refresh() override {
        PlaceTabs();
        RefreshTabs();
    }

    std::vector<ui::ElementPtr> DesiredChildren() const override {
        std::vector<ui::ElementPtr> result;
        for (const auto& child : Element()->VisualChildren())
            if (std::dynamic_pointer_cast<ui::PivotItem>(child)) result.push_back(child);
        return result;
    }
    QWidget* ChildParent() const override { return stack_; }
    // The stack shows one page at a time by itself.
    bool PlacesChildVisibility() const override { return true; }
    bool TakesMargins() const override { return true; }
    void ChildrenSynced() override { RefreshTabs(); }

    void ArrangeChildren() override {
        // Taking the pages out hides them, and Qt hands the focus a page held to the next widget
        // (the tab strip), where keys meant for the page would go: it goes back to the page.
        const QPointer<QWidget> focused = stack_->window()->focusWidget();
        const bool pageHadFocus = focused && stack_->isAncestorOf(focused);
        // Only what moved is taken out and put back: emptying the stack would show its first
        // page for a moment at each change, and the engine draws a frame for every page shown.
        syncing_ = true;
        int at = 0;
        for (const auto& child : Children()) {
            if (!child.widget) continue;
            if (stack_->widget(at) != child.widget) {
                if (stack_->indexOf(child.widget) >= 0) stack_->removeWidget(child.widget);
                stack_->insertWidget(at, child.widget);
            }
            ++at;
        }
        while (stack_->count() > at) stack_->removeWidget(stack_->widget(at));
        syncing_ = false;
        MarkArranged();
        RefreshTabs();
        if (pageHadFocus && focused && stack_->isAncestorOf(focused) && focused->isVisible())
            focused->setFocus(Qt::OtherFocusReason);
    }

private:
    // The tab strip goes below the pages when the pivot leaves its room at the bottom.
    void PlaceTabs() {
        auto* framework = As<ui::FrameworkElement>();
        auto* layout = static_cast<QBoxLayout*>(Widget()->layout());
        const bool bottom = framework->Margin().Bottom > framework->Margin().Top;
        const int wanted = bottom ? 1 : 0;
        if (layout->indexOf(tabBar_) == wanted) return;
        layout->removeWidget(tabBar_);
        layout->insertWidget(wanted, tabBar_);
        tabBar_->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    }

    // The selected item's page: while the items change, the index may still be the one from
    // before, which would show another page for a moment.
    int SelectedPage() const {
        auto* pivot = As<ui::Pivot>();
        if (const auto container = pivot->ContainerFromItem(pivot->SelectedItem())) {
            for (const auto& child : Children())
                if (child.element == container && child.widget) return stack_->indexOf(child.widget);
        }
        return pivot->SelectedIndex();
    }

    void UnwatchHeaders() {
        for (auto& [header, token] : headerTokens_) header->PropertyChanged -= token;
        headerTokens_.clear();
    }

    void RefreshTabs() {
        auto* pivot = As<ui::Pivot>();
        UnwatchHeaders();
        const auto headers = pivot->HeaderItems();
        syncing_ = true;
        while (tabBar_->count() > static_cast<int>(headers.size())) tabBar_->removeTab(tabBar_->count() - 1);
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const auto& header = headers[i];
            QString text = ToQLiteral(header->ContentText());
            if (text.isEmpty())
                if (auto block = std::dynamic_pointer_cast<ui::TextBlock>(header->ContentElement()))
                    text = ToQLiteral(block->Text());
            if (static_cast<int>(i) >= tabBar_->count()) tabBar_->addTab(text);
            else if (tabBar_->tabText(static_cast<int>(i)) != text) tabBar_->setTabText(static_cast<int>(i), text);
            headerTokens_.emplace_back(header, header->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty&) {
                QTimer::singleShot(0, this, [this] {
                    if (!Detached()) RefreshTabs();
                });
            });
        }
        const int selected = SelectedPage();
        if (selected >= 0 && selected < tabBar_->count()) tabBar_->setCurrentIndex(selected);
        if (selected >= 0 && selected < stack_->count()) stack_->setCurrentIndex(selected);
        syncing_ = false;
    }

    QTabBar* tabBar_;
    QStackedWidget* stack_;
    std::vector<std::pair<std::shared_ptr<ui::PivotHeaderItem>, core::EventToken>> headerTokens_;
};

}  // namespace

ElementView* MakePivotView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new QWidget(parentWidget);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tabBar = new QTabBar(widget);
    tabBar->setExpanding(false);
    auto* stack = new QStackedWidget(widget);
    layout->addWidget(tabBar);
    layout->addWidget(stack, 1);
    return new PivotView(element, widget, parentView, tabBar, stack);
}

}  // namespace platform::qt::presenter
