// The window's colours, once, at construction: the title bar, and with "WD" the acrylic window
// surfaces and the reveal buttons; the presenter styles of its flyouts and menu carry the main
// grid's theme. A changed setting shows in pages made later (a new window, the next start).
#include "Tessaline/helpers/LocalSettings.h"
#include "app/MainPage.h"
#include "app/PageDesign.h"
#include "platform/core/ApiInformation.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::ApiInformation;

// Works in layers: a plain title bar and a presenter style for any theme first, then the reveal
// and acrylic parts on top where the theme and the system allow them. The named controls and
// localSettings are dereferenced unchecked, so they must exist before the call.
void MainPage::MakeDesign() {
    const auto bar = ui::ApplicationView::GetForCurrentView()->TitleBar();
    const std::string theme = settings::Text(*localSettings, settings::keys::Theme);
    const std::string titleBarColor = settings::Text(*localSettings, settings::keys::TitleBarColor);
    // Only an exact match selects the theme colours; any other stored text leads to the accent
    // colours.
    const bool themeColors = titleBarColor == settings::values::TitleBarThemeColors;

    const auto pageBackground =
        design::ObjectOf<ui::Brush>(design::PageResource(*this, "ApplicationPageBackgroundThemeBrush"));
    // Done whatever the theme, so the title bar has its colours even when the acrylic branch below
    // is not entered.
    if (themeColors)
        design::ColourTitleBarGrids(*LeftAppTitleBar, *MiddleAppTitleBar, pageBackground, false);
    else
        BasicAccentBrush();

    // The flyouts' presenter: no padding, and the main grid's theme as it is now.
    const auto flyoutPresenterStyle =
        design::MakeStyle("FlyoutPresenter", {{&ui::Control::PaddingProperty(), ui::Value(ui::Thickness{})},
                                              {&ui::FrameworkElement::RequestedThemeProperty(),
                                               ui::Value(MainGrid->RequestedTheme())}});

    if (theme == settings::values::ThemeSystem) {
        // Tested apart from the contract check below: either can fail without the other, leaving
        // reveal buttons without acrylic or the reverse.
        if (ApiInformation::IsTypePresent(design::RevealBrushType)) {
            const auto reveal = design::ObjectOf<ui::Style>(design::PageResource(*this, "AppBarButtonRevealStyle"));
            const auto rightAligned =
                design::ObjectOf<ui::Style>(design::ApplicationResource("RightAlignRevealAppBarButton"));
            for (const auto& button : {NewWindowButton, AddTabButton2, CloseTabButton2}) button->Style(reveal);
            for (const auto& button : {InsertButton, FavoritesButton, SaveAsButton, PrintButton, ShareButton, PinButton,
                                       ZoomOutButton, ZoomInButton, FullScreenButton, SettingsButton})
                button->Style(rightAligned);
        }
        if (ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 4)) {
            const design::AcrylicBrushes brushes = design::ApplicationAcrylicBrushes();
            const std::shared_ptr<ui::Brush> element = brushes.Element;
            // The flag is the reverse of themeColors: with the theme colours chosen it is false,
            // otherwise true.
            design::AcrylicTitleBar(*this, bar.get(), !themeColors, brushes, *LeftAppTitleBar, *MiddleAppTitleBar);
            MainCommandBar->Style(design::MakeStyle("CommandBar", {{&ui::Control::BackgroundProperty(), ui::Value(element)}}));
            // Extends the style before the flyouts receive it at the end: they get three setters
            // here (padding, theme, background), but two when this branch is skipped.
            flyoutPresenterStyle->Setters.push_back({&ui::Control::BackgroundProperty(), ui::Value(element)});
            // The setting governs the main grid alone; the command bar, flyouts, pane and menu
            // take the element brush either way.
            if (settings::Text(*localSettings, settings::keys::Transparency) == settings::values::On)
                MainGrid->Background(brushes.System);
            Bookmarks->PaneBackground(element);
            // The menu's presenter is another target type, so it needs a style of its own,
            // repeating the background and theme setters.
            InsertSelection->MenuFlyoutPresenterStyle(design::MakeStyle(
                "MenuFlyoutPresenter", {{&ui::Control::BackgroundProperty(), ui::Value(element)},
                                        {&ui::FrameworkElement::RequestedThemeProperty(),
                                         ui::Value(MainGrid->RequestedTheme())}}));
        }
    }

    // Outside the theme check, so the flyouts lose their padding and follow the grid's theme under
    // any setting.
    for (const auto& flyout : {AllTabsFlyout, SecondaryCommands, SiteInfoFlyout})
        flyout->FlyoutPresenterStyle(flyoutPresenterStyle);
}

// Reads no setting itself; MakeDesign decides when the accent colours apply.
void MainPage::BasicAccentBrush() {
    design::AccentTitleBar(*this, titleBar.get(), *LeftAppTitleBar, *MiddleAppTitleBar);
}

}  // namespace brivel
