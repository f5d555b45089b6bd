/*
 * Exercises moving a control between visual states: which values a state puts on elements, how
 * they give way to local values and to other groups, and who decides the move. The fixture makes
 * two groups and a control whose template hands them to its root. Each test then calls GoToState
 * or flips a trigger and reads the properties back. SetUp must apply the template before a test
 * can use the root or its parts. A recording manager shows what reaches the overridable core of a
 * move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/visualstates/VisualStateManager.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {

class Box : public Panel {
public:
    std::string_view TypeName() const override { return "Box"; }
};
class Bar : public Control {
public:
    std::string_view TypeName() const override { return "Bar"; }
};
class Page : public ContentControl {
public:
    std::string_view TypeName() const override { return "Page"; }
};

// Opens the base's SetActive to the tests, so that a trigger can be flipped by hand.
class Switch : public StateTriggerBase {
public:
    void Set(bool active) { SetActive(active); }
};

std::shared_ptr<VisualState> State(std::string name, std::vector<VisualStateSetter> setters) {
    auto state = std::make_shared<VisualState>(std::move(name));
    state->Setters() = std::move(setters);
    return state;
}

// The target is a name and a property, and the name is resolved later, so a state can be built
// before its elements exist, as SetUp does. The parameter is a double so that a call with 200
// stores a double and not an int.
VisualStateSetter Width(std::string target, double value) {
    return {{std::move(target), &FrameworkElement::WidthProperty()}, value};
}
VisualStateSetter Opacity(std::string target, double value) {
    return {{std::move(target), &UIElement::OpacityProperty()}, value};
}

class VisualStateTest : public HeadlessTest {
protected:
    // A bar whose template is a root box named "LayoutRoot" with a part "Overflow" and an inner
    // element "Label" that only FindName reaches; the root holds the groups.
    std::shared_ptr<Bar> bar;
    // Filled by the template's callback, so this and the two parts below are null until
    // ApplyTemplate has run.
    std::shared_ptr<Box> root;
    std::shared_ptr<Box> overflow;
    std::shared_ptr<Box> label;
    std::shared_ptr<VisualStateGroup> open = std::make_shared<VisualStateGroup>("OpenStates");
    std::shared_ptr<VisualStateGroup> looks = std::make_shared<VisualStateGroup>("Looks");

    void SetUp() override {
        HeadlessTest::SetUp();
        bar = Make<Bar>();
        // The order counts, since later tests reach states by index: 0 is Closed and 2 is OpenUp.
        open->States() = {State("Closed", {Width("Overflow", 0)}),
                          State("OpenDown", {Width("Overflow", 200), Opacity("Label", 0.5)}),
                          State("OpenUp", {Width("Overflow", 100)})};
        // Bright has no setters, so going there only takes away what Dim had set.
        looks->States() = {State("Dim", {Opacity("Label", 0.2)}), State("Bright", {})};
        // The callback captures this and fills the fixture's members, so it must not run after the
        // fixture is gone.
        bar->Template(std::make_shared<ControlTemplate>([this](Control&, std::map<std::string, ElementPtr>& parts) {
            root = Make<Box>();
            root->Name("LayoutRoot");
            overflow = Make<Box>();
            label = Make<Box>();
            label->Name("Label");
            root->AppendChild(overflow);
            overflow->AppendChild(label);
            parts["LayoutRoot"] = root;
            // overflow is given no Name, so a setter can find it only through this map, while
            // label is left out of the map and has only its name.
            parts["Overflow"] = overflow;
            VisualStateManager::SetVisualStateGroups(*root, {open, looks});
            return root;
        }));
        bar->ApplyTemplate();
    }
    // A group can be without a state, before its first move or after its triggers go inactive, so
    // null is checked before the name is read.
    std::string Current(const VisualStateGroup& group) const {
        return group.CurrentState() ? group.CurrentState()->Name() : "(none)";
    }
};

// Hands every move to the base, after noting it and optionally renaming it.
class RecordingManager : public VisualStateManager {
public:
    std::vector<std::string> calls;
    // Empty means that the name is passed on unchanged.
    std::string rename;

protected:
    // stateName is a copy, so renaming it does not touch the caller's. The group and state passed
    // on still belong to the name first asked for: with Closed renamed to OpenDown, the base gets
    // the state Closed but goes by the name OpenDown.
    bool GoToStateCore(Control& control, FrameworkElement& templateRoot, std::string stateName,
                       const std::shared_ptr<VisualStateGroup>& group, const std::shared_ptr<VisualState>& state,
                       bool useTransitions) override {
        // Group and state are null for a name that no group has, hence the dashes. data() is read
        // up to a terminating null, which holds because the TypeName overrides here return string
        // literals.
        calls.push_back(control.TypeName().data() + std::string(" ") + templateRoot.Name() + " " + stateName + " " +
                        (group ? group->Name() : "-") + " " + (state ? state->Name() : "-") +
                        (useTransitions ? " t" : " -"));
        if (!rename.empty()) stateName = rename;
        return VisualStateManager::GoToStateCore(control, templateRoot, stateName, group, state, useTransitions);
    }
};

}  // namespace

TEST_F(VisualStateTest, GoingToAStateSetsItsValuesAndClearsThoseOfTheStateBefore) {
    overflow->Width(50);  // a local value lies under the state's value
    EXPECT_TRUE(VisualStateManager::GoToState(*bar, "OpenDown", true));
    EXPECT_EQ(overflow->Width(), 200) << "a template part, found with GetTemplateChild";
    EXPECT_EQ(label->Opacity(), 0.5) << "an element found by name in the template root";
    EXPECT_EQ(Current(*open), "OpenDown");

    EXPECT_TRUE(VisualStateManager::GoToState(*bar, "OpenUp", false));
    EXPECT_EQ(overflow->Width(), 100);
    EXPECT_EQ(label->Opacity(), 1.0) << "the earlier state's setter is gone";
    EXPECT_TRUE(VisualStateManager::GoToState(*bar, "Closed", false));
    EXPECT_EQ(overflow->Width(), 0);
    // Closed is current while its setters are cleared, so the test leaves for OpenUp and enters it
    // again to have the empty list applied. The width goes from 0 to 100 and then to the local 50.
    open->States()[0]->Setters().clear();
    EXPECT_TRUE(VisualStateManager::GoToState(*bar, "OpenUp", false));
    EXPECT_TRUE(VisualStateManager::GoToState(*bar, "Closed", false));
    EXPECT_EQ(overflow->Width(), 50) << "with no state value left the local value shows again";
}

TEST_F(VisualStateTest, AnUnknownStateChangesNothing) {
    VisualStateManager::GoToState(*bar, "OpenDown", false);
    int changes = 0;
    open->CurrentStateChanged += [&](VisualStateGroup&, VisualStateChangedEventArgs&) { ++changes; };
    // The last name differs from OpenDown only in case, so names must match exactly.
    for (const char* name : {"Missing", "", "opendown"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(VisualStateManager::GoToState(*bar, name, false));
        EXPECT_EQ(Current(*open), "OpenDown");
        EXPECT_EQ(overflow->Width(), 200);
    }
    EXPECT_EQ(changes, 0);
    // plain is given no template, so it has no root that could hold groups.
    auto plain = Make<Bar>();
    EXPECT_FALSE(VisualStateManager::GoToState(*plain, "OpenDown", false)) << "a control without states";
}

TEST_F(VisualStateTest, GroupsAreIndependentAndShareProperties) {
    VisualStateManager::GoToState(*bar, "OpenDown", false);
    // Dim is entered last, so its 0.2 covers the 0.5 that OpenDown still holds for the same
    // opacity.
    VisualStateManager::GoToState(*bar, "Dim", false);
    EXPECT_EQ(Current(*open), "OpenDown");
    EXPECT_EQ(label->Opacity(), 0.2);
    std::vector<std::string> seen;
    // The handler dereferences OldState, so it is added only once the group has a state, Dim, to
    // leave.
    looks->CurrentStateChanging += [&](VisualStateGroup&, VisualStateChangedEventArgs& e) {
        seen.push_back("changing " + e.OldState->Name() + ">" + e.NewState->Name());
        EXPECT_EQ(e.Control, bar);
    };
    // By the time this event is raised, the group already reports the new state.
    looks->CurrentStateChanged += [&](VisualStateGroup& g, VisualStateChangedEventArgs&) {
        seen.push_back("changed " + g.CurrentState()->Name());
    };
    VisualStateManager::GoToState(*bar, "Bright", false);
    EXPECT_EQ(label->Opacity(), 0.5) << "the other group's value for the same property shows again";
    VisualStateManager::GoToState(*bar, "Bright", false);  // already there: no events
    EXPECT_EQ(seen, (std::vector<std::string>{"changing Dim>Bright", "changed Bright"}));
}

TEST_F(VisualStateTest, ACustomManagerOnTheRootTakesTheMoves) {
    auto manager = std::make_shared<RecordingManager>();
    VisualStateManager::SetCustomVisualStateManager(*root, manager);
    EXPECT_EQ(VisualStateManager::GetCustomVisualStateManager(*root), manager);

    EXPECT_TRUE(VisualStateManager::GoToState(*bar, "OpenUp", true));
    EXPECT_FALSE(VisualStateManager::GoToState(*bar, "Nowhere", false));
    EXPECT_EQ(manager->calls,
              (std::vector<std::string>{"Bar LayoutRoot OpenUp OpenStates OpenUp t", "Bar LayoutRoot Nowhere - - -"}))
        << "an unknown name reaches the custom manager too, without group or state";

    manager->rename = "OpenDown";
    EXPECT_TRUE(VisualStateManager::GoToState(*bar, "Closed", false));
    EXPECT_EQ(Current(*open), "OpenDown") << "the base goes to the name it is given";
    EXPECT_EQ(overflow->Width(), 200);
}

// The page is given no template here: the groups sit on the root of its content, and the target is
// found there by name.
TEST_F(VisualStateTest, APagesStatesSitOnItsContentRoot) {
    auto page = Make<Page>();
    auto content = Make<Box>();
    auto panel = Make<Box>();
    panel->Name("Panel");
    content->AppendChild(panel);
    page->Content(ElementPtr(content));
    auto group = std::make_shared<VisualStateGroup>("Layout");
    group->States() = {State("Narrow", {Width("Panel", 320)}), State("Wide", {Width("Panel", 960)})};
    VisualStateManager::SetVisualStateGroups(*content, {group});
    EXPECT_TRUE(VisualStateManager::GoToState(*page, "Wide", false));
    EXPECT_EQ(panel->Width(), 960);
}

TEST_F(VisualStateTest, AnActiveTriggerPutsItsGroupInItsState) {
    auto narrow = std::make_shared<Switch>();
    auto wide = std::make_shared<Switch>();
    auto page = Make<Page>();
    auto content = Make<Box>();
    auto panel = Make<Box>();
    panel->Name("Panel");
    content->AppendChild(panel);
    page->Content(ElementPtr(content));
    auto group = std::make_shared<VisualStateGroup>("Layout");
    group->States() = {State("Narrow", {Width("Panel", 320)}), State("Wide", {Width("Panel", 960)})};
    // The triggers are attached before SetVisualStateGroups, which looks at them and starts
    // following them. One added later has to wait for the load, as the next test shows.
    group->States()[0]->StateTriggers().push_back(narrow);
    group->States()[1]->StateTriggers().push_back(wide);
    wide->Set(true);
    VisualStateManager::SetVisualStateGroups(*content, {group});
    EXPECT_EQ(Current(*group), "Wide") << "a trigger already active when the states are set";

    // wide is still active here, so Narrow wins by its place in the list and not because its
    // trigger came last.
    narrow->Set(true);
    EXPECT_EQ(Current(*group), "Narrow") << "the first state with an active trigger wins";
    EXPECT_EQ(panel->Width(), 320);
    narrow->Set(false);
    EXPECT_EQ(Current(*group), "Wide");
    wide->Set(false);
    EXPECT_EQ(Current(*group), "(none)") << "no active trigger: the group leaves the state";
    // NaN is the width of an element with nothing set. It is not equal even to itself, so isnan
    // has to do the comparison.
    EXPECT_TRUE(std::isnan(panel->Width()));

    // A state chosen in code gives way once a trigger turns on. When that trigger goes off again,
    // the group ends without a state and does not return to Narrow.
    VisualStateManager::GoToState(*page, "Narrow", false);
    wide->Set(true);
    wide->Set(false);
    EXPECT_EQ(Current(*group), "(none)");
    VisualStateManager::GoToState(*page, "Narrow", false);
    auto unrelated = std::make_shared<Switch>();
    unrelated->Set(true);
    EXPECT_EQ(Current(*group), "Narrow") << "a state chosen in code stays while no trigger is active";
}

TEST_F(VisualStateTest, TriggersGoThroughTheCustomManagerAndLaterTriggersAreFollowedOnLoad) {
    auto manager = std::make_shared<RecordingManager>();
    VisualStateManager::SetCustomVisualStateManager(*root, manager);
    auto trigger = std::make_shared<Switch>();
    open->States()[2]->StateTriggers().push_back(trigger);  // added after the groups were set
    trigger->Set(true);
    // Nothing follows the trigger yet, so turning it on moves nothing. Loading the control looks
    // at the triggers again and finds it active.
    EXPECT_EQ(Current(*open), "(none)");
    bar->NotifyLoaded();
    EXPECT_EQ(Current(*open), "OpenUp");
    // A move made by a trigger asks for transitions, as the closing t shows.
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"Bar LayoutRoot OpenUp OpenStates OpenUp t"}));

    VisualStateManager::SetVisualStateGroups(*root, {looks});
    // Turned off and on again, a trigger that was still followed would have asked for at least one
    // more move.
    trigger->Set(false);
    trigger->Set(true);
    EXPECT_EQ(manager->calls.size(), 1u) << "replaced groups are no longer followed";
}
