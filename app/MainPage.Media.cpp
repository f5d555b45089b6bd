// The system media controls of the window: the media timer's check finds the tab whose page
// plays media (else the first tab with media) and shows it, the system's play and pause
// buttons act on that tab, and the check slows down while the energy saver is on.
#include <chrono>
#include <memory>
#include <optional>

#include "app/MainPage.h"
#include "app/WindowQueue.h"
#include "platform/system/PowerManager.h"
#include "webview/WebViewCore.h"
#include "webview/WebViewExtensions.h"

namespace brivel {

namespace core = platform::core;
namespace system = platform::system;
using core::FireAndForget;
using system::MediaPlaybackStatus;
using system::MediaPlaybackType;
using system::SystemMediaTransportControlsButton;
using webview::WebViewExtensions;
using namespace std::chrono_literals;

namespace {

constexpr core::TimeSpan CheckInterval = 2s;
constexpr core::TimeSpan EnergySaverCheckInterval = 4s;

bool HasMedia(const WebViewPivotItem& tab) { return tab.WebViewCore()->IsPageHaveMedia; }
bool HasLoadedMedia(const WebViewPivotItem& tab) { return tab.WebViewCore()->IsPageLoaded && HasMedia(tab); }

// What a check found playing.
struct Playing {
    std::shared_ptr<WebViewPivotItem> tab;
    MediaPlaybackType type = MediaPlaybackType::Unknown;
};

// The first of `tabs` whose first video, else first audio element plays; none when none does.
// Only the page's own thread touches the tabs; each wait lets the window go on.
core::IAsyncOperation<std::optional<Playing>> FindPlaying(std::vector<std::shared_ptr<WebViewPivotItem>> tabs) {
    for (const auto& tab : tabs) {
        auto video = WebViewExtensions::IsPlayingVideo(*tab->WebView());
        if (co_await video) co_return Playing{tab, MediaPlaybackType::Video};
        auto audio = WebViewExtensions::IsPlayingAudio(*tab->WebView());
        if (co_await audio) co_return Playing{tab, MediaPlaybackType::Music};
    }
    co_return std::nullopt;
}

}  // namespace

void MainPage::HookMedia() {
    std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    timer->Tick += [weak](core::DispatcherTimer&) {
        if (const auto page = weak.lock()) page->CheckMedia();
    };
    // Both are raised on the system's threads: the page is only touched, and let go, on its own.
    std::weak_ptr<core::CoreDispatcher> dispatcher = core::CoreDispatcher::Current();
    energySaverStatusChangedToken_ = system::PowerManager::EnergySaverStatusChanged += [weak, dispatcher] {
        QueueOnWindow(dispatcher.lock(), core::CoreDispatcherPriority::Normal, [weak] {
            if (const auto page = weak.lock()) page->PowerManager_EnergySaverStatusChanged();
        });
    };
    mediaButtonPressedToken_ = MediaControls->ButtonPressed +=
        [weak, dispatcher](system::SystemMediaTransportControls&,
                           const system::SystemMediaTransportControlsButtonPressedEventArgs& args) {
            QueueOnWindow(dispatcher.lock(), core::CoreDispatcherPriority::Low, [weak, args] {
                if (const auto page = weak.lock()) page->MediaControls_ButtonPressed(*page->MediaControls, args);
            });
        };
}

void MainPage::UnhookMedia() {
    core::RemoveHandler(system::PowerManager::EnergySaverStatusChanged, energySaverStatusChangedToken_);
    if (MediaControls) core::RemoveHandler(MediaControls->ButtonPressed, mediaButtonPressedToken_);
    mediaButtonPressedToken_ = {};
}

FireAndForget MainPage::CheckMedia() {
    // Each check runs to its end before the next one starts, so that a slow page cannot pile
    // checks up, and none of them sets the controls from an answer older than another's.
    if (checkingMedia_) co_return;
    std::vector<std::shared_ptr<WebViewPivotItem>> tabs;
    for (const auto& tab : PivotMain->Tabs())
        if (HasLoadedMedia(*tab)) tabs.push_back(tab);
    if (tabs.empty()) {
        MediaControls->IsEnabled(false);
        MediaControls->DisplayUpdater()->Update();
        mediaTab_.reset();
        co_return;
    }
    MediaControls->IsEnabled(true);
    checkingMedia_ = true;
    std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    std::optional<Playing> playing;
    bool answered = false;
    try {
        auto finding = FindPlaying(tabs);
        playing = co_await finding;
        answered = true;
    } catch (...) {
        // A failing page script ends the check quietly; the next tick starts a new one.
    }
    const auto page = weak.lock();
    if (!page) co_return;
    page->checkingMedia_ = false;
    if (!answered) co_return;
    const auto& controls = page->MediaControls;
    const auto& display = controls->DisplayUpdater();
    if (playing) {
        const std::string title = playing->tab->WebView()->DocumentTitle();
        display->Type(playing->type);
        if (playing->type == MediaPlaybackType::Video)
            display->VideoProperties()->Title(title);
        else
            display->MusicProperties()->Title(title);
        controls->IsPlayEnabled(true);
        controls->IsPauseEnabled(true);
        controls->PlaybackStatus(MediaPlaybackStatus::Playing);
        page->mediaTab_ = playing->tab;
    } else {
        // Nothing plays: the display keeps what it showed.
        controls->PlaybackStatus(MediaPlaybackStatus::Paused);
        page->mediaTab_ = tabs.front();
    }
    // The display reaches the system with its type and title set.
    display->Update();
}

void MainPage::MediaControls_ButtonPressed(system::SystemMediaTransportControls&,
                                           const system::SystemMediaTransportControlsButtonPressedEventArgs& args) {
    const auto button = args.Button();
    if (button != SystemMediaTransportControlsButton::Play && button != SystemMediaTransportControlsButton::Pause)
        return;
    // The tab the controls show, while it is still there with its media; else the first with media.
    std::shared_ptr<WebViewPivotItem> target = mediaTab_.lock();
    if (!target || !PivotMain->FindTab(target) || !HasMedia(*target)) {
        target.reset();
        for (const auto& tab : PivotMain->Tabs())
            if (HasMedia(*tab)) {
                target = tab;
                break;
            }
    }
    if (!target) return;
    if (button == SystemMediaTransportControlsButton::Play) {
        WebViewExtensions::PlayMedia(*target->WebView());
        MediaControls->PlaybackStatus(MediaPlaybackStatus::Playing);
    } else {
        WebViewExtensions::PauseMedia(*target->WebView());
        MediaControls->PlaybackStatus(MediaPlaybackStatus::Paused);
    }
}

void MainPage::PowerManager_EnergySaverStatusChanged() {
    const bool saving = system::PowerManager::EnergySaverStatus() == system::EnergySaverStatus::On;
    timer->Interval(saving ? EnergySaverCheckInterval : CheckInterval);
}

}  // namespace brivel
