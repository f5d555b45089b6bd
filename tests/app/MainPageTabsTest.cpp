#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Bookmark.h"
#include "app/Item.h"
#include "app/MainPage.h"
#include "app/WebViewPivot.h"
#include "app/WebViewPivotItem.h"
#include "platform/core/MemoryManager.h"
#include "platform/core/Uri.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Window.h"
#include "tests/support/ElementSearch.h"
#include "tests/support/ShellTest.h"
#include "webview/WebViewCore.h"

namespace {

using namespace std::chrono_literals;
using brivel::Item;
using brivel::MainPage;
using brivel::testing::AttachedMenuItems;
using brivel::testing::Find;
using brivel::WebViewPivotItem;
using platform::core::MemoryManager;
using platform::core::Uri;
namespace ui = platform::ui;

using TabPtr = std::shared_ptr<WebViewPivotItem>;

constexpr std::int64_t PerTab = 16'000'000;
const std::string FilledStar = "\xEE\x9C\xB5;";
const std::string OutlinedStar = "\xEE\x9C\xB4;";

platform::headless::HeadlessWebPage Titled(std::string title) {
    platform::headless::HeadlessWebPage page;
    page.title = std::move(title);
    return page;
}

class MainPageTabsTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        basePressure = MemoryManager::MemoryPressure();
    }

    // The window with at least `count` tabs (the arrival may have opened the first), settled.
    std::shared_ptr<MainPage> WindowWithTabs(std::size_t count) {
        const auto opened = Open();
        EXPECT_TRUE(opened);
        if (!opened) return nullptr;
        Settle();
        while (opened->PivotMain->Items().Size() < count) opened->AddTab();
        Settle();
        return opened;
    }
    // Past every wait of the tab handlers (200 ms is the longest).
    void Settle() { AdvanceTime(250ms); }

    std::vector<TabPtr> Tabs() const { return page->PivotMain->Tabs(); }
    std::size_t TabCount() const { return page->PivotMain->Items().Size(); }
    std::int64_t Pressure() const { return MemoryManager::MemoryPressure() - basePressure; }

    void Show(const TabPtr& tab, const std::string& address) {
        tab->WebView()->Navigate(Uri(address));
        RunUntilIdle();
    }
    void Select(const TabPtr& tab) {
        page->PivotMain->SelectedItem(tab);
        Settle();
    }
    // The menu of a tab's header, and the row (grid) of an entry in the all-tabs list.
    std::vector<std::shared_ptr<ui::MenuFlyoutItem>> HeaderMenu(std::size_t index) const {
        const auto headers = page->PivotMain->HeaderItems();
        if (index >= headers.size()) return {};
        const auto text = Find<ui::TextBlock>(headers[index]);
        return text ? AttachedMenuItems(*text) : std::vector<std::shared_ptr<ui::MenuFlyoutItem>>{};
    }
    std::shared_ptr<ui::Grid> Row(std::size_t index) const {
        const auto container = page->AllTabsList->ContainerFromIndex(static_cast<int>(index));
        return container ? Find<ui::Grid>(container) : nullptr;
    }
    void OpenAllTabs() {
        ui::RoutedEventArgs args;
        page->AllTabsButton_Click(*page->AllTabsButton, args);
        RunUntilIdle();
    }

    std::int64_t basePressure = 0;
};

TEST_F(MainPageTabsTest, NewTabsAreTitledWithTheTabCountAndSelected) {
    page = WindowWithTabs(1);
    ASSERT_TRUE(page);
    // From a window without tabs, as the arrival finds it.
    page->PivotMain->CloseAllTabs();
    page->dataList->Clear();

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        page->AddTab();
        const std::string title = "New tab " + std::to_string(n);
        const auto tab = page->PivotMain->SelectedWebViewItem();
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab, Tabs().back()) << "the new tab is the selected one";
        EXPECT_EQ(page->appView->Title(), title);
        EXPECT_EQ(page->TitleTextBlock->Text(), title + " \xE2\x80\x93 Brivel");
        EXPECT_EQ(page->dataList->Size(), static_cast<std::uint32_t>(n));
        EXPECT_EQ(page->dataList->GetAt(n - 1), tab->ListViewItem());
        EXPECT_EQ(tab->ListViewItem()->FullTitle(), title);
        EXPECT_EQ(page->currentWebView, tab->WebView());
        EXPECT_EQ(ui::UnboxValue<TabPtr>(tab->Tag()), tab) << "a tab is tagged with itself";
        // The wrapper's own handler comes first, then the window's.
        EXPECT_EQ(tab->WebView()->NavigationStarting.Count(), 2u);
        EXPECT_EQ(tab->WebView()->NavigationCompleted.Count(), 2u);
        EXPECT_EQ(tab->WebView()->NewWindowRequested.Count(), 1u);
        EXPECT_EQ(tab->WebView()->UnviewableContentIdentified.Count(), 1u);
    }
    Settle();
    EXPECT_EQ(TabCount(), 3u);
}

TEST_F(MainPageTabsTest, TheNumberIsTheTabCountNotASerialNumber) {
    page = WindowWithTabs(3);
    ASSERT_TRUE(page);
    ASSERT_EQ(TabCount(), 3u);
    const auto middle = Tabs()[1];
    page->CloseOneTab(middle);
    Settle();
    ASSERT_EQ(TabCount(), 2u);
    EXPECT_FALSE(page->PivotMain->FindTab(middle));
    EXPECT_FALSE(page->dataList->IndexOf(middle->ListViewItem())) << "its entry went with it";
    EXPECT_EQ(ui::UnboxValue<TabPtr>(middle->Tag()), nullptr);
    page->AddTab();
    EXPECT_EQ(page->dataList->GetAt(2)->FullTitle(), "New tab 3");
}

TEST_F(MainPageTabsTest, TheLastTabIsNeverClosedAndItsCloseButtonsAreDisabled) {
    page = WindowWithTabs(1);
    ASSERT_TRUE(page);
    ASSERT_EQ(TabCount(), 1u);
    EXPECT_FALSE(page->CloseTabButton->IsEnabled());
    EXPECT_FALSE(page->CloseTabButton2->IsEnabled());

    const auto only = Tabs()[0];
    only->Header(std::string("A tab"));
    ui::RoutedEventArgs args;
    page->CloseTabButton_Click(*page->CloseTabButton, args);
    Settle();
    const auto header = HeaderMenu(0);
    ASSERT_EQ(header.size(), 3u);
    header[1]->Invoke();
    Settle();
    OpenAllTabs();
    const auto row = Row(0);
    ASSERT_TRUE(row);
    const auto rowMenu = AttachedMenuItems(*row);
    ASSERT_EQ(rowMenu.size(), 2u);
    rowMenu[1]->Invoke();
    Find<ui::AppBarButton>(row)->Invoke();
    Settle();
    ASSERT_EQ(TabCount(), 1u);
    EXPECT_EQ(Tabs()[0], only);
    EXPECT_EQ(page->dataList->Size(), 1u);

    page->AddTab();
    Settle();
    EXPECT_TRUE(page->CloseTabButton->IsEnabled());
    EXPECT_TRUE(page->CloseTabButton2->IsEnabled());
}

TEST_F(MainPageTabsTest, EveryCloseTabPressClosesOneTabHoweverQuickTheyCome) {
    AddFeatureType("Windows.UI.Xaml.Input.KeyboardAccelerator");
    page = WindowWithTabs(25);
    ASSERT_TRUE(page);
    // Kept at the press: a press for the selected tab closes the tab selected at that moment.
    const auto selected = page->PivotMain->SelectedWebViewItem();
    page->MainGrid->RaiseKeyDown(platform::ui::VirtualKey::W, platform::ui::VirtualKeyModifiers::Control);
    AdvanceTime(100ms);
    page->PivotMain->SelectedIndex(0);
    Settle();
    ASSERT_EQ(TabCount(), 24u);
    EXPECT_FALSE(page->PivotMain->FindTab(selected));
    EXPECT_EQ(page->PivotMain->SelectedIndex(), 0);

    // Twenty presses 30 ms apart all find a tab selected that is still waiting to close.
    for (int press = 0; press < 20; ++press) {
        page->MainGrid->RaiseKeyDown(platform::ui::VirtualKey::W, platform::ui::VirtualKeyModifiers::Control);
        AdvanceTime(30ms);
    }
    Settle();
    EXPECT_EQ(TabCount(), 4u);
    EXPECT_EQ(page->dataList->Size(), 4u);
    EXPECT_EQ(Pressure(), 4 * PerTab);

    // More presses than tabs leave the last one.
    for (int press = 0; press < 6; ++press) {
        page->MainGrid->RaiseKeyDown(platform::ui::VirtualKey::W, platform::ui::VirtualKeyModifiers::Control);
        AdvanceTime(30ms);
    }
    Settle();
    EXPECT_EQ(TabCount(), 1u);
}

TEST_F(MainPageTabsTest, CloseRequestsWithinTheWaitReadTheTabCountAgain) {
    struct Case {
        const char* name;
        std::size_t first;
        std::size_t second;
    };
    const Case cases[] = {{"the same tab twice", 1, 1}, {"two different tabs", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page = WindowWithTabs(2);
        ASSERT_TRUE(page);
        page->PivotMain->CloseAllTabs();
        page->dataList->Clear();
        page->AddTab();
        page->AddTab();
        Settle();
        const auto tabs = Tabs();
        ASSERT_EQ(tabs.size(), 2u);
        page->CloseOneTab(tabs[c.first]);
        AdvanceTime(100ms);
        page->CloseOneTab(tabs[c.second]);
        AdvanceTime(99ms);
        EXPECT_EQ(TabCount(), 2u) << "both wait";
        AdvanceTime(1ms);
        EXPECT_EQ(TabCount(), 1u) << "the first closes its tab";
        AdvanceTime(100ms);
        ASSERT_EQ(TabCount(), 1u) << "the second finds one tab left";
        EXPECT_EQ(Tabs()[0], tabs[c.first == 0 ? 1 : 0]);
        EXPECT_EQ(page->dataList->Size(), 1u);
        EXPECT_EQ(Pressure(), PerTab);
    }
}

TEST_F(MainPageTabsTest, ClearingTabsLeavesOneNewTabAndExactMemoryPressure) {
    page = WindowWithTabs(5);
    ASSERT_TRUE(page);
    ASSERT_EQ(TabCount(), 5u);
    EXPECT_EQ(Pressure(), 5 * PerTab);
    const auto before = Tabs();

    page->ClearTabs();
    AdvanceTime(99ms);
    EXPECT_EQ(TabCount(), 5u) << "it waits first";
    Settle();

    ASSERT_EQ(TabCount(), 1u);
    const auto tab = page->PivotMain->SelectedWebViewItem();
    ASSERT_TRUE(tab);
    for (const auto& old : before) EXPECT_NE(tab, old);
    ASSERT_EQ(page->dataList->Size(), 1u);
    EXPECT_EQ(page->dataList->GetAt(0), tab->ListViewItem());
    const auto titles = Views().Titles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), "New tab 1"), titles.end());
    EXPECT_EQ(Pressure(), PerTab) << "the removed tabs' pressure went with them";
    EXPECT_EQ(page->currentWebView, tab->WebView());
}

TEST_F(MainPageTabsTest, TheHeaderMenuClearsTabsAndAddsOne) {
    page = WindowWithTabs(3);
    ASSERT_TRUE(page);
    for (const auto& tab : Tabs()) tab->Header(std::string("A tab"));
    const auto menu = HeaderMenu(0);
    ASSERT_EQ(menu.size(), 3u);
    menu[2]->Invoke();
    Settle();
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_EQ(page->dataList->Size(), 1u);
    EXPECT_EQ(Pressure(), PerTab);

    Tabs()[0]->Header(std::string("A tab"));
    HeaderMenu(0)[0]->Invoke();
    EXPECT_EQ(TabCount(), 2u);
    ui::RoutedEventArgs args;
    page->AddTabButton_Click(*page->AddTabButton2, args);
    EXPECT_EQ(TabCount(), 3u);
    EXPECT_EQ(page->dataList->GetAt(2)->FullTitle(), "New tab 3");
    Settle();
}

TEST_F(MainPageTabsTest, AHeaderMenuClosesItsOwnTabEvenWhenTitlesRepeat) {
    page = WindowWithTabs(3);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    for (const auto& tab : tabs) tab->Header(std::string("Same title"));
    HeaderMenu(2)[1]->Invoke();
    Settle();
    ASSERT_EQ(TabCount(), 2u);
    EXPECT_EQ(Tabs(), (std::vector<TabPtr>{tabs[0], tabs[1]}));

    HeaderMenu(1)[1]->Invoke();
    Settle();
    EXPECT_EQ(Tabs(), (std::vector<TabPtr>{tabs[0]}));

    // A close item outside any menu belongs to no tab.
    page->AddTab();
    Settle();
    auto loose = ui::Make<ui::MenuFlyoutItem>();
    loose->DataContext(ui::BoxValue(std::string("Same title")));
    ui::RoutedEventArgs args;
    page->CloseTabItem_Click(*loose, args);
    Settle();
    EXPECT_EQ(TabCount(), 2u);
}

TEST_F(MainPageTabsTest, AllTabsRowsCloseTheirOwnTab) {
    page = WindowWithTabs(3);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    for (const auto& entry : *page->dataList) entry->Title("Same title");
    OpenAllTabs();
    ASSERT_TRUE(page->AllTabsFlyout->IsOpen());

    const auto rowMenu = AttachedMenuItems(*Row(1));
    ASSERT_EQ(rowMenu.size(), 2u);
    rowMenu[1]->Invoke();
    Settle();
    EXPECT_EQ(Tabs(), (std::vector<TabPtr>{tabs[0], tabs[2]}));
    EXPECT_EQ(page->AllTabsList->SelectedIndex(), page->PivotMain->SelectedIndex());

    const auto button = Find<ui::AppBarButton>(Row(1));
    ASSERT_TRUE(button);
    button->Invoke();
    Settle();
    EXPECT_EQ(Tabs(), (std::vector<TabPtr>{tabs[0]}));

    // An entry whose tab has gone closes nothing.
    page->AddTab();
    Settle();
    auto stale = ui::Make<ui::MenuFlyoutItem>();
    stale->DataContext(ui::BoxValue(tabs[2]->ListViewItem()));
    ui::RoutedEventArgs args;
    page->CloseTabMenuFlyoutItem_Click(*stale, args);
    auto nothing = ui::Make<ui::MenuFlyoutItem>();
    page->CloseTabMenuFlyoutItem_Click(*nothing, args);
    page->CloseOneTab(nullptr);
    page->CloseOneTab(tabs[1]);
    Settle();
    EXPECT_EQ(TabCount(), 2u);
    EXPECT_EQ(page->dataList->Size(), 2u);
}

TEST_F(MainPageTabsTest, HoldingARowOpensItsMenuWhenTheHoldCompletes) {
    AddFeatureType("Windows.Phone.PhoneContract");
    UiServices().SetVibrationDevicePresent(true);
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    OpenAllTabs();
    const auto row = Row(0);
    ASSERT_TRUE(row);
    const auto menu = ui::FlyoutBase::GetAttachedFlyout(*row);
    ASSERT_TRUE(menu);

    for (const auto state : {ui::HoldingState::Started, ui::HoldingState::Canceled}) row->RaiseHolding({}, state);
    Settle();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(page->senderItem);
    EXPECT_TRUE(UiServices().Vibrations().empty());

    row->RaiseHolding({}, ui::HoldingState::Completed);
    AdvanceTime(99ms);
    EXPECT_FALSE(menu->IsOpen()) << "100 ms later";
    AdvanceTime(1ms);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(menu->Target(), page->AllTabsButton);
    EXPECT_EQ(page->senderItem, tabs[0]->ListViewItem());
    EXPECT_EQ(UiServices().Vibrations(), (std::vector<platform::core::TimeSpan>{50ms}));

    AttachedMenuItems(*row)[1]->Invoke();
    Settle();
    EXPECT_EQ(Tabs(), (std::vector<TabPtr>{tabs[1]}));
    EXPECT_EQ(page->senderItem, tabs[0]->ListViewItem()) << "kept after its tab closed";
}

TEST_F(MainPageTabsTest, RightTappingARowOrAHeaderOpensItsMenu) {
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    OpenAllTabs();
    const auto row = Row(1);
    ASSERT_TRUE(row);
    ui::RightTappedRoutedEventArgs tapped;
    page->ListViewItemGrid_RightTapped(*row, tapped);
    EXPECT_TRUE(tapped.Handled);
    EXPECT_TRUE(ui::FlyoutBase::GetAttachedFlyout(*row)->IsOpen());

    Tabs()[0]->Header(std::string("A tab"));
    const auto header = Find<ui::TextBlock>(page->PivotMain->HeaderItems()[0]);
    ASSERT_TRUE(header);
    ui::RightTappedRoutedEventArgs onHeader;
    page->HeaderTextBlock_RightTapped(*header, onHeader);
    EXPECT_TRUE(ui::FlyoutBase::GetAttachedFlyout(*header)->IsOpen());

    ui::RoutedEventArgs args;
    page->PinButton_Click(*page->PinButton, args);
    EXPECT_TRUE(ui::FlyoutBase::GetAttachedFlyout(*page->PinButton)->IsOpen());
}

TEST_F(MainPageTabsTest, TheAllTabsListFollowsTheStripAndSelectsTabs) {
    page = WindowWithTabs(3);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    ui::RoutedEventArgs args;
    page->AllTabsButton_Click(*page->AllTabsButton2, args);
    RunUntilIdle();
    ASSERT_TRUE(page->AllTabsFlyout->IsOpen());
    EXPECT_EQ(page->AllTabsFlyout->Target(), page->AllTabsButton) << "always placed at the first button";
    EXPECT_EQ(page->AllTabsList->Items().Size(), 3u);
    EXPECT_EQ(page->AllTabsList->SelectedIndex(), 2);

    page->AllTabsList->SelectFromUser(0);
    Settle();
    EXPECT_EQ(page->PivotMain->SelectedWebViewItem(), tabs[0]);
    EXPECT_EQ(page->currentWebView, tabs[0]->WebView());
    EXPECT_EQ(page->AllTabsList->SelectedIndex(), 0);

    page->AddTab();
    Settle();
    EXPECT_EQ(page->AllTabsList->Items().Size(), 4u) << "the list shows the window's entries";
}

TEST_F(MainPageTabsTest, SelectingATabShowsItsAddress) {
    struct Case {
        const char* name;
        std::string page;
        std::string expected;
    };
    WebEngine().AddPage("https://example.org/a?q=1", Titled("Example"));
    const Case cases[] = {
        {"the start page in the identity form", "about:home", ""},
        {"the start page without host", "ms-appx-web:///PagesHTML/Home.html", ""},
        {"a failed address on the not-found page",
         "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#https://fail.example/x", "https://fail.example/x"},
        {"a failed address on the no-internet page",
         "ms-appx-web://brivel.browser/PagesHTML/NoInternet.html#http://fail.example/y?q=1", "http://fail.example/y?q=1"},
        {"the not-found page opened without host, which the web view reports in the identity form",
         "ms-appx-web:///PagesHTML/NotFound.html#https://fail.example/x", "https://fail.example/x"},
        {"an error page without an address", "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#",
         "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#"},
        {"a web page", "https://example.org/a?q=1", "https://example.org/a?q=1"},
    };
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(tabs[0]);
        Show(tabs[0], c.page);
        Select(tabs[1]);
        page->AddressAutoSuggestBox->Text("typed");
        Select(tabs[0]);
        EXPECT_EQ(page->AddressAutoSuggestBox->Text(), c.expected);
    }
}

TEST_F(MainPageTabsTest, SelectingATabSetsTheWindowTitleAndTheBookmarkControls) {
    WebEngine().AddPage("https://example.org/", Titled("Example Domain Of A Long Name"));
    WebEngine().AddPage("http://plain.example/", {});
    page = WindowWithTabs(3);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    Select(tabs[0]);
    Show(tabs[0], "https://example.org/");
    Select(tabs[1]);
    Show(tabs[1], "http://plain.example/");
    Select(tabs[2]);

    page->appView->ExitFullScreenMode();
    ASSERT_TRUE(page->appView->TryEnterFullScreenMode());
    Select(tabs[0]);
    EXPECT_FALSE(page->appView->IsFullScreenMode()) << "another tab leaves full screen";
    EXPECT_EQ(page->appView->Title(), "Example Domai ... ame");
    EXPECT_EQ(page->TitleTextBlock->Text(), "Example Domai ... ame \xE2\x80\x93 Brivel");
    EXPECT_EQ(page->BookmarkButton->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(page->BookmarkHyperlinkButton->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(page->BookamrkState->Glyph(), OutlinedStar);
    EXPECT_EQ(ui::UnboxValue<std::string>(page->BookmarkHyperlinkButton->Content()),
              ui::ResourceLoader::GetForCurrentView()->GetString("BookmarkHyperlinkText"));
    EXPECT_TRUE(page->isTopBarShown);
    EXPECT_EQ(page->EditMenu->Core(), tabs[0]->WebView());
    EXPECT_EQ(tabs[0]->WebView()->ContextFlyout(), page->EditMenu->ContextFlyout());
    EXPECT_EQ(tabs[0]->WebView()->FocusState(), ui::FocusState::Programmatic);

    Select(tabs[1]);
    EXPECT_EQ(page->appView->Title(), "plain.example") << "the host when the page has no title";

    Select(tabs[2]);
    EXPECT_EQ(page->appView->Title(), "about:blank") << "the address when it has no host";
    EXPECT_EQ(page->BookmarkButton->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(page->BookmarkHyperlinkButton->Visibility(), ui::Visibility::Collapsed);
}

TEST_F(MainPageTabsTest, ABookmarkedPageShowsTheFilledStar) {
    WebEngine().AddPage("http://plain.example/", Titled("Plain"));
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    Select(tabs[0]);
    Show(tabs[0], "http://plain.example/");
    page->favs->Append(std::make_shared<brivel::Bookmark>(brivel::Bookmark{"Plain", "http://plain.example/"}));
    RunUntilIdle();
    Select(tabs[1]);
    Select(tabs[0]);
    EXPECT_EQ(page->BookamrkState->Glyph(), FilledStar);
    EXPECT_EQ(ui::UnboxValue<std::string>(page->BookmarkHyperlinkButton->Content()),
              ui::ResourceLoader::GetForCurrentView()->GetString("UnBookmarkHyperlinkText"));
}

TEST_F(MainPageTabsTest, OnAPhoneTheStarKeepsItsVisibility) {
    AddFeatureType(ui::StatusBarTypeName);
    WebEngine().AddPage("http://plain.example/", {});
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    Select(tabs[0]);
    Show(tabs[0], "http://plain.example/");
    Select(tabs[1]);
    page->BookmarkButton->Visibility(ui::Visibility::Collapsed);
    Select(tabs[0]);
    EXPECT_EQ(page->BookmarkButton->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(page->BookmarkHyperlinkButton->Visibility(), ui::Visibility::Visible);
}

TEST_F(MainPageTabsTest, TheZoomButtonsFollowTheSelectedTabsZoom) {
    struct Case {
        const char* zoom;
        bool zoomOut;
        bool zoomIn;
        std::string shown;  // what the text reads after the selection; "keep" = unchanged
    };
    const Case cases[] = {
        {"500%", true, false, "500%"}, {"10%", false, true, "10%"}, {"25%", true, true, "25%"},
        {"100%", true, true, "100%"},  {"400%", true, true, "400%"}, {"150%", true, true, "keep"},
        {"", true, true, "keep"},
    };
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        Select(tabs[1]);
        page->ZoomOutButton->IsEnabled(false);
        page->ZoomInButton->IsEnabled(false);
        page->ZoomPercentTextBlock->Text("before");
        tabs[0]->WebViewCore()->PageZoom(c.zoom);
        Select(tabs[0]);
        EXPECT_EQ(page->ZoomOutButton->IsEnabled(), c.zoomOut);
        EXPECT_EQ(page->ZoomInButton->IsEnabled(), c.zoomIn);
        EXPECT_EQ(page->ZoomPercentTextBlock->Text(), c.shown == "keep" ? "before" : c.shown);
    }
}

TEST_F(MainPageTabsTest, SelectionClosesTheSuggestions) {
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    page->AddressAutoSuggestBox->ItemsSource({ui::BoxValue(std::string("a")), ui::BoxValue(std::string("b"))});
    page->AddressAutoSuggestBox->IsSuggestionListOpen(true);
    Select(tabs[0]);
    EXPECT_TRUE(page->AddressAutoSuggestBox->ItemsSource().empty());
    EXPECT_FALSE(page->AddressAutoSuggestBox->IsSuggestionListOpen());
}

TEST_F(MainPageTabsTest, ATabWhoseWebViewHasNotLoadedIsNudgedFirst) {
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    tabs[0]->WebViewCore()->IsWebViewLoaded(false);
    tabs[0]->WebViewCore()->PageZoom("500%");
    page->PivotMain->SelectedItem(tabs[0]);
    EXPECT_EQ(page->MainGrid->Margin(), (ui::Thickness{1, -100, 1, 1}));
    EXPECT_EQ(page->currentWebView, tabs[0]->WebView()) << "set before the wait";
    EXPECT_TRUE(page->ZoomInButton->IsEnabled()) << "the rest waits";
    AdvanceTime(119ms);
    EXPECT_EQ(page->MainGrid->Margin(), (ui::Thickness{1, -100, 1, 1}));
    AdvanceTime(1ms);
    EXPECT_EQ(page->MainGrid->Margin(), (ui::Thickness{0, 0, 0, 0}));
    EXPECT_FALSE(page->ZoomInButton->IsEnabled());
}

TEST_F(MainPageTabsTest, GetSiteInTabsComparesAddressesAsTheAddressTypeDoes) {
    struct Case {
        const char* asked;
        int expected;  // index of the tab, -1 for none
    };
    WebEngine().AddPage("https://example.org/path?q=1", {});
    WebEngine().AddPage("https://other.example/", {});
    const Case cases[] = {
        {"https://example.org/path?q=1", 0},
        {"https://example.org/path?q=1#part", 0},
        {"HTTPS://Example.ORG/path?q=1", 0},
        {"https://user:secret@example.org/path?q=1", 0},
        {"https://example.org:443/path?q=1", 0},
        {"https://example.org/Path?q=1", -1},
        {"https://example.org/path?q=2", -1},
        {"http://example.org/path?q=1", -1},
        {"https://other.example/", 1},
        {"https://nowhere.example/", -1},
    };
    page = WindowWithTabs(3);
    ASSERT_TRUE(page);
    const auto tabs = Tabs();
    Show(tabs[0], "https://example.org/path?q=1");
    Show(tabs[1], "https://other.example/");
    Show(tabs[2], "https://other.example/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const auto found = page->GetSiteInTabs(Uri(c.asked));
        EXPECT_EQ(found, c.expected < 0 ? nullptr : tabs[static_cast<std::size_t>(c.expected)]);
    }
}

TEST_F(MainPageTabsTest, ANewWindowHasItsOwnPageAndTabs) {
    page = WindowWithTabs(2);
    ASSERT_TRUE(page);
    const auto mainId = page->appView->Id();
    ui::RoutedEventArgs args;
    page->NewWindowButton_Click(*page->NewWindowButton, args);
    Settle();

    const auto views = ui::CoreApplication::Views();
    ASSERT_EQ(views.size(), 2u);
    const auto view = views[1];
    const auto frame2 = std::dynamic_pointer_cast<ui::Frame>(view->Window()->Content());
    ASSERT_TRUE(frame2);
    auto page2 = std::dynamic_pointer_cast<MainPage>(frame2->CurrentPage());
    ASSERT_TRUE(page2);
    EXPECT_NE(page2, page);
    EXPECT_GE(Views().ActivationRequests(view), 1u);
    const auto shown = Views().ShownViews();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ViewId, view->ApplicationView()->Id());
    EXPECT_EQ(shown[0].Preference, ui::ViewSizePreference::UseMinimum);
    EXPECT_EQ(shown[0].AnchorViewId, mainId);
    EXPECT_EQ(shown[0].AnchorPreference, ui::ViewSizePreference::UseMinimum);

    EXPECT_EQ(TabCount(), 2u) << "this window keeps its tabs";
    ASSERT_EQ(page2->PivotMain->Items().Size(), 1u) << "the new window opens its home tab";
    const auto home = page2->PivotMain->Tabs()[0];
    ASSERT_TRUE(home->WebViewCore()->URL);
    EXPECT_EQ(home->WebViewCore()->URL->AbsoluteUri(), "ms-appx-web://brivel.browser/PagesHTML/Home.html");
    EXPECT_EQ(page2->dataList->Size(), 1u);
    EXPECT_EQ(page2->dataList->GetAt(0), home->ListViewItem());
    page2.reset();
}

}  // namespace

namespace {

TEST_F(MainPageTabsTest, AClosedWindowLetsGoOfItsTabs) {
    page = WindowWithTabs(1);
    ASSERT_TRUE(page);
    ui::RoutedEventArgs args;
    page->NewWindowButton_Click(*page->NewWindowButton, args);
    Settle();
    auto view = ui::CoreApplication::Views().back();
    std::weak_ptr<MainPage> page2;
    std::vector<std::weak_ptr<WebViewPivotItem>> tabs;
    {
        const auto frame2 = std::dynamic_pointer_cast<ui::Frame>(view->Window()->Content());
        ASSERT_TRUE(frame2);
        const auto shown = std::dynamic_pointer_cast<MainPage>(frame2->CurrentPage());
        ASSERT_TRUE(shown);
        while (shown->PivotMain->Items().Size() < 2) shown->AddTab();
        for (const auto& tab : shown->PivotMain->Tabs()) tabs.push_back(tab);
        page2 = shown;
    }
    Settle();
    Views().Close(view);
    view.reset();
    RunUntilIdle();
    EXPECT_TRUE(page2.expired());
    for (const auto& tab : tabs) EXPECT_TRUE(tab.expired()) << "a tab tagged with itself must not outlive its window";
}

}  // namespace
