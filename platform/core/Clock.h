#pragma once
// Time as the runtime sees it: the backend's clock (virtual in the headless backend).
#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>

namespace platform::core {

// The platform's time span: 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

struct Clock {
    using duration = TimeSpan;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock, duration>;
    static constexpr bool is_steady = true;
    static time_point now();
};

// A point in calendar time (toast expiry, certificate validity).
using DateTime = std::chrono::time_point<std::chrono::system_clock, TimeSpan>;
DateTime UtcNow();
// The current UTC time as "20270101T093000Z", for names of files kept aside: the platform's
// clock where a backend runs, the system's otherwise.
std::string UtcStampText();

}  // namespace platform::core
