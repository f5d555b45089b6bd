// How the main window turns text into navigation and shows the state of navigation: the
// address box, the web views' navigation events, reloading, and the navigation commands.
#include "app/MainPage.h"

namespace brivel {

namespace ui = platform::ui;
namespace web = platform::web;
using platform::core::FireAndForget;

void MainPage::Navigate(std::string, bool) {}

FireAndForget MainPage::Refresh() { co_return; }

void MainPage::CheckNavHistory() {}

void MainPage::currentWebView_NavigationStarting(web::WebView&, web::WebViewNavigationStartingEventArgs&) {}

void MainPage::currentWebView_ContentLoading(web::WebView&, web::WebViewContentLoadingEventArgs&) {}

void MainPage::currentWebView_FrameNavigationCompleted(web::WebView&, web::WebViewNavigationCompletedEventArgs&) {}

void MainPage::currentWebView_NavigationCompleted(web::WebView&, web::WebViewNavigationCompletedEventArgs&) {}

void MainPage::currentWebView_NewWindowRequested(web::WebView&, web::WebViewNewWindowRequestedEventArgs&) {}

void MainPage::currentWebView_UnviewableContentIdentified(web::WebView&,
                                                          web::WebViewUnviewableContentIdentifiedEventArgs&) {}

FireAndForget MainPage::NetworkInformation_NetworkStatusChanged() { co_return; }

void MainPage::AddressAutoSuggestBox_TextBoxLoaded(ui::UIElement&, ui::RoutedEventArgs*) {}

void MainPage::AddressAutoSuggestBox_TextChanged(ui::AutoSuggestBox&, ui::AutoSuggestBoxTextChangedEventArgs&) {}

void MainPage::AddressAutoSuggestBox_QuerySubmitted(ui::AutoSuggestBox&, ui::AutoSuggestBoxQuerySubmittedEventArgs&) {}

void MainPage::AddressAutoSuggestBox_GotFocus(ui::UIElement&, ui::RoutedEventArgs&) {}

void MainPage::AddressAutoSuggestBox_Holding(ui::UIElement&, ui::HoldingRoutedEventArgs&) {}

void MainPage::AddressAutoSuggestBox_ContextMenuOpening(ui::TextBox&, ui::ContextMenuEventArgs&) {}

void MainPage::BackButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::ForwardButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::RefreshAppBarButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::StopAppBarButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::RefreshSiteMenuFlyoutItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) {}

}  // namespace brivel
