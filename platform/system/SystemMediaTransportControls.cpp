/*
 * Keeps the media overlay state of each view and passes changes to the installed backend, if there
 * is one. Setters go through Change, which edits state_ under mutex_ and hands the backend a copy;
 * display properties wait in the updater until Update moves them into that state. Button presses
 * travel the other way, from NotifyButtonPressed over a pool thread to the ButtonPressed handlers.
 * The updater knows its controls by a raw pointer, which the controls' destructor clears before
 * anything else.
 */
#include "platform/system/SystemMediaTransportControls.h"

#include <utility>
#include <vector>

#include "platform/core/BackendSlot.h"
#include "platform/core/PerView.h"
#include "platform/core/ThreadPool.h"

namespace platform::system {

namespace {

constinit core::BackendSlot<MediaControlsBackend> installed;

core::PerView<SystemMediaTransportControls, core::CoreDispatcher> viewControls;

// The result is copied while the guard still holds the mutex, so the caller gets a value of its
// own and not a reference to a field another thread may be writing.
template <class T>
T Read(std::mutex& mutex, const T& value) {
    std::lock_guard lock(mutex);
    return value;
}

// Takes the value by value, so any copying is done before the lock and only a move happens under
// it.
template <class T>
void Write(std::mutex& mutex, T& field, T value) {
    std::lock_guard lock(mutex);
    field = std::move(value);
}

}  // namespace

// Nothing here replays the state of controls that already exist; a backend installed late first
// hears of them at their next effective change.
void InstallMediaControlsBackend(std::shared_ptr<MediaControlsBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallMediaControlsBackend(const std::shared_ptr<MediaControlsBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

std::string MusicDisplayProperties::Title() const { return Read(mutex_, title_); }
void MusicDisplayProperties::Title(std::string value) { Write(mutex_, title_, std::move(value)); }
std::string MusicDisplayProperties::Artist() const { return Read(mutex_, artist_); }
void MusicDisplayProperties::Artist(std::string value) { Write(mutex_, artist_, std::move(value)); }
std::string MusicDisplayProperties::AlbumTitle() const { return Read(mutex_, albumTitle_); }
void MusicDisplayProperties::AlbumTitle(std::string value) { Write(mutex_, albumTitle_, std::move(value)); }

// Clears the fields directly under one lock. Calling the setters from here would lock the same
// non-recursive mutex twice.
void MusicDisplayProperties::Clear() {
    std::lock_guard lock(mutex_);
    title_.clear();
    artist_.clear();
    albumTitle_.clear();
}

std::string VideoDisplayProperties::Title() const { return Read(mutex_, title_); }
void VideoDisplayProperties::Title(std::string value) { Write(mutex_, title_, std::move(value)); }
std::string VideoDisplayProperties::Subtitle() const { return Read(mutex_, subtitle_); }
void VideoDisplayProperties::Subtitle(std::string value) { Write(mutex_, subtitle_, std::move(value)); }

void VideoDisplayProperties::Clear() {
    std::lock_guard lock(mutex_);
    title_.clear();
    subtitle_.clear();
}

MediaPlaybackType SystemMediaTransportControlsDisplayUpdater::Type() const { return Read(mutex_, type_); }
void SystemMediaTransportControlsDisplayUpdater::Type(MediaPlaybackType type) { Write(mutex_, type_, type); }

std::optional<core::Uri> SystemMediaTransportControlsDisplayUpdater::Thumbnail() const {
    return Read(mutex_, thumbnail_);
}

void SystemMediaTransportControlsDisplayUpdater::Thumbnail(std::optional<core::Uri> address) {
    Write(mutex_, thumbnail_, std::move(address));
}

// Resets the type first: a Current that starts after this block sees Unknown and skips the texts,
// even if they are not cleared yet. The lock is released before the property objects take their
// own, so the two are never nested.
void SystemMediaTransportControlsDisplayUpdater::ClearAll() {
    {
        std::lock_guard lock(mutex_);
        type_ = MediaPlaybackType::Unknown;
        thumbnail_.reset();
    }
    music_->Clear();
    video_->Clear();
}

// The type is copied once and then decides which texts are read, so a concurrent change of type
// cannot pair a music title with a video subtitle. With type Video, title "Pilot" and subtitle
// "Part 1", the result has Title "Pilot", Artist "Part 1" and an empty AlbumTitle.
MediaDisplay SystemMediaTransportControlsDisplayUpdater::Current() const {
    MediaDisplay display;
    {
        std::lock_guard lock(mutex_);
        display.Type = type_;
        display.Thumbnail = thumbnail_;
    }
    // Only the properties of the type show, as the system's overlay shows them.
    switch (display.Type) {
        case MediaPlaybackType::Music:
            display.Title = music_->Title();
            display.Artist = music_->Artist();
            display.AlbumTitle = music_->AlbumTitle();
            break;
        case MediaPlaybackType::Video:
            display.Title = video_->Title();
            display.Artist = video_->Subtitle();
            break;
        // The texts stay empty for these types, but the thumbnail copied above is still shown.
        case MediaPlaybackType::Unknown:
        case MediaPlaybackType::Image:
            break;
    }
    return display;
}

// Waits for an Update that is just reading owner_. Once this returns, no Update can reach the
// controls through the raw pointer, so their destructor may go on.
void SystemMediaTransportControlsDisplayUpdater::Detach() {
    std::lock_guard lock(ownerMutex_);
    owner_ = nullptr;
}

void SystemMediaTransportControlsDisplayUpdater::Update() {
    auto display = Current();
    // A strong reference, taken under the lock and used after it: controls that go meanwhile
    // detach first (and a last reference let go here must not find the lock held).
    std::shared_ptr<SystemMediaTransportControls> owner;
    {
        std::lock_guard lock(ownerMutex_);
        // The pointer can still be set while the last reference is already gone and the destructor
        // waits in Detach. Locking the weak pointer then gives null, so dying controls are never
        // revived.
        if (owner_) owner = owner_->weak_from_this().lock();
    }
    if (!owner) return;
    // Change runs the function at most once and before it returns, so capturing the local by
    // reference and moving out of it is sound.
    owner->Change([&display](MediaControlsState& state) {
        state.Display = std::move(display);
        // Published even when unchanged: an Update is the program's word that this is current.
        return true;
    });
}

std::shared_ptr<SystemMediaTransportControls> SystemMediaTransportControls::GetForCurrentView() {
    auto view = core::CoreDispatcher::Current();
    if (!view)
        throw core::HResultError(core::E_IllegalMethodCall,
                                 "SystemMediaTransportControls: the calling thread has no view");
    // The constructor takes the view as a weak pointer, so controls that the program keeps do not
    // hold the view's dispatcher alive.
    return viewControls.GetOrMake(view, [&] { return std::make_shared<SystemMediaTransportControls>(view); });
}

// The updater receives *this before construction has finished. That works because its constructor
// only stores the address; weak_from_this gives nothing until make_shared is done.
SystemMediaTransportControls::SystemMediaTransportControls(std::weak_ptr<core::CoreDispatcher> dispatcher)
    : dispatcher_(std::move(dispatcher)),
      updater_(std::make_shared<SystemMediaTransportControlsDisplayUpdater>(*this)) {}

// Detaching comes first, so an updater the program still holds finds no owner from here on.
// ControlsClosed is sent even if no state was ever published.
SystemMediaTransportControls::~SystemMediaTransportControls() {
    updater_->Detach();
    if (auto backend = installed.Get()) backend->ControlsClosed();
}

bool SystemMediaTransportControls::IsEnabled() const { return State().IsEnabled; }
void SystemMediaTransportControls::IsEnabled(bool value) { SetFlag(&MediaControlsState::IsEnabled, value); }
bool SystemMediaTransportControls::IsPlayEnabled() const { return State().IsPlayEnabled; }
void SystemMediaTransportControls::IsPlayEnabled(bool value) { SetFlag(&MediaControlsState::IsPlayEnabled, value); }
bool SystemMediaTransportControls::IsPauseEnabled() const { return State().IsPauseEnabled; }
void SystemMediaTransportControls::IsPauseEnabled(bool value) { SetFlag(&MediaControlsState::IsPauseEnabled, value); }
bool SystemMediaTransportControls::IsStopEnabled() const { return State().IsStopEnabled; }
void SystemMediaTransportControls::IsStopEnabled(bool value) { SetFlag(&MediaControlsState::IsStopEnabled, value); }
bool SystemMediaTransportControls::IsNextEnabled() const { return State().IsNextEnabled; }
void SystemMediaTransportControls::IsNextEnabled(bool value) { SetFlag(&MediaControlsState::IsNextEnabled, value); }
bool SystemMediaTransportControls::IsPreviousEnabled() const { return State().IsPreviousEnabled; }
void SystemMediaTransportControls::IsPreviousEnabled(bool value) {
    SetFlag(&MediaControlsState::IsPreviousEnabled, value);
}

MediaPlaybackStatus SystemMediaTransportControls::PlaybackStatus() const { return State().PlaybackStatus; }

// Setting the status it already has publishes nothing: Playing set twice in a row makes one
// StateChanged call.
void SystemMediaTransportControls::PlaybackStatus(MediaPlaybackStatus status) {
    Change([status](MediaControlsState& state) {
        if (state.PlaybackStatus == status) return false;
        state.PlaybackStatus = status;
        return true;
    });
}

// Hands out a copy of the whole state from one moment. Two property getters called in a row may
// fall on either side of a change, so take one copy where several values must agree.
MediaControlsState SystemMediaTransportControls::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// Both flags come from the same snapshot. With IsPlayEnabled true but IsEnabled false, Play is
// refused.
bool SystemMediaTransportControls::IsButtonEnabled(SystemMediaTransportControlsButton button) const {
    const auto state = State();
    if (!state.IsEnabled) return false;
    switch (button) {
        case SystemMediaTransportControlsButton::Play: return state.IsPlayEnabled;
        case SystemMediaTransportControlsButton::Pause: return state.IsPauseEnabled;
        case SystemMediaTransportControlsButton::Stop: return state.IsStopEnabled;
        case SystemMediaTransportControlsButton::Next: return state.IsNextEnabled;
        case SystemMediaTransportControlsButton::Previous: return state.IsPreviousEnabled;
        // Buttons the desktop has no way to offer.
        case SystemMediaTransportControlsButton::Record:
        case SystemMediaTransportControlsButton::FastForward:
        case SystemMediaTransportControlsButton::Rewind:
        case SystemMediaTransportControlsButton::ChannelUp:
        case SystemMediaTransportControlsButton::ChannelDown: return false;
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return false;
}

// True means the press was queued, not that a handler has run. Whether the button is enabled is
// decided here on the caller's thread and not asked again on the pool thread, so a handler may run
// just after the button was disabled.
bool SystemMediaTransportControls::NotifyButtonPressed(SystemMediaTransportControlsButton button) {
    auto self = weak_from_this().lock();
    if (!self || !IsButtonEnabled(button)) return false;
    // The system reports presses from threads of its own, never from a UI thread.
    core::ThreadPool::RunAsync([self, button] {
        const SystemMediaTransportControlsButtonPressedEventArgs args(button);
        self->ButtonPressed.RaiseGuarded("SystemMediaTransportControls.ButtonPressed", *self, args);
    });
    return true;
}

// The member pointer picks the flag, so the six setters share one comparison and an unchanged
// value never reaches the backend.
void SystemMediaTransportControls::SetFlag(bool MediaControlsState::*flag, bool value) {
    Change([flag, value](MediaControlsState& state) {
        if (state.*flag == value) return false;
        state.*flag = value;
        return true;
    });
}

// orderMutex_ is held from the edit until StateChanged returns; otherwise two threads could edit
// in one order and publish in the other. mutex_ covers only the edit and the copy, so the backend
// can call State() from inside StateChanged.
void SystemMediaTransportControls::Change(const std::function<bool(MediaControlsState&)>& change) {
    // Taken before the lock: should this be the last owner, the controls go after it is released.
    auto self = weak_from_this().lock();
    std::lock_guard order(orderMutex_);
    MediaControlsState published;
    {
        std::lock_guard lock(mutex_);
        // A function that returns false must leave the state as it was, since nothing is published
        // for it.
        if (!change(state_)) return;
        published = state_;
    }
    auto backend = installed.Get();
    // self is null when no shared pointer owns the controls; the change is then kept in state_ but
    // not published.
    if (self && backend) backend->StateChanged(self, published);
}

}  // namespace platform::system
