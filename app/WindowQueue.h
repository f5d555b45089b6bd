#pragma once
#include <functional>
#include <memory>

#include "platform/core/Dispatcher.h"

namespace brivel {

// Queues `work` on a window's thread, from any thread; a window that has closed meanwhile (or
// closes while it is being queued) gets nothing.
void QueueOnWindow(const std::shared_ptr<platform::core::CoreDispatcher>& dispatcher,
                   platform::core::CoreDispatcherPriority priority, std::function<void()> work);

}  // namespace brivel
