#include "platform/core/Backend.h"

#include "platform/core/Snapshot.h"

#include "platform/core/Errors.h"

namespace platform::core {

namespace {
Snapshot<CoreBackend> installed;
}  // namespace

std::shared_ptr<CoreBackend> BackendPointer() noexcept { return installed.Load(); }

CoreBackend& Backend() {
    // Backends are installed for the life of a process (or of a test) and outlive the work they run.
    CoreBackend* backend = installed.Load().get();
    if (!backend) throw HResultError(E_IllegalMethodCall, "no platform backend is installed");
    return *backend;
}

bool HasBackend() noexcept { return static_cast<bool>(BackendPointer()); }

void InstallBackend(std::shared_ptr<CoreBackend> backend) { installed.Store(std::move(backend)); }

void UninstallBackend() noexcept { installed.Store(nullptr); }

Clock::time_point Clock::now() { return Backend().Now(); }
DateTime UtcNow() { return Backend().UtcNow(); }

}  // namespace platform::core
