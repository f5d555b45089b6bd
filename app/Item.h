#pragma once
// A tab's entry in the window's all-tabs list: the tab's title (shortened for the list), its
// site icon, and the HTTP client that the site-information check uses.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Async.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/items/INotifyPropertyChanged.h"

namespace brivel {

class WebViewPivotItem;

// Always held by a shared_ptr (the list and the tab share it).
class Item : public platform::ui::INotifyPropertyChanged {
public:
    // Titles this long or longer are cut for the list.
    static constexpr std::size_t ListTitleLength = 10;

    Item();

    // The first ten UTF-16 units followed by "..." once the title has ten or more.
    std::string Title() const;
    // Raises PropertyChanged("Title") on every set, also when the value is unchanged.
    void Title(std::string value);
    const std::string& FullTitle() const noexcept { return _title; }

    // A new image on every read: the site's "/favicon.ico" (on the page's own scheme) for web
    // pages, the built-in icon for built-in pages in the identity form, no icon otherwise.
    std::shared_ptr<platform::ui::Image> Favicon() const;
    // The address Favicon() shows, none when it shows no icon.
    std::optional<platform::core::Uri> FaviconSource() const;

    // The tab that owns this entry. Held weakly: the tab holds its entry, so a strong reference
    // back would keep both alive for ever. Null once the tab is gone.
    std::shared_ptr<WebViewPivotItem> PivotItem() const { return _pivotItem.lock(); }
    void PivotItem(const std::shared_ptr<WebViewPivotItem>& tab) { _pivotItem = tab; }

    // Asks the tab's site again and shows the main fields of its server certificate in a
    // dialog. No result when no dialog was shown: the tab is gone, the site answered with a
    // status outside the success range, or the connection had no certificate. Fails when the
    // request does (or another dialog is open).
    platform::core::IAsyncOperation<std::optional<platform::ui::ContentDialogResult>> ShowCertInfoDialog();

    platform::net::HttpClient appHttpClient;

protected:
    void OnPropertyChanged(std::string propertyName);

private:
    std::string _title;
    std::weak_ptr<WebViewPivotItem> _pivotItem;
};

}  // namespace brivel
