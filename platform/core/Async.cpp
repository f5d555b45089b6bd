/*
 * Implements the shared state behind asynchronous operations and the tracking of each thread's
 * execution context. A state leaves Started once, through Finish, which records the outcome under
 * the mutex and then runs the waiting continuations outside it. An awaiting coroutine registers
 * such a continuation, and ResumeIn brings it back to the context it was suspended in.
 */
#include "platform/core/Async.h"

namespace platform::core {

namespace {
thread_local std::weak_ptr<ExecutionContext> currentContext;
}

std::shared_ptr<ExecutionContext> ExecutionContext::Current() { return currentContext.lock(); }

// Saves the former context for the destructor to restore, so scopes nest and must end on the
// thread that opened them, innermost first.
ExecutionContext::Scope::Scope(std::weak_ptr<ExecutionContext> context) : previous_(std::move(currentContext)) {
    currentContext = std::move(context);
}

ExecutionContext::Scope::~Scope() { currentContext = std::move(previous_); }

namespace detail {

// Expects mutex_ to be held, as closed_ is read without locking here.
void AsyncStateBase::CheckOpen() const {
    if (closed_) throw HResultError(E_IllegalMethodCall, "the asynchronous operation is closed");
}

AsyncStatus AsyncStateBase::Status() const {
    std::lock_guard lock(mutex_);
    CheckOpen();
    return status_;
}

HResult AsyncStateBase::ErrorCode() const {
    std::lock_guard lock(mutex_);
    CheckOpen();
    if (status_ == AsyncStatus::Canceled) return E_Canceled;
    return CodeOf(failure_);
}

std::exception_ptr AsyncStateBase::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

bool AsyncStateBase::IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool AsyncStateBase::IsCancelRequested() const {
    std::lock_guard lock(mutex_);
    return cancelRequested_;
}

void AsyncStateBase::SetCancelHook(std::function<void()> hook) {
    std::unique_lock lock(mutex_);
    // A hook that comes after the cancel request runs at once, unlocked; if stored, it would never
    // be called, since Cancel acts only once.
    if (cancelRequested_) {
        lock.unlock();
        if (hook) hook();
        return;
    }
    cancelHook_ = std::move(hook);
}

void AsyncStateBase::Cancel() {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        CheckOpen();
        if (status_ != AsyncStatus::Started || cancelRequested_) return;
        cancelRequested_ = true;
        hook = std::move(cancelHook_);
    }
    // Runs unlocked so the hook may call back into this state. If it completes the operation
    // itself, that outcome stands and the Finish below returns false.
    if (hook) hook();
    Finish(AsyncStatus::Canceled, std::make_exception_ptr(HResultError(E_Canceled, "the operation was canceled")),
           [] {});
}

void AsyncStateBase::Close() {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    if (status_ == AsyncStatus::Started)
        throw HResultError(E_IllegalStateChange, "a started asynchronous operation cannot be closed");
    closed_ = true;
}

bool AsyncStateBase::CompleteWithFailure(std::exception_ptr failure) {
    if (!failure) failure = std::make_exception_ptr(HResultError(E_Fail));
    return Finish(AsyncStatus::Error, std::move(failure), [] {});
}

bool AsyncStateBase::Finish(AsyncStatus status, std::exception_ptr failure, const std::function<void()>& commit) {
    std::vector<std::function<void()>> continuations;
    {
        std::lock_guard lock(mutex_);
        // The first outcome wins: when a result and a cancellation race, the later one returns
        // false and changes nothing.
        if (status_ != AsyncStatus::Started) return false;
        commit();
        status_ = status;
        failure_ = std::move(failure);
        continuations.swap(continuations_);
        cancelHook_ = nullptr;
    }
    for (auto& continuation : continuations) continuation();
    return true;
}

void AsyncStateBase::OnTerminal(std::function<void()> continuation) {
    {
        std::lock_guard lock(mutex_);
        if (status_ == AsyncStatus::Started) {
            continuations_.push_back(std::move(continuation));
            return;
        }
    }
    continuation();
}

void AsyncStateBase::ThrowIfNotCompletedLocked() const {
    CheckOpen();
    switch (status_) {
        case AsyncStatus::Completed:
            return;
        case AsyncStatus::Started:
            throw HResultError(E_IllegalMethodCall, "the asynchronous operation has not finished");
        // Both cases have an exception to rethrow, since Cancel makes one and CompleteWithFailure
        // replaces a null one.
        case AsyncStatus::Canceled:
        case AsyncStatus::Error:
            std::rethrow_exception(failure_);
    }
}

void AsyncStateBase::ThrowIfNotCompleted() const {
    std::lock_guard lock(mutex_);
    ThrowIfNotCompletedLocked();
}

void ResumeIn(std::weak_ptr<ExecutionContext> context, bool hadContext, std::coroutine_handle<> handle) {
    // `hadContext` tells a coroutine that had no context, resumed right here, from one whose
    // context has expired; `context.lock()` is null for both.
    if (!hadContext) {
        handle.resume();
        return;
    }
    if (auto target = context.lock(); target && target->Post([handle] { handle.resume(); })) return;
    // The view that awaited is gone: its continuation can never run.
    handle.destroy();
}

}  // namespace detail

IAsyncAction MakeCompletedAction() {
    AsyncSource<void> source;
    source.SetResult();
    return source.Operation();
}

void FireAndForget::promise_type::unhandled_exception() noexcept {
    ReportUnhandledFailure("asynchronous handler", std::current_exception());
}

}  // namespace platform::core
