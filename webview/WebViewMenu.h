#pragma once
// The browser's own context menu for page content and the address box, the actions behind its
// entries, and a selection command bar for pages. One WebViewMenu per window; the shell points
// its Core at the element the menu is about to act on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaline/controls/TsMenuFlyout.h"
#include "platform/core/Async.h"
#include "platform/core/Event.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/flyouts/CommandBarFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "platform/web/WebView.h"

namespace webview {

class AddressTextBox;

// What the page had selected and focused when the shell was asked for the menu. Its answers
// come from page script.
struct WebViewSelection {
    // The focused element is a text input or a text area.
    bool isFocusedElementEditiable = false;
    // The selected text (of the focused field when it is editable); none or empty for none.
    std::optional<std::string> SelectionText;
    // The address of the focused link; none when no link has focus.
    std::optional<std::string> ActiveElementLink;

    // The shell stores the record in the web view's Tag before it shows the menu; the Tag then
    // holds a std::shared_ptr<WebViewSelection>.
    static void StoreIn(platform::ui::FrameworkElement& element, std::shared_ptr<WebViewSelection> selection);
    // Null when the element's Tag holds no record.
    static std::shared_ptr<WebViewSelection> ReadFrom(const platform::ui::FrameworkElement& element);
};

class WebViewMenu {
public:
    class WebViewContextFlyout;
    class WebViewMenuEvents;
    class WebViewSelectionFlyout;

    using ElementPtr = std::shared_ptr<platform::ui::FrameworkElement>;

    WebViewMenu();
    // Throws HResultError(E_InvalidArg) for a null flyout.
    explicit WebViewMenu(std::shared_ptr<WebViewContextFlyout> contextFlyout);
    ~WebViewMenu();
    WebViewMenu(const WebViewMenu&) = delete;
    WebViewMenu& operator=(const WebViewMenu&) = delete;

    const std::shared_ptr<WebViewContextFlyout>& ContextFlyout() const noexcept { return _contextFlyout; }
    // Null where the platform has no command-bar flyout (universal API contract 7).
    const std::shared_ptr<WebViewSelectionFlyout>& SelectionFlyout() const noexcept { return _selectionFlyout; }
    // A web view or the address box. The menus only know the element: the element owns them
    // as its context flyout, so they must not keep it alive. Null once it has gone.
    ElementPtr Core() const { return _core.lock(); }
    void Core(const ElementPtr& element);

    // The text of the search entry for a selection: "Go to ..." for an address, else
    // "Search ... in The Web"; at most 20 characters of it shown.
    static std::string SearchLabel(std::string_view selection);

private:
    std::shared_ptr<WebViewContextFlyout> _contextFlyout;
    std::weak_ptr<platform::ui::FrameworkElement> _core;
    std::shared_ptr<WebViewSelectionFlyout> _selectionFlyout;
};

// The menu. It holds four fixed entries and inserts the others at every opening, from the web
// view's selection record or the address box's selection, and the clipboard.
class WebViewMenu::WebViewContextFlyout : public Tessaline::Classes::TsMenuFlyout {
public:
    WebViewContextFlyout();
    ~WebViewContextFlyout() override;
    std::string_view TypeName() const override { return "WebViewContextFlyout"; }

    ElementPtr Core() const { return _core.lock(); }
    void Core(const ElementPtr& element) { _core = element; }

    // Made once; the fixed ones are LinkSeparator, CutCopyPasteSeparator, SelectAllButton and
    // SearchSeparator.
    std::shared_ptr<platform::ui::MenuFlyoutItem> CutButton;
    std::shared_ptr<platform::ui::MenuFlyoutItem> CopyButton;
    std::shared_ptr<platform::ui::MenuFlyoutItem> PasteButton;
    std::shared_ptr<platform::ui::MenuFlyoutItem> PastenGoButton;
    std::shared_ptr<platform::ui::MenuFlyoutSeparator> CutCopyPasteSeparator;
    std::shared_ptr<platform::ui::MenuFlyoutItem> OpenLinkNewTabButton;
    std::shared_ptr<platform::ui::MenuFlyoutSeparator> LinkSeparator;
    std::shared_ptr<platform::ui::MenuFlyoutItem> SelectAllButton;
    std::shared_ptr<platform::ui::MenuFlyoutSeparator> SearchSeparator;
    std::shared_ptr<platform::ui::MenuFlyoutItem> SearchButton;

private:
    void WebViewContextFlyout_Opening(platform::ui::FlyoutBase& sender);
    void WebViewContextFlyout_Opened(platform::ui::FlyoutBase& sender);
    void WebViewContextFlyout_Closed(platform::ui::FlyoutBase& sender);
    platform::core::FireAndForget OpenedAsync();
    platform::core::FireAndForget ClosedAsync();
    void _core_KeyDown(platform::ui::UIElement& sender, platform::ui::KeyRoutedEventArgs& args);
    void CutButton_Click();
    void CopyButton_Click();
    void PasteButton_Click();
    void PastenGoButton_Click();
    void OpenLinkNewTabButton_Click();
    void SelectAllButton_Click();
    void SearchButton_Click();
    void ShowItems();
    void HideItems();
    void InsertBefore(const std::shared_ptr<platform::ui::MenuFlyoutItemBase>& entry,
                      const std::shared_ptr<platform::ui::MenuFlyoutItemBase>& separator);
    void AttachKeyHandler(const ElementPtr& element);
    void DetachKeyHandler();

    std::weak_ptr<platform::ui::FrameworkElement> _core;
    // The element the key handler was added to: the core may change while the menu is open.
    std::weak_ptr<platform::ui::UIElement> keyTarget_;
    platform::core::EventToken keyToken_;
};

// The actions of the menus. Each starts at once and runs on by itself; a failure that escapes
// one is reported by the runtime. A core of the wrong kind, or none, does nothing.
class WebViewMenu::WebViewMenuEvents {
public:
    WebViewMenuEvents() = delete;

    using WebView = platform::web::WebView;

    static void Cut(ElementPtr core);
    static void Copy(ElementPtr core);
    // Ignores every failure: then nothing is pasted.
    static void Paste(ElementPtr core);
    // The clipboard's text replaces the box's text and is submitted as with the query button.
    static void PastenGo(std::shared_ptr<AddressTextBox> core);
    // Opens the page's focused link in a new tab: only an http or https address.
    static void OpenLinkNewTab(std::shared_ptr<WebView> core);
    static void SelectAll(ElementPtr core);
    // Searches the page's selection with the "SearchEngine" engine, or opens it in a new tab
    // when it is an http or https address.
    static void Search(std::shared_ptr<WebView> core);

    // The page scripts, as the page receives them.
    static constexpr std::string_view DeleteScript = " document.execCommand('delete'); ";
    static const std::string& SelectAllScript();
    // The address form the program opens in a new tab when it comes back through the launcher.
    static constexpr std::string_view NewTabPrefix = "brivel:Go=";
    // NewTabPrefix and `address`. The program decodes the text after the prefix once, as any
    // reader of an address does, so the escapes `address` holds are escaped once more.
    static std::string NewTabAddress(std::string_view address);
};

// A command bar for a page selection: Cut, Copy, Paste, and in its overflow Select all and
// Search. Shown by nobody in this program; a caller shows it with ShowAt.
class WebViewMenu::WebViewSelectionFlyout : public platform::ui::CommandBarFlyout {
public:
    WebViewSelectionFlyout();
    std::string_view TypeName() const override { return "WebViewSelectionFlyout"; }

    // Held weakly, as the context menu holds its core.
    std::shared_ptr<platform::web::WebView> Core() const { return _core.lock(); }
    void Core(const std::shared_ptr<platform::web::WebView>& webView) { _core = webView; }

    std::shared_ptr<platform::ui::AppBarButton> CutButton;
    std::shared_ptr<platform::ui::AppBarButton> CopyButton;
    std::shared_ptr<platform::ui::AppBarButton> PasteButton;
    std::shared_ptr<platform::ui::AppBarButton> SelectAllButton;
    std::shared_ptr<platform::ui::AppBarSeparator> SearchSeparator;
    std::shared_ptr<platform::ui::AppBarButton> SearchButton;

private:
    platform::core::FireAndForget WebViewSelectionFlyout_Opened();
    void CutButton_Click();
    void CopyButton_Click();
    void PasteButton_Click();
    void SelectAllButton_Click();
    void SearchButton_Click();

    std::weak_ptr<platform::web::WebView> _core;
};

}  // namespace webview
