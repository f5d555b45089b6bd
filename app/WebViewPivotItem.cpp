/*
 * Builds a tab in two stages: the constructor ties the wrapper, its web view and the tab's content
 * together, and Create then links the list entry back to the finished shared tab.
 */
#include "app/WebViewPivotItem.h"

#include <utility>

#include "app/Item.h"
#include "platform/core/Errors.h"
#include "platform/core/Uri.h"
#include "platform/ui/items/ValueBox.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::HResultError;

std::shared_ptr<WebViewPivotItem> WebViewPivotItem::Create(std::shared_ptr<Item> listViewItem,
                                                           std::shared_ptr<webview::WebViewCore> webViewCore) {
    if (!listViewItem) throw HResultError(platform::core::E_InvalidArg, "a tab needs its list entry");
    // The constructor uses the wrapper and its view unchecked, so both are tested before it runs.
    if (!webViewCore || !webViewCore->WebView())
        throw HResultError(platform::core::E_InvalidArg, "a tab needs a web view wrapper with its web view");
    // Kept because listViewItem is moved from on the next line and the entry is still needed for
    // the back reference.
    auto entry = listViewItem;
    auto tab = ui::Make<WebViewPivotItem>(Key{}, std::move(listViewItem), std::move(webViewCore));
    entry->PivotItem(tab);
    return tab;
}

std::shared_ptr<WebViewPivotItem> WebViewPivotItem::Create() {
    return Create(std::make_shared<Item>(), webview::WebViewCore::Create());
}

WebViewPivotItem::WebViewPivotItem(Key, std::shared_ptr<Item> listViewItem,
                                   std::shared_ptr<webview::WebViewCore> webViewCore)
    : _listViewItem(std::move(listViewItem)) {
    Margin({0, 0, 0, 0});
    // Must come before the move below, which leaves webViewCore null.
    Content(ui::BoxValue(webViewCore->WebView()));
    _webViewCore = std::move(webViewCore);
    _webView = _webViewCore->WebView();
    Padding({0, 0, 0, 0});
    _webView->Source(platform::core::Uri("about:blank"));
    _webView->Settings().IsIndexedDBEnabled(true);
}

}  // namespace brivel
