/*
 * Checks that a selector's index, item, containers and SelectionChanged events agree after any of
 * the tested changes, for ListView, Pivot and ComboBox. A SelectionLog subscribes to a selector
 * and stores what each event added and removed as text; Take hands over the entries and empties
 * the log, so each check sees only what happened since the last one. ExpectShownSelection then
 * compares the containers, and for a pivot its headers, with the selected index. The tests rest on
 * one difference: a ListView may end up with no selection, while a Pivot that has items selects
 * another one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/items/Binding.h"
#include "platform/ui/items/ComboBox.h"
#include "platform/ui/items/ListView.h"
#include "platform/ui/items/Pivot.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {

class Caption : public FrameworkElement {
public:
    static const DependencyProperty& TextProperty() {
        // The owner name differs from the "Caption" used in ItemsControlTest.cpp, which keeps the
        // two Text properties apart if both files run in one program.
        static const auto& p = DependencyProperty::Register("Text", "SelectorTestCaption", std::string());
        return p;
    }
    Caption() = default;
    std::string Text() const { return Get<std::string>(TextProperty()); }
};

// The browser's tab strip in small: tabs are PivotItems with a text header.
class TabStrip : public Pivot {
public:
    TabStrip() = default;
    std::string_view TypeName() const override { return "TabStrip"; }
    // The header is set before the append because appending to an empty strip already selects the
    // tab, and the event log reads the header at that moment. For a first tab the explicit
    // selection below then changes nothing, so just one event is raised; for later tabs it is what
    // moves the selection.
    std::shared_ptr<PivotItem> AddTab(std::string title) {
        auto tab = Make<PivotItem>();
        tab->Header(std::move(title));
        Items().Append(tab);
        SelectedItem(tab);
        return tab;
    }
    bool CloseTab(const std::shared_ptr<PivotItem>& tab) {
        // The last tab cannot be closed this way, and an empty strip gives false as well.
        // Items().Clear() does not pass through here and can still empty the strip.
        if (Items().Size() <= 1) return false;
        Items().Remove(tab);
        return true;
    }
};

std::string Describe(const Value& item) {
    // A value that holds no PivotItem unboxes to null here and falls through to its plain text, so
    // one log serves both tab strips and lists of strings.
    if (auto tab = UnboxValue<std::shared_ptr<PivotItem>>(item)) return ValueText(tab->Header());
    return ValueText(item);
}

struct Recorded {
    std::vector<std::string> added;
    std::vector<std::string> removed;
    // Equality compares the vectors element by element, so the order of the items within an event
    // counts.
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

class SelectionLog {
public:
    // The handler shares ownership of the vector and does not capture this, so it stays valid if
    // the selector outlives the log. It is never unsubscribed.
    explicit SelectionLog(Selector& selector) : log_(std::make_shared<std::vector<Recorded>>()) {
        selector.SelectionChanged += [log = log_](Selector&, SelectionChangedEventArgs& e) {
            Recorded entry;
            for (const auto& item : e.AddedItems) entry.added.push_back(Describe(item));
            for (const auto& item : e.RemovedItems) entry.removed.push_back(Describe(item));
            log->push_back(std::move(entry));
        };
    }
    // Exchanging with an empty vector leaves the log ready for the next step, without entries from
    // the last one.
    std::vector<Recorded> Take() { return std::exchange(*log_, {}); }

private:
    std::shared_ptr<std::vector<Recorded>> log_;
};

// What a backend shows must agree with the selection.
void ExpectShownSelection(const Selector& selector, const ItemsControl& items) {
    // With no selection this is -1, which equals no loop index, so each container is then expected
    // to be unselected.
    const int selected = selector.SelectedIndex();
    const auto* pivot = dynamic_cast<const Pivot*>(&selector);
    const auto headers = pivot ? pivot->HeaderItems() : std::vector<std::shared_ptr<PivotHeaderItem>>{};
    for (std::uint32_t i = 0; i < items.Items().Size(); ++i) {
        const bool expected = static_cast<int>(i) == selected;
        auto container = items.ContainerFromIndex(static_cast<int>(i));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(container, nullptr);
        // Containers that are not SelectorItems carry no IsSelected flag and skip this check.
        if (auto item = std::dynamic_pointer_cast<SelectorItem>(container)) {
            EXPECT_EQ(item->IsSelected(), expected) << i;
        }
        // A pivot shows its selection twice: only the selected item's container is visible, and
        // the header at the same index is marked. Headers must match the items one to one, which
        // the size check confirms before headers[i] is read.
        if (pivot) {
            EXPECT_EQ(container->Visibility(), expected ? Visibility::Visible : Visibility::Collapsed) << i;
            ASSERT_EQ(headers.size(), items.Items().Size());
            EXPECT_EQ(headers[i]->IsSelected(), expected) << i;
        }
    }
}

}  // namespace

class SelectorTest : public HeadlessTest {};

TEST_F(SelectorTest, TheSelectionFollowsChangesOfTheList) {
    enum class Kind { List, Pivot };
    enum class Change { RemoveAt, InsertAt, SetAt, Clear, ReplaceAll };
    struct Case {
        const char* name;
        Kind kind;
        int selected;
        Change change;
        // Used by RemoveAt, InsertAt and SetAt only; Clear and ReplaceAll ignore it.
        std::uint32_t at;
        int expectedIndex;
        const char* expectedItem;
        // The exact events in order. An empty list means that the index may move but no event is
        // raised, because the selected item is still the same one.
        std::vector<Recorded> events;
    };
    // Each case starts from [a, b, c]. Removing the selected b from a pivot leaves [a, c]: index 1
    // stays, now holds c, and the event is added c, removed b. Removing the selected c at 2 has no
    // successor, so the selection steps back to b at 1. In a list, removing the selected item
    // gives -1 and an event with nothing added.
    const Case cases[] = {
        {"list: selected removed", Kind::List, 1, Change::RemoveAt, 1, -1, "", {{{}, {"b"}}}},
        {"pivot: selected middle removed", Kind::Pivot, 1, Change::RemoveAt, 1, 1, "c", {{{"c"}, {"b"}}}},
        {"pivot: selected last removed", Kind::Pivot, 2, Change::RemoveAt, 2, 1, "b", {{{"b"}, {"c"}}}},
        {"list: item before removed", Kind::List, 2, Change::RemoveAt, 0, 1, "c", {}},
        {"pivot: item inserted before", Kind::Pivot, 0, Change::InsertAt, 0, 1, "a", {}},
        {"list: item inserted after", Kind::List, 0, Change::InsertAt, 1, 0, "a", {}},
        {"list: selected replaced", Kind::List, 1, Change::SetAt, 1, -1, "", {{{}, {"b"}}}},
        {"pivot: selected replaced", Kind::Pivot, 1, Change::SetAt, 1, 1, "z", {{{"z"}, {"b"}}}},
        {"list: cleared", Kind::List, 1, Change::Clear, 0, -1, "", {{{}, {"b"}}}},
        {"pivot: cleared", Kind::Pivot, 1, Change::Clear, 0, -1, "", {{{}, {"b"}}}},
        {"pivot: reset keeps a surviving item", Kind::Pivot, 1, Change::ReplaceAll, 0, 0, "b", {}},
        {"list: reset keeps a surviving item", Kind::List, 2, Change::ReplaceAll, 0, 1, "c", {}},
        {"list: reset drops a vanished item", Kind::List, 0, Change::ReplaceAll, 0, -1, "", {{{}, {"a"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Selector> selector;
        if (c.kind == Kind::List)
            selector = Make<ListView>();
        else
            selector = Make<Pivot>();
        for (const char* item : {"a", "b", "c"}) selector->Items().Append(item);
        selector->SelectedIndex(c.selected);
        // The log is attached after the starting selection is made, so the events of the setup are
        // not counted.
        SelectionLog log(*selector);

        auto& items = selector->Items();
        switch (c.change) {
            case Change::RemoveAt:
                items.RemoveAt(c.at);
                break;
            case Change::InsertAt:
                items.InsertAt(c.at, "z");
                break;
            case Change::SetAt:
                items.SetAt(c.at, "z");
                break;
            case Change::Clear:
                items.Clear();
                break;
            case Change::ReplaceAll:
                // The new list is [b, c], and a surviving selection is found again by value: c
                // moves from 2 to 1 and b from 1 to 0, both without an event. A selected a is
                // gone, so the list drops to -1 and reports it removed.
                items.ReplaceAll({Value(std::string("b")), Value(std::string("c"))});
                break;
        }
        EXPECT_EQ(selector->SelectedIndex(), c.expectedIndex);
        EXPECT_EQ(ValueText(selector->SelectedItem()), c.expectedItem);
        EXPECT_EQ(log.Take(), c.events);
        ExpectShownSelection(*selector, *selector);
    }
}

TEST_F(SelectorTest, IndexItemAndContainersStayInStep) {
    auto list = Make<ListView>();
    for (const char* item : {"a", "b", "c"}) list->Items().Append(item);
    SelectionLog log(*list);

    list->SelectedIndex(1);
    EXPECT_EQ(ValueText(list->SelectedItem()), "b");
    // Selecting by item looks the value up in the list: a newly made "c" matches the item at index
    // 2.
    list->SelectedItem(Value(std::string("c")));
    EXPECT_EQ(list->SelectedIndex(), 2);
    EXPECT_EQ(log.Take(), (std::vector<Recorded>{{{"b"}, {}}, {{"c"}, {"b"}}}));

    // Four requests that cannot be met: an index past the end, a negative index other than -1, an
    // item not in the list, and a string where the property takes an index. None may move the
    // selection from 2 or raise an event.
    list->SelectedIndex(7);
    list->SelectedIndex(-5);
    list->SelectedItem(Value(std::string("missing")));
    list->SetValue(Selector::SelectedIndexProperty(), Value(std::string("1")));
    EXPECT_EQ(list->SelectedIndex(), 2) << "what is not in the list is ignored";
    EXPECT_EQ(ValueText(list->SelectedItem()), "c");
    EXPECT_TRUE(log.Take().empty());

    auto first = std::dynamic_pointer_cast<SelectorItem>(list->ContainerFromIndex(0));
    // Here the change runs the other way, from container to selector. Selecting a must also
    // deselect c, hence one event with both; clearing the flag afterwards leaves the list at -1.
    first->IsSelected(true);
    EXPECT_EQ(list->SelectedIndex(), 0) << "a container selected by the backend selects its item";
    ExpectShownSelection(*list, *list);
    first->IsSelected(false);
    EXPECT_EQ(list->SelectedIndex(), -1);
    EXPECT_EQ(log.Take(), (std::vector<Recorded>{{{"a"}, {"c"}}, {{}, {"a"}}}));
}

TEST_F(SelectorTest, ListViewInputFollowsTheSelectionMode) {
    struct Case {
        ListViewSelectionMode mode;
        bool clickEnabled;
        std::vector<int> clicks;
        // Expected in the order of selection, not in list order: clicks on 2 and then 0 give c, a.
        std::vector<std::string> selected;
        std::vector<std::string> clicked;
    };
    // In Multiple mode a click toggles: 0, 2, 0 selects a, adds c and drops a again, leaving c. In
    // Single mode a second click on the same row keeps it selected but raises ItemClick again.
    // Mode None still reports clicks without selecting. Indexes -1 and 3 lie outside the three
    // items and do nothing.
    const Case cases[] = {
        {ListViewSelectionMode::None, true, {0, 1}, {}, {"a", "b"}},
        {ListViewSelectionMode::Single, false, {0, 1}, {"b"}, {}},
        {ListViewSelectionMode::Single, true, {1, 1}, {"b"}, {"b", "b"}},
        {ListViewSelectionMode::Multiple, false, {0, 2, 0}, {"c"}, {}},
        {ListViewSelectionMode::Multiple, false, {2, 0}, {"c", "a"}, {}},
        {ListViewSelectionMode::Single, true, {-1, 3}, {}, {}},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the click sequence identifies a failing one.
        SCOPED_TRACE(testing::PrintToString(c.clicks));
        auto list = Make<ListView>();
        for (const char* item : {"a", "b", "c"}) list->Items().Append(item);
        list->SelectionMode(c.mode);
        list->IsItemClickEnabled(c.clickEnabled);
        std::vector<std::string> clicked;
        list->ItemClick += [&](ListView&, ItemClickEventArgs& e) { clicked.push_back(ValueText(e.ClickedItem)); };
        for (int index : c.clicks) list->ClickItem(index);
        std::vector<std::string> selected;
        for (const auto& item : list->SelectedItems()) selected.push_back(ValueText(item));
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(clicked, c.clicked);
        // SelectedIndex must name the item selected first, not the lowest index: for c, a it is 2.
        // The lookup gives an optional, and an empty one stands for -1.
        const auto first = c.selected.empty() ? std::nullopt : list->Items().IndexOf(Value(c.selected[0]));
        EXPECT_EQ(list->SelectedIndex(), first ? static_cast<int>(*first) : -1);
    }

    auto list = Make<ListView>();
    for (const char* item : {"a", "b", "c"}) list->Items().Append(item);
    list->SelectionMode(ListViewSelectionMode::Multiple);
    // Index 2 is selected before 1, so the later switch to Single tells "first selected" (2) apart
    // from "lowest index" (1).
    list->SelectFromUser(2);
    list->SelectFromUser(1);
    list->SelectionMode(ListViewSelectionMode::Single);
    EXPECT_EQ(list->SelectedItems().size(), 1u) << "a narrower mode keeps the first selected item";
    EXPECT_EQ(list->SelectedIndex(), 2);
    list->SelectionMode(ListViewSelectionMode::None);
    EXPECT_EQ(list->SelectedIndex(), -1);
    list->SelectedIndex(0);
    EXPECT_EQ(list->SelectedIndex(), -1) << "nothing is selectable in mode None";
}

TEST_F(SelectorTest, ATapInsideARowClicksThatRow) {
    auto list = Make<ListView>();
    list->IsItemClickEnabled(true);
    list->ItemTemplate(std::make_shared<DataTemplate>([] { return ElementPtr(Make<Caption>()); }));
    for (const char* item : {"a", "b"}) list->Items().Append(item);
    std::vector<std::string> clicked;
    list->ItemClick += [&](ListView&, ItemClickEventArgs& e) { clicked.push_back(ValueText(e.ClickedItem)); };

    auto row = std::dynamic_pointer_cast<ItemContainer>(list->ContainerFromIndex(1));
    ASSERT_NE(row->ContentTemplateRoot(), nullptr);
    // The tap is raised on the template's root inside the row, not on the row itself, so it has to
    // travel up to the container to count as a click on item 1. It both raises ItemClick and
    // selects.
    EXPECT_TRUE(row->ContentTemplateRoot()->RaiseTapped());
    EXPECT_EQ(clicked, (std::vector<std::string>{"b"}));
    EXPECT_EQ(list->SelectedIndex(), 1);
}

TEST_F(SelectorTest, TheTabStripKeepsOneTabSelectedAndShown) {
    auto strip = Make<TabStrip>();
    auto headerTemplate = std::make_shared<DataTemplate>([] {
        auto caption = Make<Caption>();
        // A binding without a path yields the data context itself, which for a header template is
        // the tab's header text.
        BindingOperations::SetBinding(caption, Caption::TextProperty(), Binding{});
        return ElementPtr(caption);
    });
    strip->HeaderTemplate(headerTemplate);
    SelectionLog log(*strip);

    auto first = strip->AddTab("New tab 1");
    auto second = strip->AddTab("New tab 2");
    auto third = strip->AddTab("New tab 3");
    EXPECT_EQ(strip->SelectedIndex(), 2) << "a new tab is selected even when another one was";
    EXPECT_EQ(log.Take(), (std::vector<Recorded>{
                              {{"New tab 1"}, {}}, {{"New tab 2"}, {"New tab 1"}}, {{"New tab 3"}, {"New tab 2"}}}));
    ExpectShownSelection(*strip, *strip);

    auto headerText = [&](std::size_t i) {
        // at() throws if a header is absent, so a wrong header count cannot turn into a read past
        // the end.
        auto root = strip->HeaderItems().at(i)->ContentTemplateRoot();
        auto caption = std::dynamic_pointer_cast<Caption>(root);
        return caption ? caption->Text() : "<none>";
    };
    EXPECT_EQ(headerText(1), "New tab 2");
    second->Header(std::string("Example site"));
    EXPECT_EQ(headerText(1), "Example site") << "a header follows its tab";

    EXPECT_TRUE(strip->HeaderItems()[0]->ContentTemplateRoot()->RaiseTapped());
    EXPECT_EQ(
        strip->SelectedItem().has_value() ? UnboxValue<std::shared_ptr<PivotItem>>(strip->SelectedItem()) : nullptr,
        first)
        << "a tapped header selects its tab";
    // Drops the event caused by the tap, so the next check starts with the selection of second.
    log.Take();

    strip->SelectedItem(second);
    // The selected tab in the middle is closed: [first, second, third] becomes [first, third], and
    // third takes over at index 1. The log shows two events, first to second and then second to
    // third, with second under its changed header.
    EXPECT_TRUE(strip->CloseTab(second));
    EXPECT_EQ(UnboxValue<std::shared_ptr<PivotItem>>(strip->SelectedItem()), third);
    EXPECT_EQ(log.Take(),
              (std::vector<Recorded>{{{"Example site"}, {"New tab 1"}}, {{"New tab 3"}, {"Example site"}}}));
    EXPECT_EQ(second->Visibility(), Visibility::Visible) << "a tab that left the strip is no longer hidden by it";
    ExpectShownSelection(*strip, *strip);

    // A strip with tabs does not accept -1 and stays at 1, where third is.
    strip->SelectedIndex(-1);
    EXPECT_EQ(strip->SelectedIndex(), 1) << "a strip with tabs always has a selection";
    EXPECT_TRUE(strip->CloseTab(first));
    EXPECT_FALSE(strip->CloseTab(third)) << "the last tab stays";

    strip->Items().Clear();
    EXPECT_EQ(strip->SelectedIndex(), -1);
    // A strip emptied by Clear can be used again, and the single header shows that none were left
    // behind by the earlier tabs.
    strip->AddTab("New tab 1");
    EXPECT_EQ(strip->SelectedIndex(), 0);
    EXPECT_EQ(strip->HeaderItems().size(), 1u);
}

TEST_F(SelectorTest, PivotItemsKeepTheirContentInTheTreeWhileHidden) {
    auto pivot = Make<Pivot>();
    auto about = Make<PivotItem>();
    auto browser = Make<PivotItem>();
    auto box = Make<Caption>();
    box->Name("HomePageSettingsTextBox");
    browser->Content(ElementPtr(box));
    pivot->Items().Append(about);
    pivot->Items().Append(browser);
    EXPECT_EQ(pivot->SelectedIndex(), 0);
    EXPECT_EQ(pivot->FindName("HomePageSettingsTextBox"), box) << "names of hidden items are found";
    EXPECT_EQ(browser->Visibility(), Visibility::Collapsed);

    // The item's own Visibility is set while the pivot is already hiding it. The two must stay
    // separate: on selection the pivot stops hiding the item and its own Collapsed shows through,
    // and only clearing that value brings back Visible.
    browser->Visibility(Visibility::Collapsed);
    pivot->SelectedItem(browser);
    EXPECT_EQ(browser->Visibility(), Visibility::Collapsed) << "the item's own value shows once it is selected";
    browser->ClearValue(UIElement::VisibilityProperty());
    EXPECT_EQ(browser->Visibility(), Visibility::Visible);
}

TEST_F(SelectorTest, APivotShowsPlainItemsThroughItsTemplates) {
    auto pivot = Make<Pivot>();
    auto shows = [](const char* path) {
        return std::make_shared<DataTemplate>([path] {
            auto caption = Make<Caption>();
            BindingOperations::SetBinding(caption, Caption::TextProperty(), Binding{.Path = path});
            return ElementPtr(caption);
        });
    };
    // An empty path binds to the item itself, so a plain string can be shown without any
    // registered property.
    pivot->ItemTemplate(shows(""));
    pivot->HeaderTemplate(shows(""));
    pivot->Items().Append("Theme");
    pivot->Items().Append("About");
    // The pivot wraps the string in a generated PivotItem. The string has to arrive in three
    // places: the container's Header, its content tree and the separate header item.
    auto generated = std::dynamic_pointer_cast<PivotItem>(pivot->ContainerFromIndex(1));
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(ValueText(generated->Header()), "About");
    EXPECT_EQ(std::dynamic_pointer_cast<Caption>(generated->ContentTemplateRoot())->Text(), "About");
    EXPECT_EQ(std::dynamic_pointer_cast<Caption>(pivot->HeaderItems()[1]->ContentTemplateRoot())->Text(), "About");
}

TEST_F(SelectorTest, SelectionsMadeBeforeTheItemsArriveAreKept) {
    auto combo = Make<ComboBox>();
    combo->SelectedIndex(1);  // markup sets attributes before it adds the items
    // Index 1 cannot apply to an empty list, so -1 is reported, but the request is remembered and
    // takes effect once a second item exists.
    EXPECT_EQ(combo->SelectedIndex(), -1);
    combo->Items().Append(Make<ComboBoxItem>());
    combo->Items().Append(Make<ComboBoxItem>());
    EXPECT_EQ(combo->SelectedIndex(), 1);

    auto chosen = Make<ComboBoxItem>();
    chosen->IsSelected(true);
    combo->Items().Append(chosen);
    EXPECT_EQ(combo->SelectedIndex(), 2) << "an item that arrives selected takes the selection";

    combo->IsDropDownOpen(true);
    // A choice by the user also closes the drop-down and clears the flag on the item that was
    // selected before.
    combo->SelectFromUser(0);
    EXPECT_EQ(combo->SelectedIndex(), 0);
    EXPECT_FALSE(combo->IsDropDownOpen());
    EXPECT_FALSE(chosen->IsSelected());
}

TEST_F(SelectorTest, TwoSelectorsKeptInStepByTheirHandlersSettle) {
    // The all-tabs list selects the tab and then takes the strip's index back.
    auto strip = Make<TabStrip>();
    auto list = Make<ListView>();
    for (const char* title : {"one", "two", "three"}) {
        strip->AddTab(title);
        list->Items().Append(std::string(title));
    }
    int listEvents = 0;
    list->SelectionChanged += [&](Selector&, SelectionChangedEventArgs& e) {
        ++listEvents;
        // Returning early when the selection is cleared or nothing was added keeps the strip from
        // being given -1.
        if (list->SelectedIndex() == -1 || e.AddedItems.empty()) return;
        strip->SelectedIndex(list->SelectedIndex());
        list->SelectedIndex(strip->SelectedIndex());
    };
    strip->SelectionChanged +=
        [&](Selector&, SelectionChangedEventArgs&) { list->SelectedIndex(strip->SelectedIndex()); };
    // The strip starts at 2 from the last AddTab and the list at -1. Selecting 0 raises the list's
    // event, which moves the strip to 0; the strip's handler then sets the list to 0, which it
    // already has, so the chain ends. The exchange settles only because setting an unchanged index
    // raises no event.
    list->SelectFromUser(0);
    EXPECT_EQ(strip->SelectedIndex(), 0);
    EXPECT_EQ(list->SelectedIndex(), 0);
    EXPECT_LE(listEvents, 2);
}
