#pragma once
// Where a service keeps the backend that implements it. Installing and reading are safe from any
// thread; a reader keeps the backend it took alive even if another one is installed meanwhile.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Errors.h"

namespace platform::core {

template <class Backend>
class BackendSlot {
public:
    constexpr BackendSlot() noexcept = default;
    BackendSlot(const BackendSlot&) = delete;
    BackendSlot& operator=(const BackendSlot&) = delete;

    // A null backend uninstalls.
    void Install(std::shared_ptr<Backend> backend) noexcept {
        std::lock_guard lock(mutex_);
        slot_.swap(backend);
    }

    // Replaces the backend only while `expected` is the installed one (a backend that goes away
    // must not uninstall its successor).
    void Uninstall(const std::shared_ptr<Backend>& expected) noexcept {
        std::shared_ptr<Backend> removed;
        std::lock_guard lock(mutex_);
        if (slot_ == expected) slot_.swap(removed);
    }

    std::shared_ptr<Backend> Get() const noexcept {
        std::lock_guard lock(mutex_);
        return slot_;
    }

    // The installed backend; a call made before any backend is installed is an illegal call,
    // never a crash.
    std::shared_ptr<Backend> Require(std::string_view service) const {
        auto backend = Get();
        if (!backend)
            throw HResultError(E_IllegalMethodCall, std::string(service) + ": no backend is installed");
        return backend;
    }

private:
    // A plain lock: the standard atomic shared pointer of our toolchain is not understood by
    // the thread sanitizer, and the lock is held only to copy a pointer.
    mutable std::mutex mutex_;
    std::shared_ptr<Backend> slot_;
};

}  // namespace platform::core
