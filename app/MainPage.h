#pragma once
// The browser window: one page per window, shown in the window's frame. Every window-level
// feature is one of its handlers; the handlers of each feature live in MainPage.<Feature>.cpp.
// The frame keeps one instance per window (navigation cache mode Required), so later
// activations and the return from the settings page reach the same page.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tessaline/bridge/MurrelHandler.h"
#include "Tessaline/controls/TsCommandBar.h"
#include "app/Bookmark.h"
#include "app/Item.h"
#include "app/WebViewPivot.h"
#include "app/WebViewPivotItem.h"
#include "platform/core/Async.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/system/SystemMediaTransportControls.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/ObservableVector.h"
#include "platform/ui/controls/ProgressRing.h"
#include "platform/ui/controls/SplitView.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/flyouts/Flyout.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "platform/ui/items/ListView.h"
#include "platform/ui/items/Page.h"
#include "platform/ui/items/Selector.h"
#include "platform/ui/services/HardwareButtons.h"
#include "platform/ui/services/InputPane.h"
#include "platform/ui/markup/PageBindings.h"
#include "platform/ui/printing/PrintDocument.h"
#include "platform/ui/printing/PrintManager.h"
#include "platform/ui/services/DataTransferManager.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/SystemNavigationManager.h"
#include "platform/ui/visualstates/VisualState.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewEventArgs.h"
#include "webview/AddressTextBox.h"
#include "webview/WebViewMenu.h"
#include "webview/ZoomLadder.h"

// The names of Pages/MainPage.xaml, listed once: its named elements by the type the page takes
// each as (the page's fields, the markup loader's table and the tests come from this list), and
// the handlers its events name (the table; each is declared below with its signature).
#define BRIVEL_MAINPAGE_ELEMENTS(X)                           \
    /* Window frame and chrome. */                            \
    X(platform::ui::Grid, MainGrid)                           \
    X(platform::ui::Grid, LeftAppTitleBar)                    \
    X(platform::ui::Grid, MiddleAppTitleBar)                  \
    X(platform::ui::TextBlock, TitleTextBlock)                \
    X(platform::ui::Grid, ContentGrid)                        \
    X(platform::ui::Grid, TopBarGrid)                         \
    X(platform::ui::VisualState, MidLargeScreen)              \
    X(platform::ui::VisualState, LargeScreen)                 \
    X(platform::ui::VisualStateSetter, NewWindowButtonStyleX) \
    X(platform::ui::VisualStateSetter, NewWindowButtonStyle)  \
    /* Command bar and its flyout of secondary commands. */   \
    X(Tessaline::Classes::TsCommandBar, MainCommandBar)       \
    X(platform::ui::Flyout, SecondaryCommands)                \
    X(platform::ui::Grid, SecondaryCommandsGrid)              \
    X(platform::ui::StackPanel, SecondaryCommandsPanel)       \
    X(platform::ui::StackPanel, ActionsPanel)                 \
    X(platform::ui::AppBarButton, InsertButton)               \
    X(platform::ui::MenuFlyout, InsertSelection)              \
    X(platform::ui::MenuFlyoutItem, HomeItem)                 \
    X(platform::ui::MenuFlyoutItem, EndItem)                  \
    X(platform::ui::AppBarButton, SettingsButton)             \
    /* Tabs. */                                               \
    X(brivel::WebViewPivot, PivotMain)                        \
    X(platform::ui::AppBarButton, AllTabsButton)              \
    X(platform::ui::AppBarButton, AllTabsButton2)             \
    X(platform::ui::Flyout, AllTabsFlyout)                    \
    X(platform::ui::Grid, AllTabsGrid)                        \
    X(platform::ui::ListView, AllTabsList)                    \
    X(platform::ui::AppBarButton, AddTabButton)               \
    X(platform::ui::AppBarButton, AddTabButton2)              \
    X(platform::ui::AppBarButton, CloseTabButton)             \
    X(platform::ui::AppBarButton, CloseTabButton2)            \
    X(platform::ui::AppBarSeparator, TabsSeparator)           \
    X(platform::ui::MenuFlyoutSeparator, TabsSeparator2)      \
    X(platform::ui::AppBarButton, NewWindowButton)            \
    /* Navigation and the address box. */                     \
    X(webview::AddressTextBox, AddressAutoSuggestBox)         \
    X(platform::ui::AppBarButton, BackButton)                 \
    X(platform::ui::AppBarButton, ForwardButton)              \
    X(platform::ui::AppBarButton, RefreshAppBarButton)        \
    X(platform::ui::AppBarButton, StopAppBarButton)           \
    /* Bookmarks and site information. */                     \
    X(platform::ui::Button, BookmarkButton)                   \
    X(platform::ui::FontIcon, BookamrkState)                  \
    X(platform::ui::HyperlinkButton, BookmarkHyperlinkButton) \
    X(platform::ui::AppBarButton, FavoritesButton)            \
    X(platform::ui::SplitView, Bookmarks)                     \
    X(platform::ui::Grid, BookmarksPaneGrid)                  \
    X(platform::ui::TextBlock, FavoritesTextBlock)            \
    X(platform::ui::ListView, BookmarksList)                  \
    X(platform::ui::ContentPresenter, SiteInfoPresenter)      \
    X(platform::ui::Flyout, SiteInfoFlyout)                   \
    X(platform::ui::TextBlock, TrustTextBlock)                \
    X(platform::ui::Button, ViewCertButton)                   \
    /* Page actions, zoom and full screen. */                 \
    X(platform::ui::AppBarButton, SaveAsButton)               \
    X(platform::ui::AppBarButton, ShareButton)                \
    X(platform::ui::AppBarButton, PrintButton)                \
    X(platform::ui::AppBarButton, PinButton)                  \
    X(platform::ui::MenuFlyoutItem, PinSiteStartMenuItem)     \
    X(platform::ui::AppBarButton, ZoomOutButton)              \
    X(platform::ui::AppBarButton, ZoomInButton)               \
    X(platform::ui::TextBlock, ZoomTextBlock)                 \
    X(platform::ui::TextBlock, ZoomPercentTextBlock)          \
    X(platform::ui::AppBarButton, FullScreenButton)

#define BRIVEL_MAINPAGE_HANDLERS(X)                         \
    /* Window chrome and keys. */                           \
    X(MainGrid_Loading)                                     \
    X(ContentGrid_KeyDown)                                  \
    X(TextBlock_PointerEntered)                             \
    X(TextBlock_PointerExited)                              \
    /* Command bar and its flyout of secondary commands. */ \
    X(MainCommandBar_Opening)                               \
    X(MainCommandBar_Closing)                               \
    X(SecondaryCommands_Opened)                             \
    X(SecondaryCommands_Closed)                             \
    X(InsertButton_Click)                                   \
    X(SettingsButton_Click)                                 \
    /* Tabs. */                                             \
    X(PivotMain_SelectionChanged)                           \
    X(HeaderTextBlock_RightTapped)                          \
    X(AddTabItem_Click)                                     \
    X(CloseTabItem_Click)                                   \
    X(CloseAllTabsItem_Click)                               \
    X(AllTabsButton_Click)                                  \
    X(AllTabsFlyout_Opening)                                \
    X(AllTabsList_SelectionChanged)                         \
    X(ListViewItemGrid_RightTapped)                         \
    X(ListViewItemGrid_Holding)                             \
    X(CloseTabAppBarButton_Click)                           \
    X(CloseTabMenuFlyoutItem_Click)                         \
    X(AddTabButton_Click)                                   \
    X(CloseTabButton_Click)                                 \
    X(NewWindowButton_Click)                                \
    X(PinButton_Click)                                      \
    /* Navigation and the address box. */                   \
    X(AddressAutoSuggestBox_TextBoxLoaded)                  \
    X(AddressAutoSuggestBox_TextChanged)                    \
    X(AddressAutoSuggestBox_QuerySubmitted)                 \
    X(AddressAutoSuggestBox_GotFocus)                       \
    X(BackButton_Click)                                     \
    X(ForwardButton_Click)                                  \
    X(RefreshAppBarButton_Click)                            \
    X(StopAppBarButton_Click)                               \
    X(RefreshSiteMenuFlyoutItem_Click)                      \
    /* Bookmarks and site information. */                   \
    X(FavoritesButton_Click)                                \
    X(BookmarksList_SelectionChanged)                       \
    X(RemoveBookmarkAppBarButton_Click)                     \
    X(BookmarkButton_Click)                                 \
    X(SiteInfoPresenter_Tapped)                             \
    X(SiteInfoFlyout_Opened)                                \
    X(ViewCertButton_Click)                                 \
    /* Zoom and full screen. */                             \
    X(ZoomOutButton_Click)                                  \
    X(ZoomInButton_Click)                                   \
    X(FullScreenButton_Click)                               \
    /* Page actions: save, share, pin, scroll and print. */ \
    X(SaveAsButton_Click)                                   \
    X(ShareButton_Click)                                    \
    X(PinSiteStartMenuItem_Click)                           \
    X(HomeItem_Click)                                       \
    X(EndItem_Click)                                        \
    X(PrintButton_Click)

namespace brivel {

using TabEntryCollection = platform::ui::ObservableVector<std::shared_ptr<Item>>;
using BookmarkCollection = platform::ui::ObservableVector<std::shared_ptr<Bookmark>>;

class MainPage : public platform::ui::Page {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr std::string_view PageTypeName = "MainPage";
    static constexpr std::string_view SettingsPageTypeName = "SettingsPage";
    static constexpr std::string_view MarkupPath = "ms-appx:///Pages/MainPage.xaml";

    // Builds the window on the calling view's thread: its view objects, the markup and its
    // wiring, the title bar, the tab-bar position, the menu, the timer, the hooks and the update
    // check. The frame calls it once per window.
    static std::shared_ptr<MainPage> Create();

    explicit MainPage(Key);
    ~MainPage() override;
    std::string_view TypeName() const override { return PageTypeName; }

    // Names of the markup, in the page's fields of the same names.

    // The page itself, held weakly: a strong field would keep the page alive through itself.
    std::weak_ptr<platform::ui::Page> MainPagePG;
    BRIVEL_MAINPAGE_ELEMENTS(BRIVEL_PAGE_FIELD)

    // The page's own state.

    // The view's objects.
    std::shared_ptr<platform::ui::SystemNavigationManager> currentView;
    std::shared_ptr<platform::ui::ApplicationView> appView;
    std::shared_ptr<platform::ui::CoreApplicationViewTitleBar> coreTitleBar;
    std::shared_ptr<platform::ui::ApplicationViewTitleBar> titleBar;
    // The selected tab's web view; null until the first tab is selected.
    std::shared_ptr<platform::web::WebView> currentWebView;
    // The window's bridge object, offered to pages as "HandlerUI".
    std::shared_ptr<Tessaline::WinRT::MurrelHandler> murrelHandlerUI;
    platform::storage::ApplicationDataContainer* localSettings = nullptr;
    // The page type the frame last left this page for; empty before the first departure.
    std::string NavigatedPageType;
    std::array<std::string, 6> CommonSites;
    // The window's tab-list entries, in the order the tabs were opened.
    std::shared_ptr<TabEntryCollection> dataList;
    // The bookmarks; replaced by the file's content at every arrival.
    std::shared_ptr<BookmarkCollection> favs;
    // The view's system media controls.
    std::shared_ptr<platform::system::SystemMediaTransportControls> MediaControls;
    // The media timer: 2 s (4 s under the energy saver), started at each arrival and stopped at
    // each departure.
    std::unique_ptr<platform::core::DispatcherTimer> timer;
    // Printing, from each arrival to the next departure; null between them.
    std::shared_ptr<platform::system::PrintManager> printMan;
    std::shared_ptr<platform::system::PrintDocument> printDoc;
    std::shared_ptr<platform::system::IPrintDocumentSource> printDocSource;
    bool isTopBarShown = true;
    // The window's context menu for pages and the address box.
    std::unique_ptr<webview::WebViewMenu> EditMenu;
    bool CommandBarPanelOpened = false;
    // The all-tabs entry last held; null until then.
    std::shared_ptr<Item> senderItem;
    bool _contentLoaded = false;

    // Construction and departure.
    void MakeKeyAccelerators();
    // The window's colours, once, at construction (MainPage.Design.cpp).
    void MakeDesign();
    void BasicAccentBrush();

    // Window chrome and input: the layout for the window's size, full screen, soft keyboard and
    // tab-bar position; keys, mouse buttons and back requests (MainPage.Chrome.cpp).
    // Shows the top bar (unless in full screen) or hides it; never writes isTopBarShown.
    void ToggleTopBar(bool show);
    void coreTitleBar_LayoutMetricsChanged(platform::ui::CoreApplicationViewTitleBar& sender);
    void appView_VisibleBoundsChanged(platform::ui::ApplicationView& sender);
    platform::core::FireAndForget CoreWindow_SizeChanged(platform::ui::WindowSizeChangedEventArgs& e);
    void CoreWindow_Activated(platform::ui::WindowActivatedEventArgs& e);
    void Pane_Showing(platform::ui::InputPaneVisibilityEventArgs& args);
    void Pane_Hiding(platform::ui::InputPaneVisibilityEventArgs& args);
    void HardwareButtons_CameraHalfPressed(platform::ui::CameraEventArgs& e);
    void CurrentView_BackRequested(platform::ui::BackRequestedEventArgs& e);
    void CoreWindow_PointerPressed(platform::ui::PointerEventArgs& args);
    void MainGrid_Loading(platform::ui::FrameworkElement& sender, platform::ui::RoutedEventArgs& e);
    void ContentGrid_KeyDown(platform::ui::UIElement& sender, platform::ui::KeyRoutedEventArgs& e);
    void TextBlock_PointerEntered(platform::ui::UIElement& sender, platform::ui::PointerRoutedEventArgs& e);
    void TextBlock_PointerExited(platform::ui::UIElement& sender, platform::ui::PointerRoutedEventArgs& e);

    // The command bar and its flyout of secondary commands.
    void MainCommandBar_Opening(platform::ui::CommandBar& sender, platform::ui::RoutedEventArgs& e);
    void MainCommandBar_Closing(platform::ui::CommandBar& sender, platform::ui::RoutedEventArgs& e);
    void SecondaryCommands_Opened(platform::ui::FlyoutBase& sender);
    void SecondaryCommands_Closed(platform::ui::FlyoutBase& sender);
    void InsertButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    // Opens the settings page; the button stays disabled until the window shows again.
    void SettingsButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    // Gives memory back and touches nothing of the page, so it needs no page at all.
    static void MemoryManager_AppMemoryUsageIncreased();

    // Tabs.
    void AddTab();
    // Whom a close is for: that tab, or the selected one. Requests quicker than the wait all find
    // the same tab selected; so that each still closes a tab, one for the selected tab whose tab
    // has gone meanwhile closes the tab selected by then.
    enum class CloseRequest { ThisTab, SelectedTab };
    platform::core::FireAndForget CloseOneTab(std::shared_ptr<WebViewPivotItem> tab,
                                              CloseRequest request = CloseRequest::ThisTab);
    void CloseTab(const std::shared_ptr<WebViewPivotItem>& tab);
    platform::core::FireAndForget ClearTabs();
    std::shared_ptr<WebViewPivotItem> GetSiteInTabs(const platform::core::Uri& address) const;
    platform::core::FireAndForget NewWindow();
    platform::core::FireAndForget PivotMain_SelectionChanged(platform::ui::Selector& sender,
                                                             platform::ui::SelectionChangedEventArgs& e);
    void AllTabsButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void AllTabsFlyout_Opening(platform::ui::FlyoutBase& sender);
    void AllTabsList_SelectionChanged(platform::ui::Selector& sender, platform::ui::SelectionChangedEventArgs& e);
    void ListViewItemGrid_RightTapped(platform::ui::UIElement& sender, platform::ui::RightTappedRoutedEventArgs& e);
    platform::core::FireAndForget ListViewItemGrid_Holding(platform::ui::UIElement& sender,
                                                           platform::ui::HoldingRoutedEventArgs& e);
    void CloseTabAppBarButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void CloseTabMenuFlyoutItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);
    void HeaderTextBlock_RightTapped(platform::ui::UIElement& sender, platform::ui::RightTappedRoutedEventArgs& e);
    void AddTabItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);
    void CloseTabItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);
    void CloseAllTabsItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);
    void AddTabButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void CloseTabButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void NewWindowButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void PinButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);

    // Navigation and the address box.
    void Navigate(std::string text, bool newTab);
    platform::core::FireAndForget Refresh();
    void CheckNavHistory();
    void currentWebView_NavigationStarting(platform::web::WebView& sender,
                                           platform::web::WebViewNavigationStartingEventArgs& e);
    void currentWebView_ContentLoading(platform::web::WebView& sender, platform::web::WebViewContentLoadingEventArgs& e);
    void currentWebView_FrameNavigationCompleted(platform::web::WebView& sender,
                                                 platform::web::WebViewNavigationCompletedEventArgs& e);
    void currentWebView_NavigationCompleted(platform::web::WebView& sender,
                                            platform::web::WebViewNavigationCompletedEventArgs& e);
    void currentWebView_NewWindowRequested(platform::web::WebView& sender,
                                           platform::web::WebViewNewWindowRequestedEventArgs& e);
    void currentWebView_UnviewableContentIdentified(platform::web::WebView& sender,
                                                    platform::web::WebViewUnviewableContentIdentifiedEventArgs& e);
    // Raised on a platform thread.
    platform::core::FireAndForget NetworkInformation_NetworkStatusChanged();
    void AddressAutoSuggestBox_TextBoxLoaded(platform::ui::UIElement& sender, platform::ui::RoutedEventArgs* e);
    void AddressAutoSuggestBox_TextChanged(platform::ui::AutoSuggestBox& sender,
                                           platform::ui::AutoSuggestBoxTextChangedEventArgs& e);
    void AddressAutoSuggestBox_QuerySubmitted(platform::ui::AutoSuggestBox& sender,
                                              platform::ui::AutoSuggestBoxQuerySubmittedEventArgs& e);
    void AddressAutoSuggestBox_GotFocus(platform::ui::UIElement& sender, platform::ui::RoutedEventArgs& e);
    void AddressAutoSuggestBox_Holding(platform::ui::UIElement& sender, platform::ui::HoldingRoutedEventArgs& e);
    void AddressAutoSuggestBox_ContextMenuOpening(platform::ui::TextBox& sender, platform::ui::ContextMenuEventArgs& e);
    void BackButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void ForwardButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void RefreshAppBarButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void StopAppBarButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void RefreshSiteMenuFlyoutItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);

    // The window's bridge messages, zoom and full screen (MainPage.Messages.cpp).
    // A text message of "HandlerUI". Raised on a pool thread; the message is handled later on the
    // window's UI thread.
    void MurrelHandlerUI_ReceivedData(std::string data);
    // One step of the selected tab's zoom; each returns at its first wait.
    platform::core::FireAndForget ZoomIn();
    platform::core::FireAndForget ZoomOut();
    void ZoomInButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void ZoomOutButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void ShowFullScreen();
    void FullScreenButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void currentWebView_ContainsFullScreenElementChanged(platform::web::WebView& sender);
    // The zoom text and the zoom buttons for a tab's zoom text (a tab switch, a zoom step).
    void ShowZoom(const std::string& zoom);

    // Permission requests and long-running scripts of the tabs' pages.
    platform::core::FireAndForget currentWebView_PermissionRequested(platform::web::WebView& sender,
                                                                     platform::web::WebViewPermissionRequestedEventArgs& e);
    void currentWebView_LongRunningScriptDetected(platform::web::WebView& sender,
                                                  platform::web::WebViewLongRunningScriptDetectedEventArgs& e);

    // Page context-menu requests through "HandlerUI". Raised on a pool thread; the menu opens
    // later on the window's UI thread.
    platform::core::FireAndForget MurrelHandlerUI_ContextMenuOpening(std::int32_t x, std::int32_t y);

    // Bookmarks, site information and the certificate dialog.
    // Loads "favorites.json" into a new favs and subscribes to it; never fails.
    platform::core::IAsyncAction LoadFavorites();
    bool IsBookmarkExist() const;
    void AddOrRemoveBookmark();
    void BookmarkButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    platform::core::FireAndForget Favs_CollectionChanged(BookmarkCollection& sender,
                                                         const platform::ui::VectorChangedEventArgs& e);
    void FavoritesButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void BookmarksList_SelectionChanged(platform::ui::Selector& sender, platform::ui::SelectionChangedEventArgs& e);
    void RemoveBookmarkAppBarButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void SiteInfoPresenter_Tapped(platform::ui::UIElement& sender, platform::ui::TappedRoutedEventArgs& e);
    platform::core::FireAndForget SiteInfoFlyout_Opened(platform::ui::FlyoutBase& sender);
    platform::core::FireAndForget ViewCertButton_Click(platform::ui::ButtonBase& sender,
                                                       platform::ui::RoutedEventArgs& e);

    // Saving, sharing, pinning and scrolling the page (MainPage.Save.cpp).
    void SaveAsButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    // Saves the tab's page into a file the user picks; returns at once. One save at a time per
    // window: while one runs, nothing. A tab without an address saves nothing.
    void SavePageAs(std::shared_ptr<WebViewPivotItem> item);
    // A save of this window starts (the Save button disabled) or ends, however it ends.
    void SavingPage(bool saving);
    void ShareButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    void ShareURL();
    platform::core::FireAndForget DataTransferManager_DataRequested(platform::ui::DataTransferManager& sender,
                                                                    platform::ui::DataRequestedEventArgs& args);
    void PinSiteStartMenuItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);
    platform::core::FireAndForget PinSiteToStartMenu();
    platform::core::FireAndForget HomeItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);
    platform::core::FireAndForget EndItem_Click(platform::ui::MenuFlyoutItem& sender, platform::ui::RoutedEventArgs& e);

    // Printing (MainPage.Print.cpp): the selected tab's web view as a document of one page.
    void PrintButton_Click(platform::ui::ButtonBase& sender, platform::ui::RoutedEventArgs& e);
    platform::core::FireAndForget Print();
    void PrintTaskRequested(platform::system::PrintManager& sender, platform::system::PrintTaskRequestedEventArgs& args);
    void PrintTaskSourceRequrested(platform::system::PrintTaskSourceRequestedArgs& args);
    // Raised off the UI thread; a failed task's dialog shows on the window's.
    void PrintTaskCompleted(platform::system::PrintTask& sender, platform::system::PrintTaskCompletedEventArgs& args);
    void Paginate(platform::system::PrintDocument& sender, platform::system::PaginateEventArgs& e);
    void GetPreviewPage(platform::system::PrintDocument& sender, platform::system::GetPreviewPageEventArgs& e);
    void AddPages(platform::system::PrintDocument& sender, platform::system::AddPagesEventArgs& e);

    // Media controls and the energy saver (MainPage.Media.cpp). The controls show the tab whose
    // media plays, else the first tab with media; their buttons act on that tab.
    platform::core::FireAndForget CheckMedia();
    // Both run on the window's UI thread: the system's events reach them from its own threads
    // through the window's dispatcher.
    void MediaControls_ButtonPressed(platform::system::SystemMediaTransportControls& sender,
                                     const platform::system::SystemMediaTransportControlsButtonPressedEventArgs& args);
    void PowerManager_EnergySaverStatusChanged();

    // Shown the same way by several features (MainPage.Shared.cpp): the star and its label from
    // IsBookmarkExist; the bookmark commands for the page at `address` (only web pages have them);
    // the window title beside the package's name.
    void ShowBookmarkState();
    void ShowBookmarkControls(std::string_view address);
    std::string WindowTitleText() const;

protected:
    // Arrival: runs at every display of the page in its frame.
    void OnNavigatedTo(platform::ui::NavigationEventArgs& e) override;
    // Departure: undoes the hooks of the arrival and stops the media timer.
    void OnNavigatedFrom(platform::ui::NavigationEventArgs& e) override;

private:
    // Hooks the arrival makes and the departure removes; empty while not hooked.
    std::weak_ptr<platform::ui::CoreWindow> coreWindow_;
    platform::core::EventToken backRequestedToken_;
    platform::core::EventToken pointerPressedToken_;
    platform::core::EventToken networkStatusChangedToken_;
    // Hooks the constructor makes on process-wide events. They are removed when the page goes,
    // so a closed window is neither kept alive by them nor called after it has gone.
    platform::core::EventToken memoryUsageIncreasedToken_;
    platform::core::EventToken energySaverStatusChangedToken_;
    // Tabs: each tab's Tag holds the tab itself; this lets go of those self-references when the
    // page goes, so that its tabs end with it. Made by the first AddTab.
    std::shared_ptr<void> tabTags_;
    // The window's bridge subscriptions, made by the first AddTab and removed when the page goes:
    // the web views' engines may hold the bridge object longer than the page.
    platform::core::EventToken contextMenuOpeningToken_;
    platform::core::EventToken receivedDataToken_;
    // The hooks the constructor makes on the window's and the view's objects, each as what undoes
    // it when the page goes: those objects may outlive the page.
    std::vector<std::function<void()>> unhooks_;
    // The ring the site icon's place shows while the selected tab loads: one for the window's
    // life (the desktop presenter keeps its widget between loads), active only while shown.
    std::shared_ptr<platform::ui::ProgressRing> loadingRing_;
    // The site icon shown after the last load, kept while the icon's address stays the same: a
    // reload or another page of the site neither builds nor fetches it again.
    std::shared_ptr<platform::ui::Image> siteIcon_;
    std::optional<platform::core::Uri> siteIconSource_;
    // Whether the window went full screen because a page element did: only then does it leave
    // full screen with the page.
    bool fullScreenForPage_ = false;
    // Page actions: a save of this window runs; the share request's subscription, made once.
    bool savingPage_ = false;
    platform::core::EventToken dataRequestedToken_;
    // Printing's subscriptions, from an arrival to the next departure.
    platform::core::EventToken printTaskRequestedToken_;
    platform::core::EventToken paginateToken_;
    platform::core::EventToken getPreviewPageToken_;
    platform::core::EventToken addPagesToken_;
    // Media: the button subscription; a check still waits for page scripts; the tab the controls
    // show.
    platform::core::EventToken mediaButtonPressedToken_;
    bool checkingMedia_ = false;
    std::weak_ptr<WebViewPivotItem> mediaTab_;

    // The construction steps that need the shared page (the markup holds it as its root).
    void Construct();
    // The constructor's hooks of the window and its view: activation, size, soft keyboard, camera
    // button, the title bar's metrics and the visible bounds.
    void HookWindow();
    // The arrival's hooks: back requests and pointer presses.
    void HookBackAndPointer();
    // A new display of the page: what lies behind it in the frame are earlier displays.
    void ForgetEarlierDisplays();
    // The window's bridge messages, from their pool thread.
    Tessaline::WinRT::ReceivedDataHandler BridgeMessageHandler();
    // The zoom step of the message "eventType" with "TZ", awaited there.
    platform::core::IAsyncAction ZoomStep(webview::ZoomLadder::Step step);
    platform::core::FireAndForget HandleMessage(std::string data);
    void FollowFullScreen(platform::web::WebView& sender);
    // Loads the markup once, storing its named elements and wiring its events to the handlers.
    void InitializeComponent();
    void RemoveArrivalHooks();
    // The arrival's printing step (once, however often it runs) and the departure's undoing.
    void RegisterForPrinting();
    void UnregisterForPrinting();
    // The constructor's hooks of the media timer, the energy saver and the media buttons.
    void HookMedia();
    void UnhookMedia();
};

// Lets markup and frames reach the shell: the element types of the main window's markup, the
// bindable properties of its list rows, and the page type "MainPage". Calling it again does
// nothing.
void RegisterShellTypes();

}  // namespace brivel
