// Opening and closing 100 tabs through the tab strip (entry, wrapper, web view on
// "about:blank", memory pressure) against making and dropping 100 bare web views on
// "about:blank", and 100 wrappers without a strip, on the headless engine. Beside the time per tab, the heap each open tab
// holds, from the allocator's own count.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/WebViewPivot.h"
#include "bench/HeadlessEnvironment.h"
#include "platform/core/Uri.h"
#include "platform/web/WebView.h"
#include "webview/WebViewCore.h"

namespace {

using platform::web::WebView;

constexpr int TabCount = 100;

using Environment = brivel::bench::HeadlessEnvironment;

std::int64_t HeapInUse() { return static_cast<std::int64_t>(::mallinfo2().uordblks); }

// Seconds per tab, and the heap an open tab holds on average.
void Report(benchmark::State& state, std::int64_t heapGrowth, std::int64_t samples) {
    state.counters["per_tab"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TabCount, benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
    state.counters["heap_bytes_per_tab"] =
        samples == 0 ? 0.0 : static_cast<double>(heapGrowth) / static_cast<double>(samples * TabCount);
}

// Each iteration opens TabCount tabs with `open`, which answers what closes them; the heap is
// read once they have settled.
template <class Open>
void MeasureOpenAndClose(benchmark::State& state, Open open) {
    Environment environment;
    std::int64_t growth = 0;
    std::int64_t samples = 0;
    for (auto _ : state) {
        const std::int64_t before = HeapInUse();
        auto close = open();
        environment.RunUntilIdle();
        growth += HeapInUse() - before;
        ++samples;
        close();
        environment.RunUntilIdle();
    }
    Report(state, growth, samples);
}

void BM_Tabs_OpenAndClose100(benchmark::State& state) {
    MeasureOpenAndClose(state, [] {
        auto pivot = platform::ui::Make<brivel::WebViewPivot>();
        for (int i = 0; i < TabCount; ++i) pivot->AddTab();
        return [pivot] {
            // One by one, as the user closes them, then the last one with the rest of the strip.
            while (pivot->CloseTab(pivot->SelectedWebViewItem())) {
            }
            pivot->CloseAllTabs();
        };
    });
}
BENCHMARK(BM_Tabs_OpenAndClose100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Baseline_BareWebViews100(benchmark::State& state) {
    MeasureOpenAndClose(state, [] {
        const platform::core::Uri blank("about:blank");
        auto views = std::make_shared<std::vector<std::shared_ptr<WebView>>>();
        views->reserve(TabCount);
        for (int i = 0; i < TabCount; ++i) {
            views->push_back(platform::ui::Make<WebView>(platform::web::WebViewExecutionMode::SeparateThread));
            views->back()->Navigate(blank);
        }
        return [views] { views->clear(); };
    });
}
BENCHMARK(BM_Baseline_BareWebViews100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tabs' wrappers alone (what each tab's web view does on "about:blank"), without the strip.
void BM_Baseline_WebViewCores100(benchmark::State& state) {
    MeasureOpenAndClose(state, [] {
        const platform::core::Uri blank("about:blank");
        auto cores = std::make_shared<std::vector<std::shared_ptr<webview::WebViewCore>>>();
        cores->reserve(TabCount);
        for (int i = 0; i < TabCount; ++i) {
            cores->push_back(webview::WebViewCore::Create());
            cores->back()->WebView()->Navigate(blank);
        }
        return [cores] { cores->clear(); };
    });
}
BENCHMARK(BM_Baseline_WebViewCores100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
