#pragma once
// Helpers shared by the service backends.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/core/Async.h"
#include "platform/core/Event.h"
#include "platform/core/ThreadPool.h"

namespace platform::qt::detail {

inline bool OnGuiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs `work` on the GUI thread and waits for it (at once when already there).
inline void RunOnGui(const std::function<void()>& work) {
    auto* app = QCoreApplication::instance();
    if (!app || OnGuiThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

inline void PostToGui(std::function<void()> work) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// The system reports its changes from threads of its own, never from a UI thread.
inline void RaiseFromPool(core::Event<>& event, const char* origin) {
    (void)core::ThreadPool::RunAsync([&event, origin] { event.RaiseGuarded(origin); });
}

// The result of an operation that completes on another thread; none when it failed.
template <class T>
std::optional<T> Wait(const core::IAsyncOperation<T>& operation) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    operation.Completed([&](const core::IAsyncOperation<T>&, core::AsyncStatus) {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    try {
        return operation.GetResults();
    } catch (...) {
        return std::nullopt;
    }
}

// Says once per bus that the desktop's services on it are out of reach.
void NoteMissingBus(std::string_view bus);

}  // namespace platform::qt::detail
