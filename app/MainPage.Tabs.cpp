// The main window's tabs: opening and closing them, the all-tabs list, the tab header menu,
// the tab commands, and what the window updates when another tab is selected.
#include "app/MainPage.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::FireAndForget;

void MainPage::AddTab() {}

FireAndForget MainPage::CloseOneTab(std::shared_ptr<WebViewPivotItem>) { co_return; }

void MainPage::CloseTab(const std::shared_ptr<WebViewPivotItem>&) {}

FireAndForget MainPage::ClearTabs() { co_return; }

std::shared_ptr<WebViewPivotItem> MainPage::GetSiteInTabs(const platform::core::Uri&) const { return nullptr; }

FireAndForget MainPage::NewWindow() { co_return; }

FireAndForget MainPage::PivotMain_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs&) { co_return; }

void MainPage::AllTabsButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::AllTabsFlyout_Opening(ui::FlyoutBase&) {}

void MainPage::AllTabsList_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs&) {}

void MainPage::ListViewItemGrid_RightTapped(ui::UIElement&, ui::RightTappedRoutedEventArgs&) {}

FireAndForget MainPage::ListViewItemGrid_Holding(ui::UIElement&, ui::HoldingRoutedEventArgs&) { co_return; }

void MainPage::CloseTabAppBarButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::CloseTabMenuFlyoutItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) {}

void MainPage::HeaderTextBlock_RightTapped(ui::UIElement&, ui::RightTappedRoutedEventArgs&) {}

void MainPage::AddTabItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) {}

void MainPage::CloseTabItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) {}

void MainPage::CloseAllTabsItem_Click(ui::MenuFlyoutItem&, ui::RoutedEventArgs&) {}

void MainPage::AddTabButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::CloseTabButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::NewWindowButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::PinButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

}  // namespace brivel
