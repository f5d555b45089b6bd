// A split view: its content, and its pane beside it or over it.
#include <QGridLayout>

#include <cmath>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterStyle.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/SplitView.h"

namespace platform::qt::presenter {

namespace {

// Keeps the pane in a holder widget of its own, so that its width, visibility and background can
// change without touching the pane's widget. ArrangeChildren empties both layouts and fills them
// again from the model on each run, so nothing depends on the previous mode or side.
class SplitViewView final : public ElementView {
public:
    SplitViewView(ui::ElementPtr element, QWidget* widget, ElementView* parentView, QWidget* paneHolder)
        : ElementView(std::move(element), widget, parentView), paneHolder_(paneHolder) {}

protected:
    // Only a new pane or content can change which children there are. Lengths, side, mode and open
    // state are read afresh when arranging.
    void OnOwnProperty(const ui::DependencyProperty& property) override {
        if (&property == &ui::SplitView::PaneProperty() || &property == &ui::SplitView::ContentProperty())
            ChildrenMayHaveChanged();
        Arrange();
    }
    bool TakesMargins() const override { return true; }
    // Only the content and an open pane show.
    bool DrawsItself() const override { return false; }

    void ArrangeChildren() override {
        auto* split = As<ui::SplitView>();
        // These casts rely on MakeSplitViewView, which gives both widgets their layout before the
        // view exists.
        auto* layout = static_cast<QGridLayout*>(Widget()->layout());
        auto* paneLayout = static_cast<QGridLayout*>(paneHolder_->layout());
        ClearLayout(layout);
        ClearLayout(paneLayout);
        const ui::ElementPtr pane = split->Pane();
        const bool right = split->PanePlacement() == ui::SplitViewPanePlacement::Right;
        const auto mode = split->DisplayMode();
        const bool overlay = mode == ui::SplitViewDisplayMode::Overlay || mode == ui::SplitViewDisplayMode::CompactOverlay;
        const bool compact =
            mode == ui::SplitViewDisplayMode::CompactOverlay || mode == ui::SplitViewDisplayMode::CompactInline;
        // An open pane with a length of 320 gets 320 in any mode. Closed, a compact mode with a
        // compact length of 48 leaves 48, and the other modes leave 0.
        const double length = split->IsPaneOpen() ? split->OpenPaneLength() : compact ? split->CompactPaneLength() : 0;
        const int paneColumn = right ? 1 : 0;
        // Inline, the pane's column has no stretch and the content's column takes the remaining
        // width. The columns are 0 and 1, so `1 - paneColumn` is the other one.
        layout->setColumnStretch(paneColumn, overlay ? 1 : 0);
        layout->setColumnStretch(1 - paneColumn, 1);
        for (const auto& child : Children()) {
            if (!child.widget) continue;
            if (child.element == pane) {
                paneLayout->addWidget(child.widget, 0, 0);
            } else if (overlay) {
                // Spans both columns, so opening or closing the pane does not move the content.
                layout->addWidget(child.widget, 0, 0, 1, 2);
            } else {
                layout->addWidget(child.widget, 0, 1 - paneColumn);
            }
            PlaceVisibility(child);
        }
        // Over the content, the pane sits at its side; inline, it takes its own column.
        if (overlay) layout->addWidget(paneHolder_, 0, 0, 1, 2, right ? Qt::AlignRight : Qt::AlignLeft);
        else layout->addWidget(paneHolder_, 0, paneColumn);
        // NaN is caught before rounding, as lround has no defined result for it, and a negative
        // length becomes 0. A length of 0.4 also rounds to 0, which hides the holder below.
        const int width = std::isnan(length) ? 0 : std::max(0, static_cast<int>(std::lround(length)));
        paneHolder_->setFixedWidth(width);
        paneHolder_->setVisible(width > 0);
        // Over the content, both widgets share the same cells, and the stacking order decides
        // which one is seen and gets the mouse.
        paneHolder_->raise();
        // Starts from a palette with no role set, so that a colour from an earlier brush does not
        // linger once the brush is gone.
        QPalette palette;
        if (auto color = ColorOfBrush(split->PaneBackground(), Widget()->palette().color(QPalette::Window)))
            palette.setColor(QPalette::Window, *color);
        paneHolder_->setPalette(palette);
        // An open pane over the content closes when the user presses anywhere else in the view.
        if (overlay && split->IsPaneOpen())
            StartDismiss(paneHolder_, false, [this] { As<ui::SplitView>()->IsPaneOpen(false); });
        else
            StopDismiss();
        MarkArranged();
    }

private:
    // Owned by Qt as a child of the view's widget, so the view does not delete it.
    QWidget* paneHolder_;
};

}  // namespace

ElementView* MakeSplitViewView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new QWidget(parentWidget);
    OverlayLayout(widget);
    auto* paneHolder = new QWidget(widget);
    paneHolder->setObjectName(QStringLiteral("SplitViewPane"));
    // A child widget does not paint its Window colour unless told to; without this the content
    // would show through a pane lying over it.
    paneHolder->setAutoFillBackground(true);
    OverlayLayout(paneHolder);
    return new SplitViewView(element, widget, parentView, paneHolder);
}

}  // namespace platform::qt::presenter
