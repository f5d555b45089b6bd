/*
 * Checks how ValueConverter turns markup text into typed values, first through its parsers for
 * colours, thicknesses, booleans and numbers, then through Convert, which picks the target by
 * type_info. The parser tests run through accepted spellings and then through malformed ones,
 * which must throw std::invalid_argument. The Convert test separates two kinds of failure: bad
 * text for a known type throws, while a type without a converter gives an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Uri.h"
#include "platform/ui/Brush.h"
#include "platform/ui/markup/ValueConverter.h"

using namespace platform::ui;
using platform::ui::markup::ValueConverter;

namespace {

struct ColorCase {
    const char* text;
    Color expected;
};

struct ThicknessCase {
    const char* text;
    Thickness expected;
};

}  // namespace

TEST(ValueConverterTest, ColoursInEveryHexFormAndByName) {
    // The short forms double each digit: "#8F00" is alpha 8, red F, green 0, blue 0 and becomes
    // 0x88, 0xFF, 0x00, 0x00. With three or six digits alpha is 0xFF. Names ignore case and outer
    // spaces, and Transparent is white with zero alpha, not black.
    const ColorCase cases[] = {
        {"#F00", Color::FromArgb(0xFF, 0xFF, 0x00, 0x00)},
        {"#8F00", Color::FromArgb(0x88, 0xFF, 0x00, 0x00)},
        {"#1a2B3c", Color::FromArgb(0xFF, 0x1A, 0x2B, 0x3C)},
        {"#801A2B3C", Color::FromArgb(0x80, 0x1A, 0x2B, 0x3C)},
        {" White ", Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF)},
        {"black", Color::FromArgb(0xFF, 0x00, 0x00, 0x00)},
        {"Transparent", Color::FromArgb(0x00, 0xFF, 0xFF, 0xFF)},
        {"DarkSlateGray", Color::FromArgb(0xFF, 0x2F, 0x4F, 0x4F)},
        {"LightGray", Color::FromArgb(0xFF, 0xD3, 0xD3, 0xD3)},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueConverter::ParseColor(c.text), c.expected) << c.text;
    // Two and five digits match none of the accepted lengths 3, 4, 6 and 8. "Whiteish" shows that
    // a name has to match as a whole, not by its beginning.
    for (const char* bad : {"#", "#12", "#12345", "#GG0000", "Whiteish", ""})
        EXPECT_THROW(ValueConverter::ParseColor(bad), std::invalid_argument) << bad;
}

TEST(ValueConverterTest, ThicknessesOfOneTwoOrFourParts) {
    // One number serves all four sides, and a pair is repeated, so "4,8" gives 4, 8, 4, 8. A space
    // separates as well as a comma does, and negative parts are kept.
    const ThicknessCase cases[] = {
        {"4", {4, 4, 4, 4}},          {"4,8", {4, 8, 4, 8}},         {"1,2,3,4", {1, 2, 3, 4}},
        {"1, 2, 3, 4", {1, 2, 3, 4}}, {"0,-48,0,0", {0, -48, 0, 0}}, {"0.5 1", {0.5, 1, 0.5, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueConverter::ParseThickness(c.text), c.expected) << c.text;
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,b"})
        EXPECT_THROW(ValueConverter::ParseThickness(bad), std::invalid_argument) << bad;
}

TEST(ValueConverterTest, TruthValuesAndNumbers) {
    EXPECT_TRUE(ValueConverter::ParseBool("True"));
    EXPECT_TRUE(ValueConverter::ParseBool("tRUE"));
    EXPECT_FALSE(ValueConverter::ParseBool(" False "));
    for (const char* bad : {"1", "yes", ""}) EXPECT_THROW(ValueConverter::ParseBool(bad), std::invalid_argument) << bad;

    EXPECT_EQ(ValueConverter::ParseDouble("2.5"), 2.5);
    EXPECT_EQ(ValueConverter::ParseDouble("-13"), -13);
    EXPECT_EQ(ValueConverter::ParseDouble("+1e3"), 1000);
    // NaN stands for Auto and compares unequal even to itself, so this needs isnan where the other
    // numbers use EXPECT_EQ.
    EXPECT_TRUE(std::isnan(ValueConverter::ParseDouble("Auto")));
    EXPECT_EQ(ValueConverter::ParseDouble("Infinity"), std::numeric_limits<double>::infinity());
    // The whole text has to be a number: "1.5px" must not pass as 1.5, nor "1,5" as 1.
    for (const char* bad : {"", "1.5px", "abc", "1,5"})
        EXPECT_THROW(ValueConverter::ParseDouble(bad), std::invalid_argument) << bad;

    EXPECT_EQ(ValueConverter::ParseInt("42"), 42);
    EXPECT_EQ(ValueConverter::ParseInt(" -7 "), -7);
    // 99999999999 does not fit in 32 bits and has to throw rather than wrap round.
    for (const char* bad : {"", "4.2", "99999999999", "x"})
        EXPECT_THROW(ValueConverter::ParseInt(bad), std::invalid_argument) << bad;
}

TEST(ValueConverterTest, ConvertChoosesByTypeAndFailsOnlyWhereNoConverterExists) {
    const auto visibility = ValueConverter::Convert(typeid(Visibility), "collapsed");
    ASSERT_TRUE(visibility);
    EXPECT_EQ(std::any_cast<Visibility>(*visibility), Visibility::Collapsed);

    const auto modifiers = ValueConverter::Convert(typeid(VirtualKeyModifiers), "Control, Menu");
    ASSERT_TRUE(modifiers);
    EXPECT_EQ(std::any_cast<VirtualKeyModifiers>(*modifiers), VirtualKeyModifiers::Control | VirtualKeyModifiers::Menu);
    EXPECT_THROW(ValueConverter::Convert(typeid(Visibility), "Control,Menu"), std::invalid_argument)
        << "only flags take several names";

    const auto brush = ValueConverter::Convert(typeid(std::shared_ptr<Brush>), "#FF0000");
    ASSERT_TRUE(brush);
    // any_cast matches the stored type exactly, so the result must hold a shared_ptr<Brush> and
    // not a shared_ptr<SolidColorBrush>. The concrete class is recovered only afterwards.
    const auto solid = std::dynamic_pointer_cast<SolidColorBrush>(std::any_cast<std::shared_ptr<Brush>>(*brush));
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->Color(), Color::FromArgb(0xFF, 0xFF, 0, 0));

    EXPECT_THROW(ValueConverter::Convert(typeid(platform::core::Uri), "relative/path"), std::invalid_argument);
    EXPECT_FALSE(ValueConverter::Convert(typeid(std::vector<int>), "1,2")) << "a type without a converter";
    EXPECT_EQ(ValueConverter::TypeName(typeid(Visibility)), "Visibility");
    EXPECT_EQ(ValueConverter::TypeName(typeid(std::shared_ptr<Brush>)), "Brush");
}
