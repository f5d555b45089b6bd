// The main window's tabs: opening and closing them, the all-tabs list, the tab header menu,
// the tab commands, and what the window updates when another tab is selected.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tessaline/helpers/ApiResources.h"
#include "app/MainPage.h"
#include "app/TitleBarApi.h"
#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Text.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Window.h"
#include "webview/BuiltInPages.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace core = platform::core;
namespace ui = platform::ui;
namespace web = platform::web;
using platform::core::ApiInformation;
using platform::core::FireAndForget;
namespace BuiltInPages = webview::BuiltInPages;

namespace {

using namespace std::chrono_literals;

// Equal as addresses: scheme and host without regard to case (both are kept in lower case),
// the same port, path and query; user information and fragment do not count.
bool SameSite(const core::Uri& a, const core::Uri& b) {
    // A fragment is ignored but a query is not: the same page with "#top" and "#end" counts as one
    // site, while "?p=1" and "?p=2" are two. Paths are compared as they stand, so "/News" and
    // "/news" differ.
    return a.SchemeName() == b.SchemeName() && a.HasAuthority() == b.HasAuthority() && a.Host() == b.Host() &&
           a.Port() == b.Port() && a.Path() == b.Path() && a.Query() == b.Query();
}

// Reads the tab entry an element shows from its data context. The callers test the result for null
// before they use it.
std::shared_ptr<Item> EntryOf(const ui::FrameworkElement& element) {
    return ui::UnboxValue<std::shared_ptr<Item>>(element.DataContext());
}

// Gives an owning pointer to an element that an event handler received by reference. The element
// must already be held by a shared_ptr, as shared_from_this throws otherwise, and Element must be
// its real type or a base of it, since the cast is unchecked.
template <class Element>
std::shared_ptr<Element> Shared(Element& element) {
    return std::static_pointer_cast<Element>(element.shared_from_this());
}

// A handler of the page's that does nothing once the page has gone: the web views are the
// page's own, so they must not keep it alive.
template <class Result, class... Args>
auto Weakly(const std::weak_ptr<MainPage>& page, Result (MainPage::*handler)(Args...)) {
    // The lambda repeats the handler's own parameter types, so event arguments taken by reference
    // arrive as references and changes to them reach the sender. The lock holds the page for the
    // call alone: a coroutine handler that goes on after its first wait needs its own weak
    // pointer.
    return [page, handler](Args... args) {
        if (const auto self = page.lock()) (void)((*self).*handler)(std::forward<Args>(args)...);
    };
}

// The tabs tagged with themselves. The strip drops a tab's tag when the tab leaves it; the tabs
// still in the strip when the page goes are let go of here, or each would keep itself alive.
class SelfTags {
public:
    SelfTags() = default;
    // A copy would clear the tags of tabs that are still in use as soon as the copy ended.
    SelfTags(const SelfTags&) = delete;
    SelfTags& operator=(const SelfTags&) = delete;
    ~SelfTags() {
        for (const auto& weak : tabs_) {
            // Held here while its tag goes, so that the tab does not end inside its own setter.
            const auto tab = weak.lock();
            // The tag is cleared only while it still holds this very tab, so a tab whose tag was
            // emptied by CloseTab, or replaced by something else, is left alone.
            if (tab && ui::UnboxValue<std::shared_ptr<WebViewPivotItem>>(tab->Tag()) == tab)
                tab->ClearValue(ui::FrameworkElement::TagProperty());
        }
    }
    void Add(const std::shared_ptr<WebViewPivotItem>& tab) {
        // Entries of tabs that have ended are dropped on each add, so the list does not grow with
        // every tab ever opened.
        std::erase_if(tabs_, [](const std::weak_ptr<WebViewPivotItem>& weak) { return weak.expired(); });
        tabs_.push_back(tab);
    }

private:
    // Weak, so that this list does not keep closed tabs alive itself.
    std::vector<std::weak_ptr<WebViewPivotItem>> tabs_;
};

// A coroutine of its own, so that the caller's lambda stays a plain function and returns without
// waiting for the window to be shown. Both ids are taken by value and stay valid across the wait.
FireAndForget ShowStandalone(std::int32_t viewId, std::int32_t anchorViewId) {
    auto show = ui::ApplicationViewSwitcher::TryShowAsStandaloneAsync(viewId, ui::ViewSizePreference::UseMinimum,
                                                                      anchorViewId, ui::ViewSizePreference::UseMinimum);
    co_await show;
}

}  // namespace

// Opens a tab and brings everything that depends on it in step: the self tag, currentWebView, the
// window title, the entry in the all-tabs list and the view's events. currentWebView moves here
// directly, without relying on PivotMain_SelectionChanged.
void MainPage::AddTab() {
    const std::weak_ptr<MainPage> self = std::static_pointer_cast<MainPage>(shared_from_this());
    const auto tab = PivotMain->AddTab();
    // The tab now owns itself through its tag, a cycle that must be broken for it to end. CloseTab
    // empties the tag, and the SelfTags object filled below clears those that remain.
    tab->Tag(ui::BoxValue(tab));
    if (!tabTags_) tabTags_ = std::make_shared<SelfTags>();
    static_cast<SelfTags*>(tabTags_.get())->Add(tab);
    currentWebView = tab->WebView();

    // The number is the strip's size after the add, not a running count. Close one of four tabs
    // and add another, and "New tab 4" is given out again, so a title does not identify a tab.
    const std::string title = "New tab " + std::to_string(PivotMain->Items().Size());
    appView->Title(title);
    // WindowTitleText reads the title back from appView, so that title has to be set first.
    TitleTextBlock->Text(WindowTitleText());

    tab->ListViewItem()->Title(title);
    // Entries must stand in the same order as the tabs in the strip, because the strip's selected
    // index is used directly as the index in AllTabsList.
    dataList->Append(tab->ListViewItem());

    auto& view = *tab->WebView();
    view.NavigationStarting += Weakly(self, &MainPage::currentWebView_NavigationStarting);
    view.ContentLoading += Weakly(self, &MainPage::currentWebView_ContentLoading);
    view.FrameNavigationCompleted += Weakly(self, &MainPage::currentWebView_FrameNavigationCompleted);
    view.NavigationCompleted += Weakly(self, &MainPage::currentWebView_NavigationCompleted);
    view.NewWindowRequested += Weakly(self, &MainPage::currentWebView_NewWindowRequested);
    view.ContainsFullScreenElementChanged += Weakly(self, &MainPage::currentWebView_ContainsFullScreenElementChanged);
    view.PermissionRequested += Weakly(self, &MainPage::currentWebView_PermissionRequested);
    view.LongRunningScriptDetected += Weakly(self, &MainPage::currentWebView_LongRunningScriptDetected);
    view.UnviewableContentIdentified += Weakly(self, &MainPage::currentWebView_UnviewableContentIdentified);

    // Once per window: every message and request of the window's bridge object is handled once.
    if (!receivedDataToken_) receivedDataToken_ = murrelHandlerUI->ReceivedData(BridgeMessageHandler());
    if (!contextMenuOpeningToken_) {
        contextMenuOpeningToken_ = murrelHandlerUI->ContextMenuOpening([self](std::int32_t x, std::int32_t y) {
            if (const auto page = self.lock()) page->MurrelHandlerUI_ContextMenuOpening(x, y);
        });
    }
}

// Closes a tab after a short delay. The strip may change during the wait, so whether the page
// lives, whether the tab is still there and how many tabs remain are all checked afterwards. The
// tab is taken by value because the caller's pointer may be gone by then.
FireAndForget MainPage::CloseOneTab(std::shared_ptr<WebViewPivotItem> tab, CloseRequest request) {
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    auto wait = core::Delay(200ms);
    co_await wait;
    const auto self = weak.lock();
    if (!self) co_return;
    // Two quick clicks on the close button can both name tab A. The first closes A; the second no
    // longer finds it and turns to the tab selected by then, so two clicks close two tabs. Other
    // requests do not move on to another tab.
    if (request == CloseRequest::SelectedTab && !PivotMain->FindTab(tab)) tab = PivotMain->SelectedWebViewItem();
    // A request for no tab, or for one that has left the strip meanwhile, has nothing to close.
    if (!tab || !PivotMain->FindTab(tab)) co_return;
    // The last tab stays open. The count is read after the wait, so two requests made while two
    // tabs were open close just one.
    if (PivotMain->Items().Size() > 1) CloseTab(tab);
}

// Takes a tab out of the strip and the all-tabs list at once. The caller must own a reference to
// the tab, since emptying the tag may drop one of the last others. The limit of one remaining tab
// is kept by CloseOneTab, not here.
void MainPage::CloseTab(const std::shared_ptr<WebViewPivotItem>& tab) {
    if (!tab) return;
    tab->Tag(ui::Value());
    // Only a tab that really left the strip loses its entry, so the list stays in step.
    if (!PivotMain->CloseTab(tab)) return;
    dataList->Remove(tab->ListViewItem());
    // Entries behind the removed one move up by one place, so the list's selection is taken anew
    // from the strip.
    if (AllTabsList) AllTabsList->SelectedIndex(PivotMain->SelectedIndex());
}

// Replaces all tabs with a fresh one after a short delay, doing nothing if the page has gone
// meanwhile.
FireAndForget MainPage::ClearTabs() {
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    auto wait = core::Delay(100ms);
    co_await wait;
    const auto self = weak.lock();
    if (!self) co_return;
    AddTab();
    // Through the strip, so that every removed tab's memory pressure goes with it.
    PivotMain->CloseAllTabs();
    // CloseAllTabs does not go through CloseTab, so the entries are cleared here in one go. This
    // has to come before the second AddTab, whose entry would otherwise be wiped too.
    dataList->Clear();
    AddTab();
}

// Finds the first tab, in strip order, whose view shows the given address, or null if there is
// none. It compares the view's present source, not the tab's recorded URL, and passes over views
// that have no source yet.
std::shared_ptr<WebViewPivotItem> MainPage::GetSiteInTabs(const core::Uri& address) const {
    for (const auto& tab : PivotMain->Tabs()) {
        const auto& view = tab->WebView();
        if (!view) continue;
        if (const auto source = view->Source(); source && SameSite(*source, address)) return tab;
    }
    return nullptr;
}

// Opens a second main window in a view of its own. The lambda runs on the new view's dispatcher,
// so "current" window and view there mean the new ones. It captures just this window's id, read
// beforehand, and touches nothing of this page.
FireAndForget MainPage::NewWindow() {
    const std::int32_t anchorViewId = appView->Id();
    const auto view = ui::CoreApplication::CreateNewView();
    auto run = view->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal, [anchorViewId] {
        const auto window = ui::Window::Current();
        const auto newAppView = ui::ApplicationView::GetForCurrentView();
        auto frame = ui::Make<ui::Frame>();
        frame->Navigate(PageTypeName, ui::BoxValue(std::string("NewWindow")));
        window->Content(frame);
        // The window has its content and is activated before the switcher is asked to show its
        // view.
        window->Activate();
        ShowStandalone(newAppView->Id(), anchorViewId);
    });
    co_await run;
}

// Brings the window in line with the selected tab. The first part switches the view and, for one
// not loaded yet, waits for a layout nudge; the second reads the selection again and refreshes
// title, buttons, address box, menu, history and zoom from it.
FireAndForget MainPage::PivotMain_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs&) {
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    if (appView->IsFullScreenMode()) appView->ExitFullScreenMode();
    // With no tab selected, as when the strip is emptied, currentWebView and the controls stay as
    // they were.
    if (!PivotMain->SelectedWebViewItem()) co_return;

    currentWebView = PivotMain->SelectedWebView();
    EditMenu->Core(currentWebView);

    if (!PivotMain->SelectedWebViewItem()->WebViewCore()->IsWebViewLoaded()) {
        // Nudges the page so that a web view that has not been shown yet gets laid out.
        MainGrid->Margin({1, -100, 1, 1});
        auto wait = core::Delay(120ms);
        co_await wait;
        const auto self = weak.lock();
        if (!self) co_return;
        MainGrid->Margin({0, 0, 0, 0});
    }

    // Read again: another selection may have come while this one waited.
    const auto tab = PivotMain->SelectedWebViewItem();
    if (!tab || !currentWebView) co_return;
    const auto& tabCore = tab->WebViewCore();
    const auto source = currentWebView->Source();
    const std::string address = source ? source->AbsoluteUri() : std::string();

    std::string title = currentWebView->DocumentTitle();
    // The title falls back from the document's title to the host, then to the full address. An
    // untitled about:blank has no host, so its address is shown.
    if (title.empty() && source) title = source->DnsSafeHost();
    if (title.empty()) title = address;
    appView->Title(TitleBarApi::UserFriendlyTitle(title));
    TitleTextBlock->Text(WindowTitleText());

    ToggleTopBar(true);
    isTopBarShown = true;

    // The same limit as in CloseOneTab: with a single tab left, both close buttons are disabled.
    const bool canClose = PivotMain->Items().Size() > 1;
    CloseTabButton->IsEnabled(canClose);
    CloseTabButton2->IsEnabled(canClose);

    ShowBookmarkControls(address);

    std::string addressText;
    // The start page leaves the box empty, and an error page shows the address that failed instead
    // of its own. These cases are tested before the recorded URL, which serves for other pages.
    if (BuiltInPages::IsStartPage(address)) {
        addressText.clear();
    } else if (auto failed = BuiltInPages::FailedAddressOf(address)) {
        addressText = *std::move(failed);
    } else if (tabCore->URL) {
        addressText = tabCore->URL->AbsoluteUri();
    }
    AddressAutoSuggestBox->Text(addressText);

    // Views have a ContextFlyout property from version 3 of this contract on, so earlier systems
    // skip the assignment.
    if (ApiInformation::IsApiContractPresent(core::UniversalApiContract, 3))
        currentWebView->ContextFlyout(EditMenu->ContextFlyout());

    CheckNavHistory();

    ShowZoom(tabCore->PageZoom());

    // Suggestions left from the previous tab are dropped and their list is closed.
    AddressAutoSuggestBox->ItemsSource({});
    AddressAutoSuggestBox->IsSuggestionListOpen(false);

    currentWebView->Focus(ui::FocusState::Programmatic);
}

void MainPage::AllTabsButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { AllTabsFlyout->ShowAt(AllTabsButton); }

void MainPage::AllTabsFlyout_Opening(ui::FlyoutBase&) {
    if (!AllTabsList) return;
    AllTabsList->ItemsSource(dataList);
    AllTabsList->SelectedIndex(PivotMain->SelectedIndex());
}

void MainPage::AllTabsList_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs& e) {
    // No selection means there is nothing to follow, for instance after the selected entry was
    // removed.
    if (!AllTabsList || AllTabsList->SelectedIndex() == -1) return;
    if (!e.AddedItems.empty()) {
        if (const auto entry = ui::UnboxValue<std::shared_ptr<Item>>(e.AddedItems.front())) {
            if (const auto tab = entry->PivotItem(); tab && PivotMain->FindTab(tab)) PivotMain->SelectedItem(tab);
        }
    }
    // Puts the list back on the tab that is really selected. If the picked entry's tab has left
    // the strip while tab 1 is selected, the list returns to index 1. When the index already
    // agrees, nothing changes, so this does not call itself endlessly.
    AllTabsList->SelectedIndex(PivotMain->SelectedIndex());
}

void MainPage::ListViewItemGrid_RightTapped(ui::UIElement& sender, ui::RightTappedRoutedEventArgs& e) {
    const auto* grid = dynamic_cast<ui::FrameworkElement*>(&sender);
    if (!grid || !ui::FlyoutBase::GetAttachedFlyout(*grid)) return;
    ui::FlyoutBase::ShowAttachedFlyout(Shared(sender));
    // Stops parent elements from answering the same tap. Without an attached menu the event is
    // left to them.
    e.Handled = true;
}

FireAndForget MainPage::ListViewItemGrid_Holding(ui::UIElement& sender, ui::HoldingRoutedEventArgs& e) {
    // A hold raises this event several times with different states; acting on the completed one
    // opens the menu once, after the finger is lifted.
    if (e.HoldingState != ui::HoldingState::Completed) co_return;
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    const auto grid = std::dynamic_pointer_cast<ui::FrameworkElement>(Shared(sender));
    if (!grid) co_return;
    const std::weak_ptr<ui::FrameworkElement> weakGrid = grid;
    auto wait = core::Delay(100ms);
    co_await wait;
    const auto self = weak.lock();
    const auto row = weakGrid.lock();
    if (!self || !row) co_return;
    if (const auto menu = ui::FlyoutBase::GetAttachedFlyout(*row)) menu->ShowAt(AllTabsButton);
    // Kept for CloseTabMenuFlyoutItem_Click: the menu is shown at AllTabsButton instead of the
    // row, so its items may not carry the row's entry themselves.
    senderItem = EntryOf(*row);
    Tessaline::Classes::ApiResources::Vibrate(50);
}

void MainPage::CloseTabAppBarButton_Click(ui::ButtonBase& sender, ui::RoutedEventArgs&) {
    if (const auto entry = EntryOf(sender)) CloseOneTab(entry->PivotItem());
}

void MainPage::CloseTabMenuFlyoutItem_Click(ui::MenuFlyoutItem& sender, ui::RoutedEventArgs&) {
    auto entry = EntryOf(sender);
    // The item's own entry comes first; the one remembered from the last hold serves when it has
    // none.
    if (!entry) entry = senderItem;
    if (entry) CloseOneTab(entry->PivotItem());
}

void MainPage::HeaderTextBlock_RightTapped(ui::UIElement& sender, ui::RightTappedRoutedEventArgs&) {
    const auto* header = dynamic_cast<ui::FrameworkElement*>(&sender);
    if (!header || !ui::FlyoutBase::GetAttachedFlyout(*header)) return;
    ui::FlyoutBase::ShowAttachedFlyout(Shared(sender));
}

void MainPage::AddTabItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) { AddTab(); }

void MainPage::CloseTabItem_Click(ui::MenuFlyoutItem& sender, ui::RoutedEventArgs&) {
    // The tab whose header holds this menu: titles repeat, so the header text cannot tell.
    const auto menu = sender.OwningMenu();
    if (!menu) return;
    const auto headers = PivotMain->HeaderItems();
    const auto tabs = PivotMain->Tabs();
    // The header at index i belongs to the tab at index i. The double bound covers the two lists
    // differing in length.
    for (std::size_t i = 0; i < headers.size() && i < tabs.size(); ++i) {
        bool holdsMenu = false;
        // Returning false ends the walk at the element that owns the menu. If it went on, the next
        // element visited would set holdsMenu back to false and the match would be lost.
        ui::VisitTree(headers[i], [&](const ui::ElementPtr& element) {
            const auto* framework = dynamic_cast<const ui::FrameworkElement*>(element.get());
            holdsMenu = framework && ui::FlyoutBase::GetAttachedFlyout(*framework) == menu;
            return !holdsMenu;
        });
        if (holdsMenu) {
            CloseOneTab(tabs[i]);
            return;
        }
    }
}

void MainPage::CloseAllTabsItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) { ClearTabs(); }

void MainPage::AddTabButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { AddTab(); }

void MainPage::CloseTabButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    // The tab is noted at the click, while SelectedTab lets CloseOneTab turn to the current
    // selection if that tab is gone after the delay.
    CloseOneTab(PivotMain->SelectedWebViewItem(), CloseRequest::SelectedTab);
}

void MainPage::NewWindowButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { NewWindow(); }

// Opens the menu attached to the button; nothing is pinned here.
void MainPage::PinButton_Click(ui::ButtonBase& sender, ui::RoutedEventArgs&) {
    const auto* button = dynamic_cast<ui::FrameworkElement*>(&sender);
    if (!button || !ui::FlyoutBase::GetAttachedFlyout(*button)) return;
    ui::FlyoutBase::ShowAttachedFlyout(Shared(sender));
}

}  // namespace brivel
