#pragma once
// Asynchronous actions and operations, awaitable with C++20 coroutines.
//
// An operation is started by whoever creates it and completes once: with a result, a failure,
// or cancellation. Awaiting one resumes the awaiting coroutine in the execution context it was
// suspended in (its view's dispatcher), or on the completing thread where there is none.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"

namespace platform::core {

enum class AsyncStatus { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

// Where a suspended coroutine resumes: a view's dispatcher implements this.
class ExecutionContext {
public:
    virtual ~ExecutionContext() = default;
    // Queues work; false when the context no longer runs work.
    virtual bool Post(std::function<void()> work) = 0;

    // The context of the calling thread (empty on pool threads).
    static std::shared_ptr<ExecutionContext> Current();
    // Makes `context` current on this thread until the guard ends.
    class Scope {
    public:
        explicit Scope(std::weak_ptr<ExecutionContext> context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::weak_ptr<ExecutionContext> previous_;
    };
};

namespace detail {

class AsyncStateBase {
public:
    virtual ~AsyncStateBase() = default;

    AsyncStatus Status() const;
    HResult ErrorCode() const;
    std::exception_ptr Failure() const;
    bool IsClosed() const;
    bool IsCancelRequested() const;
    void Cancel();
    void Close();

    // Runs `continuation` once the state is terminal: now, on this thread, if it already is.
    void OnTerminal(std::function<void()> continuation);
    void SetCancelHook(std::function<void()> hook);

    bool CompleteWithFailure(std::exception_ptr failure);
    // Throws the failure of a failed or canceled state; E_IllegalMethodCall while started or closed.
    void ThrowIfNotCompleted() const;

protected:
    void ThrowIfNotCompletedLocked() const;  // with mutex_ held
    // Completes with `commit` run under the lock; false when already terminal.
    bool Finish(AsyncStatus status, std::exception_ptr failure, const std::function<void()>& commit);

    mutable std::mutex mutex_;

private:
    void CheckOpen() const;

    AsyncStatus status_ = AsyncStatus::Started;
    std::exception_ptr failure_;
    bool closed_ = false;
    bool cancelRequested_ = false;
    std::vector<std::function<void()>> continuations_;
    std::function<void()> cancelHook_;
};

template <class T>
class AsyncState final : public AsyncStateBase {
public:
    bool Complete(T value) {
        return Finish(AsyncStatus::Completed, nullptr, [&] { result_.emplace(std::move(value)); });
    }
    T Results() const {
        std::lock_guard lock(mutex_);
        ThrowIfNotCompletedLocked();
        return *result_;
    }

private:
    std::optional<T> result_;
};

template <>
class AsyncState<void> final : public AsyncStateBase {
public:
    bool Complete() { return Finish(AsyncStatus::Completed, nullptr, [] {}); }
    void Results() const { ThrowIfNotCompleted(); }
};

template <class T>
struct OperationPromise;

// Resumes an awaiting coroutine in the context it was suspended in.
void ResumeIn(std::weak_ptr<ExecutionContext> context, bool hadContext, std::coroutine_handle<> handle);

}  // namespace detail

template <class T>
class IAsyncOperation {
public:
    using promise_type = detail::OperationPromise<T>;
    using State = detail::AsyncState<T>;

    IAsyncOperation() = default;
    explicit IAsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

    explicit operator bool() const noexcept { return static_cast<bool>(state_); }

    AsyncStatus Status() const { return state().Status(); }
    HResult ErrorCode() const { return state().ErrorCode(); }
    void Cancel() const { state().Cancel(); }
    // Releases the operation; only a completed, failed or canceled one may be closed.
    void Close() const { state().Close(); }
    // The result of a completed operation; the failure of a failed or canceled one.
    T GetResults() const { return state().Results(); }

    // Called once with the operation and its final status, at once if it has already finished.
    void Completed(std::function<void(const IAsyncOperation&, AsyncStatus)> handler) const {
        auto self = *this;
        state().OnTerminal([self, handler = std::move(handler)] {
            AsyncStatus status = AsyncStatus::Error;
            try {
                status = self.Status();
            } catch (...) {
            }
            handler(self, status);
        });
    }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const { return state->Status() != AsyncStatus::Started; }
            void await_suspend(std::coroutine_handle<> handle) {
                auto context = ExecutionContext::Current();
                const bool hadContext = static_cast<bool>(context);
                std::weak_ptr<ExecutionContext> weak = context;
                state->OnTerminal([weak, hadContext, handle] { detail::ResumeIn(weak, hadContext, handle); });
            }
            T await_resume() const { return state->Results(); }
        };
        if (!state_) throw HResultError(E_IllegalMethodCall, "awaiting an empty asynchronous operation");
        return Awaiter{state_};
    }

    const std::shared_ptr<State>& StatePointer() const noexcept { return state_; }

private:
    State& state() const {
        if (!state_) throw HResultError(E_IllegalMethodCall, "empty asynchronous operation");
        return *state_;
    }
    std::shared_ptr<State> state_;
};

using IAsyncAction = IAsyncOperation<void>;

// The producing side of an operation that is not a coroutine (timers, I/O, dispatcher work).
template <class T>
class AsyncSource {
public:
    AsyncSource() : state_(std::make_shared<detail::AsyncState<T>>()) {}
    IAsyncOperation<T> Operation() const { return IAsyncOperation<T>(state_); }

    template <class... V>
    bool SetResult(V&&... value) const {
        return state_->Complete(std::forward<V>(value)...);
    }
    bool SetFailure(std::exception_ptr failure) const { return state_->CompleteWithFailure(std::move(failure)); }
    bool IsCancelRequested() const { return state_->IsCancelRequested(); }
    void OnCancel(std::function<void()> hook) const { state_->SetCancelHook(std::move(hook)); }

private:
    std::shared_ptr<detail::AsyncState<T>> state_;
};

template <class T>
IAsyncOperation<T> MakeCompletedOperation(T value) {
    AsyncSource<T> source;
    source.SetResult(std::move(value));
    return source.Operation();
}
IAsyncAction MakeCompletedAction();
template <class T>
IAsyncOperation<T> MakeFailedOperation(std::exception_ptr failure) {
    AsyncSource<T> source;
    source.SetFailure(std::move(failure));
    return source.Operation();
}

namespace detail {

template <class T>
struct OperationPromiseBase {
    std::shared_ptr<AsyncState<T>> state = std::make_shared<AsyncState<T>>();
    std::exception_ptr failure;

    IAsyncOperation<T> get_return_object() { return IAsyncOperation<T>(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { failure = std::current_exception(); }
};

// Completion happens after the coroutine's locals are gone, and the frame is freed first, so
// continuations may safely drop the last reference to anything the coroutine used.
template <class Promise>
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Promise> handle) noexcept {
        auto finish = handle.promise().TakeCompletion();
        handle.destroy();
        finish();
    }
    void await_resume() const noexcept {}
};

template <class T>
struct OperationPromise : OperationPromiseBase<T> {
    std::optional<T> value;
    template <class V>
    void return_value(V&& v) {
        value.emplace(std::forward<V>(v));
    }
    FinalAwaiter<OperationPromise> final_suspend() noexcept { return {}; }
    std::function<void()> TakeCompletion() noexcept {
        return [state = std::move(this->state), failure = this->failure, value = std::move(value)]() mutable {
            if (failure)
                state->CompleteWithFailure(failure);
            else
                state->Complete(std::move(*value));
        };
    }
};

template <>
struct OperationPromise<void> : OperationPromiseBase<void> {
    void return_void() noexcept {}
    FinalAwaiter<OperationPromise> final_suspend() noexcept { return {}; }
    std::function<void()> TakeCompletion() noexcept {
        return [state = std::move(this->state), failure = this->failure]() {
            if (failure)
                state->CompleteWithFailure(failure);
            else
                state->Complete();
        };
    }
};

}  // namespace detail

// The return type of an asynchronous handler whose caller does not wait: failures that escape
// it are reported by the runtime instead of being lost.
struct FireAndForget {
    struct promise_type {
        FireAndForget get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
};

}  // namespace platform::core
