/*
 * Remembers the last state published by each set of media controls and sends button presses to the
 * set that published last. StateChanged keeps at most one entry per set, in order of publication,
 * which LatestState and PressButton read from the end. Entries hold the controls weakly, so being
 * recorded here does not keep them alive.
 */
#include "platform/headless/HeadlessMedia.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform::headless {

namespace {

// By owner, never by locking: a pointer locked under the backend's mutex could be the last owner,
// and the controls tell the backend when they go.
template <class A, class B>
bool SameOwner(const std::weak_ptr<A>& a, const B& b) {
    // Neither ordered before the other means the same owner. This still works once a pointer has
    // expired, when lock() would give null for both.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

using system::MediaControlsState;
using system::SystemMediaTransportControls;

struct HeadlessMedia::Backend final : system::MediaControlsBackend {
    struct Entry {
        std::weak_ptr<SystemMediaTransportControls> controls;
        MediaControlsState state;
    };

    void StateChanged(const std::shared_ptr<SystemMediaTransportControls>& controls,
                      const MediaControlsState& state) override {
        std::lock_guard lock(mutex);
        ++publishCount;
        // Dropping the old entry before appending moves these controls to the end: after A, B, A
        // the list is B, A and publishCount is 3.
        std::erase_if(entries, [&](const Entry& entry) {
            return entry.controls.expired() || SameOwner(entry.controls, controls);
        });
        // Latest last.
        entries.push_back({controls, state});
    }

    void ControlsClosed() override {
        std::lock_guard lock(mutex);
        // The call does not say which controls went, so every entry without an owner is swept.
        std::erase_if(entries, [](const Entry& entry) { return entry.controls.expired(); });
    }

    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::size_t publishCount = 0;
};

HeadlessMedia::HeadlessMedia() : backend_(std::make_shared<Backend>()) {}

std::shared_ptr<HeadlessMedia> HeadlessMedia::Install() {
    std::shared_ptr<HeadlessMedia> media(new HeadlessMedia());
    system::InstallMediaControlsBackend(media->backend_);
    return media;
}

HeadlessMedia::~HeadlessMedia() { system::UninstallMediaControlsBackend(backend_); }

std::optional<MediaControlsState> HeadlessMedia::PublishedState(const SystemMediaTransportControls& controls) const {
    const auto key = controls.weak_from_this();
    std::lock_guard lock(backend_->mutex);
    for (const auto& entry : backend_->entries)
        if (SameOwner(entry.controls, key)) return entry.state;
    return std::nullopt;
}

std::optional<MediaControlsState> HeadlessMedia::LatestState() const {
    std::lock_guard lock(backend_->mutex);
    // Controls can be gone before their entry is swept: if B published last and has expired, A's
    // state is the answer.
    for (auto entry = backend_->entries.rbegin(); entry != backend_->entries.rend(); ++entry)
        if (!entry->controls.expired()) return entry->state;
    return std::nullopt;
}

std::size_t HeadlessMedia::PublishCount() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->publishCount;
}

bool HeadlessMedia::PressButton(system::SystemMediaTransportControlsButton button) {
    // Declared before the lock, so a last owner goes after it is released.
    std::shared_ptr<SystemMediaTransportControls> target;
    {
        std::lock_guard lock(backend_->mutex);
        // Ends at the newest controls still alive; older ones are not tried, even if these refuse
        // the press.
        for (auto entry = backend_->entries.rbegin(); entry != backend_->entries.rend() && !target; ++entry)
            target = entry->controls.lock();
    }
    // Outside the lock: the controls may publish while taking the press.
    return target && target->NotifyButtonPressed(button);
}

}  // namespace platform::headless
