#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ThreadPool.h"
#include "platform/headless/HeadlessMedia.h"
#include "platform/system/SystemMediaTransportControls.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::core;
using namespace platform::system;
using platform::headless::HeadlessMedia;
using Button = SystemMediaTransportControlsButton;

namespace {

// Installs the media backend on top of the headless platform and releases it before the platform
// goes down. Tests may drop media_ early to run without a backend.
class MediaControlsTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        media_ = HeadlessMedia::Install();
    }
    void TearDown() override {
        media_.reset();
        HeadlessTest::TearDown();
    }

    HeadlessMedia& Media() { return *media_; }

    struct Press {
        Button button;
        SystemMediaTransportControls* sender;
        bool onViewThread;
    };

    // Records each press of the given controls along with whether it came on the thread that
    // called Watch. The handler captures the fixture, so the fixture has to outlive pending
    // presses.
    void Watch(SystemMediaTransportControls& controls) {
        const auto view = std::this_thread::get_id();
        controls.ButtonPressed.Add([this, view](SystemMediaTransportControls& sender,
                                                const SystemMediaTransportControlsButtonPressedEventArgs& args) {
            std::lock_guard lock(mutex_);
            presses_.push_back({args.Button(), &sender, std::this_thread::get_id() == view});
        });
    }
    // Waits before taking the lock: handlers need the same mutex, so waiting while holding it
    // would block them. The copy lets the caller read without a lock.
    std::vector<Press> Presses() {
        RunUntilIdle();
        std::lock_guard lock(mutex_);
        return presses_;
    }

    std::shared_ptr<HeadlessMedia> media_;
    std::mutex mutex_;
    std::vector<Press> presses_;
};

}  // namespace

TEST_F(MediaControlsTest, EachViewHasOneControlsObjectAndAThreadWithoutAViewHasNone) {
    const auto controls = SystemMediaTransportControls::GetForCurrentView();
    EXPECT_EQ(SystemMediaTransportControls::GetForCurrentView(), controls);
    EXPECT_EQ(controls->Dispatcher(), Platform().MainDispatcher());
    EXPECT_EQ(controls->DisplayUpdater(), controls->DisplayUpdater());

    const auto second = Platform().CreateViewDispatcher("second");
    // Filled in by the lambda on the second view's dispatcher; it stays null, and the assertion
    // fails, if that never runs.
    std::shared_ptr<SystemMediaTransportControls> other;
    second->RunAsync(CoreDispatcherPriority::Normal,
                     [&] { other = SystemMediaTransportControls::GetForCurrentView(); });
    RunUntilIdle();
    ASSERT_TRUE(other);
    EXPECT_NE(other, controls);

    // Starts as success, so the check also fails if the pool item never runs.
    HResult onPool = S_Ok;
    ThreadPool::RunAsync([&] {
        onPool = brivel::testing::CodeOfCall([] { SystemMediaTransportControls::GetForCurrentView(); });
    });
    RunUntilIdle();
    EXPECT_EQ(onPool, E_IllegalMethodCall);
}

TEST_F(MediaControlsTest, PropertiesReachTheSystemAtOnceAndOnlyWhenTheyChange) {
    const auto controls = SystemMediaTransportControls::GetForCurrentView();
    // Getting the controls publishes nothing; the system hears of them with the first change.
    EXPECT_FALSE(Media().PublishedState(*controls));
    EXPECT_EQ(controls->PlaybackStatus(), MediaPlaybackStatus::Closed);

    controls->IsEnabled(true);
    controls->IsPlayEnabled(true);
    controls->IsPauseEnabled(true);
    controls->PlaybackStatus(MediaPlaybackStatus::Playing);
    // One publish for each of the four setters above; nothing is batched.
    EXPECT_EQ(Media().PublishCount(), 4u);
    const auto count = Media().PublishCount();
    // Setting a value that is already in place must not reach the system again.
    controls->IsEnabled(true);
    controls->PlaybackStatus(MediaPlaybackStatus::Playing);
    EXPECT_EQ(Media().PublishCount(), count);

    const auto state = Media().PublishedState(*controls);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->IsEnabled);
    EXPECT_TRUE(state->IsPlayEnabled);
    EXPECT_TRUE(state->IsPauseEnabled);
    EXPECT_FALSE(state->IsStopEnabled);
    EXPECT_FALSE(state->IsNextEnabled);
    EXPECT_FALSE(state->IsPreviousEnabled);
    EXPECT_EQ(state->PlaybackStatus, MediaPlaybackStatus::Playing);
    EXPECT_EQ(*state, controls->State());

    controls->IsEnabled(false);
    EXPECT_FALSE(Media().LatestState()->IsEnabled);
    // The buttons keep their own state while the controls are off.
    EXPECT_TRUE(controls->IsPlayEnabled());
}

TEST_F(MediaControlsTest, TheDisplayReachesTheSystemOnlyAtUpdateAndShowsThePropertiesOfItsType) {
    const auto controls = SystemMediaTransportControls::GetForCurrentView();
    auto& updater = *controls->DisplayUpdater();
    updater.MusicProperties()->Title("song");
    updater.MusicProperties()->Artist("band");
    updater.MusicProperties()->AlbumTitle("album");
    updater.VideoProperties()->Title("clip");
    updater.VideoProperties()->Subtitle("channel");
    // The thumbnail belongs to the display as a whole, so it is expected with each type below,
    // even those that show no text.
    updater.Thumbnail(Uri("https://example.com/cover.png"));

    struct Case {
        MediaPlaybackType type;
        const char* title;
        const char* artist;
        const char* album;
    };
    // A video's subtitle is shown in the artist field and its album stays empty. Both sets of
    // properties are filled in beforehand, so text from the wrong type would show.
    const Case cases[] = {
        {MediaPlaybackType::Music, "song", "band", "album"},
        {MediaPlaybackType::Video, "clip", "channel", ""},
        {MediaPlaybackType::Unknown, "", "", ""},
        {MediaPlaybackType::Image, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const auto before = Media().PublishCount();
        updater.Type(c.type);
        // Choosing the type is a local change, unlike the properties of the controls, and must not
        // publish.
        EXPECT_EQ(Media().PublishCount(), before);
        updater.Update();
        ASSERT_EQ(Media().PublishCount(), before + 1);
        const auto display = Media().PublishedState(*controls)->Display;
        EXPECT_EQ(display.Type, c.type);
        EXPECT_EQ(display.Title, c.title);
        EXPECT_EQ(display.Artist, c.artist);
        EXPECT_EQ(display.AlbumTitle, c.album);
        ASSERT_TRUE(display.Thumbnail);
        EXPECT_EQ(display.Thumbnail->AbsoluteUri(), "https://example.com/cover.png");
    }

    // A title set after the Update waits for the next one; an Update of the same display still
    // reaches the system.
    updater.Type(MediaPlaybackType::Video);
    updater.Update();
    updater.VideoProperties()->Title("next clip");
    EXPECT_EQ(Media().PublishedState(*controls)->Display.Title, "clip");
    const auto before = Media().PublishCount();
    updater.Update();
    updater.Update();
    // Both calls count although the second changes nothing: Update always publishes here, whereas
    // property setters skip equal values.
    EXPECT_EQ(Media().PublishCount(), before + 2);
    EXPECT_EQ(Media().PublishedState(*controls)->Display.Title, "next clip");

    // Clears the updater's own values, while the system goes on showing the last published display
    // until the next Update.
    updater.ClearAll();
    EXPECT_EQ(updater.Type(), MediaPlaybackType::Unknown);
    EXPECT_EQ(updater.VideoProperties()->Title(), "");
    EXPECT_EQ(Media().PublishedState(*controls)->Display.Title, "next clip");
    updater.Update();
    // Equality with a default display covers the thumbnail and the type as well as the text.
    EXPECT_EQ(Media().PublishedState(*controls)->Display, MediaDisplay{});
}

TEST_F(MediaControlsTest, OnlyEnabledButtonsOfEnabledControlsAreRaisedOnAPoolThread) {
    const auto controls = SystemMediaTransportControls::GetForCurrentView();
    Watch(*controls);
    controls->IsPlayEnabled(true);
    controls->IsPauseEnabled(true);
    // Disabled controls take no button, enabled ones or not.
    EXPECT_FALSE(Media().PressButton(Button::Play));
    EXPECT_TRUE(Presses().empty());

    controls->IsEnabled(true);
    controls->IsNextEnabled(true);
    struct Case {
        Button button;
        bool raised;
    };
    const Case cases[] = {
        {Button::Play, true},      {Button::Pause, true},       {Button::Stop, false},
        {Button::Next, true},      {Button::Previous, false},   {Button::Record, false},
        {Button::FastForward, false}, {Button::Rewind, false},  {Button::ChannelUp, false},
        {Button::ChannelDown, false},
    };
    // Filled in table order and later compared with a sorted list, so the raised buttons in the
    // table must stand in the order of the enum.
    std::vector<Button> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        // The controls' own answer and the result of a system press have to agree for each button,
        // including those that no property here enables.
        EXPECT_EQ(controls->IsButtonEnabled(c.button), c.raised);
        EXPECT_EQ(Media().PressButton(c.button), c.raised);
        if (c.raised) expected.push_back(c.button);
    }
    const auto presses = Presses();
    std::vector<Button> seen;
    for (const auto& press : presses) {
        seen.push_back(press.button);
        EXPECT_EQ(press.sender, controls.get());
        EXPECT_FALSE(press.onViewThread);
    }
    // Each press is its own pool work item, so they may arrive in any order.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
    // A press changes nothing by itself.
    EXPECT_EQ(controls->PlaybackStatus(), MediaPlaybackStatus::Closed);
}

TEST_F(MediaControlsTest, PressesGoToTheControlsThatPublishedLatest) {
    const auto first = SystemMediaTransportControls::GetForCurrentView();
    // Built directly, because GetForCurrentView would return the first object again on this
    // thread.
    const auto second = std::make_shared<SystemMediaTransportControls>(Platform().MainDispatcher());
    Watch(*first);
    Watch(*second);
    first->IsEnabled(true);
    first->IsPlayEnabled(true);
    second->IsEnabled(true);
    second->IsPauseEnabled(true);
    // The second took Pause last: Play is not its button.
    EXPECT_FALSE(Media().PressButton(Button::Play));
    EXPECT_TRUE(Media().PressButton(Button::Pause));
    // Any published change makes the first controls the latest again, so its Play button now
    // answers.
    first->PlaybackStatus(MediaPlaybackStatus::Playing);
    EXPECT_TRUE(Media().PressButton(Button::Play));
    const auto presses = Presses();
    ASSERT_EQ(presses.size(), 2u);
    // The two presses may arrive in either order, so each sender is matched by its button and not
    // by position.
    for (const auto& press : presses)
        EXPECT_EQ(press.sender, press.button == Button::Pause ? second.get() : first.get());
}

TEST_F(MediaControlsTest, ControlsThatGoLeaveNoStateBehindAndWorkWithoutABackend) {
    auto controls = std::make_shared<SystemMediaTransportControls>(Platform().MainDispatcher());
    const auto updater = controls->DisplayUpdater();
    controls->IsEnabled(true);
    ASSERT_TRUE(Media().LatestState());
    const auto count = Media().PublishCount();
    // This is the last owner. The updater held above does not keep the controls alive, and their
    // state leaves the system with them.
    controls.reset();
    EXPECT_FALSE(Media().LatestState());
    EXPECT_FALSE(Media().PressButton(Button::Play));
    // An updater kept past its controls updates nothing.
    updater->Update();
    // The count was taken before the controls went, so neither their removal nor the late Update
    // counts as a publish.
    EXPECT_EQ(Media().PublishCount(), count);

    // From here on there is no backend, and the controls must still keep their values.
    media_.reset();
    const auto alone = SystemMediaTransportControls::GetForCurrentView();
    Watch(*alone);
    alone->IsEnabled(true);
    alone->IsPauseEnabled(true);
    alone->PlaybackStatus(MediaPlaybackStatus::Paused);
    alone->DisplayUpdater()->Update();
    EXPECT_EQ(alone->PlaybackStatus(), MediaPlaybackStatus::Paused);
    // A press the system could still report is raised as ever.
    EXPECT_TRUE(alone->NotifyButtonPressed(Button::Pause));
    EXPECT_EQ(Presses().size(), 1u);
}

TEST_F(MediaControlsTest, ChangesFromManyThreadsAllReachTheSystem) {
    const auto controls = std::make_shared<SystemMediaTransportControls>(Platform().MainDispatcher());
    Watch(*controls);
    controls->IsEnabled(true);
    controls->IsPlayEnabled(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&controls, t] {
            for (int i = 0; i < 50; ++i) {
                controls->PlaybackStatus(i % 2 ? MediaPlaybackStatus::Playing : MediaPlaybackStatus::Paused);
                controls->DisplayUpdater()->MusicProperties()->Title("title " + std::to_string(t));
                controls->DisplayUpdater()->Update();
                controls->NotifyButtonPressed(Button::Play);
            }
        });
    for (auto& thread : threads) thread.join();
    // Four threads with 50 presses each. Play stays enabled throughout, so no press may be refused
    // or lost.
    EXPECT_EQ(Presses().size(), 200u);
    // The state last published is the state the controls have.
    EXPECT_EQ(Media().PublishedState(*controls), controls->State());
}
