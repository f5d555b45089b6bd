/*
 * Checks that the command bar swaps states that open upwards for their downward versions, and when
 * it installs the state manager that does so. Helpers build templates with or without a
 * "LayoutRoot" part and attach a group of states to the root. A test applies the template first,
 * since the root exists only after that, then asks for a state and reads from the group where the
 * bar ended up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tessaline/controls/TsCommandBar.h"
#include "Tessaline/controls/TsCommandBarVisualStateManager.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/StackPanel.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using Tessaline::Classes::TsCommandBar;
using Tessaline::Classes::TsCommandBarVisualStateManager;

namespace {

using TsCommandBarTest = brivel::testing::HeadlessTest;

// Includes near misses such as "OpenUpMiddle" and "CompactOpenup", to show that only the exact
// names are swapped. "MinimalOpenUp" and the empty name are left out on purpose of the cases
// below, which expect a move to them to fail.
const std::vector<std::string> StateNames = {"CompactOpenUp", "CompactOpenDown", "OpenUp", "OpenDown",
                                             "OpenUpMiddle",  "CompactOpenup",   "  ",     "Closed"};

// Gives the element a group with a state for each name (each state with a setter, so that going
// there shows on the element).
std::shared_ptr<VisualStateGroup> AddStates(FrameworkElement& holder) {
    auto group = std::make_shared<VisualStateGroup>("CommonStates");
    double width = 1;
    for (const auto& name : StateNames) {
        auto state = std::make_shared<VisualState>(name);
        // Each state sets a different width, from 1 for the first name to 8 for the last.
        state->Setters().push_back({{"", &FrameworkElement::WidthProperty()}, width++});
        group->States().push_back(state);
    }
    VisualStateManager::SetVisualStateGroups(holder, {group});
    return group;
}

std::string Current(const VisualStateGroup& group) {
    // The group has no current state until the first successful move.
    return group.CurrentState() ? group.CurrentState()->Name() : "(none)";
}

// A template whose root is `root`, registered as the part "LayoutRoot" when `named`.
std::shared_ptr<ControlTemplate> TemplateOf(std::function<std::shared_ptr<FrameworkElement>()> make, bool named) {
    // The lambda outlives this call, so it captures by value. It runs make on each application,
    // which gives every control its own root.
    return std::make_shared<ControlTemplate>([make, named](Control&, std::map<std::string, ElementPtr>& parts) {
        auto root = make();
        if (named) parts["LayoutRoot"] = root;
        return root;
    });
}

}  // namespace

TEST_F(TsCommandBarTest, StatesThatOpenUpwardsOpenDownwardsInstead) {
    auto bar = Make<TsCommandBar>();
    ASSERT_TRUE(bar->ApplyTemplate());
    auto layoutRoot = std::dynamic_pointer_cast<Grid>(bar->GetTemplateChild("LayoutRoot"));
    ASSERT_TRUE(layoutRoot);
    auto group = AddStates(*layoutRoot);

    struct Case {
        const char* asked;
        bool moved;
        const char* reached;
    };
    // The cases share one bar and depend on their order: a failed move leaves the state before it
    // in place, so "" stays at "  " and "MinimalOpenUp" stays at "Closed".
    for (const Case& c : {Case{"CompactOpenUp", true, "CompactOpenDown"}, Case{"OpenUp", true, "OpenDown"},
                          Case{"OpenUpMiddle", true, "OpenUpMiddle"}, Case{"CompactOpenup", true, "CompactOpenup"},
                          Case{"  ", true, "  "}, Case{"", false, "  "}, Case{"Closed", true, "Closed"},
                          Case{"MinimalOpenUp", false, "Closed"}}) {
        SCOPED_TRACE(std::string("'") + c.asked + "'");
        EXPECT_EQ(VisualStateManager::GoToState(*bar, c.asked, true), c.moved);
        EXPECT_EQ(Current(*group), c.reached);
    }
}

TEST_F(TsCommandBarTest, EveryTemplateGetsTheManagerOnItsLayoutRootGridOnly) {
    struct Case {
        const char* name;
        std::shared_ptr<ControlTemplate> look;
        bool managed;
    };
    for (const Case& c :
         {Case{"the default template", nullptr, true},
          Case{"a grid named LayoutRoot", TemplateOf([] { return Make<Grid>(); }, true), true},
          Case{"a LayoutRoot that is no grid", TemplateOf([] { return Make<StackPanel>(); }, true), false},
          Case{"no LayoutRoot", TemplateOf([] { return Make<Grid>(); }, false), false}}) {
        SCOPED_TRACE(c.name);
        auto bar = Make<TsCommandBar>();
        // A null look keeps the default template.
        if (c.look) bar->Template(c.look);
        ASSERT_TRUE(bar->ApplyTemplate());
        auto root = std::dynamic_pointer_cast<FrameworkElement>(bar->TemplateRoot());
        ASSERT_TRUE(root);
        const auto manager = VisualStateManager::GetCustomVisualStateManager(*root);
        // The cast also gives null for a manager of another type, so only the bar's own manager
        // counts.
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<TsCommandBarVisualStateManager>(manager)), c.managed);
        // With the platform's own manager the bar goes where it is sent.
        auto group = AddStates(*root);
        VisualStateManager::GoToState(*bar, "OpenUp", false);
        EXPECT_EQ(Current(*group), c.managed ? "OpenDown" : "OpenUp");
    }
}

TEST_F(TsCommandBarTest, ANewTemplateGetsANewManager) {
    auto bar = Make<TsCommandBar>();
    bar->ApplyTemplate();
    auto first = std::dynamic_pointer_cast<FrameworkElement>(bar->TemplateRoot());
    // The bar already has its look, and the new root is read without another ApplyTemplate, so
    // setting the template must apply it at once.
    bar->Template(TemplateOf([] { return Make<Grid>(); }, true));
    auto second = std::dynamic_pointer_cast<FrameworkElement>(bar->TemplateRoot());
    ASSERT_NE(first, second);
    // The manager is attached to the root element and not to the bar, so a new root starts without
    // one and has to be given its own.
    EXPECT_TRUE(VisualStateManager::GetCustomVisualStateManager(*second));
}
