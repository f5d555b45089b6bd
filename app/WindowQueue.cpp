/*
 * Hands work to a window's dispatcher and drops it, without telling the caller, when the window is
 * gone.
 */
#include "app/WindowQueue.h"

#include <utility>

#include "Tessaline/helpers/AsyncEngine.h"
#include "platform/core/Errors.h"

namespace brivel {

void QueueOnWindow(const std::shared_ptr<platform::core::CoreDispatcher>& dispatcher,
                   platform::core::CoreDispatcherPriority priority, std::function<void()> work) {
    if (!dispatcher || dispatcher->IsShutDown()) return;
    // Errors of other types thrown in here still reach the caller.
    try {
        Tessaline::Classes::AsyncEngine::Execute(dispatcher->RunAsync(priority, std::move(work)));
    } catch (const platform::core::HResultError&) {
        // The window closed between the check and the queueing.
    }
}

}  // namespace brivel
