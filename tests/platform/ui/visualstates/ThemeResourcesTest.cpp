/*
 * Pins down how a resource key becomes a value: from the theme's own table, from the system's
 * accent colours, and through the dictionaries of elements and the application. Two helpers unpack
 * the type-erased results and give a default colour when the value is absent or of another type,
 * so a failed lookup shows up as an unequal colour and not as a null dereference. The
 * application's dictionary and requested theme are reached through static calls and shared by the
 * tests, so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include "platform/ui/Brush.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using platform::system::UIColorType;

namespace {

class Box : public Panel {
public:
    std::string_view TypeName() const override { return "Box"; }
};

class ThemeResourcesTest : public brivel::testing::HeadlessTest {
protected:
    void TearDown() override {
        ApplicationResources::Reset();
        HeadlessTest::TearDown();
    }
};

// The pointer form of any_cast gives null on a type mismatch instead of throwing. It matches the
// exact stored type, so a value stored as a pointer to a derived brush is not found here and gives
// the default colour.
Color BrushColor(const std::optional<Value>& value) {
    if (!value) return {};
    const auto* brush = std::any_cast<std::shared_ptr<Brush>>(&*value);
    return brush && *brush ? (*brush)->RepresentativeColor() : Color{};
}

// Takes plain colours only: a brush under the key gives the default colour, as a plain colour does
// in BrushColor.
Color ColorValue(const std::optional<Value>& value) {
    if (!value) return {};
    const auto* color = std::any_cast<Color>(&*value);
    return color ? *color : Color{};
}

}  // namespace

TEST_F(ThemeResourcesTest, TheThemeDictionaryHasLightAndDarkValues) {
    struct Case {
        const char* key;
        Color light;
        Color dark;
    };
    // The last case has one colour for both themes: the default accent that the next test reads
    // from SystemAccentColor, with alpha 0x99, which is 153 of 255 or 60 percent.
    for (const Case& c : {Case{"ApplicationPageBackgroundThemeBrush", Color::FromArgb(255, 255, 255, 255),
                               Color::FromArgb(255, 0, 0, 0)},
                          Case{"SystemControlBackgroundChromeMediumLowBrush", Color::FromArgb(255, 0xF2, 0xF2, 0xF2),
                               Color::FromArgb(255, 0x2B, 0x2B, 0x2B)},
                          Case{"SystemControlForegroundBaseHighBrush", Color::FromArgb(255, 0, 0, 0),
                               Color::FromArgb(255, 255, 255, 255)},
                          Case{"SystemControlBackgroundAltHighBrush", Color::FromArgb(255, 255, 255, 255),
                               Color::FromArgb(255, 0, 0, 0)},
                          Case{"SystemControlHighlightListAccentLowBrush", Color::FromArgb(0x99, 0x00, 0x78, 0xD7),
                               Color::FromArgb(0x99, 0x00, 0x78, 0xD7)}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(BrushColor(ThemeResources::Lookup(c.key, ElementTheme::Light)), c.light);
        EXPECT_EQ(BrushColor(ThemeResources::Lookup(c.key, ElementTheme::Dark)), c.dark);
    }
    EXPECT_FALSE(ThemeResources::Lookup("NoSuchBrush", ElementTheme::Light));
    // Only presence is checked here, so a listed key without a dark value fails by name, whatever
    // type it holds.
    for (const auto& key : ThemeResources::Keys()) EXPECT_TRUE(ThemeResources::Lookup(key, ElementTheme::Dark)) << key;
}

TEST_F(ThemeResourcesTest, AccentColoursFollowTheSystem) {
    EXPECT_EQ(ColorValue(ThemeResources::Lookup("SystemAccentColor", ElementTheme::Light)),
              Color::FromArgb(0xFF, 0x00, 0x78, 0xD7));
    const auto before = ThemeResources::Lookup("SystemControlHighlightAccentBrush", ElementTheme::Light);
    EXPECT_EQ(ThemeResources::Lookup("SystemControlHighlightAccentBrush", ElementTheme::Light)->type(), before->type());
    const auto red = Color::FromArgb(0xFF, 0xC0, 0x10, 0x10);
    const auto darker = Color::FromArgb(0xFF, 0x60, 0x08, 0x08);
    System().SetColorValue(UIColorType::Accent, red);
    System().SetColorValue(UIColorType::AccentDark2, darker);
    // Pending work is drained before reading, so a change that is delivered through the queue has
    // arrived.
    RunUntilIdle();
    EXPECT_EQ(ColorValue(ThemeResources::Lookup("SystemAccentColor", ElementTheme::Dark)), red);
    EXPECT_EQ(ColorValue(ThemeResources::Lookup("SystemAccentColorDark2", ElementTheme::Light)), darker);
    // The brush is looked up again, so this covers what a fresh lookup gives, not whether a brush
    // handed out earlier changes colour.
    EXPECT_EQ(BrushColor(ThemeResources::Lookup("SystemControlHighlightAccentBrush", ElementTheme::Light)), red);
}

TEST_F(ThemeResourcesTest, LookupGoesFromTheElementUpThenToTheApplicationThenToTheTheme) {
    auto root = Make<Box>();
    auto inner = Make<Box>();
    auto leaf = Make<Box>();
    root->AppendChild(inner);
    inner->AppendChild(leaf);
    const std::string key = "ApplicationPageBackgroundThemeBrush";

    EXPECT_EQ(BrushColor(ResourceLookup::Find(*leaf, key)), Color::FromArgb(255, 255, 255, 255))
        << "the system's light theme by default";
    // No element asks for a theme yet, so the application's choice decides which value the leaf
    // gets.
    ApplicationResources::RequestedTheme(ElementTheme::Dark);
    EXPECT_EQ(BrushColor(ResourceLookup::Find(*leaf, key)), Color::FromArgb(255, 0, 0, 0));
    inner->RequestedTheme(ElementTheme::Light);
    EXPECT_EQ(BrushColor(ResourceLookup::Find(*leaf, key)), Color::FromArgb(255, 255, 255, 255))
        << "an ancestor's requested theme wins over the application's";

    const Brush* appBrush = nullptr;
    {
        auto brush = std::make_shared<SolidColorBrush>(Color::FromArgb(255, 1, 2, 3));
        // The raw pointer owns nothing: once the block ends, it relies on the application's
        // dictionary to hold the brush.
        appBrush = brush.get();
        // The cast to the base pointer matters, because BrushColor finds only values stored as
        // exactly that type.
        ApplicationResources::Current().Insert(key, std::shared_ptr<Brush>(brush));
    }
    EXPECT_EQ(BrushColor(ResourceLookup::Find(*leaf, key)), appBrush->RepresentativeColor());
    root->Resources().Insert(key, std::string("root"));
    EXPECT_EQ(ResourceLookup::FindAs<std::string>(*leaf, key), "root");
    auto themed = std::make_shared<ResourceDictionary>();
    themed->Insert(key, std::string("inner light"));
    // inner asks for the light theme at this point, so its Light dictionary applies and beats
    // root, which is further from leaf. Once inner turns dark below, it has no matching dictionary
    // and the search goes on up to root.
    inner->Resources().ThemeDictionaries()["Light"] = themed;
    EXPECT_EQ(ResourceLookup::FindAs<std::string>(*leaf, key), "inner light") << "the nearest dictionary, by theme";
    inner->RequestedTheme(ElementTheme::Dark);
    EXPECT_EQ(ResourceLookup::FindAs<std::string>(*leaf, key), "root");
    leaf->Resources().Insert(key, 7);
    EXPECT_EQ(ResourceLookup::FindAs<int>(*leaf, key), 7);
    // The search stops at leaf's int: asked for a string, it gives nothing instead of going on to
    // root, which has one.
    EXPECT_EQ(ResourceLookup::FindAs<std::string>(*leaf, key), std::nullopt) << "a value of another type";
    EXPECT_FALSE(ResourceLookup::Find(*leaf, "Unknown"));
}

TEST_F(ThemeResourcesTest, TheApplicationFollowsADarkSystem) {
    // A black background colour is what makes the system count as dark here.
    System().SetColorValue(UIColorType::Background, Color::FromArgb(255, 0, 0, 0));
    RunUntilIdle();
    EXPECT_EQ(ApplicationResources::ActualTheme(), ElementTheme::Dark);
    ApplicationResources::RequestedTheme(ElementTheme::Light);
    EXPECT_EQ(ApplicationResources::ActualTheme(), ElementTheme::Light);
}
