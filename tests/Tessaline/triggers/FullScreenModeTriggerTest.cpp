/*
 * Checks that FullScreenModeTrigger becomes active when its IsFullScreen setting agrees with the
 * mode of the current view. The trigger does not look at the view when it is made; it looks when
 * IsFullScreen changes or when the window reports a size, activation or visibility change. The
 * tests therefore build a trigger, cause one of these and read IsTriggerActive. Mode changes need
 * RunUntilIdle before their effect is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tessaline/triggers/FullScreenModeTrigger.h"
#include "platform/core/ThreadPool.h"
#include "platform/ui/views/ApplicationView.h"
#include "tests/support/ViewsFixture.h"

using namespace platform::ui;
using Tessaline::Triggers::FullScreenModeTrigger;

class FullScreenModeTriggerTest : public brivel::testing::ViewsTest {
protected:
    // Leaves the setting untouched for false, which is its default, so the returned trigger has
    // not looked at the view yet. For true, the setter has already made it look once.
    static std::shared_ptr<FullScreenModeTrigger> Trigger(bool isFullScreen) {
        auto trigger = std::make_shared<FullScreenModeTrigger>();
        if (isFullScreen) trigger->IsFullScreen(true);
        return trigger;
    }
    void EnterFullScreen() {
        // A failed ASSERT in this helper ends only the helper; the calling test goes on and then
        // fails at its own checks.
        ASSERT_TRUE(ApplicationView::GetForCurrentView()->TryEnterFullScreenMode());
        RunUntilIdle();
    }
};

TEST_F(FullScreenModeTriggerTest, LooksAtTheViewOnlyWhenSomethingHappens) {
    const auto trigger = Trigger(false);
    EXPECT_FALSE(trigger->IsTriggerActive()) << "a windowed view, but nothing has been looked at yet";
    // Setting false straight away would be no change and cause no look. Going to true and back
    // makes the second call a real change, in a view that is windowed.
    trigger->IsFullScreen(true);
    trigger->IsFullScreen(false);
    EXPECT_TRUE(trigger->IsTriggerActive()) << "a change of IsFullScreen looks";
}

TEST_F(FullScreenModeTriggerTest, EverySizeActivationAndVisibilityChangeOfTheWindowLooksAgain) {
    const std::vector<std::pair<const char*, std::function<void()>>> events = {
        {"activation", [&] { Views().Activate(); }},
        {"deactivation", [&] { Views().Deactivate(); }},
        {"hiding", [&] { Views().Hide(); }},
        {"a size change",
         [&] {
             Views().Resize({640, 480});
         }},
    };
    for (const auto& [name, raise] : events) {
        // Undoes what the event before did, hiding or resizing, so that raise() changes something
        // again. It comes before the trigger is made, so that the reset itself cannot be what
        // activates it.
        Views().Show();
        Views().Resize({1280, 720});
        const auto windowed = Trigger(false);
        raise();
        EXPECT_TRUE(windowed->IsTriggerActive()) << name << ": IsFullScreen false in a windowed view";
    }
    EnterFullScreen();
    for (const auto& [name, raise] : events) {
        Views().Show();
        const auto full = Trigger(true);
        raise();
        EXPECT_TRUE(full->IsTriggerActive()) << name << ": IsFullScreen true in full screen";
    }
}

TEST_F(FullScreenModeTriggerTest, FollowsTheViewInAndOutOfFullScreen) {
    const auto windowed = Trigger(false);
    const auto full = Trigger(true);
    std::vector<bool> changes;
    // Records only the flips of the windowed trigger: on with the first activation, off in full
    // screen, on again after leaving it.
    windowed->TriggerActiveChanged += [&](StateTriggerBase& t) { changes.push_back(t.IsTriggerActive()); };
    Views().Activate();
    EXPECT_TRUE(windowed->IsTriggerActive());
    EXPECT_FALSE(full->IsTriggerActive());
    EnterFullScreen();
    EXPECT_FALSE(windowed->IsTriggerActive());
    EXPECT_TRUE(full->IsTriggerActive());
    ApplicationView::GetForCurrentView()->ExitFullScreenMode();
    RunUntilIdle();
    EXPECT_TRUE(windowed->IsTriggerActive());
    EXPECT_FALSE(full->IsTriggerActive());
    Views().Activate();  // the same answer again raises nothing
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST_F(FullScreenModeTriggerTest, UpdateTriggerComparesTheGivenModeWithIsFullScreen) {
    const auto trigger = Trigger(true);
    // The view is still windowed, yet the trigger becomes active: UpdateTrigger takes the mode it
    // is given and does not ask the view.
    trigger->UpdateTrigger(true);
    EXPECT_TRUE(trigger->IsTriggerActive());
    trigger->UpdateTrigger(false);
    EXPECT_FALSE(trigger->IsTriggerActive());
}

TEST_F(FullScreenModeTriggerTest, AGoneTriggerIsNoLongerReached) {
    // The only owner is the returned temporary, so the trigger is gone at the end of this
    // statement. The window events that follow would reach a dead object if its handlers relied on
    // it being alive.
    Trigger(false);
    Views().Activate();
    Views().Resize({300, 300});
    EnterFullScreen();
    SUCCEED() << "the subscriptions of a released trigger stay harmless";
}

TEST_F(FullScreenModeTriggerTest, NeedsAView) {
    bool refused = false;
    // A pool thread has no current view, so the constructor throws. The error is caught inside the
    // callback and turned into a flag, which is read only after RunUntilIdle has let the callback
    // finish.
    platform::core::ThreadPool::RunAsync([&] {
        try {
            FullScreenModeTrigger trigger;
        } catch (const platform::core::HResultError& error) {
            refused = error.Code() == platform::core::E_IllegalMethodCall;
        }
    });
    RunUntilIdle();
    EXPECT_TRUE(refused);
}
