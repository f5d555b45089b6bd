// The colours the window's two pages take at construction from "theme", "titleBarColor" and
// "transparency": title-bar grids, the window's title bar, the acrylic surfaces and the
// presenter styles of the flyouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/SettingsPage.h"
#include "platform/core/ApiInformation.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "tests/support/ShellTest.h"

namespace {

namespace ui = platform::ui;
using platform::core::ApiInformation;
using platform::ui::markup::TypeRegistry;

// A brush of the package's application resources, as the light theme has it.
std::shared_ptr<ui::Brush> Acrylic(const char* key) {
    // Looks at the top level first and in the light dictionary only if the key isn't there. It
    // returns the stored brush, not a new one, so tests can compare by pointer; an unknown key
    // gives null.
    auto& resources = ui::ApplicationResources::Current();
    auto value = resources.Lookup(key);
    if (!value) value = resources.ThemeDictionaries().at("Light")->Lookup(key);
    return value ? TypeRegistry::FromResource(*value).As<ui::Brush>() : nullptr;
}

// Adds to the shell fixture what design tests repeat: storing the three settings, opening a new
// window, and reaching the settings page. The pages take their colours when they are built, so the
// order is Store() first, then one of the New... methods.
class PageDesignTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Loaded after the base's setup and before any page opens, since both the pages and
        // Acrylic() look their brushes up in these resources.
        brivel::App::LoadResources();
    }

    void Store(const char* theme, const char* titleBarColor, const char* transparency) {
        Settings().Insert("theme", theme);
        Settings().Insert("titleBarColor", titleBarColor);
        Settings().Insert("transparency", transparency);
    }
    // Searches from an element outward, so the answer is the one that element sees. Acrylic() on
    // the other hand asks only the application's resources.
    static std::shared_ptr<ui::Brush> Found(const ui::FrameworkElement& from, const char* key) {
        const auto value = ui::ResourceLookup::Find(from, key);
        return value ? TypeRegistry::FromResource(*value).As<ui::Brush>() : nullptr;
    }
    static void WithoutContract4() {
        auto table = ApiInformation::CurrentFeatureTable();
        // Only the version of this one contract is changed, to 3, just below the 4 that the
        // acrylic rows need. Call it before a page is opened.
        table.contracts["Windows.Foundation.UniversalApiContract"] = 3;
        ApiInformation::SetFeatureTable(std::move(table));
    }
    // A new window's main page (each frame keeps one instance of each page).
    std::shared_ptr<brivel::MainPage> NewWindow() {
        frame.reset();
        // The view's title bar outlives the frame: back to the system's colours.
        const auto bar = ui::ApplicationView::GetForCurrentView()->TitleBar();
        // Without this, the accent background left by "WD/1/0" would still be set when "Light/0/1"
        // expects none.
        bar->BackgroundColor(std::nullopt);
        bar->ButtonBackgroundColor(std::nullopt);
        bar->ButtonForegroundColor(std::nullopt);
        Views().SetTitleBarHeight(32);
        return Open();
    }
    // Gets there as a user does, by a click on the settings button of a newly opened main page.
    // The result is null if the main page did not open or the click led elsewhere. The title bar's
    // colours are not set back here, so tests that check them use NewWindow().
    std::shared_ptr<brivel::SettingsPage> NewSettingsPage() {
        frame.reset();
        if (!Open()) return nullptr;
        page->SettingsButton->RaiseClick();
        RunUntilIdle();
        return std::dynamic_pointer_cast<brivel::SettingsPage>(frame->CurrentPage());
    }
};

// Names the brush expected on the title-bar grids. The first two are looked up from the page under
// test, the acrylic ones in the application's resources.
enum class Grids { PageBrush, AccentBrush, AcrylicSystem, AcrylicAccent };

// The first three members are the stored settings, the others the expected result. In "WD" rows
// the title-bar colour picks the system or accent acrylic and the transparency decides only about
// MainGrid: "WD/1/0" gives AcrylicAccent, acrylic surfaces and no acrylic on MainGrid. "Light" and
// "Dark" use no acrylic whatever the transparency.
struct Row {
    const char* theme;
    const char* titleBarColor;
    const char* transparency;
    Grids grids;
    bool acrylic;       // the window surfaces on the acrylic brushes
    bool mainGridSys;   // MainGrid (the settings page itself) on the system acrylic
};

// Contract 4 present, as on the desktop.
const Row Rows[] = {
    {"WD", "0", "1", Grids::AcrylicSystem, true, true},
    {"WD", "0", "0", Grids::AcrylicSystem, true, false},
    {"WD", "1", "1", Grids::AcrylicAccent, true, true},
    {"WD", "1", "0", Grids::AcrylicAccent, true, false},
    {"Light", "0", "1", Grids::PageBrush, false, false},
    {"Dark", "0", "0", Grids::PageBrush, false, false},
    {"Light", "1", "1", Grids::AccentBrush, false, false},
    {"Dark", "1", "0", Grids::AccentBrush, false, false},
};

std::string Name(const Row& row) {
    // Starts from a std::string because two char pointers can't be added. The first row reads
    // "WD/0/1" in a failure message.
    return std::string(row.theme) + "/" + row.titleBarColor + "/" + row.transparency;
}

std::shared_ptr<ui::Brush> Expected(Grids grids, const std::shared_ptr<ui::Brush>& pageBrush,
                                    const std::shared_ptr<ui::Brush>& accentBrush) {
    switch (grids) {
    case Grids::PageBrush: return pageBrush;
    case Grids::AccentBrush: return accentBrush;
    case Grids::AcrylicSystem: return Acrylic("AcrylicSystemBrush");
    case Grids::AcrylicAccent: return Acrylic("AcrylicAccentBrush");
    }
    // Reached only by a value outside the four enumerators; the switch returns for each of those.
    return nullptr;
}

// The flyouts' presenter style: no padding (a thickness), the main grid's theme, and with
// acrylic the element brush.
void ExpectFlyoutPresenterStyle(const std::shared_ptr<ui::Style>& style, ui::ElementTheme theme, bool acrylic) {
    ASSERT_TRUE(style);
    EXPECT_EQ(style->TargetType, "FlyoutPresenter");
    // Fatal, because the setters are read by index below: padding, theme and, with acrylic, the
    // brush as the third.
    ASSERT_EQ(style->Setters.size(), acrylic ? 3u : 2u);
    EXPECT_EQ(style->Setters[0].Property, &ui::Control::PaddingProperty());
    // The pointer form of any_cast gives null for another type instead of throwing, so a padding
    // stored as a plain number is reported as a failure.
    const auto* padding = std::any_cast<ui::Thickness>(&style->Setters[0].Value);
    ASSERT_TRUE(padding) << "the padding is no thickness";
    EXPECT_EQ(*padding, ui::Thickness{});
    EXPECT_EQ(style->Setters[1].Property, &ui::FrameworkElement::RequestedThemeProperty());
    EXPECT_EQ(ui::UnboxValue<ui::ElementTheme>(style->Setters[1].Value), theme);
    if (acrylic) {
        EXPECT_EQ(style->Setters[2].Property, &ui::Control::BackgroundProperty());
        EXPECT_EQ(ui::UnboxValue<std::shared_ptr<ui::Brush>>(style->Setters[2].Value), Acrylic("AcrylicElementBrush"));
    }
}

// Takes each row through a new window and compares everything the three settings reach. Brushes
// are compared as objects, so a different brush of the same colour would fail.
TEST_F(PageDesignTest, TheMainPageFollowsThemeTitleBarColourAndTransparency) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(Name(row));
        Store(row.theme, row.titleBarColor, row.transparency);
        ASSERT_TRUE(NewWindow());
        const auto pageBrush = Found(*page, "ApplicationPageBackgroundThemeBrush");
        const auto accentBrush = Found(*page, "SystemControlBackgroundAccentBrush");
        ASSERT_TRUE(pageBrush && accentBrush);
        const auto grids = Expected(row.grids, pageBrush, accentBrush);
        // Guards against a hollow pass: if the lookup gave null, a grid without a background would
        // equal it.
        ASSERT_TRUE(grids);
        const bool accent = std::string_view(row.titleBarColor) != "0";
        for (const auto& grid : {page->LeftAppTitleBar, page->MiddleAppTitleBar}) {
            EXPECT_EQ(grid->Background(), grids);
            // On the accent colour the grids switch to the dark theme for light text; otherwise
            // they follow their surroundings.
            EXPECT_EQ(grid->RequestedTheme(), accent ? ui::ElementTheme::Dark : ui::ElementTheme::Default);
        }

        const auto colours = Views().TitleBarColors();
        if (row.acrylic) {
            EXPECT_EQ(colours.ButtonBackgroundColor, ui::Colors::Transparent);
            if (accent) {
                const auto systemAccent = ui::ThemeResources::Lookup("SystemAccentColor", ui::ElementTheme::Light);
                ASSERT_TRUE(systemAccent);
                // With acrylic and accent the window's own title bar takes the plain accent
                // colour, while the grids take the acrylic accent brush.
                EXPECT_EQ(colours.BackgroundColor, std::any_cast<ui::Color>(*systemAccent));
                EXPECT_EQ(colours.ButtonForegroundColor, ui::Colors::White);
            } else {
                EXPECT_EQ(colours.BackgroundColor, ui::Colors::Transparent);
                EXPECT_EQ(colours.ButtonForegroundColor, std::nullopt);
            }
        } else {
            EXPECT_EQ(colours.BackgroundColor, std::nullopt);
            // The first arm is wrapped in an optional so that both arms convert to one type.
            // Without acrylic the buttons turn transparent only on the accent colour.
            EXPECT_EQ(colours.ButtonBackgroundColor,
                      accent ? std::optional(ui::Colors::Transparent) : std::nullopt);
        }

        const auto system = Acrylic("AcrylicSystemBrush");
        const auto element = Acrylic("AcrylicElementBrush");
        // Comparing the result of == with the flag tests both directions: the brush has to be
        // there in rows marked true and must not be there in the others.
        EXPECT_EQ(page->MainGrid->Background() == system, row.mainGridSys);
        EXPECT_EQ(page->Bookmarks->PaneBackground() == element, row.acrylic);
        const auto barStyle = page->MainCommandBar->Style();
        // The order of the conditions matters: a null style or a wrong number of setters ends the
        // expression as false before Setters[0] is read.
        EXPECT_EQ(barStyle && barStyle->TargetType == "CommandBar" && barStyle->Setters.size() == 1 &&
                      ui::UnboxValue<std::shared_ptr<ui::Brush>>(barStyle->Setters[0].Value) == element,
                  row.acrylic);
        const auto menuStyle = page->InsertSelection->MenuFlyoutPresenterStyle();
        EXPECT_EQ(static_cast<bool>(menuStyle), row.acrylic);
        if (menuStyle) {
            EXPECT_EQ(menuStyle->TargetType, "MenuFlyoutPresenter");
            // Here the brush comes first and the theme second, unlike the flyout presenter style,
            // where the brush is last.
            ASSERT_EQ(menuStyle->Setters.size(), 2u);
            EXPECT_EQ(ui::UnboxValue<std::shared_ptr<ui::Brush>>(menuStyle->Setters[0].Value), element);
            EXPECT_EQ(ui::UnboxValue<ui::ElementTheme>(menuStyle->Setters[1].Value), page->MainGrid->RequestedTheme());
        }
        const auto flyoutStyle = page->AllTabsFlyout->FlyoutPresenterStyle();
        ExpectFlyoutPresenterStyle(flyoutStyle, page->MainGrid->RequestedTheme(), row.acrylic);
        // Pointer equality: the flyouts share one style object, so checking its setters once
        // covers them all.
        EXPECT_EQ(page->SecondaryCommands->FlyoutPresenterStyle(), flyoutStyle);
        EXPECT_EQ(page->SiteInfoFlyout->FlyoutPresenterStyle(), flyoutStyle);
        EXPECT_FALSE(page->SettingsButton->Style() && page->SettingsButton->Style() ==
                     TypeRegistry::FromResource(*ui::ApplicationResources::Current().Lookup("RightAlignRevealAppBarButton")).As<ui::Style>())
            << "no reveal styles without the reveal brush type";
    }
}

// Uses the same rows for the settings page. There mainGridSys speaks of the page's own background,
// as this test looks at no inner grid for it.
TEST_F(PageDesignTest, TheSettingsPageFollowsTheSameTitleBarRowsAndColoursItself) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(Name(row));
        Store(row.theme, row.titleBarColor, row.transparency);
        const auto settings = NewSettingsPage();
        ASSERT_TRUE(settings);
        const auto pageBrush = Found(*settings, "ApplicationPageBackgroundThemeBrush");
        const auto accentBrush = Found(*settings, "SystemControlBackgroundAccentBrush");
        const auto grids = Expected(row.grids, pageBrush, accentBrush);
        for (const auto& grid : {settings->LeftAppTitleBar, settings->MiddleAppTitleBar})
            EXPECT_EQ(grid->Background(), grids);
        const bool wd = std::string_view(row.theme) == "WD";
        // "Light" and "Dark" have to give exactly the page brush. For "WD" only the presence of
        // the system acrylic is checked, so "WD/0/0" says which brush it is not, but not which one
        // it is.
        if (!wd)
            EXPECT_EQ(settings->Background(), pageBrush);
        else
            EXPECT_EQ(settings->Background() == Acrylic("AcrylicSystemBrush"), row.mainGridSys);
    }
}

// Stores the settings that would give the most acrylic, "WD" with transparency "1", so the
// contract's version alone accounts for its absence. Both title-bar colours then fall back to the
// ordinary page or accent brush.
TEST_F(PageDesignTest, WithoutContract4TheSystemThemeUsesNoAcrylic) {
    WithoutContract4();
    for (const char* titleBarColor : {"0", "1"}) {
        SCOPED_TRACE(titleBarColor);
        Store("WD", titleBarColor, "1");
        ASSERT_TRUE(NewWindow());
        const auto expected = std::string_view(titleBarColor) == "0"
                                  ? Found(*page, "ApplicationPageBackgroundThemeBrush")
                                  : Found(*page, "SystemControlBackgroundAccentBrush");
        EXPECT_EQ(page->LeftAppTitleBar->Background(), expected);
        EXPECT_NE(page->MainGrid->Background(), Acrylic("AcrylicSystemBrush"));
        EXPECT_FALSE(page->InsertSelection->MenuFlyoutPresenterStyle());
        ExpectFlyoutPresenterStyle(page->AllTabsFlyout->FlyoutPresenterStyle(), page->MainGrid->RequestedTheme(), false);
        // Holds for the accent round too: the accent shows on the grids while the window's own
        // title bar keeps the system's background.
        EXPECT_EQ(Views().TitleBarColors().BackgroundColor, std::nullopt);

        const auto settings = NewSettingsPage();
        ASSERT_TRUE(settings);
        EXPECT_NE(settings->Background(), Acrylic("AcrylicSystemBrush"));
    }
}

// A key that is found but holds a value of another type has to end as an empty property, without
// stopping the settings that follow it.
TEST_F(PageDesignTest, AResourceOfTheWrongTypeClearsThePropertyItWouldSet) {
    // The package's resources, damaged: a text where a brush and a colour belong.
    auto& resources = ui::ApplicationResources::Current();
    // The brush is replaced in the light dictionary, the accent brush below at the top level,
    // where a lookup finds it before any theme's dictionary.
    resources.ThemeDictionaries().at("Light")->Insert("AcrylicSystemBrush", ui::Value(std::string("#FF000000")));
    resources.Insert("AcrylicAccentBrush", ui::Value(std::string("accent")));
    Store("WD", "0", "1");
    ASSERT_TRUE(NewWindow());
    EXPECT_EQ(page->LeftAppTitleBar->Background(), nullptr);
    EXPECT_EQ(page->MainGrid->Background(), nullptr);
    EXPECT_EQ(page->Bookmarks->PaneBackground(), Acrylic("AcrylicElementBrush")) << "the others still apply";

    // A second window for the accent path, which would take AcrylicAccentBrush for the grids and
    // SystemAccentColor for the window's title bar; both are texts by now.
    Store("WD", "1", "0");
    resources.Insert("SystemAccentColor", ui::Value(std::string("blue")));
    ASSERT_TRUE(NewWindow());
    EXPECT_EQ(page->MiddleAppTitleBar->Background(), nullptr);
    // The theme doesn't depend on the brush, so it still turns dark although the background is
    // empty.
    EXPECT_EQ(page->MiddleAppTitleBar->RequestedTheme(), ui::ElementTheme::Dark);
    EXPECT_EQ(Views().TitleBarColors().BackgroundColor, std::nullopt) << "no colour: the system's";
    // Set after a colour that could not be read, which shows that the rest of the title bar's
    // colours still arrive.
    EXPECT_EQ(Views().TitleBarColors().ButtonForegroundColor, ui::Colors::White);
}

}  // namespace
