/*
 * Limits how often the heap is trimmed, sums the memory pressure that callers declare, and reads
 * the resident size from Linux's /proc. The counters are independent relaxed atomics: no other
 * data is published through them.
 */
#include "platform/core/MemoryManager.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace platform::core {

namespace {
std::atomic<std::uint64_t> giveBacks{0};
// Steady-clock nanoseconds of the last trim claimed, not necessarily finished.
std::atomic<std::int64_t> lastTrim{0};
// Trimming walks every heap arena; requests closer together than this share one trim.
constexpr std::int64_t trimSpacingNs = 50'000'000;
std::atomic<std::int64_t> pressure{0};
}  // namespace

void MemoryManager::GiveMemoryBack() noexcept {
    giveBacks.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch()).count();
    std::int64_t last = lastTrim.load(std::memory_order_relaxed);
    // A request 30 ms after a trim (30,000,000 < 50,000,000) is counted above but does not trim.
    if (now - last < trimSpacingNs) return;
    // Of several threads that read the same old time, just one wins the exchange and trims.
    if (lastTrim.compare_exchange_strong(last, now, std::memory_order_relaxed)) malloc_trim(0);
}

std::uint64_t MemoryManager::GiveBackCount() noexcept { return giveBacks.load(std::memory_order_relaxed); }

void MemoryManager::AddMemoryPressure(std::int64_t bytes) noexcept {
    pressure.fetch_add(bytes, std::memory_order_relaxed);
}

void MemoryManager::RemoveMemoryPressure(std::int64_t bytes) noexcept {
    pressure.fetch_sub(bytes, std::memory_order_relaxed);
}

std::int64_t MemoryManager::MemoryPressure() noexcept { return pressure.load(std::memory_order_relaxed); }

std::uint64_t MemoryManager::AppMemoryUsage() noexcept {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    if (read != 2) return 0;
    // statm counts pages: 2,560 resident pages of 4,096 bytes give 10,485,760.
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

Event<>& MemoryManager::AppMemoryUsageIncreased() {
    // Never deleted, so handlers can still be removed while static objects are being destroyed.
    static Event<>* event = new Event<>();
    return *event;
}

}  // namespace platform::core
