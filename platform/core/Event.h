#pragma once
// Events with registration tokens. Adding and removing are mutually exclusive per event and
// replace the handler list as a whole; a raise works on the list as it stood when the raise
// began and never blocks on a concurrent add or remove.
#include <compare>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Snapshot.h"

namespace platform::core {

struct EventToken {
    std::int64_t value = 0;
    explicit operator bool() const noexcept { return value != 0; }
    friend auto operator<=>(const EventToken&, const EventToken&) = default;
};

namespace detail {
EventToken NextEventToken() noexcept;
}

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adding the same handler twice registers it twice, under two tokens.
    EventToken Add(Handler handler) {
        const EventToken token = detail::NextEventToken();
        std::lock_guard lock(writeMutex_);
        const auto current = Current();
        auto next = std::make_shared<List>(current ? *current : List{});
        next->emplace_back(token, std::move(handler));
        list_.Store(std::move(next));
        return token;
    }

    void Remove(EventToken token) {
        std::lock_guard lock(writeMutex_);
        auto current = Current();
        if (!current) return;
        auto next = std::make_shared<List>();
        next->reserve(current->size());
        for (const auto& entry : *current)
            if (entry.first != token) next->push_back(entry);
        list_.Store(std::move(next));
    }

    EventToken operator+=(Handler handler) { return Add(std::move(handler)); }
    void operator-=(EventToken token) { Remove(token); }

    // Calls every handler in the order added; false when there was none. A handler's failure
    // ends the raise and reaches the caller.
    template <class... A>
    bool Raise(A&&... args) const {
        const auto list = Current();
        if (!list || list->empty()) return false;
        for (const auto& entry : *list) entry.second(args...);
        return true;
    }

    // As Raise, but a handler's failure is reported as unhandled and the next handler still runs.
    template <class... A>
    void RaiseGuarded(std::string_view origin, A&&... args) const {
        const auto list = Current();
        if (!list) return;
        for (const auto& entry : *list) {
            try {
                entry.second(args...);
            } catch (...) {
                ReportUnhandledFailure(origin, std::current_exception());
            }
        }
    }

    bool HasHandlers() const { return Count() != 0; }
    std::size_t Count() const {
        const auto list = Current();
        return list ? list->size() : 0;
    }

private:
    using List = std::vector<std::pair<EventToken, Handler>>;
    std::shared_ptr<const List> Current() const { return list_.Load(); }

    std::mutex writeMutex_;
    Snapshot<const List> list_;
};

// Removes the handler `token` stands for, if any, and clears the token: a second call does nothing.
template <class... Args>
void RemoveHandler(Event<Args...>& event, EventToken& token) {
    if (token) event.Remove(token);
    token = {};
}

}  // namespace platform::core
