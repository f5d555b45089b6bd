#pragma once
// A shared value (use a const T for immutable values) that readers take as a whole and writers replace as a whole. The lock is held
// only to copy or swap the pointer, never while a value is built or read.
#include <memory>
#include <mutex>
#include <utility>

namespace platform::core {

template <class T>
class Snapshot {
public:
    Snapshot() = default;
    explicit Snapshot(std::shared_ptr<T> value) : value_(std::move(value)) {}
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    std::shared_ptr<T> Load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void Store(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        value_.swap(value);
        // The old value, if this held its last reference, is released after the lock ends.
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace platform::core
