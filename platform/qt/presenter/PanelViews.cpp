// Elements that lay out others: grids, stacks, item lists, and any other element, which shows its
// children on top of each other.
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/StackPanel.h"

namespace platform::qt::presenter {

namespace {

// Qt stretch factors are integers; star weights keep two decimals.
int StretchOf(const ui::GridLength& length) {
    // A weight of 1.5 becomes 150 and 0.333 becomes 33. A weight of 0.004 rounds to 0 and is
    // raised to 1, so that a star track still takes a share of the free space. Auto and fixed
    // lengths give 0.
    return length.IsStar() ? std::max(1, static_cast<int>(std::lround(length.Value * 100))) : 0;
}

// Any other element: its visual children in one cell, and its content when that is only text.
class ContainerView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    // Content that is text and no element (a content presenter or template-less control).
    void Refresh() override {
        // Stays empty when the content is an element, or when a control has a template root: those
        // are shown as child widgets, and a label would repeat them or lie beneath them.
        std::string text;
        if (auto* presenter = As<ui::ContentPresenter>(); presenter && !presenter->ContentElement())
            text = presenter->ContentText();
        else if (auto* content = As<ui::ContentControl>(); content && !content->ContentElement() && !content->TemplateRoot())
            text = content->ContentText();
        // Containers that never had text get no label. Once there is one, the code goes on even
        // for empty text, so that the old text is cleared and the label hidden.
        if (text.empty() && !contentLabel_) return;
        if (!contentLabel_) {
            contentLabel_ = new QLabel(Widget());
            contentLabel_->setTextFormat(Qt::PlainText);
            // The cast relies on MakeContainerView having given the widget its overlay grid.
            static_cast<QGridLayout*>(Widget()->layout())->addWidget(contentLabel_, 0, 0);
        }
        contentLabel_->setText(ToQ(text));
        contentLabel_->setVisible(!text.empty());
    }
    // The label goes in below the children; it is null, and left out, until Refresh has met some
    // text.
    void ArrangeChildren() override { ArrangeOverlay(contentLabel_, false); }
    bool TakesMargins() const override { return true; }
    // Controls take the pointer on their whole area; other elements only where they show something.
    bool DrawsItself() const override { return As<ui::Control>() != nullptr; }

private:
    // The widget owns the label as its Qt parent; this pointer turns null if the label is
    // destroyed, and Refresh would then make a new one.
    QPointer<QLabel> contentLabel_;
};

// Carries the element's rows, columns and cells over to a QGridLayout, which is emptied and filled
// again at each arrangement rather than patched.
class GridView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    // Adding or removing a definition can change every cell's place, so each change arranges the
    // whole grid. The handlers capture this view, so the tokens are kept for UnsubscribeOwn to
    // take them off again.
    void SubscribeOwn() override {
        auto* grid = As<ui::Grid>();
        rowsToken_ = grid->RowDefinitions().VectorChanged += [this](auto&, const auto&) { Arrange(); };
        columnsToken_ = grid->ColumnDefinitions().VectorChanged += [this](auto&, const auto&) { Arrange(); };
    }
    void UnsubscribeOwn() override {
        auto* grid = As<ui::Grid>();
        grid->RowDefinitions().VectorChanged -= rowsToken_;
        grid->ColumnDefinitions().VectorChanged -= columnsToken_;
    }
    void OnOwnProperty(const ui::DependencyProperty& property) override {
        // Properties are told apart by address, each accessor returning one shared object.
        if (&property == &ui::Grid::RowSpacingProperty() || &property == &ui::Grid::ColumnSpacingProperty()) Arrange();
    }
    bool TakesMargins() const override { return true; }
    bool DrawsItself() const override { return false; }

    void ArrangeChildren() override {
        auto* layout = static_cast<QGridLayout*>(Widget()->layout());
        auto* grid = As<ui::Grid>();
        ClearLayout(layout);
        // Spacings are cut to whole pixels: 4.8 gives 4.
        layout->setHorizontalSpacing(static_cast<int>(grid->ColumnSpacing()));
        layout->setVerticalSpacing(static_cast<int>(grid->RowSpacing()));
        const int rows = static_cast<int>(grid->RowDefinitions().Size());
        const int columns = static_cast<int>(grid->ColumnDefinitions().Size());
        // QGridLayout never lowers its row count, so rows that lost their definition must be reset
        // too. With 2 definitions left of 4, rows 2 and 3 get stretch 0 and minimum height 0;
        // otherwise they would go on taking up space.
        for (int i = 0; i < std::max(rows, layout->rowCount()); ++i) {
            const bool defined = i < rows;
            const ui::GridLength height = defined ? grid->RowDefinitions().GetAt(i)->Height() : ui::GridLength::Auto();
            layout->setRowStretch(i, defined ? StretchOf(height) : 0);
            // A fixed height is set as the row's minimum, without stretch; star and auto rows go
            // back to 0, which also clears a height left from an earlier definition.
            layout->setRowMinimumHeight(i, defined && height.IsAbsolute() ? static_cast<int>(height.Value) : 0);
        }
        for (int i = 0; i < std::max(columns, layout->columnCount()); ++i) {
            const bool defined = i < columns;
            const ui::GridLength width = defined ? grid->ColumnDefinitions().GetAt(i)->Width() : ui::GridLength::Auto();
            layout->setColumnStretch(i, defined ? StretchOf(width) : 0);
            layout->setColumnMinimumWidth(i, defined && width.IsAbsolute() ? static_cast<int>(width.Value) : 0);
        }
        for (const auto& child : Children()) {
            // The widget pointer turns null when the widget is destroyed elsewhere, and such a
            // child has nothing to place.
            if (!child.widget) continue;
            const ui::GridCell cell = grid->CellOf(child.element);
            AddToCell(layout, child.widget, cell.Row, cell.Column, cell.RowSpan, cell.ColumnSpan,
                      AlignmentOf(child.element));
            PlaceVisibility(child);
        }
        MarkArranged();
    }

private:
    core::EventToken rowsToken_, columnsToken_;
};

// A stack panel, or the item containers of a list one below the other.
class StackView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void OnOwnProperty(const ui::DependencyProperty& property) override {
        if (&property == &ui::StackPanel::OrientationProperty() || &property == &ui::StackPanel::SpacingProperty())
            Arrange();
    }
    bool TakesMargins() const override { return true; }
    // A stack panel shows only its children; a list is a control and takes the pointer everywhere.
    bool DrawsItself() const override { return As<ui::StackPanel>() == nullptr; }

    void ArrangeChildren() override {
        auto* layout = static_cast<QBoxLayout*>(Widget()->layout());
        auto* stack = As<ui::StackPanel>();
        ClearLayout(layout);
        // A list is no stack panel, so the pointer is null here and its items run from top to
        // bottom.
        const bool horizontal = stack && stack->Orientation() == ui::Orientation::Horizontal;
        layout->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // A list keeps the spacing of 0 that MakeItemsView set.
        if (stack) layout->setSpacing(static_cast<int>(stack->Spacing()));
        for (const auto& child : Children()) {
            if (!child.widget) continue;
            // Along the stack every child takes its own size; across it the alignment counts.
            Qt::Alignment alignment = AlignmentOf(child.element);
            // In a horizontal stack, right and bottom together leave just bottom. Keeping the part
            // along the stack would let it compete with the order of the children.
            alignment &= horizontal ? Qt::AlignVertical_Mask : Qt::AlignHorizontal_Mask;
            layout->addWidget(child.widget, 0, alignment);
            PlaceVisibility(child);
        }
        // The only item with a stretch factor takes the surplus length, so the children stay
        // packed at the start instead of spreading out.
        layout->addStretch(1);
        MarkArranged();
    }
};

}  // namespace

ElementView* MakeContainerView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new QWidget(parentWidget);
    // ContainerView casts the widget's layout to a grid when it adds its label, so the layout has
    // to be there before the view starts.
    OverlayLayout(widget);
    // Controls shown through their templates need the template's tree now, not when loaded.
    if (auto* control = dynamic_cast<ui::Control*>(element.get())) control->ApplyTemplate();
    return new ContainerView(element, widget, parentView);
}

ElementView* MakeGridView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new QWidget(parentWidget);
    // GridView arranges into this same layout, and casts to QGridLayout without a check.
    OverlayLayout(widget);
    return new GridView(element, widget, parentView);
}

ElementView* MakeStackPanelView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new QWidget(parentWidget);
    // A plain QBoxLayout, since ArrangeChildren switches its direction when the orientation
    // changes.
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return new StackView(element, widget, parentView);
}

ElementView* MakeItemsView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* widget = new QWidget(parentWidget);
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // Set here because StackView takes a spacing from stack panels alone; without it the style's
    // default gap would show between the items.
    layout->setSpacing(0);
    return new StackView(element, widget, parentView);
}

}  // namespace platform::qt::presenter
