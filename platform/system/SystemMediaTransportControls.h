#pragma once
// The system's media overlay of a view (and the media keys it receives): whether it is offered,
// which buttons work, what plays and how it shows. Display properties reach the system only at
// DisplayUpdater()->Update(); the other properties at once. Without a backend the controls keep
// their state and the system sees nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"
#include "platform/core/Uri.h"

namespace platform::system {

class SystemMediaTransportControls;

enum class MediaPlaybackStatus { Closed = 0, Changing = 1, Stopped = 2, Playing = 3, Paused = 4 };

enum class MediaPlaybackType { Unknown = 0, Music = 1, Video = 2, Image = 3 };

enum class SystemMediaTransportControlsButton {
    Play = 0,
    Pause = 1,
    Stop = 2,
    Record = 3,
    FastForward = 4,
    Rewind = 5,
    Next = 6,
    Previous = 7,
    ChannelUp = 8,
    ChannelDown = 9,
};

class SystemMediaTransportControlsButtonPressedEventArgs {
public:
    explicit SystemMediaTransportControlsButtonPressedEventArgs(SystemMediaTransportControlsButton button) noexcept
        : button_(button) {}
    SystemMediaTransportControlsButton Button() const noexcept { return button_; }

private:
    SystemMediaTransportControlsButton button_;
};

class MusicDisplayProperties {
public:
    std::string Title() const;
    void Title(std::string value);
    std::string Artist() const;
    void Artist(std::string value);
    std::string AlbumTitle() const;
    void AlbumTitle(std::string value);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::string title_;
    std::string artist_;
    std::string albumTitle_;
};

class VideoDisplayProperties {
public:
    std::string Title() const;
    void Title(std::string value);
    std::string Subtitle() const;
    void Subtitle(std::string value);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::string title_;
    std::string subtitle_;
};

// What the system shows of the media, as of the latest Update. Title and Artist come from the
// properties of the type (music: title, artist and album; video: title and subtitle as artist).
struct MediaDisplay {
    MediaPlaybackType Type = MediaPlaybackType::Unknown;
    std::string Title;
    std::string Artist;
    std::string AlbumTitle;
    std::optional<core::Uri> Thumbnail;
    friend bool operator==(const MediaDisplay&, const MediaDisplay&) = default;
};

struct MediaControlsState {
    bool IsEnabled = false;
    bool IsPlayEnabled = false;
    bool IsPauseEnabled = false;
    bool IsStopEnabled = false;
    bool IsNextEnabled = false;
    bool IsPreviousEnabled = false;
    MediaPlaybackStatus PlaybackStatus = MediaPlaybackStatus::Closed;
    MediaDisplay Display;
    friend bool operator==(const MediaControlsState&, const MediaControlsState&) = default;
};

class SystemMediaTransportControlsDisplayUpdater {
public:
    explicit SystemMediaTransportControlsDisplayUpdater(SystemMediaTransportControls& owner) : owner_(&owner) {}
    SystemMediaTransportControlsDisplayUpdater(const SystemMediaTransportControlsDisplayUpdater&) = delete;
    SystemMediaTransportControlsDisplayUpdater& operator=(const SystemMediaTransportControlsDisplayUpdater&) = delete;

    MediaPlaybackType Type() const;
    void Type(MediaPlaybackType type);
    // The picture of what plays, by address (shown only for http, https and file addresses).
    std::optional<core::Uri> Thumbnail() const;
    void Thumbnail(std::optional<core::Uri> address);
    const std::shared_ptr<system::MusicDisplayProperties>& MusicProperties() const noexcept { return music_; }
    const std::shared_ptr<system::VideoDisplayProperties>& VideoProperties() const noexcept { return video_; }

    // Type Unknown, no thumbnail, empty properties; the system sees it at the next Update.
    void ClearAll();
    // Hands the display as it stands now to the system; does nothing once the controls went.
    void Update();

    // The display Update would publish.
    MediaDisplay Current() const;

private:
    friend class SystemMediaTransportControls;
    // The program may keep the updater longer than the controls; they detach as they go.
    void Detach();

    std::mutex ownerMutex_;
    SystemMediaTransportControls* owner_;
    mutable std::mutex mutex_;
    MediaPlaybackType type_ = MediaPlaybackType::Unknown;
    std::optional<core::Uri> thumbnail_;
    std::shared_ptr<system::MusicDisplayProperties> music_ = std::make_shared<system::MusicDisplayProperties>();
    std::shared_ptr<system::VideoDisplayProperties> video_ = std::make_shared<system::VideoDisplayProperties>();
};

// The system's side of the controls. Called on the thread that changed them, in the order of the
// changes, never with a lock of the controls held; a backend must not block on a UI thread.
class MediaControlsBackend {
public:
    virtual ~MediaControlsBackend() = default;
    // The controls now stand so (every property, the display as of the latest Update).
    virtual void StateChanged(const std::shared_ptr<SystemMediaTransportControls>& controls,
                              const MediaControlsState& state) = 0;
    // A controls object went (its view closed); the backend drops what it kept of it.
    virtual void ControlsClosed() = 0;
};

void InstallMediaControlsBackend(std::shared_ptr<MediaControlsBackend> backend) noexcept;
void UninstallMediaControlsBackend(const std::shared_ptr<MediaControlsBackend>& expected) noexcept;

// Lives in a shared pointer (as GetForCurrentView gives it, or made with make_shared).
class SystemMediaTransportControls : public std::enable_shared_from_this<SystemMediaTransportControls> {
public:
    // The controls of the calling thread's view, the same object on every call. Throws
    // HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<SystemMediaTransportControls> GetForCurrentView();

    explicit SystemMediaTransportControls(std::weak_ptr<core::CoreDispatcher> dispatcher);
    ~SystemMediaTransportControls();
    SystemMediaTransportControls(const SystemMediaTransportControls&) = delete;
    SystemMediaTransportControls& operator=(const SystemMediaTransportControls&) = delete;

    // Disabled controls are not offered to the user and take no button.
    bool IsEnabled() const;
    void IsEnabled(bool value);
    bool IsPlayEnabled() const;
    void IsPlayEnabled(bool value);
    bool IsPauseEnabled() const;
    void IsPauseEnabled(bool value);
    bool IsStopEnabled() const;
    void IsStopEnabled(bool value);
    bool IsNextEnabled() const;
    void IsNextEnabled(bool value);
    bool IsPreviousEnabled() const;
    void IsPreviousEnabled(bool value);
    system::MediaPlaybackStatus PlaybackStatus() const;
    void PlaybackStatus(system::MediaPlaybackStatus status);

    const std::shared_ptr<SystemMediaTransportControlsDisplayUpdater>& DisplayUpdater() const noexcept {
        return updater_;
    }

    // Raised on a pool thread, never on a UI thread, for enabled buttons of enabled controls only.
    core::Event<SystemMediaTransportControls&, const SystemMediaTransportControlsButtonPressedEventArgs&> ButtonPressed;

    // What the system was last told (the display as of the latest Update).
    MediaControlsState State() const;
    // Whether the button takes presses now.
    bool IsButtonEnabled(SystemMediaTransportControlsButton button) const;

    // Backend side, from any thread: the user pressed a button. False (and nothing raised) when
    // the controls or that button are disabled.
    bool NotifyButtonPressed(SystemMediaTransportControlsButton button);

    // The view the controls belong to (null once the view has gone).
    std::shared_ptr<core::CoreDispatcher> Dispatcher() const { return dispatcher_.lock(); }

private:
    friend class SystemMediaTransportControlsDisplayUpdater;
    // Applies `change` (true when it changed something) and hands the new state to the backend;
    // one change at a time, so the backend sees them in the order they were made.
    void Change(const std::function<bool(MediaControlsState&)>& change);
    void SetFlag(bool MediaControlsState::*flag, bool value);

    std::weak_ptr<core::CoreDispatcher> dispatcher_;
    std::shared_ptr<SystemMediaTransportControlsDisplayUpdater> updater_;
    mutable std::mutex mutex_;
    std::mutex orderMutex_;
    MediaControlsState state_;
};

}  // namespace platform::system
