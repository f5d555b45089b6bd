// Adding one bookmark to a list of 10,000: the whole turn (read, parse, change, serialise,
// durable atomic write), once on a file another process wrote and once on one this process
// left, against its parts and against the bare synced write of the same text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "app/BookmarkStore.h"
#include "platform/storage/StorageFolder.h"

namespace {

constexpr int kEntries = 10000;

std::filesystem::path TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brivel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

brivel::BookmarkList MakeList() {
    brivel::BookmarkList list;
    for (int i = 0; i < kEntries; ++i)
        list.push_back(std::make_shared<brivel::Bookmark>(brivel::Bookmark{
            "Page number " + std::to_string(i) + " \u2014 a \"typical\" title",
            "https://www" + std::to_string(i % 97) + ".example.com/articles/" + std::to_string(i) + "?ref=home"}));
    return list;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

template <class T>
T Wait(const platform::core::IAsyncOperation<T>& operation) {
    std::promise<void> finished;
    operation.Completed([&finished](const auto&, platform::core::AsyncStatus) { finished.set_value(); });
    finished.get_future().wait();
    return operation.GetResults();
}

void BM_Bookmarks_AddTo10000(benchmark::State& state) {
    const auto folder = TempFolder();
    const std::string text = brivel::BookmarkStore::Serialize(MakeList());
    const brivel::BookmarkStore store{platform::storage::StorageFolder(folder)};
    for (auto _ : state) {
        state.PauseTiming();
        WriteText(folder / "favorites.json", text);  // back to 10,000 for every round
        state.ResumeTiming();
        const auto list = Wait(store.AddAsync({"New page", "https://new.example.com/"}));
        if (list.size() != kEntries + 1) {
            state.SkipWithError("the bookmark was not added");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Bookmarks_AddTo10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The usual add: the file holds what this process last read or wrote (the window's load, its
// last change), so the whole turn is the same as above less the parsing and most of the writing.
void BM_Bookmarks_AddTo10000AsLeft(benchmark::State& state) {
    const auto folder = TempFolder();
    WriteText(folder / "favorites.json", brivel::BookmarkStore::Serialize(MakeList()));
    const brivel::BookmarkStore store{platform::storage::StorageFolder(folder)};
    (void)Wait(store.LoadAsync());
    const brivel::Bookmark added{"New page", "https://new.example.com/"};
    for (auto _ : state) {
        const auto list = Wait(store.AddAsync(added));
        state.PauseTiming();
        const auto back = Wait(store.RemoveEntryAsync(list.size() - 1, added));  // back to 10,000
        state.ResumeTiming();
        if (list.size() != kEntries + 1 || back.size() != kEntries) {
            state.SkipWithError("the bookmark was not added");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Bookmarks_AddTo10000AsLeft)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Baseline_Serialize10000(benchmark::State& state) {
    const auto list = MakeList();
    for (auto _ : state) benchmark::DoNotOptimize(brivel::BookmarkStore::Serialize(list));
}
BENCHMARK(BM_Baseline_Serialize10000)->Unit(benchmark::kMillisecond);

void BM_Bookmarks_Parse10000(benchmark::State& state) {
    const std::string text = brivel::BookmarkStore::Serialize(MakeList());
    for (auto _ : state) benchmark::DoNotOptimize(brivel::BookmarkStore::Parse(text));
}
BENCHMARK(BM_Bookmarks_Parse10000)->Unit(benchmark::kMillisecond);

// The floor of the add: the same text written, synced and renamed into place.
void BM_Baseline_SyncedWrite10000(benchmark::State& state) {
    const auto folder = TempFolder();
    const std::string text = brivel::BookmarkStore::Serialize(MakeList());
    const auto target = folder / "plain.json", temporary = folder / "plain.json.tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
        ::close(fd);
        std::filesystem::rename(temporary, target);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Baseline_SyncedWrite10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
