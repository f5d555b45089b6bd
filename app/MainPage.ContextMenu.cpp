// The window's answer to a page that asks for the browser's context menu through "HandlerUI":
// the request comes on a pool thread, and the menu opens on the window's UI thread on the
// selected tab's web view, built from what that page has selected and focused.
#include <cstdint>
#include <memory>
#include <utility>

#include "Tessaline/helpers/AsyncEngine.h"
#include "app/MainPage.h"
#include "app/WindowQueue.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"
#include "platform/core/ThreadPool.h"
#include "platform/system/DeviceInformation.h"
#include "platform/ui/views/Window.h"
#include "webview/WebViewExtensions.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::ApiInformation;
using platform::core::CoreDispatcherPriority;
using platform::core::FireAndForget;
using webview::WebViewExtensions;
using webview::WebViewSelection;

namespace {

// Past the window's edge the menu opens here instead, as fractions of the window's size.
constexpr double FallbackWidthDivisor = 1.13;
constexpr double FallbackHeightDivisor = 1.88;

// Phones below contract 3 cannot answer the page queries in time for the menu; their menu
// offers Select all only.
bool GathersPageState() {
    return ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 3) ||
           platform::system::AnalyticsInfo::VersionInfo().DeviceFamily() != platform::system::MobileDeviceFamily;
}

// The page again after a wait, while its window is open and a tab is selected.
std::shared_ptr<MainPage> PageWithWebView(const std::weak_ptr<MainPage>& weak) {
    auto page = weak.lock();
    if (!page || !page->currentWebView || !page->EditMenu) return nullptr;
    return page;
}

// The UI-thread part. The page is held only between waits, so a window closed while the page
// scripts answer is neither kept open nor touched; the selected web view is read anew after
// every wait, so a tab switch meanwhile moves the menu to the newly selected tab.
FireAndForget OpenPageMenu(std::weak_ptr<MainPage> weak, std::int32_t x, std::int32_t y) {
    auto page = PageWithWebView(weak);
    if (!page) co_return;
    page->EditMenu->Core(page->currentWebView);

    auto record = std::make_shared<WebViewSelection>();
    if (GathersPageState()) {
        auto editable = WebViewExtensions::IsFocusedElementEditiable(*page->currentWebView);
        page.reset();
        record->isFocusedElementEditiable = co_await editable;

        page = PageWithWebView(weak);
        if (!page) co_return;
        auto selection = WebViewExtensions::SelectionText(*page->currentWebView);
        page.reset();
        record->SelectionText = co_await selection;

        page = PageWithWebView(weak);
        if (!page) co_return;
        auto link = WebViewExtensions::ActiveElementLink(*page->currentWebView);
        page.reset();
        record->ActiveElementLink = co_await link;

        page = PageWithWebView(weak);
        if (!page) co_return;
    }
    WebViewSelection::StoreIn(*page->currentWebView, std::move(record));

    const auto window = ui::Window::Current();
    if (!window) co_return;
    const ui::Rect bounds = window->Bounds();
    ui::Point point{static_cast<double>(x), static_cast<double>(y)};
    if (!(point.X < bounds.Width && point.Y < bounds.Height))
        point = {bounds.Width / FallbackWidthDivisor, bounds.Height / FallbackHeightDivisor};
    page->EditMenu->ContextFlyout()->ShowAt(page->currentWebView, point);
}

}  // namespace

FireAndForget MainPage::MurrelHandlerUI_ContextMenuOpening(std::int32_t x, std::int32_t y) {
    // Taken here so that the work item does not hold the page: the last reference to a window
    // must not go on a pool thread.
    std::shared_ptr<platform::core::CoreDispatcher> dispatcher = Dispatcher();
    std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(weak_from_this().lock());
    auto work = platform::core::ThreadPool::RunAsync([dispatcher = std::move(dispatcher), weak = std::move(weak), x, y] {
        // A window closed meanwhile has no menu left to open.
        QueueOnWindow(dispatcher, CoreDispatcherPriority::Low, [weak, x, y] { OpenPageMenu(weak, x, y); });
    });
    co_await work;
}

}  // namespace brivel
