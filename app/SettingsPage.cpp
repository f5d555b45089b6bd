#include "app/SettingsPage.h"

#include <string>

#include "Tessaline/helpers/DeviceDetails.h"
#include "Tessaline/helpers/LocalSettings.h"
#include "app/PageDesign.h"
#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/StoreServicesFeedbackLauncher.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Window.h"

namespace brivel {

namespace ui = platform::ui;
namespace keys = settings::keys;
namespace values = settings::values;
using platform::core::ApiInformation;
using platform::core::RemoveHandler;

namespace {

constexpr std::string_view PhoneContractType = "Windows.Phone.PhoneContract";

bool AcrylicPresent() { return ApiInformation::IsTypePresent(design::AcrylicBrushType); }

std::shared_ptr<ui::StatusBar> PhoneStatusBar() {
    if (!ApiInformation::IsTypePresent(ui::StatusBarTypeName)) return nullptr;
    return ui::StatusBar::GetForCurrentView();
}

// "Brivel X64 1.2.3.4": the package's name, the processor and the package's version.
std::string VersionLine() {
    const auto& package = platform::app::Package::Current();
    return package.DisplayName() + " " + Tessaline::Classes::DeviceDetails::ProcessorArchitecture() + " " +
           platform::app::ToString(package.Id().Version());
}

}  // namespace

std::shared_ptr<SettingsPage> SettingsPage::Create() {
    auto page = ui::Make<SettingsPage>(Key{});
    page->Construct();
    return page;
}

SettingsPage::SettingsPage(Key) {
    currentView = ui::SystemNavigationManager::GetForCurrentView();
    localSettings = &platform::storage::ApplicationData::Current().LocalSettings();
    coreTitleBar = ui::CoreApplication::RequireCurrentView("SettingsPage")->TitleBar();
    appView = ui::ApplicationView::GetForCurrentView();
    titleBar = appView->TitleBar();
    if (const auto window = ui::Window::Current()) coreWindow_ = window->CoreWindow();
}

SettingsPage::~SettingsPage() {
    RemoveBackHooks();
    if (const auto window = coreWindow_.lock()) RemoveHandler(window->SizeChanged, sizeChangedToken_);
    RemoveHandler(coreTitleBar->LayoutMetricsChanged, layoutMetricsChangedToken_);
    RemoveHandler(appView->VisibleBoundsChanged, visibleBoundsChangedToken_);
}

void SettingsPage::Construct() {
    InitializeComponent();
    // The page lives as long as its frame, which outlives these subscriptions' raisers' calls.
    if (const auto window = coreWindow_.lock())
        sizeChangedToken_ = window->SizeChanged += [this](ui::CoreWindow& sender, ui::WindowSizeChangedEventArgs& e) {
            CoreWindow_SizeChanged(sender, e);
        };
    NavigationCacheMode(ui::NavigationCacheMode::Required);

    if (ApiInformation::IsTypePresent(design::ApplicationViewType) && titleBar) {
        coreTitleBar_LayoutMetricsChanged(*coreTitleBar);
        LeftAppTitleBar->Visibility(ui::Visibility::Visible);
        if (const auto window = ui::Window::Current()) window->SetTitleBar(MiddleAppTitleBar);
    }
    layoutMetricsChangedToken_ = coreTitleBar->LayoutMetricsChanged +=
        [this](ui::CoreApplicationViewTitleBar& sender) { coreTitleBar_LayoutMetricsChanged(sender); };

    if (const auto statusBar = PhoneStatusBar()) {
        statusBar->BackgroundColor(ui::Colors::Transparent);
        statusBar->BackgroundOpacity(0);
        SettingsTextBarBlock->FontSize(13);
        SettingsTextBarBlock->Margin({23, 0.6, 30, 0});
        const ui::Rect occluded = statusBar->OccludedRect();
        MiddleAppTitleBar->Margin({0, -occluded.Height, 0, 0});
        MiddleAppTitleBar->Height(occluded.Height);
        ContentGrid->Margin({0, occluded.Y, 0, 0});
        LeftAppTitleBar->Visibility(ui::Visibility::Collapsed);
    }

    visibleBoundsChangedToken_ = appView->VisibleBoundsChanged +=
        [this](ui::ApplicationView& sender) { appView_VisibleBoundsChanged(sender); };
    MakeDesign();
}

void SettingsPage::InitializeComponent() {
    if (_contentLoaded) return;
    _contentLoaded = true;
    ui::markup::PageBindings bindings;
    bindings.Field("SettingsPG", [this](const ui::markup::MarkupObject& object) {
        SettingsPG = object.Require<ui::Page>("the page's field SettingsPG");
    }) BRIVEL_PAGE_BINDINGS(BRIVEL_SETTINGSPAGE_ELEMENTS, BRIVEL_SETTINGSPAGE_HANDLERS);
    ui::markup::MarkupLoader::LoadPage(std::static_pointer_cast<ui::DependencyObject>(shared_from_this()), MarkupPath,
                                       bindings);
}

// Colours

void SettingsPage::MakeDesign() {
    const auto bar = ui::ApplicationView::GetForCurrentView()->TitleBar();
    const std::string theme = settings::Text(*localSettings, keys::Theme);
    const bool themeColors = settings::Text(*localSettings, keys::TitleBarColor) == values::TitleBarThemeColors;

    const auto pageBackground =
        design::ObjectOf<ui::Brush>(design::ApplicationResource("ApplicationPageBackgroundThemeBrush"));
    if (themeColors)
        design::ColourTitleBarGrids(*LeftAppTitleBar, *MiddleAppTitleBar, pageBackground, false);
    else
        BasicAccentBrush();

    if (theme != values::ThemeSystem) {
        Background(pageBackground);
        return;
    }
    if (!ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 4)) return;
    const design::AcrylicBrushes brushes = design::ApplicationAcrylicBrushes();
    design::AcrylicTitleBar(*this, bar.get(), !themeColors, brushes, *LeftAppTitleBar, *MiddleAppTitleBar);
    if (settings::Text(*localSettings, keys::Transparency) == values::On) Background(brushes.System);
}

void SettingsPage::BasicAccentBrush() {
    design::AccentTitleBar(*this, ui::ApplicationView::GetForCurrentView()->TitleBar().get(), *LeftAppTitleBar,
                           *MiddleAppTitleBar);
}

// Arrival and departure

void SettingsPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    Page::OnNavigatedTo(e);
    if (ApiInformation::IsTypePresent(design::ApplicationViewType) && titleBar)
        if (const auto window = ui::Window::Current()) window->SetTitleBar(MiddleAppTitleBar);
    // One pair per visit: a visit that was not left (a navigation from this page to itself)
    // must not leave the earlier pair acting as well.
    RemoveBackHooks();
    backRequestedToken_ = currentView->BackRequested +=
        [this](ui::SystemNavigationManager& sender, ui::BackRequestedEventArgs& args) {
            CurrentView_BackRequested(sender, args);
        };
    if (const auto window = coreWindow_.lock())
        pointerPressedToken_ = window->PointerPressed += [this](ui::CoreWindow& sender, ui::PointerEventArgs& args) {
            CoreWindow_PointerPressed(sender, args);
        };
}

void SettingsPage::OnNavigatingFrom(ui::NavigatingCancelEventArgs& e) {
    Page::OnNavigatingFrom(e);
    if (const auto window = ui::Window::Current()) window->SetTitleBar(nullptr);
    // Left in place, these would keep acting while the main page shows, and each visit would add
    // a pair, so that one press went back as often as the page had been visited.
    RemoveBackHooks();
}

void SettingsPage::RemoveBackHooks() {
    RemoveHandler(currentView->BackRequested, backRequestedToken_);
    if (const auto window = coreWindow_.lock()) RemoveHandler(window->PointerPressed, pointerPressedToken_);
    pointerPressedToken_ = {};
}

// Layout

void SettingsPage::coreTitleBar_LayoutMetricsChanged(ui::CoreApplicationViewTitleBar& sender) {
    ContentGrid->Margin({0, sender.Height(), 0, 0});
    SettingsTextBarBlock->Margin({0, 5.5, 64, 0});
    MiddleAppTitleBar->Margin({64, 0, 0, 0});
    MiddleAppTitleBar->Height(sender.Height());
}

void SettingsPage::appView_VisibleBoundsChanged(ui::ApplicationView& sender) {
    const auto statusBar = PhoneStatusBar();
    if (!statusBar) return;
    const ui::Rect occluded = statusBar->OccludedRect();
    MiddleAppTitleBar->Height(occluded.Height);
    MiddleAppTitleBar->Width(occluded.Width);
    SettingsTextBarBlock->Visibility(ui::Visibility::Collapsed);
    const ui::Rect visible = sender.VisibleBounds();
    const double visibleBottom = visible.Y + visible.Height;
    switch (ui::DisplayInformation::GetForCurrentView()->CurrentOrientation()) {
    case ui::DisplayOrientations::Landscape:
        MiddleAppTitleBar->HorizontalAlignment(ui::HorizontalAlignment::Left);
        MiddleAppTitleBar->Margin({-MiddleAppTitleBar->Width(), -visible.Y, 0, -visibleBottom});
        break;
    case ui::DisplayOrientations::LandscapeFlipped:
        MiddleAppTitleBar->HorizontalAlignment(ui::HorizontalAlignment::Right);
        MiddleAppTitleBar->Margin({0, -visible.Y, -MiddleAppTitleBar->Width(), -visibleBottom});
        break;
    default:
        MiddleAppTitleBar->HorizontalAlignment(ui::HorizontalAlignment::Stretch);
        MiddleAppTitleBar->Margin({0, -occluded.Height, 0, 0});
        SettingsTextBarBlock->Visibility(ui::Visibility::Visible);
        break;
    }
    ContentGrid->Margin({0, occluded.Y, 0, 0});
}

void SettingsPage::CoreWindow_SizeChanged(ui::CoreWindow&, ui::WindowSizeChangedEventArgs&) {
    if (ApiInformation::IsTypePresent(design::ApplicationViewType) && ui::ApplicationView::GetForCurrentView()->TitleBar())
        ContentGrid->Margin({0, coreTitleBar->Height(), 0, 0});
    if (const auto statusBar = PhoneStatusBar()) ContentGrid->Margin({0, statusBar->OccludedRect().Y, 0, 0});
}

// The controls from the stored settings

void SettingsPage::SettingsGridMain_Loaded(ui::FrameworkElement&, ui::RoutedEventArgs&) {
    const auto text = [this](std::string_view key) { return settings::Text(*localSettings, key); };

    const std::string theme = text(keys::Theme);
    if (theme == values::ThemeSystem) {
        WindowsDefaultRadioButton->IsChecked(true);
        if (AcrylicPresent()) TransparencyToggleSwitch->Visibility(ui::Visibility::Visible);
    } else if (theme == values::ThemeDark) {
        DarkRadioButton->IsChecked(true);
        TransparencyToggleSwitch->Visibility(ui::Visibility::Collapsed);
    } else if (theme == values::ThemeLight) {
        LightRadioButton->IsChecked(true);
        TransparencyToggleSwitch->Visibility(ui::Visibility::Collapsed);
    }

    if (AcrylicPresent())
        TransparencyToggleSwitch->IsOn(text(keys::Transparency) == values::On);
    else
        TransparencyToggleSwitch->Visibility(ui::Visibility::Collapsed);

    const std::string pageTheme = text(keys::WebViewTheme);
    if (pageTheme == values::WebViewThemeDefault) WebViewThemeComboBox->SelectedItem(DefaultWebViewThemeComboBoxItem);
    if (pageTheme == values::WebViewThemeLight) WebViewThemeComboBox->SelectedItem(LightWebViewThemeComboBoxItem);
    if (pageTheme == values::WebViewThemeDark) WebViewThemeComboBox->SelectedItem(DarkWebViewThemeComboBoxItem);

    if (text(keys::TitleBarColor) == values::TitleBarThemeColors)
        ThemeColorRadioButton->IsChecked(true);
    else
        AccentColorRadioButton->IsChecked(true);

    const std::string tabBar = text(keys::TabBarPosition);
    if (tabBar == values::TabBarTop) TabBarPositionComboBox->SelectedItem(TopTabBarPositionComboBox);
    if (tabBar == values::TabBarBottom) TabBarPositionComboBox->SelectedItem(BottomTabBarPositionComboBox);

    HomePageSettingsTextBox->Text(text(keys::HomePage));

    const std::string engine = text(keys::SearchEngine);
    if (engine == values::SearchBing) BingRadioButton->IsChecked(true);
    if (engine == values::SearchGoogle) GoogleRadioButton->IsChecked(true);
    if (engine == values::SearchYahoo) YahooRadioButton->IsChecked(true);

    if (ApiInformation::IsTypePresent(PhoneContractType)) {
        VibrateToggleSwitch->IsOn(text(keys::Vibrate) == values::On);
    } else {
        VibrateToggleSwitch->Visibility(ui::Visibility::Collapsed);
        VibrateNotAvailableTextBlock->Visibility(ui::Visibility::Visible);
    }

    const std::string device = text(keys::DeviceVersion);
    if (device == values::DeviceDesktop) DeviceVersionComboBox->SelectedItem(DesktopComboBoxItem);
    if (device == values::DeviceMobile) DeviceVersionComboBox->SelectedItem(MobileComboBoxItem);

    JavaScriptToggleSwitch->IsOn(text(keys::JavaScript) == values::On);

    const auto checkPermission = [&](std::string_view key, ui::RadioButton& ask, ui::RadioButton& allow,
                                     ui::RadioButton& deny) {
        const std::string value = text(key);
        if (value == values::PermissionAsk) ask.IsChecked(true);
        if (value == values::PermissionAllow) allow.IsChecked(true);
        if (value == values::PermissionDeny) deny.IsChecked(true);
    };
    if (ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 3))
        checkPermission(keys::WebNotificationPermission, *AlwaysAskWebNotificationsRadioButton,
                        *AllowWebNotificationsRadioButton, *BlockWebNotificationsRadioButton);
    else
        AccessWebNotifyStackPanel->Visibility(ui::Visibility::Collapsed);
    checkPermission(keys::LocationPermission, *AlwaysAskLocationRadioButton, *AllowLocationRadioButton,
                    *BlockLocationRadioButton);
    checkPermission(keys::MediaPermission, *AlwaysAskMediaRadioButton, *AllowMediaRadioButton,
                    *BlockMediaRadioButton);

    ProgramVersionTextBlock->Text(VersionLine());

    if (platform::system::StoreServicesFeedbackLauncher::IsSupported())
        FeedbackButton->Visibility(ui::Visibility::Visible);
}

// Writing the settings

void SettingsPage::Store(std::string_view key, std::string_view value) { localSettings->Insert(key, std::string(value)); }

bool SettingsPage::StoredIsOneOf(std::string_view key, std::initializer_list<std::string_view> choices) const {
    const std::string stored = settings::Text(*localSettings, key);
    for (std::string_view choice : choices)
        if (stored == choice) return true;
    return false;
}

void SettingsPage::ShowRestartNote() { NoteChangeTextBlock->Visibility(ui::Visibility::Visible); }

void SettingsPage::WindowsDefaultRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    if (StoredIsOneOf(keys::Theme, {values::ThemeDark, values::ThemeLight})) ShowRestartNote();
    if (AcrylicPresent()) TransparencyToggleSwitch->Visibility(ui::Visibility::Visible);
    Store(keys::Theme, values::ThemeSystem);
}

void SettingsPage::LightRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    if (StoredIsOneOf(keys::Theme, {values::ThemeSystem, values::ThemeDark})) ShowRestartNote();
    TransparencyToggleSwitch->Visibility(ui::Visibility::Collapsed);
    Store(keys::Theme, values::ThemeLight);
}

void SettingsPage::DarkRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    if (StoredIsOneOf(keys::Theme, {values::ThemeSystem, values::ThemeLight})) ShowRestartNote();
    TransparencyToggleSwitch->Visibility(ui::Visibility::Collapsed);
    Store(keys::Theme, values::ThemeDark);
}

void SettingsPage::TransparencyToggleSwitch_Toggled(ui::ToggleSwitch& sender, ui::RoutedEventArgs&) {
    Store(keys::Transparency, sender.IsOn() ? values::On : values::Off);
}

void SettingsPage::WebViewThemeComboBox_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs&) {
    if (DefaultWebViewThemeComboBoxItem->IsSelected())
        Store(keys::WebViewTheme, values::WebViewThemeDefault);
    else if (LightWebViewThemeComboBoxItem->IsSelected())
        Store(keys::WebViewTheme, values::WebViewThemeLight);
    else if (DarkWebViewThemeComboBoxItem->IsSelected())
        Store(keys::WebViewTheme, values::WebViewThemeDark);
}

void SettingsPage::ThemeColorRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    if (StoredIsOneOf(keys::TitleBarColor, {values::TitleBarAccentColor})) ShowRestartNote();
    Store(keys::TitleBarColor, values::TitleBarThemeColors);
}

void SettingsPage::AccentColorRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    if (StoredIsOneOf(keys::TitleBarColor, {values::TitleBarThemeColors})) ShowRestartNote();
    Store(keys::TitleBarColor, values::TitleBarAccentColor);
}

void SettingsPage::TabBarPositionComboBox_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs&) {
    const bool top = TopTabBarPositionComboBox->IsSelected();
    const bool bottom = BottomTabBarPositionComboBox->IsSelected();
    if ((top && StoredIsOneOf(keys::TabBarPosition, {values::TabBarBottom})) ||
        (bottom && StoredIsOneOf(keys::TabBarPosition, {values::TabBarTop})))
        ShowRestartNote();
    if (top) Store(keys::TabBarPosition, values::TabBarTop);
    if (bottom) Store(keys::TabBarPosition, values::TabBarBottom);
}

void SettingsPage::HomePageSettingsTextBox_TextChanged(ui::TextBox& sender, ui::TextChangedEventArgs&) {
    // Stored as typed, the empty text too: a window whose home page is empty opens a blank page.
    Store(keys::HomePage, sender.Text());
}

void SettingsPage::AboutHomeSettingsButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    HomePageSettingsTextBox->Text(std::string(values::HomePageStart));
}

void SettingsPage::AboutBlankSettingsButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    HomePageSettingsTextBox->Text(std::string(values::HomePageBlank));
}

void SettingsPage::BingRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::SearchEngine, values::SearchBing);
}

void SettingsPage::GoogleRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::SearchEngine, values::SearchGoogle);
}

void SettingsPage::YahooRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::SearchEngine, values::SearchYahoo);
}

void SettingsPage::VibrateToggleSwitch_Toggled(ui::ToggleSwitch& sender, ui::RoutedEventArgs&) {
    Store(keys::Vibrate, sender.IsOn() ? values::On : values::Off);
}

void SettingsPage::DeviceVersionComboBox_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs&) {
    if (DesktopComboBoxItem->IsSelected())
        Store(keys::DeviceVersion, values::DeviceDesktop);
    else if (MobileComboBoxItem->IsSelected())
        Store(keys::DeviceVersion, values::DeviceMobile);
}

void SettingsPage::JavaScriptToggleSwitch_Toggled(ui::ToggleSwitch& sender, ui::RoutedEventArgs&) {
    Store(keys::JavaScript, sender.IsOn() ? values::On : values::Off);
}

void SettingsPage::AlwaysAskWebNotificationsRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::WebNotificationPermission, values::PermissionAsk);
}
void SettingsPage::AllowWebNotificationsRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::WebNotificationPermission, values::PermissionAllow);
}
void SettingsPage::BlockWebNotificationsRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::WebNotificationPermission, values::PermissionDeny);
}
void SettingsPage::AlwaysAskLocationRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::LocationPermission, values::PermissionAsk);
}
void SettingsPage::AllowLocationRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::LocationPermission, values::PermissionAllow);
}
void SettingsPage::BlockLocationRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::LocationPermission, values::PermissionDeny);
}
void SettingsPage::AlwaysAskMediaRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::MediaPermission, values::PermissionAsk);
}
void SettingsPage::AllowMediaRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::MediaPermission, values::PermissionAllow);
}
void SettingsPage::BlockMediaRadioButton_Checked(ui::ToggleButton&, ui::RoutedEventArgs&) {
    Store(keys::MediaPermission, values::PermissionDeny);
}

platform::core::FireAndForget SettingsPage::FeedbackButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    const auto launcher = platform::system::StoreServicesFeedbackLauncher::GetDefault();
    auto launching = launcher->LaunchAsync();
    (void)co_await launching;
}

// Going back

bool SettingsPage::On_BackRequested() {
    const auto frame = Frame();
    if (!frame || !frame->CanGoBack()) return false;
    frame->GoBack();
    return true;
}

void SettingsPage::BackButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { On_BackRequested(); }

void SettingsPage::CurrentView_BackRequested(ui::SystemNavigationManager&, ui::BackRequestedEventArgs& e) {
    On_BackRequested();
    e.Handled = true;
}

void SettingsPage::CoreWindow_PointerPressed(ui::CoreWindow&, ui::PointerEventArgs& e) {
    if (!e.CurrentPoint.Properties.IsXButton1Pressed) return;
    On_BackRequested();
    e.Handled = true;
}

}  // namespace brivel
