/*
 * Holds the process's installed backend and routes the runtime's clock through it. Callers either
 * borrow it with Backend, which throws when the slot is empty, or take a shared pointer with
 * BackendPointer and test it for null.
 */
#include "platform/core/Backend.h"

#include <cstdio>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"

namespace platform::core {

namespace {
// Constant-initialized, so static initializers in other source files can already use the slot.
constinit BackendSlot<CoreBackend> installed;
}  // namespace

std::shared_ptr<CoreBackend> BackendPointer() noexcept { return installed.Get(); }

CoreBackend& Backend() {
    // Backends are installed for the life of a process (or of a test) and outlive the work they run.
    CoreBackend* backend = installed.Get().get();
    if (!backend) throw HResultError(E_IllegalMethodCall, "no platform backend is installed");
    return *backend;
}

bool HasBackend() noexcept { return static_cast<bool>(BackendPointer()); }

void InstallBackend(std::shared_ptr<CoreBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallBackend(const std::shared_ptr<CoreBackend>& expected) noexcept { installed.Uninstall(expected); }

Clock::time_point Clock::now() { return Backend().Now(); }
DateTime UtcNow() { return Backend().UtcNow(); }

std::string UtcStampText() {
    using namespace std::chrono;
    const auto now = HasBackend() ? time_point_cast<seconds>(UtcNow()) : time_point_cast<seconds>(system_clock::now());
    // Rounds down to midnight, so the remainder is 0 to 86399 seconds: at 09:30:00 it is 34200.
    // With a four-digit year the text takes 16 characters and a terminator.
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02ld%02ld%02ldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return text;
}

}  // namespace platform::core
