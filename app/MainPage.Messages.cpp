// The window's bridge messages ("HandlerUI"), the zoom of the selected tab and full screen.
//
// A message comes on a pool thread. It is handled in two parts on the window's UI thread, each
// queued on its own: the message itself at Low priority and its top-bar part at Normal, so that
// either may run first.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Tessaline/helpers/ApiResources.h"
#include "Tessaline/helpers/AsyncEngine.h"
#include "app/MainPage.h"
#include "app/WindowQueue.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryManager.h"
#include "platform/core/ThreadPool.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace core = platform::core;
namespace ui = platform::ui;
namespace web = platform::web;
using core::CoreDispatcherPriority;
using core::FireAndForget;
using core::IAsyncAction;
using Tessaline::Classes::AsyncEngine;
using webview::ZoomLadder::Step;
namespace ZoomLadder = webview::ZoomLadder;

namespace {

// What the select-all message runs in the page.
constexpr std::string_view SelectAllScript =
    "\r\n                            window.getSelection().removeAllRanges();"
    "\r\n                            document.execCommand('selectAll', false, null);"
    "\r\n                        ";

// A message's type and value: split at every ':', the first field and the second; without a
// colon the type is empty and the value the whole text.
struct Message {
    std::string_view type;
    std::string_view value;
};

Message Parse(std::string_view data) {
    const auto first = data.find(':');
    if (first == std::string_view::npos) return {{}, data};
    const std::string_view rest = data.substr(first + 1);
    return {data.substr(0, first), rest.substr(0, rest.find(':'))};
}

// The top-bar part of every message.
void ShowOrHideTopBar(MainPage& page, std::string_view data) {
    if (data == "HideTopBar") {
        page.ToggleTopBar(false);
        page.isTopBarShown = false;
    } else if (data == "ShowTopBar") {
        page.ToggleTopBar(true);
        page.isTopBarShown = true;
    }
    core::MemoryManager::GiveMemoryBack();
}

}  // namespace

Tessaline::WinRT::ReceivedDataHandler MainPage::BridgeMessageHandler() {
    // Neither part holds the page on the pool thread: the last reference to a window must not go
    // there.
    std::weak_ptr<core::CoreDispatcher> view = Dispatcher();
    std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(weak_from_this().lock());
    return [view, weak](const std::string& data) {
        const auto dispatcher = view.lock();
        if (!dispatcher) return;
        QueueOnWindow(dispatcher, CoreDispatcherPriority::Low, [weak, data] {
            if (const auto page = weak.lock()) page->HandleMessage(data);
        });
        // The top-bar part is queued from a further work item, which ends once it is queued.
        (void)core::ThreadPool::RunAsync([view, weak, data] {
            QueueOnWindow(view.lock(), CoreDispatcherPriority::Normal, [weak, data] {
                if (const auto page = weak.lock()) ShowOrHideTopBar(*page, data);
            });
        });
    };
}

void MainPage::MurrelHandlerUI_ReceivedData(std::string data) { BridgeMessageHandler()(data); }

FireAndForget MainPage::HandleMessage(std::string data) {
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    const Message message = Parse(data);
    if (message.type == "typeAlert") {
        // The page's whole text after the first colon: an alert's own colons are part of it.
        const std::string text = data.substr(data.find(':') + 1);
        Tessaline::Classes::ApiResources::ShowPopUpDialogAsync("Alert", ui::BoxValue(text), false, false);
    } else if (message.type == "eventType" && message.value == "ZP") {
        ZoomIn();
    } else if (message.type == "eventType" && message.value == "ZM") {
        ZoomOut();
    } else if (message.type == "eventType" && message.value == "TZ") {
        auto toggle = ZoomStep(Step::Toggle);
        co_await toggle;
    }
    core::IAsyncOperation<std::string> selecting;
    {
        // Only the script crosses the wait: a window closed meanwhile is not kept alive.
        const auto self = weak.lock();
        if (!self) co_return;
        if (data == "RefreshPage") {
            Refresh();
        } else if (data == "ShowFullScreen") {
            if (appView->IsFullScreenMode())
                appView->ExitFullScreenMode();
            else
                ShowFullScreen();
        } else if (data == "FocusOnAddressBar") {
            AddressAutoSuggestBox->TextSelectAll();
        } else if (data == "SavePageAs") {
            // No tab, or a save of this window running: nothing.
            if (const auto tab = PivotMain->SelectedWebViewItem()) SavePageAs(tab);
        } else if (data == "SelectAll") {
            if (currentWebView && PivotMain->SelectedWebViewItem())
                selecting = currentWebView->InvokeScriptAsync("eval", {std::string(SelectAllScript)});
        }
    }
    if (selecting) {
        try {
            (void)co_await selecting;
        } catch (const core::HResultError&) {
            // A page without scripts selects nothing.
        }
    }
    core::MemoryManager::GiveMemoryBack();
}

IAsyncAction MainPage::ZoomStep(Step step) {
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    std::weak_ptr<webview::WebViewCore> zoomed;
    std::string target;
    core::IAsyncOperation<std::string> setting;
    {
        const auto tab = PivotMain->SelectedWebViewItem();
        if (!tab || !currentWebView) co_return;
        const auto next = ZoomLadder::Next(tab->WebViewCore()->PageZoom(), step);
        if (!next) co_return;
        target = std::string(*next);
        zoomed = tab->WebViewCore();
        setting = currentWebView->InvokeScriptAsync("eval", {*ZoomLadder::ScriptFor(target)});
    }
    try {
        // The page's answer is its own: the tab keeps the ladder's text.
        (void)co_await setting;
    } catch (const core::HResultError&) {
        // Scripts are off or the page has no body: the zoom stays as it was.
        co_return;
    }
    const auto self = weak.lock();
    if (!self) co_return;
    if (const auto wrapper = zoomed.lock()) wrapper->PageZoom(target);
    // Another tab may be selected by now: the window shows that one's zoom.
    if (const auto selected = PivotMain->SelectedWebViewItem()) ShowZoom(selected->WebViewCore()->PageZoom());
}

FireAndForget MainPage::ZoomIn() {
    auto step = ZoomStep(Step::In);
    co_await step;
}

FireAndForget MainPage::ZoomOut() {
    auto step = ZoomStep(Step::Out);
    co_await step;
}

void MainPage::ShowZoom(const std::string& zoom) {
    ZoomOutButton->IsEnabled(true);
    ZoomInButton->IsEnabled(true);
    // A text off the ladder leaves the shown text as it is.
    if (!ZoomLadder::IsOnLadder(zoom)) return;
    ZoomPercentTextBlock->Text(zoom);
    if (zoom == ZoomLadder::Lowest) ZoomOutButton->IsEnabled(false);
    if (zoom == ZoomLadder::Highest) ZoomInButton->IsEnabled(false);
}

void MainPage::ZoomInButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { ZoomIn(); }

void MainPage::ZoomOutButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { ZoomOut(); }

void MainPage::ShowFullScreen() {
    // A refusal leaves the window as it is; the flyout goes all the same.
    (void)ui::ApplicationView::GetForCurrentView()->TryEnterFullScreenMode();
    SecondaryCommands->Hide();
}

void MainPage::FullScreenButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { ShowFullScreen(); }

void MainPage::currentWebView_ContainsFullScreenElementChanged(web::WebView& sender) {
    std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    std::weak_ptr<web::WebView> view = std::static_pointer_cast<web::WebView>(sender.shared_from_this());
    QueueOnWindow(Dispatcher(), CoreDispatcherPriority::Normal, [weak, view] {
        const auto page = weak.lock();
        const auto live = view.lock();
        if (page && live) page->FollowFullScreen(*live);
    });
    core::MemoryManager::GiveMemoryBack();
}

void MainPage::FollowFullScreen(web::WebView& sender) {
    const auto view = ui::ApplicationView::GetForCurrentView();
    const bool pageFullScreen = sender.ContainsFullScreenElement();
    if (!view->IsFullScreenMode() && pageFullScreen) {
        ShowFullScreen();
        fullScreenForPage_ = view->IsFullScreenMode();
    } else if (!pageFullScreen) {
        // A window that was full screen before the page's element stays so.
        if (fullScreenForPage_) view->ExitFullScreenMode();
        fullScreenForPage_ = false;
    }
}

}  // namespace brivel
