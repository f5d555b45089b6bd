#pragma once
// One tab of the tab strip: its web view wrapper, the web view it shows, and its entry in the
// all-tabs list.
#include <memory>
#include <string_view>

#include "platform/ui/items/Pivot.h"
#include "platform/web/WebView.h"

namespace webview {
class WebViewCore;
}

namespace brivel {

class Item;

class WebViewPivotItem : public platform::ui::PivotItem {
    // Tabs are only made through Create: the entry's back reference needs the shared tab.
    struct Key {
        explicit Key() = default;
    };

public:
    // A tab that shows the wrapper's web view, navigated to "about:blank", and whose entry
    // points back at it. Throws HResultError(E_InvalidArg) for a null entry or wrapper.
    static std::shared_ptr<WebViewPivotItem> Create(std::shared_ptr<Item> listViewItem,
                                                    std::shared_ptr<webview::WebViewCore> webViewCore);
    // The same with a new entry and a new wrapper.
    static std::shared_ptr<WebViewPivotItem> Create();

    WebViewPivotItem(Key, std::shared_ptr<Item> listViewItem, std::shared_ptr<webview::WebViewCore> webViewCore);
    std::string_view TypeName() const override { return "WebViewPivotItem"; }

    const std::shared_ptr<webview::WebViewCore>& WebViewCore() const noexcept { return _webViewCore; }
    const std::shared_ptr<Item>& ListViewItem() const noexcept { return _listViewItem; }
    // The wrapper's web view, which is also this tab's Content.
    const std::shared_ptr<platform::web::WebView>& WebView() const noexcept { return _webView; }

private:
    std::shared_ptr<platform::web::WebView> _webView;
    std::shared_ptr<webview::WebViewCore> _webViewCore;
    std::shared_ptr<Item> _listViewItem;
};

}  // namespace brivel
