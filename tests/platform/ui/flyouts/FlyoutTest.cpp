/*
 * Tests flyouts from opening to closing, together with menus, context requests, attached flyouts,
 * command bars and tooltips. ShowAt raises Opening and Opened and enters the flyout in the list of
 * its view; Hide raises Closing, which a handler may cancel, and then Closed. The fixture supplies
 * a loaded panel with two leaves that serve as targets. A helper writes the events of one or more
 * flyouts into a single log, so that order across flyouts can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/flyouts/CommandBarFlyout.h"
#include "platform/ui/flyouts/Flyout.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;
using platform::core::HResultError;

namespace {

// The smallest concrete panel, used where an element has to hold children; the control after it
// serves as a target or a command.
class Box : public Panel {
public:
    std::string_view TypeName() const override { return "Box"; }
};
class Leaf : public Control {
public:
    std::string_view TypeName() const override { return "Leaf"; }
};

// Writes every event of a flyout into one log, prefixed with `name`.
void Record(FlyoutBase& flyout, std::string name, std::vector<std::string>& log) {
    // The name is copied into each handler because the handlers outlive this call, while the log
    // is held by reference and must outlive the last event of the flyout.
    flyout.Opening += [&log, name](FlyoutBase&) { log.push_back(name + ".Opening"); };
    flyout.Opened += [&log, name](FlyoutBase& f) {
        // The open state has changed before the event is raised, both here and for Closed below.
        EXPECT_TRUE(f.IsOpen());
        log.push_back(name + ".Opened");
    };
    flyout.Closing += [&log, name](FlyoutBase&, FlyoutBaseClosingEventArgs&) { log.push_back(name + ".Closing"); };
    flyout.Closed += [&log, name](FlyoutBase& f) {
        EXPECT_FALSE(f.IsOpen());
        log.push_back(name + ".Closed");
    };
}

using Log = std::vector<std::string>;

// Gives each test a small tree of a panel with two leaves, so that opening for another target,
// inheritance and removal from the tree can be tried.
class FlyoutTest : public HeadlessTest {
protected:
    std::shared_ptr<Box> root;
    std::shared_ptr<Leaf> first;
    std::shared_ptr<Leaf> second;

    // Made once the platform is there, so that they belong to its main view.
    void SetUp() override {
        HeadlessTest::SetUp();
        root = Make<Box>();
        first = Make<Leaf>();
        second = Make<Leaf>();
        root->AppendChild(first);
        root->AppendChild(second);
        // Comes after both leaves are in place, so that the notice covers them too.
        root->NotifyLoaded();
    }
    // Lists the open flyouts of the main view in the order they opened.
    std::vector<std::shared_ptr<FlyoutBase>> OpenHere() {
        return FlyoutBase::GetOpenFlyouts(Platform().MainDispatcher());
    }
};

}  // namespace

TEST_F(FlyoutTest, OpensAndClosesInThePlatformsOrderAndOnlyOnePerView) {
    Log log;
    auto a = Make<MenuFlyout>();
    auto b = Make<Flyout>();
    Record(*a, "a", log);
    Record(*b, "b", log);
    int changes = 0;
    // The event is static and the handler refers to a local counter, so it is removed through the
    // token at the end.
    const auto token = FlyoutBase::OpenFlyoutsChanged() += [&](const auto& view) {
        EXPECT_EQ(view, Platform().MainDispatcher());
        ++changes;
    };

    a->ShowAt(first);
    EXPECT_EQ(a->Target(), first);
    EXPECT_EQ(OpenHere(), (std::vector<std::shared_ptr<FlyoutBase>>{a}));
    // Showing the second flyout closes the first one completely before its own Opening is raised,
    // as the log below confirms.
    b->ShowAt(second);
    EXPECT_EQ(OpenHere(), (std::vector<std::shared_ptr<FlyoutBase>>{b})) << "light dismiss closed the first";
    b->Hide();
    b->Hide();  // not open: nothing
    EXPECT_TRUE(OpenHere().empty());
    EXPECT_EQ(
        log, (Log{"a.Opening", "a.Opened", "a.Closing", "a.Closed", "b.Opening", "b.Opened", "b.Closing", "b.Closed"}));
    // One opening and one closing for each of the two flyouts make 4; the second Hide adds
    // nothing.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(b->Target(), second) << "the target stays known after closing";
    FlyoutBase::OpenFlyoutsChanged() -= token;
}

TEST_F(FlyoutTest, EachViewHasItsOwnOpenFlyout) {
    auto here = Make<MenuFlyout>();
    here->ShowAt(first);
    auto other = Platform().CreateViewDispatcher("second window");
    std::shared_ptr<MenuFlyout> there;
    std::shared_ptr<Leaf> otherTarget;
    {
        // Objects made while the other view's work runs belong to it.
        platform::core::ExecutionContext::Scope scope(other);
        otherTarget = Make<Leaf>();
        there = Make<MenuFlyout>();
        // Opening here must not dismiss the flyout of the main view, because light dismiss stays
        // within one view.
        there->ShowAt(otherTarget);
    }
    EXPECT_TRUE(here->IsOpen());
    EXPECT_TRUE(there->IsOpen());
    EXPECT_EQ(FlyoutBase::GetOpenFlyouts(other), (std::vector<std::shared_ptr<FlyoutBase>>{there}));
    EXPECT_EQ(OpenHere(), (std::vector<std::shared_ptr<FlyoutBase>>{here}));
    there->Hide();
    here->Hide();
}

TEST_F(FlyoutTest, HandlersCanCancelClosingOrStopAnOpening) {
    auto flyout = Make<Flyout>();
    bool keep = true;
    // The flag is read at each closing, so the same handler first refuses and later allows it.
    flyout->Closing += [&](FlyoutBase&, FlyoutBaseClosingEventArgs& e) { e.Cancel = keep; };
    flyout->ShowAt(first);
    flyout->Hide();
    EXPECT_TRUE(flyout->IsOpen()) << "a canceled closing keeps it open";
    keep = false;
    flyout->Hide();
    EXPECT_FALSE(flyout->IsOpen());

    Log log;
    auto stopped = Make<MenuFlyout>();
    Record(*stopped, "m", log);
    // Opening passes no arguments with a Cancel flag, so a handler stops it by hiding the flyout.
    stopped->Opening += [](FlyoutBase& f) { f.Hide(); };
    stopped->ShowAt(first);
    EXPECT_FALSE(stopped->IsOpen());
    EXPECT_EQ(log, (Log{"m.Opening"})) << "hidden while opening: never opened, so never closed";
    EXPECT_TRUE(OpenHere().empty());
}

TEST_F(FlyoutTest, ShowingAgainMovesForTheSameTargetAndReopensForAnother) {
    Log log;
    auto menu = Make<MenuFlyout>();
    Record(*menu, "m", log);
    menu->ShowAt(first, Point{1, 2});
    // For the same target an open flyout takes over the new options without raising any event.
    menu->ShowAt(first, Point{5, 6});
    EXPECT_EQ(menu->ShownOptions().Position, (Point{5, 6}));
    EXPECT_EQ(log, (Log{"m.Opening", "m.Opened"}));
    menu->ShowAt(second);
    EXPECT_EQ(log, (Log{"m.Opening", "m.Opened", "m.Closing", "m.Closed", "m.Opening", "m.Opened"}));
    EXPECT_EQ(menu->Target(), second);
    // The position belongs to one showing, so the earlier 5,6 does not carry over to a call
    // without a point.
    EXPECT_FALSE(menu->ShownOptions().Position);
    menu->Hide();
}

TEST_F(FlyoutTest, AFlyoutWhoseTargetLeavesTheTreeClosesEvenIfClosingIsCanceled) {
    auto flyout = Make<Flyout>();
    flyout->Closing += [](FlyoutBase&, FlyoutBaseClosingEventArgs& e) { e.Cancel = true; };
    flyout->ShowAt(first);
    // The handler refuses each closing, yet removing the target overrides it, because the flyout
    // would otherwise stay open for an element that is no longer in the tree.
    root->RemoveChild(first);
    EXPECT_FALSE(flyout->IsOpen());
    EXPECT_TRUE(OpenHere().empty());
}

TEST_F(FlyoutTest, AFlyoutOpenedFromInsideAnotherKeepsItOpen) {
    auto inner = Make<Box>();
    auto button = Make<Leaf>();
    inner->AppendChild(button);
    auto outer = Make<Flyout>();
    outer->Content(inner);
    outer->ShowAt(first);
    auto nested = Make<MenuFlyout>();
    // The button sits inside the content of the outer flyout, so the new one counts as nested and
    // does not dismiss it. Both are listed, the outer one first.
    nested->ShowAt(button);
    EXPECT_TRUE(outer->IsOpen());
    EXPECT_EQ(OpenHere(), (std::vector<std::shared_ptr<FlyoutBase>>{outer, nested}));
    nested->Hide();
    outer->Hide();
}

TEST_F(FlyoutTest, ShowAtRefusesWhatCannotBeShown) {
    auto menu = Make<MenuFlyout>();
    EXPECT_THROW(menu->ShowAt(nullptr), HResultError);
    menu->ShowAt(nullptr, Point{10, 10});  // a window position needs no target
    EXPECT_TRUE(menu->IsOpen());
    menu->Hide();

    // This menu is on the stack, and a flyout without a shared pointer owning it cannot be shown.
    MenuFlyout unshared;
    EXPECT_THROW(unshared.ShowAt(first), HResultError);
    EXPECT_FALSE(unshared.IsOpen());
}

TEST_F(FlyoutTest, InvokingAMenuItemClicksItThenClosesItsMenu) {
    auto menu = Make<MenuFlyout>();
    auto copy = Make<MenuFlyoutItem>();
    auto more = Make<MenuFlyoutSubItem>();
    auto deep = Make<MenuFlyoutItem>();
    auto toggle = Make<ToggleMenuFlyoutItem>();
    menu->Items().Append(copy);
    menu->Items().Append(Make<MenuFlyoutSeparator>());
    menu->Items().Append(more);
    more->Items().Append(deep);
    more->Items().Append(toggle);
    // The search for the owner goes up through the sub-menu, so a nested entry reports the
    // top-level menu.
    EXPECT_EQ(deep->OwningMenu(), menu);

    Log log;
    Record(*menu, "menu", log);
    copy->Click += [&](MenuFlyoutItem& item, RoutedEventArgs& e) {
        // The source of the event is the item itself, as it was invoked directly.
        EXPECT_EQ(e.OriginalSource, copy);
        EXPECT_TRUE(menu->IsOpen()) << "the click comes before the menu closes";
        log.push_back("click");
        (void)item;
    };
    deep->Click += [&](MenuFlyoutItem&, RoutedEventArgs&) { log.push_back("deep"); };

    struct Case {
        const char* name;
        std::shared_ptr<MenuFlyoutItem> item;
        bool enabled;
        Log expected;
    };
    // The toggle has no click handler here, so its log shows only the closing. The disabled case
    // reuses the first item and expects no entry at all.
    for (const Case& c :
         {Case{"item", copy, true, {"click", "menu.Closing", "menu.Closed"}},
          Case{"in a sub-menu", deep, true, {"deep", "menu.Closing", "menu.Closed"}}, Case{"disabled", copy, false, {}},
          Case{"toggle", toggle, true, {"menu.Closing", "menu.Closed"}}}) {
        SCOPED_TRACE(c.name);
        menu->ShowAt(first);
        // Drops the entries made by opening, so that only what Invoke causes is compared.
        log.clear();
        c.item->IsEnabled(c.enabled);
        c.item->Invoke();
        EXPECT_EQ(log, c.expected);
        // An enabled item closes the menu, and a disabled one leaves it open.
        EXPECT_EQ(menu->IsOpen(), !c.enabled);
        // Restores the item and closes the menu if it is still open, because the cases share the
        // same menu.
        c.item->IsEnabled(true);
        menu->Hide();
    }
    EXPECT_TRUE(toggle->IsChecked());

    // Outside any menu a click is only a click.
    auto loose = Make<MenuFlyoutItem>();
    int clicks = 0;
    loose->Click += [&](MenuFlyoutItem&, RoutedEventArgs&) { ++clicks; };
    loose->Invoke();
    EXPECT_EQ(clicks, 1);
}

TEST_F(FlyoutTest, MenuEntriesBelongToOneMenuAtATime) {
    auto menu = Make<MenuFlyout>();
    auto other = Make<MenuFlyout>();
    auto sub = Make<MenuFlyoutSubItem>();
    auto item = Make<MenuFlyoutItem>();
    int changes = 0;
    // Only completed changes are counted, so the refused calls below must not raise the event.
    menu->Items().VectorChanged += [&](auto&, const VectorChangedEventArgs&) { ++changes; };

    menu->Items().Append(item);
    EXPECT_THROW(menu->Items().Append(item), HResultError) << "twice in the same menu";
    EXPECT_THROW(other->Items().Append(item), HResultError) << "in another menu";
    EXPECT_THROW(menu->Items().Append(nullptr), HResultError);
    // The menu holds one entry at this point, so neither 5 nor, below, 3 is a valid index.
    EXPECT_THROW(menu->Items().InsertAt(5, Make<MenuFlyoutItem>()), HResultError);
    EXPECT_THROW(menu->Items().RemoveAt(3), HResultError);
    EXPECT_THROW(sub->Items().Append(sub), HResultError) << "a sub-menu cannot hold itself";
    menu->Items().Append(sub);
    auto inner = Make<MenuFlyoutSubItem>();
    sub->Items().Append(inner);
    // The sub-menu already holds the inner one, so accepting it here would close a loop.
    EXPECT_THROW(inner->Items().Append(sub), HResultError) << "nor the sub-menu that holds it";

    EXPECT_TRUE(menu->Items().Remove(item));
    // Removing an entry that is not there gives false, while a bad index throws.
    EXPECT_FALSE(menu->Items().Remove(item));
    EXPECT_EQ(item->OwningMenu(), nullptr);
    other->Items().Append(item);
    EXPECT_EQ(item->OwningMenu(), other);
    menu->Items().InsertAt(0, Make<MenuFlyoutSeparator>());
    // With the item gone the sub-menu was at 0, and the separator inserted before it moves it to
    // 1.
    EXPECT_EQ(menu->Items().IndexOf(sub), 1u);
    EXPECT_EQ(changes, 4) << "append item, append sub, remove item, insert separator";
}

TEST_F(FlyoutTest, AContextRequestOpensTheNearestContextFlyoutAtItsPosition) {
    auto menu = Make<MenuFlyout>();
    root->ContextFlyout(menu);
    // The leaf has no context flyout of its own, so the search goes up to its parent.
    EXPECT_TRUE(ShowContextFlyout(first, Point{12, 34}));
    EXPECT_EQ(menu->Target(), root) << "the flyout is shown for the element that carries it";
    EXPECT_EQ(menu->ShownOptions().Position, (Point{12, 34}));
    EXPECT_EQ(menu->ShownOptions().ShowMode, FlyoutShowMode::Standard);

    auto own = Make<MenuFlyout>();
    second->ContextFlyout(own);
    EXPECT_TRUE(ShowContextFlyout(second, std::nullopt));
    EXPECT_FALSE(own->ShownOptions().Position) << "a keyboard request has no position";
    // Both flyouts belong to the same view, so opening the second one dismissed the first.
    EXPECT_FALSE(menu->IsOpen());
    own->Hide();

    // Closed, the flyout no longer holds the element that holds it.
    std::weak_ptr<Leaf> gone;
    {
        auto owner = Make<Leaf>();
        auto flyout = Make<MenuFlyout>();
        owner->ContextFlyout(flyout);
        ShowContextFlyout(owner, Point{1, 1});
        flyout->Hide();
        EXPECT_EQ(flyout->Target(), owner);
        // After this block no local owns the element or the flyout. The element holds the flyout,
        // so a strong reference back from the closed flyout would keep both alive and the weak
        // pointer would not expire.
        gone = owner;
    }
    EXPECT_TRUE(gone.expired());

    auto bare = Make<Leaf>();
    // False tells the caller that nothing was opened; neither a missing flyout nor a null element
    // is an error here.
    EXPECT_FALSE(ShowContextFlyout(bare, Point{1, 1}));
    EXPECT_FALSE(ShowContextFlyout(nullptr, Point{1, 1}));
}

TEST_F(FlyoutTest, AttachedFlyoutsOpenForTheirElement) {
    auto flyout = Make<Flyout>();
    FlyoutBase::SetAttachedFlyout(*first, flyout);
    EXPECT_EQ(FlyoutBase::GetAttachedFlyout(*first), flyout);
    FlyoutBase::ShowAttachedFlyout(first);
    EXPECT_TRUE(flyout->IsOpen());
    EXPECT_EQ(flyout->Target(), first);
    flyout->Hide();
    // Unlike a context request, asking for an attached flyout where there is none throws.
    EXPECT_THROW(FlyoutBase::ShowAttachedFlyout(second), HResultError);
    EXPECT_THROW(FlyoutBase::ShowAttachedFlyout(nullptr), HResultError);
}

TEST_F(FlyoutTest, EntriesOfAnAttachedMenuSeeTheDataContextOfItsElement) {
    auto menu = Make<MenuFlyout>();
    auto item = Make<MenuFlyoutItem>();
    auto sub = Make<MenuFlyoutSubItem>();
    auto nested = Make<MenuFlyoutItem>();
    menu->Items().Append(item);
    menu->Items().Append(sub);
    sub->Items().Append(nested);
    const auto contextOf = [](const FrameworkElement& element) {
        const Value value = element.GetValue(FrameworkElement::DataContextProperty());
        // The pointer form of any_cast gives null for an empty value or another type instead of
        // throwing, which leads to the marker text.
        const auto* text = std::any_cast<std::string>(&value);
        return text ? *text : std::string("(none)");
    };
    EXPECT_EQ(contextOf(*item), "(none)") << "a menu attached to nothing has no context to give";

    root->SetValue(FrameworkElement::DataContextProperty(), Value(std::string("row")));
    // The menu is not a child of the element, so its entries get the context by way of the
    // attachment: from the entry to the menu, to the leaf and then up to the panel.
    FlyoutBase::SetAttachedFlyout(*first, menu);
    EXPECT_EQ(contextOf(*item), "row") << "inherited through the element's own tree";
    EXPECT_EQ(contextOf(*nested), "row") << "and through sub-menus";
    first->SetValue(FrameworkElement::DataContextProperty(), Value(std::string("own")));
    EXPECT_EQ(contextOf(*item), "own") << "read at the moment it is asked for";
    item->SetValue(FrameworkElement::DataContextProperty(), Value(std::string("item")));
    EXPECT_EQ(contextOf(*item), "item") << "an entry's own value wins";

    // The first leaf now has a context of its own, while the second one inherits from the panel,
    // so the expected text shows which attachment is in use.
    FlyoutBase::SetAttachedFlyout(*second, menu);
    EXPECT_EQ(contextOf(*nested), "row") << "the element it is attached to now";
    FlyoutBase::SetAttachedFlyout(*first, nullptr);
    EXPECT_EQ(contextOf(*nested), "row") << "detaching from a former element leaves the current one";
    FlyoutBase::SetAttachedFlyout(*second, nullptr);
    EXPECT_EQ(contextOf(*nested), "(none)");

    FlyoutBase::SetAttachedFlyout(*first, menu);
    // The fixture and the panel both hold the leaf, so both references have to go before it can be
    // destroyed while the menu is still attached to it.
    first.reset();
    root->ClearChildren();
    EXPECT_EQ(contextOf(*nested), "(none)") << "a gone element is not kept alive by its menu";
}

TEST_F(FlyoutTest, PlacementComesFromTheOptionsElseFromTheFlyout) {
    auto flyout = Make<Flyout>();
    flyout->Placement(FlyoutPlacementMode::Right);
    flyout->ShowAt(first);
    EXPECT_EQ(flyout->EffectivePlacement(), FlyoutPlacementMode::Right);
    flyout->Hide();
    // The placement in the options wins for this showing over the Right set on the flyout itself.
    flyout->ShowAt(first, FlyoutShowOptions{std::nullopt, FlyoutShowMode::Transient, FlyoutPlacementMode::Bottom});
    EXPECT_EQ(flyout->EffectivePlacement(), FlyoutPlacementMode::Bottom);
    flyout->Hide();
}

TEST_F(FlyoutTest, CommandBarFlyoutsHoldTheirCommandsInTwoRows) {
    auto bar = Make<CommandBarFlyout>();
    auto cut = Make<Leaf>();
    bar->PrimaryCommands().Append(cut);
    bar->SecondaryCommands().Append(Make<Leaf>());
    EXPECT_EQ(bar->PrimaryCommands().IndexOf(cut), 0u);
    // A null command is refused, as a null entry in a menu is.
    EXPECT_THROW(bar->PrimaryCommands().Append(nullptr), HResultError);
    EXPECT_EQ(bar->SecondaryCommands().Size(), 1u);
    bar->ShowAt(first);
    EXPECT_TRUE(bar->IsOpen());
    bar->Hide();
}

TEST_F(FlyoutTest, ToolTipsAreTextsOrElementsAndCanBeTakenAway) {
    ToolTipService::SetToolTip(*first, std::string("Back"));
    EXPECT_EQ(ToolTipService::GetToolTipText(*first), "Back");
    // The cast fixes the type stored in the Value: any_cast needs an exact match, so a pointer to
    // the derived type would not be found as ElementPtr below.
    ToolTipService::SetToolTip(*first, ElementPtr(second));
    EXPECT_EQ(std::any_cast<ElementPtr>(ToolTipService::GetToolTip(*first)), second);
    // An element has no text to offer, so the text getter gives an empty string.
    EXPECT_EQ(ToolTipService::GetToolTipText(*first), "");
    // An empty Value takes the tooltip away, and reading it afterwards gives an empty Value too.
    ToolTipService::SetToolTip(*first, Value());
    EXPECT_FALSE(ToolTipService::GetToolTip(*first).has_value());
}
