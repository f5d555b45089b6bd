// The settings container: a read, and a write that reaches the disk atomically, against the
// bare map lookup and the bare file write that they are built on.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "Tessaline/helpers/DeviceDetails.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/system/DeviceInformation.h"

namespace {

// Makes a new folder for each call, so benchmarks don't meet each other's files. The caller has to
// remove it.
std::filesystem::path TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brivel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// Stores 13 keys, among them DeviceVersion and homePage: the lookup benchmark therefore finds its
// key, and the insert benchmark replaces an existing value instead of adding one.
void Fill(platform::storage::ApplicationDataContainer& settings) {
    const char* keys[] = {"theme", "transparency", "WebViewTheme", "titleBarColor", "TabBarPosition", "homePage",
                          "SearchEngine", "vibrate", "DeviceVersion", "javaScript", "WebNotificationPermission",
                          "LocationPermission", "MediaPermission"};
    for (const char* key : keys) settings.Insert(key, "1");
}

void BM_Settings_Lookup(benchmark::State& state) {
    const auto folder = TempFolder();
    platform::storage::ApplicationDataContainer settings(folder / "settings.json");
    Fill(settings);
    for (auto _ : state) benchmark::DoNotOptimize(settings.Lookup("DeviceVersion"));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Settings_Lookup);

void BM_Baseline_MapLookup(benchmark::State& state) {
    // std::less<> lets find compare a string_view directly, so no std::string is built for the key
    // on each probe.
    std::map<std::string, std::string, std::less<>> map{{"DeviceVersion", "Desktop"}, {"theme", "WD"}};
    for (auto _ : state) benchmark::DoNotOptimize(map.find(std::string_view("DeviceVersion")));
}
BENCHMARK(BM_Baseline_MapLookup);

void BM_Settings_Insert(benchmark::State& state) {
    const auto folder = TempFolder();
    platform::storage::ApplicationDataContainer settings(folder / "settings.json");
    Fill(settings);
    long i = 0;
    // The counter makes each value differ from the last, so no write repeats the stored one, while
    // the number of keys stays the same.
    for (auto _ : state) settings.Insert("homePage", "https://example.com/" + std::to_string(i++));
    std::filesystem::remove_all(folder);
}
// Wall-clock time, because a thread waiting for the disk uses hardly any processor time.
BENCHMARK(BM_Settings_Insert)->UseRealTime();

// The floor of any durable write: one small file written, synced and renamed into place.
void BM_Baseline_SyncedFileWrite(benchmark::State& state) {
    const auto folder = TempFolder();
    // Both names lie in one folder, hence on one file system, which rename needs in order to
    // replace the target in a single step.
    const auto target = folder / "plain.json", temporary = folder / "plain.json.tmp";
    const std::string body(400, 'x');
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The order matters: write runs only with a valid descriptor, and fsync only after all 400
        // bytes went out. A short write counts as a failure.
        if (fd < 0 || ::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
            // SkipWithError doesn't leave a range-based loop by itself, so the break is needed.
            break;
        }
        ::close(fd);
        // Renaming after the sync means the target name doesn't refer to content that has yet to
        // reach the disk. From the second pass on, it replaces the previous file.
        std::filesystem::rename(temporary, target);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Baseline_SyncedFileWrite)->UseRealTime();

void BM_DeviceDetails_PhoneName(benchmark::State& state) {
    // Set once before the loop; the product name has the same spaces, lower case and suffix as the
    // baseline's below.
    platform::system::SetDeviceFacts({.productName = " rm-1104_1001 ", .manufacturer = "Microsoft",
                                      .deviceFamily = platform::system::MobileDeviceFamily,
                                      .operatingSystem = "Linux"});
    for (auto _ : state) benchmark::DoNotOptimize(Tessaline::Classes::DeviceDetails::PhoneName());
}
BENCHMARK(BM_DeviceDetails_PhoneName);

// What any lookup of a product name costs at least: trim and upper-case it, one map probe.
void BM_Baseline_UpperCaseMapProbe(benchmark::State& state) {
    const std::map<std::string, std::string, std::less<>> table{{"RM-1104", "Lumia 950"}, {"RM-1085", "Lumia 950 XL"}};
    const std::string name = " rm-1104_1001 ";
    for (auto _ : state) {
        // Takes 7 characters after the leading space: " rm-1104_1001 " gives "rm-1104", then
        // "RM-1104", which is in the table. The fixed positions suit this name only.
        std::string key = name.substr(1, 7);
        // The cast to unsigned char is required, as toupper is undefined for negative character
        // values other than EOF.
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        benchmark::DoNotOptimize(table.find(key));
    }
}
BENCHMARK(BM_Baseline_UpperCaseMapProbe);

}  // namespace
