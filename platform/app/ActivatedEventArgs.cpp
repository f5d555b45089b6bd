/*
 * Keeps the outcome of a share and finds activation arguments inside a boxed value. Both reports
 * of a share go through End, which records the first one under the mutex and then tells the
 * sharer's handler and the Ended event, in that order. The getters take the same mutex, so they
 * may be asked from any thread.
 */
#include "platform/app/ActivatedEventArgs.h"

#include <any>

#include "platform/core/Errors.h"

namespace platform::app {

void ShareOperation::ReportCompleted() { End(std::nullopt); }

void ShareOperation::ReportError(std::string value) { End(std::move(value)); }

void ShareOperation::End(std::optional<std::string> error) {
    {
        std::lock_guard lock(mutex_);
        // A ReportError after ReportCompleted returns here: the share stays completed, no error is
        // stored and nobody is told twice.
        if (done_) return;
        done_ = true;
        error_ = error;
    }
    // Called after the lock is released, as a handler that asks HasEnded or Error would otherwise
    // block on a mutex its own thread holds.
    if (ended_) ended_(error);
    Ended.RaiseGuarded("ShareOperation.Ended", *this);
}

bool ShareOperation::IsCompleted() const {
    std::lock_guard lock(mutex_);
    return done_ && !error_;
}

bool ShareOperation::HasEnded() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::optional<std::string> ShareOperation::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

ShareTargetActivatedEventArgs::ShareTargetActivatedEventArgs(std::shared_ptr<app::ShareOperation> operation)
    : operation_(std::move(operation)) {
    // Tests the member, since the parameter has been moved from and is null by now.
    if (!operation_) throw core::HResultError(core::E_InvalidArg, "a share target activation needs its share operation");
}

namespace {

template <class T>
std::shared_ptr<IActivatedEventArgs> As(const ui::Value& value) {
    // The pointer form of any_cast gives null for another type instead of throwing, and it matches
    // the exact type only, never a base class.
    if (const auto* held = std::any_cast<std::shared_ptr<T>>(&value)) return *held;
    return nullptr;
}

}  // namespace

std::shared_ptr<IActivatedEventArgs> ActivatedEventArgsOf(const ui::Value& value) {
    // A Value keeps the static type it was boxed with, so each type is asked for in turn.
    for (auto found : {As<IActivatedEventArgs>(value), As<LaunchActivatedEventArgs>(value),
                       As<ProtocolActivatedEventArgs>(value), As<ToastNotificationActivatedEventArgs>(value),
                       As<FileActivatedEventArgs>(value), As<ShareTargetActivatedEventArgs>(value)})
        if (found) return found;
    // Also reached when the value holds a null pointer of one of these types.
    return nullptr;
}

}  // namespace platform::app
