#pragma once
// Fixed page scripts run in a web view: media control and state, and what the page has focused
// and selected. Queries never fail: a page whose script throws (no focused element, a page
// that replaced what the script uses) answers as a page with nothing to report. Their answers
// come from page script and are untrusted text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Async.h"
#include "platform/web/WebView.h"

namespace webview {

class WebViewExtensions {
public:
    WebViewExtensions() = delete;

    using WebView = platform::web::WebView;

    // Both return at once; the script runs in the background and its failure is ignored.
    static void PlayMedia(WebView& webView);
    static void PauseMedia(WebView& webView);
    static platform::core::IAsyncOperation<bool> IsPlayingVideo(WebView& webView);
    static platform::core::IAsyncOperation<bool> IsPlayingAudio(WebView& webView);
    // The last two labels of `host` ("a.b.example.com" -> "example.com"); a host without a
    // dot as it is. The web view is not used.
    static std::string Domain(const WebView& webView, std::string_view host);
    static platform::core::IAsyncOperation<bool> IsFocusedElementEditiable(WebView& webView);
    static void FocusOnPointer(WebView& webView, std::int32_t X, std::int32_t Y);
    static platform::core::IAsyncOperation<std::string> ActiveElement(WebView& webView);
    static platform::core::IAsyncOperation<std::string> ActiveElementTagName(WebView& webView);
    // None when the focused element is not a link or its address is empty.
    static platform::core::IAsyncOperation<std::optional<std::string>> ActiveElementLink(WebView& webView);
    // The focused text field's selected part, else the page's selection; empty for none.
    static platform::core::IAsyncOperation<std::string> SelectionText(WebView& webView);

    // The scripts, as the page receives them.
    static const std::string& PlayScript();
    static const std::string& PauseScript();
    static const std::string& VideoTestScript();
    static const std::string& AudioTestScript();
    static const std::string& EditableTestScript();
    static const std::string& FieldSelectionScript();
    static const std::string& PageSelectionScript();
    static constexpr std::string_view TagNameScript = " document.activeElement.tagName ";
    static constexpr std::string_view LinkScript = " document.activeElement.href.toString() ";
    static constexpr std::string_view ActiveElementScript = " document.activeElement ";
};

// A page script made of `lines`, each on its own line after CR LF and `indent` spaces, ending
// with CR LF and `trailing` spaces: the layout every multi-line script of the browser has.
std::string PageScript(std::initializer_list<std::pair<int, std::string_view>> lines, int trailing);

}  // namespace webview
