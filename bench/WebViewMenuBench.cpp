// The page context menu from the request to shown: the selection record in the web view's
// Tag, ShowAt, the entries inserted and the opened handling done (the page asked for the
// selection again, the search label set, the focus step after its wait), against a plain menu
// flyout with the same number of entries shown and opened with nothing to do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/ui/views/Window.h"
#include "platform/web/WebView.h"
#include "webview/WebViewExtensions.h"
#include "webview/WebViewMenu.h"

namespace {

using namespace std::chrono_literals;
namespace ui = platform::ui;
namespace headless = platform::headless;

// A window with a web view on a page whose field has text selected, and text on the clipboard.
class Desk {
    // Declared first: the platform is there before the elements are made, and goes after them.
    headless::HeadlessBackend backend_{Options()};
    static headless::HeadlessOptions Options() {
        headless::HeadlessOptions options;
        options.dialogs = options.media = options.printing = options.pickers = false;
        return options;
    }
    std::shared_ptr<ui::Grid> page_ = ui::Make<ui::Grid>();

public:
    std::shared_ptr<platform::web::WebView> view = ui::Make<platform::web::WebView>();

    Desk() {
        auto& engine = backend_.WebEngine();
        engine.AddPage("https://example.com/", {200, "Example", "<p>hello</p>", false});
        engine.AddScriptRule({webview::WebViewExtensions::EditableTestScript(), false, std::string("true")});
        engine.AddScriptRule({webview::WebViewExtensions::FieldSelectionScript(), false, std::string("some words")});
        ui::DataPackage package;
        package.SetText("clipped");
        backend_.UiServices().SetClipboardContent(package.GetView());
        page_->AppendChild(view);
        ui::Window::Current()->Content(page_);
        ui::Window::Current()->Activate();
        view->Navigate(platform::core::Uri("https://example.com/"));
        backend_.RunUntilIdle();
    }
    ~Desk() {
        backend_.Platform().AdvanceTime(1s);
        page_.reset();
        view.reset();
    }
    void Settle(std::chrono::milliseconds wait) {
        backend_.RunUntilIdle();
        backend_.Platform().AdvanceTime(wait);
    }
};

void BM_WebViewMenu_RequestToShown(benchmark::State& state) {
    Desk desk;
    webview::WebViewMenu menu;
    auto& flyout = *menu.ContextFlyout();
    std::size_t entries = 0;
    for (auto _ : state) {
        auto record = std::make_shared<webview::WebViewSelection>();
        record->isFocusedElementEditiable = true;
        record->SelectionText = "some words";
        webview::WebViewSelection::StoreIn(*desk.view, std::move(record));
        menu.Core(desk.view);
        flyout.ShowAt(desk.view, ui::Point{20, 30});
        desk.Settle(100ms);
        state.PauseTiming();
        entries = flyout.Items().Size();
        flyout.Hide();
        desk.Settle(100ms);
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_WebViewMenu_RequestToShown);

void BM_Baseline_PlainMenuFlyoutShown(benchmark::State& state) {
    Desk desk;
    auto flyout = ui::Make<ui::MenuFlyout>();
    // As the menu stands open for a selection in a field: three separators, five items.
    for (int i = 0; i < 8; ++i) {
        if (i == 0 || i == 4 || i == 6)
            flyout->Items().Append(ui::Make<ui::MenuFlyoutSeparator>());
        else
            flyout->Items().Append(ui::Make<ui::MenuFlyoutItem>());
    }
    for (auto _ : state) {
        flyout->ShowAt(desk.view, ui::Point{20, 30});
        desk.Settle(100ms);
        state.PauseTiming();
        flyout->Hide();
        desk.Settle(100ms);
        state.ResumeTiming();
    }
    state.counters["entries"] = 8;
}
BENCHMARK(BM_Baseline_PlainMenuFlyoutShown);

}  // namespace
