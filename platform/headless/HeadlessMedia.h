#pragma once
// The system media controls of the headless backend: a record of what the program last showed
// the system, and the user's presses of the overlay's buttons or the media keys.
#include <cstddef>
#include <memory>
#include <optional>

#include "platform/system/SystemMediaTransportControls.h"

namespace platform::headless {

class HeadlessMedia {
public:
    // Installs the backend; it goes when the returned object goes.
    static std::shared_ptr<HeadlessMedia> Install();
    ~HeadlessMedia();
    HeadlessMedia(const HeadlessMedia&) = delete;
    HeadlessMedia& operator=(const HeadlessMedia&) = delete;

    // What these controls last published, or none when they never did.
    std::optional<system::MediaControlsState> PublishedState(const system::SystemMediaTransportControls& controls) const;
    // What the controls that published latest (of any view) published.
    std::optional<system::MediaControlsState> LatestState() const;
    // Publications so far, of every view (an Update counts even when nothing changed).
    std::size_t PublishCount() const;

    // The user presses `button` on the overlay of the controls that published latest; false
    // when there are none or they do not take that button now.
    bool PressButton(system::SystemMediaTransportControlsButton button);

    struct Backend;

private:
    HeadlessMedia();
    std::shared_ptr<Backend> backend_;
};

}  // namespace platform::headless
