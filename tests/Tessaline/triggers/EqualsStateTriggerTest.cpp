/*
 * Checks when EqualsStateTrigger takes two values of possibly different types to be equal, and
 * when it reports that. The static AreValuesEqual is tested directly; the same pair is then put
 * through a trigger, whose Value and EqualTo setters evaluate again when they bring a change. With
 * conversion on, one side may be turned into the type of the other, and enums take part through
 * the names registered with ValueConverter. The last test follows the two change events, which
 * must fire only when the answer flips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Tessaline/triggers/EqualsStateTrigger.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/markup/ValueConverter.h"
#include "tests/support/HeadlessTest.h"

using platform::ui::Value;
using Tessaline::Triggers::EqualsStateTrigger;
using Tessaline::Triggers::ITriggerValue;
using platform::ui::markup::ValueConverter;
namespace ui = platform::ui;

namespace {

using EqualsStateTriggerTest = brivel::testing::HeadlessTest;

// Unknown to ValueConverter until a test registers it, which allows checks on both sides of the
// registration.
enum class Speed { Slow = 1, Fast = 2 };
// The smallest element that can be made here; two instances serve to show that elements are
// compared by identity.
class Box : public ui::Panel {};

}  // namespace

TEST_F(EqualsStateTriggerTest, ValuesOfDifferentTypesCompareInEitherOnesType) {
    struct Case {
        const char* name;
        Value value;
        Value equalTo;
        bool equal;
        // Null over the null default changes nothing, so the trigger is never evaluated.
        bool evaluated = true;
    };
    const auto element = ui::Make<Box>();
    const auto other = ui::Make<Box>();
    // The pairs that look odd have their reasons. "300" against the byte 44 must fail, although
    // 300 wrapped at 256 is 44. 2.5 equals 2 because the half goes to the even neighbour. NaN
    // equals its text although a plain comparison of two NaN values is false.
    for (const Case& c : {
             Case{"number and its text", 5, std::string("5"), true},
             Case{"text and its number", std::string("5"), 5, true},
             Case{"text with blanks and a number", std::string(" 42 "), 42, true},
             Case{"other number", 5, std::string("6"), false},
             Case{"text that is no number", std::string("five"), 5, false},
             Case{"number out of the type's range", std::string("300"), static_cast<unsigned char>(44), false},
             Case{"whole double and an int", 2.0, 2, true},
             Case{"a half rounds to even", 2.5, 2, true},
             Case{"double and its text", 0.1, std::string("0.1"), true},
             Case{"float and a double", 0.5f, 0.5, true},
             Case{"bool and its text", true, std::string("True"), true},
             Case{"bool and lower-case text", std::string("false"), false, true},
             Case{"bool and a number", 1, true, true},
             Case{"two texts differing in case", std::string("Dark"), std::string("dark"), false},
             Case{"the same text", std::string("Dark"), "Dark", true},
             Case{"NaN and its text", std::numeric_limits<double>::quiet_NaN(), std::string("NaN"), true},
             Case{"the same element", ui::ElementPtr(element), ui::ElementPtr(element), true},
             Case{"two elements", ui::ElementPtr(element), ui::ElementPtr(other), false},
             Case{"an element and a text", ui::ElementPtr(element), std::string("Box"), false},
             Case{"both null", Value(), Value(), true, false},
             Case{"one null", Value(), 0, false},
             Case{"the other null", std::string(""), Value(), false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EqualsStateTrigger::AreValuesEqual(c.value, c.equalTo, true), c.equal);
        // A fresh trigger per case, so both sides start out null and inactive and no earlier case
        // can have left it active.
        auto trigger = std::make_shared<EqualsStateTrigger>();
        // Between the two setters the value is compared with a null EqualTo. That passing state
        // does not matter, because only the result after both are set is checked.
        trigger->Value(c.value);
        trigger->EqualTo(c.equalTo);
        EXPECT_EQ(trigger->IsActive(), c.equal && c.evaluated);
        EXPECT_EQ(trigger->IsTriggerActive(), trigger->IsActive()) << "the visual state manager sees the same";
    }
    // The two fives become separate values, and without conversion equal content is not enough.
    EXPECT_FALSE(EqualsStateTrigger::AreValuesEqual(5, 5, false)) << "without conversion only one object equals itself";
}

TEST_F(EqualsStateTriggerTest, EnumsMatchTheirMembersNamesAndNumbers) {
    using ui::Visibility;
    struct Case {
        const char* name;
        Value value;
        Value equalTo;
        bool equal;
    };
    // A number matches only if it is the value of a defined member: 1 is Collapsed and 7 is
    // nothing. The number behind ElementTheme::Light does not help, because members of two
    // different enums are not compared by number.
    for (const Case& c : {
             Case{"the same member", Visibility::Collapsed, Visibility::Collapsed, true},
             Case{"another member", Visibility::Visible, Visibility::Collapsed, false},
             Case{"its name", std::string("Collapsed"), Visibility::Collapsed, true},
             Case{"its number", 1, Visibility::Collapsed, true},
             Case{"a number the enum does not define", 7, Visibility::Collapsed, false},
             Case{"a member the enum does not define", static_cast<Visibility>(7), Visibility::Collapsed, false},
             Case{"a name it does not have", std::string("Hidden"), Visibility::Collapsed, false},
             Case{"another enum with the same number", ui::ElementTheme::Light, Visibility::Collapsed, false},
             Case{"a number of another integer type", 1LL, Visibility::Collapsed, true},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EqualsStateTrigger::AreValuesEqual(c.value, c.equalTo, true), c.equal);
        // Swapping the sides changes which type is converted to, so the answer is checked both
        // ways.
        EXPECT_EQ(EqualsStateTrigger::AreValuesEqual(c.equalTo, c.value, true), c.equal) << "either way round";
    }
    // An undefined number gives an empty result and not an enum value outside the list, which is
    // why 7 cannot match anything above.
    EXPECT_FALSE(ValueConverter::ToEnum(typeid(Visibility), 7).has_value());
    EXPECT_FALSE(ValueConverter::ToEnum(typeid(Visibility), std::string("Visible")).has_value())
        << "a name is no enum value";

    // Has to stand before RegisterEnum: from there on the names of Speed are known and the same
    // comparison is true.
    EXPECT_FALSE(EqualsStateTrigger::AreValuesEqual(std::string("Fast"), Speed::Fast, true)) << "not registered";
    ValueConverter::RegisterEnum<Speed>("Speed", {{"Slow", Speed::Slow}, {"Fast", Speed::Fast}});
    EXPECT_TRUE(EqualsStateTrigger::AreValuesEqual(std::string("Fast"), Speed::Fast, true));
    EXPECT_TRUE(EqualsStateTrigger::AreValuesEqual(2, Speed::Fast, true));
}

TEST_F(EqualsStateTriggerTest, IsActiveChangedComesOnlyWithAChange) {
    auto trigger = std::make_shared<EqualsStateTrigger>();
    std::vector<bool> seen;
    int stateChanges = 0;
    // IsActiveChanged is reached through the interface, as a holder that knows only ITriggerValue
    // would do it, while TriggerActiveChanged belongs to the trigger base. Both must report the
    // same three flips.
    ITriggerValue& value = *trigger;
    const auto token = value.IsActiveChanged += [&](ITriggerValue& sender) { seen.push_back(sender.IsActive()); };
    trigger->TriggerActiveChanged += [&](ui::StateTriggerBase&) { ++stateChanges; };

    EXPECT_FALSE(trigger->IsActive()) << "starts inactive";
    trigger->Value(std::string("Wide"));
    // "Wide" against null and then against "Narrow" are both unequal. The trigger was inactive
    // already, so neither step raises an event.
    trigger->EqualTo(std::string("Narrow"));
    trigger->EqualTo(std::string("Wide"));
    trigger->Value(std::string("Wide"));  // still equal
    trigger->EqualTo(std::string("Wide"));
    // Null against "Wide" turns it off, and the null EqualTo on the next line turns it on again.
    // Two nulls count as equal once a real change leads to an evaluation, which gives true, false,
    // true.
    trigger->Value(Value());
    trigger->EqualTo(Value());
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(stateChanges, 3);
    value.IsActiveChanged -= token;
    // 1 against null makes the trigger inactive, a real flip, so the unchanged count shows that
    // the removed handler is no longer called.
    trigger->Value(1);
    EXPECT_EQ(seen.size(), 3u);
}
