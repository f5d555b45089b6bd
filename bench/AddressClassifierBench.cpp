// Classifying typed text: one figure per kind of text, and a long hostile address at 25, 50 and
// 100 KB whose time must grow with its length, beside a plain scan of the same text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/AddressClassifier.h"

namespace {

const std::optional<std::string> kEngine = "Bing";

void Classify(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(brivel::ClassifyAddress(text, kEngine));
}

void BM_Classify_Address(benchmark::State& state) {
    Classify(state, "https://www.example.com/path/page.html?x=1&y=2#top");
}
BENCHMARK(BM_Classify_Address);

void BM_Classify_WellFormedOutsidePattern(benchmark::State& state) { Classify(state, "https://user@example.com/~me/"); }
BENCHMARK(BM_Classify_WellFormedOutsidePattern);

void BM_Classify_Localhost(benchmark::State& state) { Classify(state, "localhost:3000/app/index.html"); }
BENCHMARK(BM_Classify_Localhost);

void BM_Classify_Host(benchmark::State& state) { Classify(state, "www.example.co.uk/news"); }
BENCHMARK(BM_Classify_Host);

void BM_Classify_Launcher(benchmark::State& state) { Classify(state, "mailto:someone@example.com"); }
BENCHMARK(BM_Classify_Launcher);

void BM_Classify_Search(benchmark::State& state) { Classify(state, "weather in london tomorrow"); }
BENCHMARK(BM_Classify_Search);

// Everything the address pattern accepts up to the last character, which it refuses: a
// backtracking engine would try every way of splitting the segments before giving up.
std::string HostileAddress(std::size_t bytes) {
    std::string text = "http://a";
    while (text.size() + 6 < bytes) text += "/a.b-c";
    text.resize(bytes - 1, 'a');
    return text + "\"";
}

void BM_Classify_HostileAddress(benchmark::State& state) {
    const std::string text = HostileAddress(static_cast<std::size_t>(state.range(0)) * 1024);
    Classify(state, text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Classify_HostileAddress)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_Baseline_ScanHostileAddress(benchmark::State& state) {
    const std::string text = HostileAddress(static_cast<std::size_t>(state.range(0)) * 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '/'));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Baseline_ScanHostileAddress)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
