#include "platform/core/Backend.h"

#include <atomic>

#include "platform/core/Errors.h"

namespace platform::core {

namespace {
std::atomic<std::shared_ptr<CoreBackend>> installed;
}  // namespace

std::shared_ptr<CoreBackend> BackendPointer() noexcept { return installed.load(std::memory_order_acquire); }

CoreBackend& Backend() {
    // Backends are installed for the life of a process (or of a test) and outlive the work they run.
    CoreBackend* backend = installed.load(std::memory_order_acquire).get();
    if (!backend) throw HResultError(E_IllegalMethodCall, "no platform backend is installed");
    return *backend;
}

bool HasBackend() noexcept { return static_cast<bool>(BackendPointer()); }

void InstallBackend(std::shared_ptr<CoreBackend> backend) { installed.store(std::move(backend), std::memory_order_release); }

void UninstallBackend() noexcept { installed.store(nullptr, std::memory_order_release); }

Clock::time_point Clock::now() { return Backend().Now(); }
DateTime UtcNow() { return Backend().UtcNow(); }

}  // namespace platform::core
