/*
 * Hands out process-wide event tokens, counting from 1 because 0 means no token.
 */
#include "platform/core/Event.h"

#include <atomic>

namespace platform::core::detail {

EventToken NextEventToken() noexcept {
    static std::atomic<std::int64_t> next{1};
    return EventToken{next.fetch_add(1, std::memory_order_relaxed)};
}

}  // namespace platform::core::detail
