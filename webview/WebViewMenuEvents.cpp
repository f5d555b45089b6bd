/*
 * Carries out the menu commands on a web view or an address text box. Each Events method moves its
 * pointer into a coroutine and returns nothing, so a caller cannot learn when the work ends or
 * whether it succeeded. A null pointer or an element of another type has no effect. Web view edits
 * run as page scripts, and clipboard text must pass ProtectQuotes and then EscapeForScript to
 * become part of one. An address taken from the page must pass IsWebAddress before NewTabAddress
 * wraps it for Navigate.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Tessaline/helpers/LocalSettings.h"
#include "Tessaline/helpers/WebResources.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/ui/services/ButtonAutomationPeer.h"
#include "platform/ui/services/Clipboard.h"
#include "platform/ui/services/DataPackage.h"
#include "webview/AddressTextBox.h"
#include "webview/SearchEngines.h"
#include "webview/WebViewExtensions.h"
#include "webview/WebViewMenu.h"

namespace webview {

namespace core = platform::core;
namespace ui = platform::ui;
using platform::web::WebView;
using Events = WebViewMenu::WebViewMenuEvents;

namespace {

// The page gets the text inside a single-quoted script string: the three entities keep the
// quotes out of it, and the script turns them back.
std::string ProtectQuotes(std::string_view text) {
    // The ampersand goes first: done last, it would turn a fresh &quot; into &amp;quot;.
    // PasteScript undoes the steps with &amp; last, so copied text that already reads &quot;
    // travels as &amp;quot; and comes back unchanged, not as a quote mark.
    std::string protectedText = core::ReplaceAll(text, "&", "&amp;");
    protectedText = core::ReplaceAll(protectedText, "\"", "&quot;");
    return core::ReplaceAll(protectedText, "'", "&#39;");
}

// The regular-expression escape, and \u escapes for what would still end or cut the script
// string: the line and paragraph separators (line terminators in older engines), and NUL and
// the other control characters. The vertical tab stays as it is, harmless in a string.
std::string EscapeForScript(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        // Quotes are not among these cases, so the text must have been through ProtectQuotes. The
        // script string drops the added backslash: &#39; is sent as &\#39; and read as &#39;
        // again, which the replace in PasteScript needs.
        case '\\': case '*': case '+': case '?': case '|': case '{': case '[': case '(': case ')':
        case '^': case '$': case '.': case '#': case ' ':
            escaped += '\\';
            escaped += c;
            continue;
        case '\t': escaped += "\\t"; continue;
        case '\n': escaped += "\\n"; continue;
        case '\f': escaped += "\\f"; continue;
        case '\r': escaped += "\\r"; continue;
        case '\v': escaped += c; continue;
        default: break;
        }
        // Where char is signed, a UTF-8 byte such as 0xE2 would be negative and pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            char unit[7];
            std::snprintf(unit, sizeof unit, "\\u%04x", byte);
            escaped += unit;
        } else if (text.substr(i, 3) == "\xE2\x80\xA8") {
            escaped += "\\u2028";
            // Skips two bytes of the three-byte sequence; the loop's own step passes the remaining
            // one.
            i += 2;
        } else if (text.substr(i, 3) == "\xE2\x80\xA9") {
            escaped += "\\u2029";
            i += 2;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Once the script string is read, each \r\n or \n in it becomes a single \r before insertion:
// "a\r\nb" goes in as "a\rb".
std::string PasteScript(std::string_view clipboardText) {
    const std::string line = "\r\n" + std::string(36, ' ');
    return line + "document.execCommand('removeformat', false, null);" + line +
           "document.execCommand('insertText', false, '" + EscapeForScript(ProtectQuotes(clipboardText)) +
           R"('.replace(/\r?\n/g, '\r').replace(/&#39;/g, String.fromCharCode(39)).replace(/&quot;/g,String.fromCharCode(34)).replace(/&amp;/g,String.fromCharCode(38)));)" +
           line + "document.activeElement.focus(); ";
}

// Page text picks what a new tab opens: only web addresses, never script, files or other schemes.
bool IsWebAddress(std::string_view text) {
    // Malformed text ends here, so the Uri below is built just from text that passed the test.
    if (!core::Uri::IsWellFormedAbsolute(text)) return false;
    const auto scheme = core::Uri(text).SchemeName();
    return scheme == "http" || scheme == "https";
}

// What Search hands to the launcher for `selection`; none for an engine it does not know.
std::optional<std::string> SearchAddress(std::string_view selection, std::optional<std::string> engineName) {
    // Text with the prefix but no dot, or not well formed, falls through to the search engine. A
    // direct address needs no engine, so it is tried before the lookup.
    const bool looksLikeAddress = (core::StartsWith(selection, "http://") || core::StartsWith(selection, "https://")) &&
                                  selection.find('.') != std::string_view::npos;
    if (looksLikeAddress && IsWebAddress(selection)) return Events::NewTabAddress(selection);
    const SearchEngine* engine = engineName ? FindSearchEngine(*engineName) : nullptr;
    if (!engine) return std::nullopt;
    // Escaped twice: a space in the selection becomes %20 here, and NewTabAddress makes that
    // %2520.
    return Events::NewTabAddress(engine->QueryPrefix() + core::Uri::EscapeComponent(selection));
}

void PutTextOnClipboard(std::string text) {
    auto package = std::make_shared<ui::DataPackage>();
    package->SetText(std::move(text));
    ui::Clipboard::SetContent(package);
}

// The page's answer does not matter; its failure does.
core::IAsyncOperation<std::string> RunScript(WebView& webView, std::string script) {
    return webView.InvokeScriptAsync("eval", {std::move(script)});
}

// The pointer is taken by value so that the coroutine keeps the element alive across each
// co_await. The text reaches the clipboard before the deletion, so a read or clipboard call that
// throws leaves the selection in place.
core::FireAndForget CutAsync(std::shared_ptr<ui::FrameworkElement> core) {
    if (auto webView = std::dynamic_pointer_cast<WebView>(core)) {
        auto read = WebViewExtensions::SelectionText(*webView);
        std::string selection = co_await read;
        PutTextOnClipboard(std::move(selection));
        auto run = RunScript(*webView, std::string(Events::DeleteScript));
        co_await run;
    } else if (auto box = std::dynamic_pointer_cast<AddressTextBox>(core)) {
        if (!box->TextBox) co_return;
        PutTextOnClipboard(box->TextBox->SelectedText());
        box->TextBox->SelectedText("");
    }
}

core::FireAndForget CopyAsync(std::shared_ptr<ui::FrameworkElement> core) {
    if (auto webView = std::dynamic_pointer_cast<WebView>(core)) {
        auto read = WebViewExtensions::SelectionText(*webView);
        std::string selection = co_await read;
        PutTextOnClipboard(std::move(selection));
    } else if (auto box = std::dynamic_pointer_cast<AddressTextBox>(core)) {
        box->Copy();
    }
}

core::FireAndForget PasteAsync(std::shared_ptr<ui::FrameworkElement> core) {
    try {
        if (auto webView = std::dynamic_pointer_cast<WebView>(core)) {
            const auto content = ui::Clipboard::GetContent();
            // Content with no text form, such as a bare image, ends the paste before any script is
            // built.
            if (!content.Contains(ui::StandardDataFormats::Text())) co_return;
            auto read = content.GetTextAsync();
            const std::string text = co_await read;
            auto run = RunScript(*webView, PasteScript(text));
            co_await run;
        } else if (auto box = std::dynamic_pointer_cast<AddressTextBox>(core)) {
            box->Paste();
        }
    } catch (...) {
        // Nothing pasted, nothing shown.
    }
}

// The text is set before the button is invoked, so the query runs on the new text. The automation
// peer presses the button from code, with no pointer or key input. If the box has no query button,
// the text stays in it and nothing is submitted.
core::FireAndForget PastenGoAsync(std::shared_ptr<AddressTextBox> box) {
    if (!box) co_return;
    const auto content = ui::Clipboard::GetContent();
    if (!content.Contains(ui::StandardDataFormats::Text())) co_return;
    auto read = content.GetTextAsync();
    std::string text = co_await read;
    box->Text(std::move(text));
    const auto button = box->QueryButton();
    if (!button) co_return;
    const auto peer = std::make_shared<ui::ButtonAutomationPeer>(button);
    if (const auto invoke = std::dynamic_pointer_cast<ui::IInvokeProvider>(peer->GetPattern(ui::PatternInterface::Invoke)))
        invoke->Invoke();
}

core::FireAndForget OpenLinkNewTabAsync(std::shared_ptr<WebView> webView) {
    if (!webView) co_return;
    auto read = WebViewExtensions::ActiveElementLink(*webView);
    const std::optional<std::string> link = co_await read;
    // A script or file link is dropped here without notice, just like an active element that has
    // no link.
    if (!link || !IsWebAddress(*link)) co_return;
    Tessaline::Classes::WebResources::Navigate(Events::NewTabAddress(*link));
}

core::FireAndForget SelectAllAsync(std::shared_ptr<ui::FrameworkElement> core) {
    if (auto webView = std::dynamic_pointer_cast<WebView>(core)) {
        auto run = RunScript(*webView, Events::SelectAllScript());
        co_await run;
    } else if (auto box = std::dynamic_pointer_cast<AddressTextBox>(core)) {
        box->TextSelectAll();
    }
}

core::FireAndForget SearchAsync(std::shared_ptr<WebView> webView) {
    if (!webView) co_return;
    auto& localSettings = platform::storage::ApplicationData::Current().LocalSettings();
    auto read = WebViewExtensions::SelectionText(*webView);
    const std::string selection = co_await read;
    const auto address = SearchAddress(selection, localSettings.Lookup(brivel::settings::keys::SearchEngine));
    if (address) Tessaline::Classes::WebResources::Navigate(*address);
}

}  // namespace

// Built on the first call and kept, so the returned reference stays valid. RunScript takes its
// script by value and moves from that copy, not from this string.
const std::string& Events::SelectAllScript() {
    static const std::string script = PageScript(
        {{24, "window.getSelection().removeAllRanges();"}, {24, "document.execCommand('selectAll', false, null);"}}, 20);
    return script;
}

std::string Events::NewTabAddress(std::string_view address) {
    // Turns a%20b into a%2520b, so that one round of percent decoding gives back a%20b and not a
    // space.
    return std::string(NewTabPrefix) + core::ReplaceAll(address, "%", "%25");
}

void Events::Cut(ElementPtr core) { CutAsync(std::move(core)); }

void Events::Copy(ElementPtr core) { CopyAsync(std::move(core)); }

void Events::Paste(ElementPtr core) { PasteAsync(std::move(core)); }

void Events::PastenGo(std::shared_ptr<AddressTextBox> core) { PastenGoAsync(std::move(core)); }

void Events::OpenLinkNewTab(std::shared_ptr<WebView> core) { OpenLinkNewTabAsync(std::move(core)); }

void Events::SelectAll(ElementPtr core) { SelectAllAsync(std::move(core)); }

void Events::Search(std::shared_ptr<WebView> core) { SearchAsync(std::move(core)); }

}  // namespace webview
