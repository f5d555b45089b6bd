#pragma once
// Giving memory back to the system at the program's fixed points, and the memory pressure
// that open tabs declare.
#include <cstdint>

#include "platform/core/Event.h"

namespace platform::core {

class MemoryManager {
public:
    // Returns freed heap memory to the system. Requests in quick succession (a page sending
    // many messages) are served by one trim; every request is counted.
    static void GiveMemoryBack() noexcept;
    static std::uint64_t GiveBackCount() noexcept;

    static void AddMemoryPressure(std::int64_t bytes) noexcept;
    static void RemoveMemoryPressure(std::int64_t bytes) noexcept;
    static std::int64_t MemoryPressure() noexcept;

    // Resident memory of the process in bytes (0 where it cannot be read).
    static std::uint64_t AppMemoryUsage() noexcept;

    // Raised by the backend when the process's memory use rises markedly.
    static Event<>& AppMemoryUsageIncreased();
};

}  // namespace platform::core
