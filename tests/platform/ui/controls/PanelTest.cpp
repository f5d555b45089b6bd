/*
 * Tests how grids, single-child controls and a split view treat the elements and values given to
 * them, on the headless platform set up by the shared fixture. Elements are made with Make, given
 * attached values or put into a holder, and read back through the public interface. The grid tests
 * cover how out-of-range positions are limited and how a changed attached value is announced by
 * the element that carries it. A table of slots runs the same parent, loading, name lookup and
 * data context checks over several controls. The last test follows the pane events of a split
 * view.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Border.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/SplitView.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

class PanelTest : public HeadlessTest {};

TEST_F(PanelTest, GridPlacesChildrenByTheirAttachedValuesWithinItsDefinitions) {
    auto grid = Make<Grid>();
    // Three rows and, below, two columns make 2 and 1 the last valid indexes, which the limited
    // cases depend on.
    for (int i = 0; i < 3; ++i) grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
    grid->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Pixel(48)));
    grid->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Star(2)));

    struct Case {
        const char* what;
        std::int32_t row, column, rowSpan, columnSpan;
        GridCell expected;
    };
    // The four numbers are row, column, row span and column span, followed by the cell the grid
    // must use. Positions are limited to the definitions and spans to what remains from there: row
    // 1 with a span of 5 leaves rows 1 and 2, so the span becomes 2.
    const Case cases[] = {
        {"the defaults", 0, 0, 1, 1, {0, 0, 1, 1}},
        {"a cell inside", 2, 1, 1, 1, {2, 1, 1, 1}},
        {"past the last row and column", 7, 4, 1, 1, {2, 1, 1, 1}},
        {"negative positions", -1, -3, 1, 1, {0, 0, 1, 1}},
        {"a span past the edge", 1, 0, 5, 9, {1, 0, 2, 2}},
        {"spans below one", 0, 1, 0, -2, {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto child = Make<TextBlock>();
        Grid::SetRow(child, c.row);
        Grid::SetColumn(child, c.column);
        Grid::SetRowSpan(child, c.rowSpan);
        Grid::SetColumnSpan(child, c.columnSpan);
        // Children of earlier cases stay in the grid, so the expected cells also show that
        // siblings do not affect one another.
        grid->AppendChild(child);
        EXPECT_EQ(grid->CellOf(child), c.expected) << c.what;
    }

    // This child is not appended to the grid it is asked about: the attached values and the
    // definitions are enough to work out a cell, and row 2 falls back to 0.
    auto lone = Make<TextBlock>();
    Grid::SetRow(lone, 2);
    EXPECT_EQ(Make<Grid>()->CellOf(lone), (GridCell{0, 0, 1, 1})) << "a grid without definitions has one cell";
    // Null is tolerated by the attached accessors, where reading gives the default span of 1, but
    // a null definition is refused with an exception.
    EXPECT_EQ(Grid::GetRowSpan(nullptr), 1);
    Grid::SetRow(nullptr, 3);  // ignored
    EXPECT_THROW(grid->RowDefinitions().Append(nullptr), platform::core::HResultError);
}

TEST_F(PanelTest, AttachedGridValuesAreFoundByMarkupAndNotifyTheElementThatCarriesThem) {
    // Properties register on first use; markup then finds them as "Grid.Row".
    const DependencyProperty& row = Grid::RowProperty();
    // Called for its registration alone. The two arguments of the check below may be evaluated in
    // either order, so Find could otherwise run before the property exists.
    Grid::ColumnSpanProperty();
    EXPECT_EQ(DependencyProperty::Find("Grid", "Row"), &row);
    EXPECT_TRUE(row.IsAttached());
    EXPECT_EQ(DependencyProperty::Find("Grid", "ColumnSpan"), &Grid::ColumnSpanProperty());

    auto child = Make<Border>();
    std::vector<std::int32_t> seen;
    child->PropertyChanged += [&](DependencyObject& owner, const DependencyProperty& property) {
        // The value is read back from the owner, so the list holds what is in effect when the
        // notice arrives.
        if (&property == &Grid::RowProperty()) seen.push_back(owner.Get<std::int32_t>(property));
    };
    Grid::SetRow(child, 2);
    // An equal value raises no notice, and clearing reports the default, so the list is 2 and then
    // 0.
    Grid::SetRow(child, 2);
    child->ClearValue(Grid::RowProperty());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{2, 0}));
}

TEST_F(PanelTest, EverySingleChildSlotAdoptsItsElementSoTheTreeReachesIt) {
    // A slot pairs a function that makes the control with one that assigns its child, where null
    // empties the slot. The cast back to the control's type is unchecked, so both functions of an
    // entry must name the same type.
    struct Slot {
        const char* what;
        std::function<ElementPtr()> makeHolder;
        std::function<void(const ElementPtr&, ElementPtr)> put;
    };
    const Slot slots[] = {
        {"Border.Child", [] { return Make<Border>(); },
         [](const ElementPtr& h, ElementPtr e) { std::static_pointer_cast<Border>(h)->Child(std::move(e)); }},
        {"SplitView.Pane", [] { return Make<SplitView>(); },
         [](const ElementPtr& h, ElementPtr e) { std::static_pointer_cast<SplitView>(h)->Pane(std::move(e)); }},
        {"SplitView.Content", [] { return Make<SplitView>(); },
         [](const ElementPtr& h, ElementPtr e) { std::static_pointer_cast<SplitView>(h)->Content(std::move(e)); }},
        {"Popup.Child", [] { return Make<Popup>(); },
         [](const ElementPtr& h, ElementPtr e) { std::static_pointer_cast<Popup>(h)->Child(std::move(e)); }},
        {"ContentPresenter.Content", [] { return Make<ContentPresenter>(); },
         [](const ElementPtr& h, ElementPtr e) {
             // The slot takes a Value, so a null element has to become an empty Value; one
             // wrapping a null pointer would not count as empty.
             std::static_pointer_cast<ContentPresenter>(h)->Content(e ? Value(std::move(e)) : Value());
         }},
        {"AppBarButton.Icon", [] { return Make<AppBarButton>(); },
         [](const ElementPtr& h, ElementPtr e) { std::static_pointer_cast<AppBarButton>(h)->Icon(std::move(e)); }},
        {"ToggleSwitch.Header", [] { return Make<ToggleSwitch>(); },
         [](const ElementPtr& h, ElementPtr e) {
             std::static_pointer_cast<ToggleSwitch>(h)->Header(e ? Value(std::move(e)) : Value());
         }},
    };
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.what);
        auto root = Make<StackPanel>();
        auto holder = slot.makeHolder();
        root->AppendChild(holder);
        // The data context is set on the root, above the holder, so the child can only receive it
        // by inheritance through the holder.
        root->DataContext(std::string("page"));
        auto first = Make<FontIcon>();
        first->Name("First");
        // The first child goes in before the tree is loaded and the second one after, which covers
        // both the load notice passing through the holder and loading at the moment of adoption.
        slot.put(holder, first);
        root->NotifyLoaded();

        EXPECT_EQ(first->Parent(), holder);
        EXPECT_TRUE(first->IsLoaded());
        EXPECT_EQ(root->FindName("First"), first);
        EXPECT_EQ(std::any_cast<std::string>(first->DataContext()), "page");

        auto second = Make<FontIcon>();
        // Replacing the child must also release the old one: it loses its parent and its loaded
        // state.
        slot.put(holder, second);
        EXPECT_EQ(first->Parent(), nullptr);
        EXPECT_FALSE(first->IsLoaded());
        EXPECT_EQ(second->Parent(), holder);
        EXPECT_TRUE(second->IsLoaded());

        // A refused assignment has to leave both sides untouched: the element keeps its parent and
        // the holder keeps its child.
        auto elsewhere = Make<Border>();
        auto taken = Make<FontIcon>();
        elsewhere->Child(taken);
        EXPECT_THROW(slot.put(holder, taken), platform::core::HResultError) << "an element has one parent";
        // The root already contains the holder, so accepting it here would make a cycle in the
        // tree.
        EXPECT_THROW(slot.put(holder, root), platform::core::HResultError) << "an ancestor cannot become a child";
        EXPECT_EQ(taken->Parent(), elsewhere);
        EXPECT_EQ(second->Parent(), holder);
        slot.put(holder, nullptr);
        EXPECT_EQ(second->Parent(), nullptr);
    }
}

TEST_F(PanelTest, SplitViewAnnouncesThePaneOpeningAndClosingOnce) {
    auto split = Make<SplitView>();
    std::vector<std::string> events;
    split->PaneOpened += [&](SplitView&, RoutedEventArgs&) { events.push_back("opened"); };
    split->PaneClosed += [&](SplitView&, RoutedEventArgs&) { events.push_back("closed"); };
    split->IsPaneOpen(true);
    // Only a change of state raises an event, so the repeated call adds nothing to the list.
    split->IsPaneOpen(true);
    split->IsPaneOpen(false);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
}
