// A tab's navigation completion: the wrapper's handling (zoom, both package scripts fetched,
// read and injected) against a bare web view that nobody wraps, on the headless engine.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Uri.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/headless/HeadlessWebEngine.h"
#include "platform/storage/ApplicationData.h"
#include "platform/web/WebView.h"
#include "webview/WebViewCore.h"

namespace {

namespace fs = std::filesystem;
using platform::core::Uri;
using platform::web::WebView;

const Uri Page("https://example.com/");

// The headless backend with application data in a folder of its own, and one page to show.
class Environment {
public:
    Environment() {
        if (!::getenv("BRIVEL_PACKAGE_DIR")) ::setenv("BRIVEL_PACKAGE_DIR", BRIVEL_BENCH_PACKAGE_DIR, 1);
        std::string pattern = (fs::temp_directory_path() / "brivel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        platform_ = platform::headless::HeadlessPlatform::Install();
        system_ = platform::headless::HeadlessSystem::Install();
        engine_ = platform::headless::HeadlessWebEngine::Install();
        platform::storage::ApplicationData::Configure({folder_ / "local", folder_ / "temp", folder_ / "local" / "settings.json"});
        engine_->AddPage(Page.AbsoluteUri(), {200, "Example", "<p>hello</p>", false});
    }
    ~Environment() {
        platform_->RunUntilIdle();
        engine_->Uninstall();
        engine_.reset();
        system_.reset();
        platform_->Shutdown();
        platform_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void RunUntilIdle() { platform_->RunUntilIdle(); }

private:
    fs::path folder_;
    std::shared_ptr<platform::headless::HeadlessPlatform> platform_;
    std::shared_ptr<platform::headless::HeadlessSystem> system_;
    std::shared_ptr<platform::headless::HeadlessWebEngine> engine_;
};

// The engine records every script a view ran; a fresh view now and then keeps that small.
constexpr std::int64_t IterationsPerView = 500;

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
    Environment environment;
    auto tab = std::make_unique<Tab>();
    tab->view().Navigate(Page);
    environment.RunUntilIdle();
    std::int64_t count = 0;
    for (auto _ : state) {
        if (++count % IterationsPerView == 0) {
            state.PauseTiming();
            tab = std::make_unique<Tab>();
            environment.RunUntilIdle();
            state.ResumeTiming();
        }
        tab->view().ReportNavigationCompleted({Page, true, platform::web::WebErrorStatus::Unknown});
        environment.RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations());
}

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
BENCHMARK(BM_WebViewCore_NavigationCompleted)->UseRealTime();

void BM_Baseline_BareNavigationCompleted(benchmark::State& state) { CompletionOnly<Bare>(state); }
BENCHMARK(BM_Baseline_BareNavigationCompleted)->UseRealTime();

void BM_WebViewCore_Navigation(benchmark::State& state) { WholeNavigation<Wrapped>(state); }
BENCHMARK(BM_WebViewCore_Navigation)->UseRealTime();

void BM_Baseline_BareNavigation(benchmark::State& state) { WholeNavigation<Bare>(state); }
BENCHMARK(BM_Baseline_BareNavigation)->UseRealTime();

}  // namespace
