/*
 * Declares a page that is set up once and then brought up to date at each visit. Its named
 * controls come from one macro list, and a second list holds the handler names that the class
 * declares by hand. On a visit, OnNavigatedTo hooks going back, SettingsGridMain_Loaded fills the
 * controls from the stored settings, and the control handlers write changes back to the same
 * settings. OnNavigatingFrom ends the visit by undoing its hooks, while the layout subscriptions
 * made at construction stay. The tokens at the end of the class keep these two lifetimes apart.
 */
#pragma once
// The settings page: the window's second page, opened by the main page's settings button and
// left by going back. Every setting has a control, which shows the stored value when the page
// loads and writes its value the moment it changes; a change that shows only after a restart
// shows the restart note. The frame keeps one instance (navigation cache mode Required).
#include <memory>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/ToggleButton.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "platform/ui/items/ComboBox.h"
#include "platform/ui/items/Page.h"
#include "platform/ui/items/Pivot.h"
#include "platform/ui/markup/PageBindings.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/SystemNavigationManager.h"

// The names of Pages/SettingsPage.xaml, listed once (see BRIVEL_MAINPAGE_ELEMENTS).
#define BRIVEL_SETTINGSPAGE_ELEMENTS(X)                                \
    /* The page's frame. */                                            \
    X(platform::ui::Grid, SettingsGridMain)                            \
    X(platform::ui::Grid, LeftAppTitleBar)                             \
    X(platform::ui::Grid, MiddleAppTitleBar)                           \
    X(platform::ui::Grid, ContentGrid)                                 \
    X(platform::ui::Pivot, SettingsPivotMain)                          \
    X(platform::ui::PivotItem, ThemeSettingsPivotItem)                 \
    X(platform::ui::PivotItem, BrowserSettingsPivotItem)               \
    X(platform::ui::PivotItem, AboutSettingsPivotItem)                 \
    X(platform::ui::TextBlock, SettingsTextBarBlock)                   \
    X(platform::ui::Button, BackButton)                                \
    /* About. */                                                       \
    X(platform::ui::TextBlock, AboutSettingsPivotItemHeader)           \
    X(platform::ui::TextBlock, ProgramVersionTextBlock)                \
    X(platform::ui::TextBlock, CopyrightTextBlock)                     \
    X(platform::ui::Button, FeedbackButton)                            \
    /* Browser. */                                                     \
    X(platform::ui::TextBlock, BrowserSettingsPivotItemHeader)         \
    X(platform::ui::TextBlock, VibrationTextBlock)                     \
    X(platform::ui::TextBlock, WebsitePrefsTextBlock)                  \
    X(platform::ui::TextBlock, PermissionsTextBlock)                   \
    X(platform::ui::StackPanel, AccessWebNotifyStackPanel)             \
    X(platform::ui::StackPanel, AccessLocationStackPanel)              \
    X(platform::ui::StackPanel, AccessCamMicStackPanel)                \
    X(platform::ui::TextBlock, AccessCamMicTextBlock)                  \
    X(platform::ui::TextBlock, AccessLocationTextBlock)                \
    X(platform::ui::TextBlock, AccessWebNotifyTextBlock)               \
    X(platform::ui::RadioButton, AlwaysAskMediaRadioButton)            \
    X(platform::ui::RadioButton, AllowMediaRadioButton)                \
    X(platform::ui::RadioButton, BlockMediaRadioButton)                \
    X(platform::ui::RadioButton, AlwaysAskLocationRadioButton)         \
    X(platform::ui::RadioButton, AllowLocationRadioButton)             \
    X(platform::ui::RadioButton, BlockLocationRadioButton)             \
    X(platform::ui::RadioButton, AlwaysAskWebNotificationsRadioButton) \
    X(platform::ui::RadioButton, AllowWebNotificationsRadioButton)     \
    X(platform::ui::RadioButton, BlockWebNotificationsRadioButton)     \
    X(platform::ui::ToggleSwitch, JavaScriptToggleSwitch)              \
    X(platform::ui::ComboBox, DeviceVersionComboBox)                   \
    X(platform::ui::ComboBoxItem, DesktopComboBoxItem)                 \
    X(platform::ui::ComboBoxItem, MobileComboBoxItem)                  \
    X(platform::ui::ToggleSwitch, VibrateToggleSwitch)                 \
    X(platform::ui::TextBlock, VibrateNotAvailableTextBlock)           \
    X(platform::ui::TextBlock, SearchEngineTextBlock)                  \
    X(platform::ui::RadioButton, BingRadioButton)                      \
    X(platform::ui::RadioButton, GoogleRadioButton)                    \
    X(platform::ui::RadioButton, YahooRadioButton)                     \
    X(platform::ui::TextBlock, HomePageTextBlock)                      \
    X(platform::ui::TextBox, HomePageSettingsTextBox)                  \
    X(platform::ui::Button, AboutHomeSettingsButton)                   \
    X(platform::ui::Button, AboutBlankSettingsButton)                  \
    /* Theme. */                                                       \
    X(platform::ui::TextBlock, ThemeSettingsPivotItemHeader)           \
    X(platform::ui::TextBlock, ThemeTextBlock)                         \
    X(platform::ui::HyperlinkButton, ColorsSettingsHyperlinkButton)    \
    X(platform::ui::TextBlock, TabBarTextBlock)                        \
    X(platform::ui::TextBlock, NoteChangeTextBlock)                    \
    X(platform::ui::TextBlock, TabBarPositionTextBlock)                \
    X(platform::ui::ComboBox, TabBarPositionComboBox)                  \
    X(platform::ui::ComboBoxItem, TopTabBarPositionComboBox)           \
    X(platform::ui::ComboBoxItem, BottomTabBarPositionComboBox)        \
    X(platform::ui::TextBlock, TitleBarColorTextBlock)                 \
    X(platform::ui::RadioButton, ThemeColorRadioButton)                \
    X(platform::ui::RadioButton, AccentColorRadioButton)               \
    X(platform::ui::TextBlock, WebViewThemeTextBlock)                  \
    X(platform::ui::ComboBox, WebViewThemeComboBox)                    \
    X(platform::ui::ComboBoxItem, DefaultWebViewThemeComboBoxItem)     \
    X(platform::ui::ComboBoxItem, LightWebViewThemeComboBoxItem)       \
    X(platform::ui::ComboBoxItem, DarkWebViewThemeComboBoxItem)        \
    X(platform::ui::TextBlock, AppThemeTextBlock)                      \
    X(platform::ui::RadioButton, WindowsDefaultRadioButton)            \
    X(platform::ui::RadioButton, LightRadioButton)                     \
    X(platform::ui::RadioButton, DarkRadioButton)                      \
    X(platform::ui::ToggleSwitch, TransparencyToggleSwitch)

// Each entry has the name of a member function declared in the class below, so a renamed or added
// handler has to change in both places. The handlers for the window, the title bar, the view and
// the system's back request are absent because their events do not come from markup elements.
// Every line but the last needs its backslash. A note inside the list has to use the block form,
// since a line comment would swallow the entries joined after it.
#define BRIVEL_SETTINGSPAGE_HANDLERS(X)             \
    X(SettingsGridMain_Loaded)                      \
    X(BackButton_Click)                             \
    X(FeedbackButton_Click)                         \
    X(AlwaysAskMediaRadioButton_Checked)            \
    X(AllowMediaRadioButton_Checked)                \
    X(BlockMediaRadioButton_Checked)                \
    X(AlwaysAskLocationRadioButton_Checked)         \
    X(AllowLocationRadioButton_Checked)             \
    X(BlockLocationRadioButton_Checked)             \
    X(AlwaysAskWebNotificationsRadioButton_Checked) \
    X(AllowWebNotificationsRadioButton_Checked)     \
    X(BlockWebNotificationsRadioButton_Checked)     \
    X(JavaScriptToggleSwitch_Toggled)               \
    X(DeviceVersionComboBox_SelectionChanged)       \
    X(VibrateToggleSwitch_Toggled)                  \
    X(BingRadioButton_Checked)                      \
    X(GoogleRadioButton_Checked)                    \
    X(YahooRadioButton_Checked)                     \
    X(HomePageSettingsTextBox_TextChanged)          \
    X(AboutHomeSettingsButton_Click)                \
    X(AboutBlankSettingsButton_Click)               \
    X(TabBarPositionComboBox_SelectionChanged)      \
    X(ThemeColorRadioButton_Checked)                \
    X(AccentColorRadioButton_Checked)               \
    X(WebViewThemeComboBox_SelectionChanged)        \
    X(WindowsDefaultRadioButton_Checked)            \
    X(LightRadioButton_Checked)                     \
    X(DarkRadioButton_Checked)                      \
    X(TransparencyToggleSwitch_Toggled)

namespace brivel {

class SettingsPage : public platform::ui::Page {
    // A pass for the constructor. The constructor is public so that a helper outside the class can
    // call it, but this type is private, so other code cannot name it to make the argument and has
    // to go through Create.
    struct Key {
        // Being explicit stops a bare {} from turning into a Key. Without it, outside code could
        // supply the argument without ever naming the private type.
        explicit Key() = default;
    };

public:
    // The view points at a string literal, which lasts for the whole program, so TypeName can hand
    // it out without tying the caller to the life of a page.
    static constexpr std::string_view PageTypeName = "SettingsPage";
    // The ms-appx scheme addresses files inside the app's package. The third slash follows an
    // empty package name, which means the running app's own package.
    static constexpr std::string_view MarkupPath = "ms-appx:///Pages/SettingsPage.xaml";

    // Builds the page on the calling view's thread; the frame calls it once per window.
    static std::shared_ptr<SettingsPage> Create();

    explicit SettingsPage(Key);
    // Runs when the last shared owner lets go. A handler that holds the page strongly, and is
    // itself held by one of the page's controls, would form a ring of owners, and this would never
    // run.
    ~SettingsPage() override;
    std::string_view TypeName() const override { return PageTypeName; }

    // Names of the markup. The page itself is held weakly: a strong field would keep it alive
    // through itself.
    std::weak_ptr<platform::ui::Page> SettingsPG;
    // Passes each type and name of the list to the field macro; the entry with Button and
    // BackButton, for example, gives the field BackButton. A newly named element therefore needs a
    // line in the list and no declaration here.
    BRIVEL_SETTINGSPAGE_ELEMENTS(BRIVEL_PAGE_FIELD)

    std::shared_ptr<platform::ui::SystemNavigationManager> currentView;
    // A plain pointer, so the page does not own the container and must not delete it. It starts as
    // null and has to be set before the first setting is read or written.
    platform::storage::ApplicationDataContainer* localSettings = nullptr;
    // This pointer and the two after it share ownership, so the objects stay alive as long as the
    // page does. The core window is different: it is held weakly in coreWindow_ and has to be
    // locked and checked before use.
    std::shared_ptr<platform::ui::CoreApplicationViewTitleBar> coreTitleBar;
    std::shared_ptr<platform::ui::ApplicationViewTitleBar> titleBar;
    std::shared_ptr<platform::ui::ApplicationView> appView;
    bool _contentLoaded = false;

    // The page's colours (theming), once, at construction.
    void MakeDesign();
    void BasicAccentBrush();

    // Sets every control from the stored settings, at every visit.
    void SettingsGridMain_Loaded(platform::ui::FrameworkElement& sender, platform::ui::RoutedEventArgs& e);

    // Going back: true when the frame went back.
    bool On_BackRequested();
    // One of three ways to ask for going back, beside the system's back request and a pointer
    // press. Only this one starts at a markup element, so it is in the handler list; the other two
    // are hooked and unhooked through tokens.
    void BackButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void CurrentView_BackRequested(platform::ui::SystemNavigationManager& sender,
                                   platform::ui::BackRequestedEventArgs& e);
    // Listens to the whole window and not to one element of the page. The frame keeps the page
    // after it is left, so a hook still in place would let a press on the main page reach this
    // hidden page as well.
    void CoreWindow_PointerPressed(platform::ui::CoreWindow& sender, platform::ui::PointerEventArgs& e);

    // The caller gets nothing to wait for and no result, so a failure has to be dealt with inside.
    // A coroutine copies its reference parameters as references only: whatever is needed from the
    // sender or the arguments should be read before the first suspension, because both may be gone
    // afterwards.
    platform::core::FireAndForget FeedbackButton_Click(platform::ui::ButtonBase& sender,
                                                       platform::ui::RoutedEventArgs& e);

    // Each writes its setting the moment its control changes.
    void AlwaysAskMediaRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    // Three permissions with three choices each give nine handlers of this shape. Since each
    // belongs to a single button, the handler that runs already tells the value, and the sender
    // need not be examined.
    void AllowMediaRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void BlockMediaRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void AlwaysAskLocationRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void AllowLocationRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void BlockLocationRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void AlwaysAskWebNotificationsRadioButton_Checked(platform::ui::ToggleButton& sender,
                                                      platform::ui::RoutedEventArgs& e);
    void AllowWebNotificationsRadioButton_Checked(platform::ui::ToggleButton& sender,
                                                  platform::ui::RoutedEventArgs& e);
    void BlockWebNotificationsRadioButton_Checked(platform::ui::ToggleButton& sender,
                                                  platform::ui::RoutedEventArgs& e);
    // A switch raises Toggled in both directions, so this one handler covers on and off and has to
    // take the new state from the switch. The radio buttons differ: their Checked event comes only
    // when a button becomes checked.
    void JavaScriptToggleSwitch_Toggled(platform::ui::ToggleSwitch& sender, platform::ui::RoutedEventArgs& e);
    // One handler serves both items, Desktop and Mobile, so the choice has to come from the
    // selection. A combo box can also have no selected item, a case to allow for before using the
    // selection.
    void DeviceVersionComboBox_SelectionChanged(platform::ui::Selector& sender,
                                                platform::ui::SelectionChangedEventArgs& e);
    void VibrateToggleSwitch_Toggled(platform::ui::ToggleSwitch& sender, platform::ui::RoutedEventArgs& e);
    void BingRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void GoogleRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void YahooRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    // Runs for each edit and not only when the box is left. An address of ten characters typed key
    // by key gives ten writes, nine of them with unfinished text, so a reader of this setting can
    // meet a partial address.
    void HomePageSettingsTextBox_TextChanged(platform::ui::TextBox& sender, platform::ui::TextChangedEventArgs& e);
    void AboutHomeSettingsButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void AboutBlankSettingsButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    // The box itself is TabBarPositionComboBox. TopTabBarPositionComboBox and
    // BottomTabBarPositionComboBox are its items, of type ComboBoxItem, in spite of their names.
    void TabBarPositionComboBox_SelectionChanged(platform::ui::Selector& sender,
                                                 platform::ui::SelectionChangedEventArgs& e);
    // In the element list this button and the accent one follow the title bar colour text, while
    // the default, light and dark buttons follow the app theme text. They are two separate
    // choices, although both speak of a theme.
    void ThemeColorRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void AccentColorRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void WebViewThemeComboBox_SelectionChanged(platform::ui::Selector& sender,
                                               platform::ui::SelectionChangedEventArgs& e);
    void WindowsDefaultRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void LightRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void DarkRadioButton_Checked(platform::ui::ToggleButton& sender, platform::ui::RoutedEventArgs& e);
    void TransparencyToggleSwitch_Toggled(platform::ui::ToggleSwitch& sender, platform::ui::RoutedEventArgs& e);

    // Layout: the page keeps them while the frame keeps it, also while the main page shows.
    void coreTitleBar_LayoutMetricsChanged(platform::ui::CoreApplicationViewTitleBar& sender);
    // Gets the view but no event arguments, so the new bounds have to be read from the sender. The
    // title bar's layout handler has the same form.
    void appView_VisibleBoundsChanged(platform::ui::ApplicationView& sender);
    void CoreWindow_SizeChanged(platform::ui::CoreWindow& sender, platform::ui::WindowSizeChangedEventArgs& e);

protected:
    // Makes the page's title bar the window's and hooks going back, until the page is left.
    void OnNavigatedTo(platform::ui::NavigationEventArgs& e) override;
    // Gives the title bar back and unhooks going back: the main page takes both again.
    void OnNavigatingFrom(platform::ui::NavigatingCancelEventArgs& e) override;

private:
    // Work placed here and not in the constructor can use shared_from_this. While the constructor
    // runs, no shared pointer owns the page yet, so that call would throw.
    void Construct();
    // The named element fields get their objects from the markup, so code that touches a control
    // has to run after this.
    void InitializeComponent();
    // Concerns the two hooks of a visit, the back request and the pointer press. The three layout
    // subscriptions are not part of it, as they last as long as the page.
    void RemoveBackHooks();
    // Writes `value` under `key` at once.
    void Store(std::string_view key, std::string_view value);
    // Whether the stored value of `key` is one of `values`: a choice the restart note is for.
    bool StoredIsOneOf(std::string_view key, std::initializer_list<std::string_view> values) const;
    // Takes no key: the page has one note, whichever setting calls for it.
    void ShowRestartNote();

    // Subscriptions of the constructor (until the page goes) and of each visit (until it is left).
    std::weak_ptr<platform::ui::CoreWindow> coreWindow_;
    // A token is good only for the source that issued it. This one and pointerPressedToken_ belong
    // to the core window, the layout metrics token to coreTitleBar, the visible bounds token to
    // appView and the back request token to currentView.
    platform::core::EventToken sizeChangedToken_;
    platform::core::EventToken layoutMetricsChangedToken_;
    platform::core::EventToken visibleBoundsChangedToken_;
    // This token and the next are filled anew at each visit. Hooking again without removing first
    // would overwrite them: the old subscription could no longer be removed, and one back request
    // would run the handler twice.
    platform::core::EventToken backRequestedToken_;
    platform::core::EventToken pointerPressedToken_;
};

}  // namespace brivel
