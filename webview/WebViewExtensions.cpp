/*
 * Runs script text in a web view to drive its media and learn what is focused or selected, and
 * cuts host names down to two labels. Requests go through Evaluate, which turns a script the page
 * could not run into an empty optional; Test makes that false, and Text makes it an empty string.
 * The multi-line scripts are built on first use and kept in function-local statics. The view is
 * passed by reference, so it has to stay alive while a request uses it.
 */
#include "webview/WebViewExtensions.h"

#include <vector>

#include "Tessaline/helpers/AsyncEngine.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"

namespace webview {

using platform::core::HResultError;
using platform::core::IAsyncOperation;
using platform::web::WebView;

// {{21, "x"}} with trailing 16 gives 2 + 21 + 1 + 2 + 16 = 42 characters. Neither number may be
// negative: the cast to size_t would make a huge count and append would throw.
std::string PageScript(std::initializer_list<std::pair<int, std::string_view>> lines, int trailing) {
    std::string script;
    for (const auto& [indent, line] : lines) {
        script += "\r\n";
        script.append(static_cast<std::size_t>(indent), ' ');
        script += line;
    }
    script += "\r\n";
    script.append(static_cast<std::size_t>(trailing), ' ');
    return script;
}

namespace {

// The video branch comes first, so on a page with both kinds only the video call runs; a page with
// neither runs nothing.
std::string MediaScript(std::string_view videoCall, std::string_view audioCall) {
    return PageScript({{20, "if(document.body.getElementsByTagName('video').length > 0)"},
                       {20, "{"},
                       {24, videoCall},
                       {20, "}"},
                       {20, "else if(document.body.getElementsByTagName('audio').length > 0)"},
                       {20, "{"},
                       {24, audioCall},
                       {20, "}"}},
                      16);
}

// The page's answer to `script`; none when the page could not run it.
IAsyncOperation<std::optional<std::string>> Evaluate(WebView& webView, std::string script) {
    std::optional<std::string> answer;
    try {
        auto run = webView.InvokeScriptAsync("eval", {std::move(script)});
        answer = co_await run;
    } catch (const HResultError&) {
        answer.reset();
    }
    co_return answer;
}

// Holds `script` by reference across the wait, so the string must outlive the operation; the
// callers pass the static scripts. An empty optional compares unequal to "true", so a failed
// script gives false.
IAsyncOperation<bool> Test(WebView& webView, const std::string& script) {
    auto run = Evaluate(webView, script);
    const auto answer = co_await run;
    co_return answer == "true";
}

IAsyncOperation<std::string> Text(WebView& webView, std::string script) {
    auto run = Evaluate(webView, std::move(script));
    const auto answer = co_await run;
    co_return answer ? platform::core::SanitizeUtf8(*answer) : std::string();
}

}  // namespace

const std::string& WebViewExtensions::PlayScript() {
    static const std::string script = MediaScript("document.body.getElementsByTagName('video')[0].play();",
                                                  "document.body.getElementsByTagName('audio')[0].play();");
    return script;
}

const std::string& WebViewExtensions::PauseScript() {
    static const std::string script = MediaScript("document.body.getElementsByTagName('video')[0].pause();",
                                                  "document.body.getElementsByTagName('audio')[0].pause();");
    return script;
}

// eval answers with the value of the last expression it ran, which is 'true' only when the checks
// hold. Only the first video is looked at, so a page whose second video alone plays gives false. A
// readyState above 2 means data beyond the current frame is loaded.
const std::string& WebViewExtensions::VideoTestScript() {
    static const std::string script = PageScript(
        {{16, "if(document.body.getElementsByTagName('video').length > 0) { "},
         {20, "var video = document.body.getElementsByTagName('video')[0];"},
         {20, "if(video.currentTime > 0 && !video.paused && !video.ended && video.readyState > 2) { 'true' };"},
         {16, "}"}},
        12);
    return script;
}

const std::string& WebViewExtensions::AudioTestScript() {
    static const std::string script = PageScript(
        {{16, "if(document.body.getElementsByTagName('audio').length > 0) {"},
         {20, "var audio = document.body.getElementsByTagName('audio')[0];"},
         {20, "if(audio.currentTime > 0 && !audio.paused && !audio.ended && audio.readyState > 2) { 'true' };"},
         {16, "}"}},
        12);
    return script;
}

// Password, email and number inputs and contenteditable elements give no 'true'. With no active
// element, reading tagName throws and Test answers false.
const std::string& WebViewExtensions::EditableTestScript() {
    static const std::string script = PageScript(
        {{16, "const elem = document.activeElement;"},
         {16, "var textControls = ['text', 'search', 'url'];"},
         {16, "if(elem.tagName === 'TEXTAREA' || (elem.tagName === 'INPUT' && textControls.indexOf(elem.type) != -1))"},
         {16, "{"},
         {20, "'true';"},
         {16, "}"}},
        12);
    return script;
}

// For "hello" with a selection from 1 to 3 this gives "el". On an element without a value the call
// throws, which Text turns into an empty string.
const std::string& WebViewExtensions::FieldSelectionScript() {
    static const std::string script = PageScript(
        {{20, "var elem = document.activeElement;"}, {20, "elem.value.substring(elem.selectionStart, elem.selectionEnd);"}},
        16);
    return script;
}

const std::string& WebViewExtensions::PageSelectionScript() {
    static const std::string script = PageScript({{21, "window.getSelection().toString();"}}, 16);
    return script;
}

void WebViewExtensions::PlayMedia(WebView& webView) {
    Tessaline::Classes::AsyncEngine::ExecuteString(Text(webView, PlayScript()));
}

void WebViewExtensions::PauseMedia(WebView& webView) {
    Tessaline::Classes::AsyncEngine::ExecuteString(Text(webView, PauseScript()));
}

IAsyncOperation<bool> WebViewExtensions::IsPlayingVideo(WebView& webView) { return Test(webView, VideoTestScript()); }

IAsyncOperation<bool> WebViewExtensions::IsPlayingAudio(WebView& webView) { return Test(webView, AudioTestScript()); }

std::string WebViewExtensions::Domain(const WebView&, std::string_view host) {
    const auto last = host.rfind('.');
    if (last == std::string_view::npos) return std::string(host);
    // For ".com" last is 0, and last - 1 would wrap to npos and find the same dot again; start
    // would be 1 and the result "com.com". The guard keeps it ".com".
    const auto before = last == 0 ? std::string_view::npos : host.rfind('.', last - 1);
    const auto start = before == std::string_view::npos ? 0 : before + 1;
    return platform::core::Format("{0}.{1}", {host.substr(start, last - start), host.substr(last + 1)});
}

IAsyncOperation<bool> WebViewExtensions::IsFocusedElementEditiable(WebView& webView) {
    return Test(webView, EditableTestScript());
}

// The script gets only digits and signs from the two integers. A point outside the viewport yields
// null, so focus() throws and Evaluate swallows the error.
void WebViewExtensions::FocusOnPointer(WebView& webView, std::int32_t X, std::int32_t Y) {
    Tessaline::Classes::AsyncEngine::ExecuteString(Text(
        webView, " document.elementFromPoint(" + std::to_string(X) + ", " + std::to_string(Y) + ").focus(); "));
}

IAsyncOperation<std::string> WebViewExtensions::ActiveElement(WebView& webView) {
    return Text(webView, std::string(ActiveElementScript));
}

IAsyncOperation<std::string> WebViewExtensions::ActiveElementTagName(WebView& webView) {
    return Text(webView, std::string(TagNameScript));
}

IAsyncOperation<std::optional<std::string>> WebViewExtensions::ActiveElementLink(WebView& webView) {
    // Two scripts run one after the other and the view is only a reference here; this holds it
    // through both waits when a shared_ptr owns it.
    const auto keepAlive = webView.weak_from_this().lock();
    auto tagName = ActiveElementTagName(webView);
    // HTML documents give tag names in upper case, so a link answers "A"; a failed script answers
    // an empty string and ends here too.
    if (co_await tagName != "A") co_return std::nullopt;
    auto link = Text(webView, std::string(LinkScript));
    std::string address = co_await link;
    if (address.empty()) co_return std::nullopt;
    co_return address;
}

IAsyncOperation<std::string> WebViewExtensions::SelectionText(WebView& webView) {
    const auto keepAlive = webView.weak_from_this().lock();
    auto editable = IsFocusedElementEditiable(webView);
    const bool inField = co_await editable;
    auto selection = Text(webView, inField ? FieldSelectionScript() : PageSelectionScript());
    co_return co_await selection;
}

}  // namespace webview
