#pragma once
// Services that exist once per view (GetForCurrentView): the object of a view is made at its
// first request and kept while the view lives.
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::core {

template <class T, class View>
class PerView {
public:
    template <class Make>
    std::shared_ptr<T> GetOrMake(const std::shared_ptr<View>& view, Make make) {
        // Objects of closed views go, so a new view at a recycled address never gets an old one;
        // they are destroyed after the lock is let go (a destructor may call back).
        std::vector<Entry> gone;
        std::lock_guard lock(mutex_);
        const auto closed = std::stable_partition(entries_.begin(), entries_.end(),
                                                  [](const Entry& entry) { return !entry.view.expired(); });
        std::move(closed, entries_.end(), std::back_inserter(gone));
        entries_.erase(closed, entries_.end());
        for (const auto& entry : entries_)
            if (entry.view.lock() == view) return entry.object;
        auto made = make();
        entries_.push_back({view, made});
        return made;
    }

private:
    struct Entry {
        std::weak_ptr<View> view;
        std::shared_ptr<T> object;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace platform::core
