// A tab's navigation completion: the wrapper's handling (zoom, both package scripts fetched,
// read and injected) against a bare web view that nobody wraps, on the headless engine.
#include <benchmark/benchmark.h>


#include <memory>
#include <string>

#include "bench/HeadlessEnvironment.h"
#include "platform/core/Uri.h"
#include "platform/web/WebView.h"
#include "webview/WebViewCore.h"

namespace {

using platform::core::Uri;
using platform::web::WebView;

const Uri Page("https://example.com/");

// The headless backend with one page to show.
class Environment : public brivel::bench::HeadlessEnvironment {
public:
    Environment() { WebEngine().AddPage(Page.AbsoluteUri(), {200, "Example", "<p>hello</p>", false}); }
};

// The engine records every script a view ran; a fresh view now and then keeps that small.
constexpr std::int64_t IterationsPerView = 500;

// Both tab types offer view(), the one thing the benchmark templates ask of a Tab, so the same
// body times either and the difference between the two results is the wrapper's share.
struct Wrapped {
    std::shared_ptr<webview::WebViewCore> core = webview::WebViewCore::Create();
    WebView& view() { return *core->WebView(); }
};

struct Bare {
    std::shared_ptr<WebView> webView = platform::ui::Make<WebView>(platform::web::WebViewExecutionMode::SeparateThread);
    WebView& view() { return *webView; }
};

template <class Tab>
void CompletionOnly(benchmark::State& state) {
    // Declared before the tab and so destroyed after it: the view goes while its backend still
    // stands.
    Environment environment;
    auto tab = std::make_unique<Tab>();
    // One navigation runs to its end outside the timing; the loop then only reports completions
    // and never loads the page itself.
    tab->view().Navigate(Page);
    environment.RunUntilIdle();
    std::int64_t count = 0;
    for (auto _ : state) {
        // The count rises before the test, so the first tab serves iterations 1 to 499 and the
        // 500th begins with a new one, which lasts until the 1000th.
        if (++count % IterationsPerView == 0) {
            state.PauseTiming();
            tab = std::make_unique<Tab>();
            // Work left over from dropping the old tab and making the new one is drained while the
            // clock stands, or the next iteration would be charged for it.
            environment.RunUntilIdle();
            state.ResumeTiming();
        }
        tab->view().ReportNavigationCompleted({Page, true, platform::web::WebErrorStatus::Unknown});
        // Reporting may only queue work, so the queue is emptied inside the timing; otherwise the
        // cost would fall outside the iteration that caused it.
        environment.RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations());
}

// Unlike CompletionOnly, each iteration starts a real navigation, so the engine's own loading is
// part of the measured time.
template <class Tab>
void WholeNavigation(benchmark::State& state) {
    Environment environment;
    auto tab = std::make_unique<Tab>();
    std::int64_t count = 0;
    for (auto _ : state) {
        if (++count % IterationsPerView == 0) {
            state.PauseTiming();
            tab = std::make_unique<Tab>();
            environment.RunUntilIdle();
            state.ResumeTiming();
        }
        tab->view().Navigate(Page);
        environment.RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WebViewCore_NavigationCompleted(benchmark::State& state) { CompletionOnly<Wrapped>(state); }
// Wall-clock time decides the iteration count and the rates, since the CPU time of the main thread
// would leave out work done on other threads.
BENCHMARK(BM_WebViewCore_NavigationCompleted)->UseRealTime();

void BM_Baseline_BareNavigationCompleted(benchmark::State& state) { CompletionOnly<Bare>(state); }
BENCHMARK(BM_Baseline_BareNavigationCompleted)->UseRealTime();

void BM_WebViewCore_Navigation(benchmark::State& state) { WholeNavigation<Wrapped>(state); }
BENCHMARK(BM_WebViewCore_Navigation)->UseRealTime();

void BM_Baseline_BareNavigation(benchmark::State& state) { WholeNavigation<Bare>(state); }
BENCHMARK(BM_Baseline_BareNavigation)->UseRealTime();

}  // namespace
