// How the main window turns text into navigation and shows the state of navigation: the
// address box, the web views' navigation events, reloading, and the navigation commands.
//
// The navigation handlers act on the selected tab, whichever tab's web view raised the event:
// a background tab that loads must not take over the window's title, address and buttons.
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tessaline/helpers/WebResources.h"
#include "app/AddressClassifier.h"
#include "app/MainPage.h"
#include "app/ScriptLiteral.h"
#include "app/Settings.h"
#include "app/TitleBarApi.h"
#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryManager.h"
#include "platform/core/Text.h"
#include "platform/core/ThreadPool.h"
#include "platform/system/NetworkInformation.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/views/StatusBar.h"
#include "webview/BuiltInPages.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace ui = platform::ui;
namespace web = platform::web;
using platform::core::ApiInformation;
using platform::core::CoreDispatcherPriority;
using platform::core::FireAndForget;
namespace BuiltInPages = webview::BuiltInPages;
using platform::core::IAsyncAction;
using platform::core::IAsyncOperation;
using platform::core::Uri;
using platform::core::UniversalApiContract;

namespace {

constexpr std::string_view BlankPage = "about:blank";
// The address box's menu opens this far, and the title bar's height, above the point reported.
constexpr double ContextMenuLift = 48;

// The address an error page in the identity form stands for; none for any other page.
std::optional<std::string> FailedAddressOf(const std::optional<Uri>& source) {
    return source ? BuiltInPages::FailedAddressOf(source->AbsoluteUri()) : std::nullopt;
}

std::string AbsoluteText(const std::optional<Uri>& uri) { return uri ? uri->AbsoluteUri() : std::string(); }

// The address the window shows for the selected tab.
std::string AddressTextFor(const WebViewPivotItem& tab, const web::WebView& view) {
    const std::optional<Uri>& recorded = tab.WebViewCore()->URL;
    const std::string address = AbsoluteText(recorded);
    if (BuiltInPages::IsStartPage(address)) return {};
    if (auto failed = FailedAddressOf(view.Source())) return *std::move(failed);
    // Before its first navigation starts a tab has recorded nothing; it shows nothing.
    return address;
}

// Whether the user is in the address box: its inner text box, not the control, takes the focus.
bool AddressBoxHasFocus(const MainPage& page) {
    const ui::UIElement* box = page.AddressAutoSuggestBox.get();
    if (!box) return false;
    for (auto element = ui::FocusManager::GetFocusedElement(); element; element = element->Parent())
        if (element.get() == box) return true;
    return false;
}

ui::ElementPtr ElementOf(ui::UIElement& element) {
    return std::static_pointer_cast<ui::UIElement>(element.weak_from_this().lock());
}

std::weak_ptr<MainPage> WeakPage(MainPage& page) {
    return std::static_pointer_cast<MainPage>(page.weak_from_this().lock());
}

// The network changed and the window may have a connection again: reopen an error page, but
// only where the connection reaches the internet at no metered cost.
void RefreshAfterNetworkChange(MainPage& page) {
    using platform::system::NetworkConnectivityLevel;
    using platform::system::NetworkCostType;
    const auto profile = platform::system::NetworkInformation::GetInternetConnectionProfile();
    if (!profile) return;
    if (profile->GetNetworkConnectivityLevel() != NetworkConnectivityLevel::InternetAccess) return;
    const NetworkCostType cost = profile->GetConnectionCost().NetworkCostType();
    if (cost != NetworkCostType::Unknown && cost != NetworkCostType::Unrestricted) return;
    if (page.currentWebView && FailedAddressOf(page.currentWebView->Source())) page.Refresh();
}

// Started on a pool thread: hands the network check to the window's UI thread and waits for it.
IAsyncAction DispatchNetworkCheck(std::shared_ptr<platform::core::CoreDispatcher> dispatcher,
                                  std::weak_ptr<MainPage> weak) {
    IAsyncAction step;
    try {
        step = dispatcher->RunAsync(CoreDispatcherPriority::Normal, [weak] {
            if (const auto page = weak.lock()) RefreshAfterNetworkChange(*page);
        });
    } catch (const platform::core::HResultError&) {
        // The window closed meanwhile: nothing is left to refresh.
        co_return;
    }
    co_await step;
}

}  // namespace

void MainPage::Navigate(std::string text, bool newTab) {
    const AddressClassification request = ClassifyAddress(text, localSettings->Lookup(settings::keys::SearchEngine));
    if (request.Action == AddressAction::Launch) {
        try {
            Tessaline::Classes::WebResources::Navigate(request.Text);
        } catch (...) {
            // The launcher's answer is not the browser's business.
        }
        return;
    }
    if (request.Action != AddressAction::Navigate) return;
    const auto address = Uri::TryCreate(request.Text);
    if (!address) return;

    if (const auto shown = GetSiteInTabs(*address)) {
        PivotMain->SelectedItem(shown);
        return;
    }

    if (newTab) {
        if (const auto free = PivotMain->GetFreeItem()) {
            // A selected tab that is still blank is the free tab the user asked for.
            const auto selected = PivotMain->SelectedWebViewItem();
            if (!selected || AbsoluteText(selected->WebViewCore()->URL) != BlankPage) PivotMain->SelectedItem(free);
        } else {
            AddTab();
        }
    }

    if (!currentWebView) return;
    try {
        currentWebView->Navigate(*address);
    } catch (...) {
        // A refused navigation leaves the tab as it was.
    }
}

FireAndForget MainPage::Refresh() {
    IAsyncOperation<std::string> replace;
    {
        // Only the operation crosses the wait: a window closed meanwhile is not kept alive.
        const auto view = currentWebView;
        if (!view) co_return;
        const auto failed = FailedAddressOf(view->Source());
        if (!failed) {
            view->Refresh();
            co_return;
        }
        // The failed address comes from the page's own address; as a literal it cannot break out.
        replace = view->InvokeScriptAsync("eval", {"window.location.replace(" + ScriptStringLiteral(*failed) + ");"});
    }
    co_await replace;
}

void MainPage::CheckNavHistory() {
    if (!currentWebView) return;
    BackButton->IsEnabled(currentWebView->CanGoBack());
    ForwardButton->IsEnabled(currentWebView->CanGoForward());
    const auto tab = PivotMain->SelectedWebViewItem();
    if (!tab || !tab->WebViewCore()->IsPageLoaded) return;
    const auto& item = tab->ListViewItem();
    auto source = item->FaviconSource();
    if (!siteIcon_ || source != siteIconSource_) {
        siteIcon_ = item->Favicon();
        siteIconSource_ = std::move(source);
    }
    SiteInfoPresenter->Content(ui::BoxValue(siteIcon_));
    if (loadingRing_) loadingRing_->IsActive(false);
}

void MainPage::currentWebView_NavigationStarting(web::WebView&, web::WebViewNavigationStartingEventArgs&) {
    const auto tab = PivotMain->SelectedWebViewItem();
    if (!tab || !currentWebView) return;

    const auto& recorded = tab->WebViewCore()->URL;
    const std::string host = recorded ? recorded->DnsSafeHost() : std::string();
    appView->Title(TitleBarApi::UserFriendlyTitle(host));
    TitleTextBlock->Text(WindowTitleText());
    tab->Header(host);
    tab->ListViewItem()->Title(host);

    if (!loadingRing_) {
        loadingRing_ = ui::Make<ui::ProgressRing>();
        loadingRing_->Width(32);
        loadingRing_->Height(32);
    }
    loadingRing_->IsActive(true);
    SiteInfoPresenter->Content(ui::BoxValue(loadingRing_));

    AddressAutoSuggestBox->Text(AddressTextFor(*tab, *currentWebView));
    StopAppBarButton->Visibility(ui::Visibility::Visible);
    RefreshAppBarButton->Visibility(ui::Visibility::Collapsed);
    // The page that starts now in the selected web view gets the window's bridge.
    currentWebView->AddWebAllowedObject("HandlerUI", murrelHandlerUI);
    timer->Stop();
    currentWebView->Focus(ui::FocusState::Programmatic);
}

void MainPage::currentWebView_ContentLoading(web::WebView&, web::WebViewContentLoadingEventArgs&) {
    const auto tab = PivotMain->SelectedWebViewItem();
    if (!tab || !currentWebView) return;
    AddressAutoSuggestBox->Text(AddressTextFor(*tab, *currentWebView));
    currentWebView->Focus(ui::FocusState::Programmatic);
}

void MainPage::currentWebView_FrameNavigationCompleted(web::WebView&, web::WebViewNavigationCompletedEventArgs&) {
    const auto tab = PivotMain->SelectedWebViewItem();
    if (!tab || !currentWebView) return;
    AddressAutoSuggestBox->Text(AddressTextFor(*tab, *currentWebView));
    CheckNavHistory();
    if (!AddressBoxHasFocus(*this)) currentWebView->Focus(ui::FocusState::Programmatic);
}

void MainPage::currentWebView_NavigationCompleted(web::WebView&, web::WebViewNavigationCompletedEventArgs&) {
    const auto tab = PivotMain->SelectedWebViewItem();
    if (!tab || !currentWebView) return;

    std::string title = currentWebView->DocumentTitle();
    const auto source = currentWebView->Source();
    if (title.empty() && source) title = source->DnsSafeHost();
    if (title.empty()) title = AbsoluteText(source);
    tab->Header(title);
    tab->ListViewItem()->Title(title);
    appView->Title(TitleBarApi::UserFriendlyTitle(title));
    TitleTextBlock->Text(WindowTitleText());
    ToggleTopBar(true);
    isTopBarShown = true;

    AddressAutoSuggestBox->Text(AddressTextFor(*tab, *currentWebView));

    const std::string address = AbsoluteText(tab->WebViewCore()->URL);
    ShowBookmarkControls(address);

    CheckNavHistory();
    RefreshAppBarButton->Visibility(ui::Visibility::Visible);
    StopAppBarButton->Visibility(ui::Visibility::Collapsed);
    timer->Start();
    if (!AddressBoxHasFocus(*this)) currentWebView->Focus(ui::FocusState::Programmatic);
    platform::core::MemoryManager::GiveMemoryBack();
}

void MainPage::currentWebView_NewWindowRequested(web::WebView&, web::WebViewNewWindowRequestedEventArgs& e) {
    // The platform opens no window of its own; the page's address goes through the address rules.
    e.Handled = true;
    if (e.Uri) Navigate(e.Uri->AbsoluteUri(), true);
}

FireAndForget MainPage::NetworkInformation_NetworkStatusChanged() {
    auto dispatcher = Dispatcher();
    if (!dispatcher || dispatcher->IsShutDown()) co_return;
    IAsyncAction dispatched;
    auto work = platform::core::ThreadPool::RunAsync(
        [&dispatched, dispatcher = std::move(dispatcher), weak = WeakPage(*this)]() mutable {
            dispatched = DispatchNetworkCheck(std::move(dispatcher), std::move(weak));
        });
    co_await work;
    co_await dispatched;
}

void MainPage::AddressAutoSuggestBox_TextBoxLoaded(ui::UIElement&, ui::RoutedEventArgs*) {
    const auto textBox = AddressAutoSuggestBox->TextBox;
    if (!textBox) return;
    const auto weak = WeakPage(*this);
    AddressAutoSuggestBox->ContextMenuOpening() += [weak](ui::TextBox& sender, ui::ContextMenuEventArgs& e) {
        if (const auto page = weak.lock()) page->AddressAutoSuggestBox_ContextMenuOpening(sender, e);
    };
    if (ApiInformation::IsApiContractPresent(UniversalApiContract, 3)) {
        textBox->ContextFlyout(EditMenu->ContextFlyout());
    } else {
        AddressAutoSuggestBox->Holding += [weak](ui::UIElement& sender, ui::HoldingRoutedEventArgs& e) {
            if (const auto page = weak.lock()) page->AddressAutoSuggestBox_Holding(sender, e);
        };
    }
}

void MainPage::AddressAutoSuggestBox_TextChanged(ui::AutoSuggestBox& sender, ui::AutoSuggestBoxTextChangedEventArgs& e) {
    if (e.Reason != ui::AutoSuggestionBoxTextChangeReason::UserInput) return;
    const std::string typed = sender.Text();
    std::vector<ui::Value> matches;
    for (const auto& site : CommonSites)
        if (site.starts_with(typed)) matches.push_back(ui::BoxValue(site));
    AddressAutoSuggestBox->ItemsSource(std::move(matches));
}

void MainPage::AddressAutoSuggestBox_QuerySubmitted(ui::AutoSuggestBox&, ui::AutoSuggestBoxQuerySubmittedEventArgs& e) {
    std::optional<std::string> text;
    if (const auto* chosen = std::any_cast<std::string>(&e.ChosenSuggestion))
        text = *chosen;
    else if (!e.QueryText.empty())
        text = e.QueryText;
    if (!text) return;
    Navigate(*std::move(text), false);
    AddressAutoSuggestBox->IsSuggestionListOpen(false);
    AddressAutoSuggestBox->ItemsSource({});
}

void MainPage::AddressAutoSuggestBox_GotFocus(ui::UIElement&, ui::RoutedEventArgs&) {
    if (!AddressAutoSuggestBox->IsSuggestionListOpen()) return;
    std::vector<ui::Value> sites;
    for (const auto& site : CommonSites) sites.push_back(ui::BoxValue(site));
    AddressAutoSuggestBox->ItemsSource(std::move(sites));
}

void MainPage::AddressAutoSuggestBox_Holding(ui::UIElement& sender, ui::HoldingRoutedEventArgs& e) {
    if (e.HoldingState != ui::HoldingState::Started) return;
    EditMenu->Core(AddressAutoSuggestBox);
    EditMenu->ContextFlyout()->ShowAt(ElementOf(sender), e.GetPosition());
}

void MainPage::AddressAutoSuggestBox_ContextMenuOpening(ui::TextBox& sender, ui::ContextMenuEventArgs& e) {
    e.Handled = !ApiInformation::IsApiContractPresent(UniversalApiContract, 7);
    EditMenu->Core(AddressAutoSuggestBox);
    if (ApiInformation::IsApiContractPresent(UniversalApiContract, 3)) return;
    const ui::Point at{e.CursorLeft, e.CursorTop - coreTitleBar->Height() - ContextMenuLift};
    EditMenu->ContextFlyout()->ShowAt(ElementOf(sender), at);
}

void MainPage::BackButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    if (currentWebView) currentWebView->GoBack();
}

void MainPage::ForwardButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    if (currentWebView) currentWebView->GoForward();
}

void MainPage::RefreshAppBarButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { Refresh(); }

void MainPage::StopAppBarButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    if (currentWebView) currentWebView->Stop();
}

void MainPage::RefreshSiteMenuFlyoutItem_Click(ui::MenuFlyoutItem& sender, ui::RoutedEventArgs&) {
    auto entry = ui::UnboxValue<std::shared_ptr<Item>>(sender.GetValue(ui::FrameworkElement::DataContextProperty()));
    if (!entry) entry = senderItem;
    if (!entry) return;
    // The row's own tab reloads as it is, an error page too.
    if (const auto tab = entry->PivotItem()) tab->WebView()->Refresh();
}

}  // namespace brivel
