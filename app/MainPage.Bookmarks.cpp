// The main window's bookmarks (the star command, the bookmarks pane and its rows), the
// site-information flyout and the certificate dialog.
//
// The bookmarks file is shared by every window, so a window never writes its own list over it:
// each add or remove goes to the store, which applies it to what the file holds at that moment,
// and favs is then refilled from the list the store answers with. favs is therefore only ever
// a copy of the file, and its change handler has nothing to write.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/BookmarkStore.h"
#include "app/MainPage.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/net/HttpRequestMessage.h"
#include "platform/net/HttpResponseMessage.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace core = platform::core;
namespace net = platform::net;
namespace ui = platform::ui;
using platform::core::FireAndForget;

namespace {

std::weak_ptr<MainPage> WeakOf(MainPage& page) {
    return std::static_pointer_cast<MainPage>(page.shared_from_this());
}

// The selected tab's recorded address, as the bookmark test and the site information read it.
std::optional<std::string> RecordedAddress(const MainPage& page) {
    if (!page.PivotMain) return std::nullopt;
    const auto tab = page.PivotMain->SelectedWebViewItem();
    if (!tab || !tab->WebViewCore() || !tab->WebViewCore()->URL) return std::nullopt;
    return tab->WebViewCore()->URL->AbsoluteUri();
}

const std::string& BuiltInPagesFolder() {
    static const std::string folder =
        platform::web::ToIdentityForm(core::Uri("ms-appx-web:///PagesHTML")).AbsoluteUri();
    return folder;
}

void ReportFailure(std::string_view what, const std::exception_ptr& failure) {
    std::string reason = "unknown failure";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
    }
    platform::core::EventLog::Warning(std::string(what) + ": " + reason);
}

// Both star commands wait while one of their changes is on its way, so that a second click
// decides on what the first one left and not on a list that is about to change.
void EnableStar(MainPage& page, bool enabled) {
    if (page.BookmarkButton) page.BookmarkButton->IsEnabled(enabled);
    if (page.BookmarkHyperlinkButton) page.BookmarkHyperlinkButton->IsEnabled(enabled);
}

// favs becomes what the file holds after a change.
void ShowStoredList(MainPage& page, BookmarkList list) {
    page.favs->ReplaceAll(std::move(list));
    page.ShowBookmarkState();
}

FireAndForget ToggleBookmark(std::weak_ptr<MainPage> weak) {
    std::optional<core::IAsyncOperation<BookmarkList>> change;
    {
        const auto page = weak.lock();
        if (!page) co_return;
        try {
            const BookmarkStore store;
            if (page->IsBookmarkExist()) {
                // The address the test found, so the star always removes what it reports; with
                // duplicates every entry goes, as otherwise the page would stay bookmarked.
                change = store.RemoveAsync(*RecordedAddress(*page));
            } else if (page->currentWebView && page->currentWebView->Source()) {
                Bookmark bookmark;
                bookmark.Title = page->currentWebView->DocumentTitle();
                bookmark.SiteURL = page->currentWebView->Source()->AbsoluteUri();
                change = store.AddAsync(std::move(bookmark));
            }
        } catch (...) {
            ReportFailure("the bookmark could not be changed", std::current_exception());
        }
        if (!change) co_return;
        EnableStar(*page, false);
    }

    std::optional<BookmarkList> stored;
    try {
        auto operation = *change;
        stored = co_await operation;
    } catch (...) {
        // The file keeps what it held, and so does favs.
        ReportFailure("the bookmarks file could not be written", std::current_exception());
    }

    const auto page = weak.lock();
    if (!page) co_return;
    EnableStar(*page, true);
    if (stored) ShowStoredList(*page, std::move(*stored));
}

FireAndForget RemoveBookmarkEntry(std::weak_ptr<MainPage> weak, std::weak_ptr<ui::ButtonBase> button,
                                  std::shared_ptr<Bookmark> entry) {
    std::optional<core::IAsyncOperation<BookmarkList>> change;
    {
        const auto page = weak.lock();
        if (!page) co_return;
        // The row's place in favs; a row of a list that an arrival has replaced since is
        // found by its texts instead.
        std::uint32_t index = 0;
        for (std::uint32_t i = 0; i < page->favs->Size(); ++i)
            if (page->favs->GetAt(i) == entry) {
                index = i;
                break;
            }
        try {
            change = BookmarkStore().RemoveEntryAsync(index, *entry);
        } catch (...) {
            ReportFailure("the bookmark could not be removed", std::current_exception());
            co_return;
        }
        // One click removes one entry, however quickly the button is clicked again.
        if (const auto pressed = button.lock()) pressed->IsEnabled(false);
    }

    std::optional<BookmarkList> stored;
    try {
        auto operation = *change;
        stored = co_await operation;
    } catch (...) {
        ReportFailure("the bookmarks file could not be written", std::current_exception());
    }

    if (const auto pressed = button.lock()) pressed->IsEnabled(true);
    const auto page = weak.lock();
    if (!page) co_return;
    if (stored) ShowStoredList(*page, std::move(*stored));
    page->BookmarksList->ItemsSource(page->favs);
}

}  // namespace

core::IAsyncAction MainPage::LoadFavorites() {
    const std::weak_ptr<MainPage> weak = WeakOf(*this);
    BookmarkList list;
    try {
        const BookmarkStore store;
        auto load = store.LoadAsync();
        list = co_await load;
    } catch (...) {
        // The window goes on with no bookmarks rather than without the rest of its arrival.
        ReportFailure("the bookmarks could not be loaded", std::current_exception());
    }

    const auto page = weak.lock();
    if (!page) co_return;
    auto loaded = std::make_shared<BookmarkCollection>();
    loaded->ReplaceAll(std::move(list));
    loaded->VectorChanged += [weak](BookmarkCollection& sender, const ui::VectorChangedEventArgs& e) {
        if (const auto self = weak.lock()) self->Favs_CollectionChanged(sender, e);
    };
    page->favs = std::move(loaded);
    // The first tab may have been selected before its window knew the file's bookmarks.
    page->ShowBookmarkState();
}

bool MainPage::IsBookmarkExist() const {
    const auto address = RecordedAddress(*this);
    return address && favs && IsBookmarked(favs->Items(), *address);
}

void MainPage::AddOrRemoveBookmark() { ToggleBookmark(WeakOf(*this)); }

void MainPage::BookmarkButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { AddOrRemoveBookmark(); }

FireAndForget MainPage::Favs_CollectionChanged(BookmarkCollection& sender, const ui::VectorChangedEventArgs&) {
    // A list that an arrival has replaced no longer speaks for the window.
    if (&sender == favs.get()) ShowBookmarkState();
    co_return;
}

void MainPage::FavoritesButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    Bookmarks->IsPaneOpen(true);
    BookmarksList->ItemsSource(favs);
    SecondaryCommands->Hide();
}

void MainPage::BookmarksList_SelectionChanged(ui::Selector&, ui::SelectionChangedEventArgs& e) {
    if (BookmarksList->SelectedIndex() == -1) return;
    std::shared_ptr<Bookmark> chosen;
    if (!e.AddedItems.empty()) chosen = ui::UnboxValue<std::shared_ptr<Bookmark>>(e.AddedItems.front());
    const std::optional<std::string> address = chosen ? chosen->SiteURL : std::nullopt;
    // Cleared first, so that the row can be chosen again whatever the navigation does.
    BookmarksList->SelectedIndex(-1);
    if (address) Navigate(*address, false);
}

void MainPage::RemoveBookmarkAppBarButton_Click(ui::ButtonBase& sender, ui::RoutedEventArgs&) {
    auto entry = ui::UnboxValue<std::shared_ptr<Bookmark>>(sender.DataContext());
    if (!entry) return;
    RemoveBookmarkEntry(WeakOf(*this), std::dynamic_pointer_cast<ui::ButtonBase>(sender.shared_from_this()),
                        std::move(entry));
}

void MainPage::SiteInfoPresenter_Tapped(ui::UIElement& sender, ui::TappedRoutedEventArgs&) {
    const auto* element = dynamic_cast<ui::FrameworkElement*>(&sender);
    if (!element || !ui::FlyoutBase::GetAttachedFlyout(*element)) return;
    ui::FlyoutBase::ShowAttachedFlyout(std::dynamic_pointer_cast<ui::UIElement>(sender.shared_from_this()));
}

FireAndForget MainPage::SiteInfoFlyout_Opened(ui::FlyoutBase&) {
    const std::weak_ptr<MainPage> weak = WeakOf(*this);
    const auto loader = ui::ResourceLoader::GetForCurrentView();
    TrustTextBlock->Text(loader->GetString("UntrustedSiteState"));
    ViewCertButton->Visibility(ui::Visibility::Collapsed);

    const std::optional<std::string> address = RecordedAddress(*this);
    if (!address) co_return;
    if (core::StartsWith(*address, "https://")) {
        const auto selected = PivotMain->SelectedWebViewItem();
        if (!selected || !selected->ListViewItem() || !currentWebView) co_return;
        const std::optional<core::Uri> source = currentWebView->Source();
        if (!source) co_return;
        net::HttpClient client = selected->ListViewItem()->appHttpClient;
        const std::weak_ptr<WebViewPivotItem> tab = selected;
        try {
            auto request = std::make_shared<net::HttpRequestMessage>(net::HttpMethod::Get, *source);
            auto send = client.SendRequestAsync(request);
            const auto response = co_await send;
            const auto page = weak.lock();
            if (!page) co_return;
            // An answer for a page that is no longer shown says nothing about the one that is.
            if (page->PivotMain->SelectedWebViewItem() != tab.lock() || RecordedAddress(*page) != address) co_return;
            const auto& certificate = request->TransportInformation().ServerCertificate();
            if (response && response->IsSuccessStatusCode() && certificate) {
                page->TrustTextBlock->Text(
                    core::Format("{0} {1}", {loader->GetString("TrustedSiteState"), certificate->Issuer()}));
                page->ViewCertButton->Visibility(ui::Visibility::Visible);
            }
        } catch (...) {
            // No connection, a rejected certificate, a cancelled request: the site stays untrusted.
        }
    } else if (core::StartsWith(*address, BuiltInPagesFolder())) {
        TrustTextBlock->Text(loader->GetString("InternalSiteState"));
    }
}

FireAndForget MainPage::ViewCertButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    const std::weak_ptr<ui::Button> button = ViewCertButton;
    ViewCertButton->IsEnabled(false);
    const auto tab = PivotMain->SelectedWebViewItem();
    const std::shared_ptr<Item> item = tab ? tab->ListViewItem() : nullptr;
    if (item) {
        try {
            auto show = item->ShowCertInfoDialog();
            co_await show;
        } catch (...) {
            ReportFailure("the certificate could not be shown", std::current_exception());
        }
    }
    // Whatever came of it, the button works again: otherwise one failed request would leave
    // it dead for as long as the window lives.
    if (const auto pressed = button.lock()) pressed->IsEnabled(true);
}

}  // namespace brivel
