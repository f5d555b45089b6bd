// The main window's bookmarks (the star command, the bookmarks pane and its rows), the
// site-information flyout and the certificate dialog.
#include "app/MainPage.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::FireAndForget;

bool MainPage::IsBookmarkExist() const { return false; }

void MainPage::AddOrRemoveBookmark() {}

void MainPage::BookmarkButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

FireAndForget MainPage::Favs_CollectionChanged(BookmarkCollection&, const ui::VectorChangedEventArgs&) { co_return; }

void MainPage::FavoritesButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::BookmarksList_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs&) {}

void MainPage::RemoveBookmarkAppBarButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {}

void MainPage::SiteInfoPresenter_Tapped(ui::UIElement&, ui::TappedRoutedEventArgs&) {}

FireAndForget MainPage::SiteInfoFlyout_Opened(ui::FlyoutBase&) { co_return; }

FireAndForget MainPage::ViewCertButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { co_return; }

}  // namespace brivel
