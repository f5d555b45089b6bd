// One view moved to another display: only that view's display information changes, and its
// events run on that view's thread.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessPickers.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/DisplayInformation.h"
#include "tests/support/HeadlessTest.h"

namespace brivel::testing {
namespace {

using namespace platform::ui;

class ViewDisplayTest : public HeadlessTest {};

TEST_F(ViewDisplayTest, OnlyTheMovedViewChangesAndItsEventsRunOnItsThread) {
    const auto main = CoreApplication::MainView();
    const auto other = CoreApplication::CreateNewView();
    RunUntilIdle();
    // A copy taken before the move, used both as the base for the new display and as proof that
    // the main view kept its facts.
    const auto before = main->DisplayInformation()->Facts();
    int dpi = 0;
    int orientation = 0;
    ViewPtr raisedOn;
    other->DisplayInformation()->DpiChanged += [&](DisplayInformation& display) {
        ++dpi;
        // Asking for the current view inside the handler tells which view's thread it runs on.
        raisedOn = CoreApplication::GetCurrentView();
        // The scale is already applied when the event is raised: 96 dpi at 200 percent gives 192.
        EXPECT_EQ(display.LogicalDpi(), 192.0f);
    };
    other->DisplayInformation()->OrientationChanged += [&](DisplayInformation&) { ++orientation; };
    int mainEvents = 0;
    main->DisplayInformation()->DpiChanged += [&](DisplayInformation&) { ++mainEvents; };

    // Starting from the old facts leaves the orientation as it was, so this move may raise
    // DpiChanged but not OrientationChanged.
    DisplayFacts hidpi = before;
    hidpi.ResolutionScale = ResolutionScale::Scale200Percent;
    hidpi.RawPixelsPerViewPixel = 2.0;
    hidpi.ScreenWidthInRawPixels = 3840;
    hidpi.ScreenHeightInRawPixels = 2160;
    // The counters are checked straight after the call with no RunUntilIdle(), so the events must
    // have been delivered by the time it returns.
    platform::headless::SetViewDisplay(other, hidpi);
    EXPECT_EQ(dpi, 1);
    EXPECT_EQ(raisedOn, other);
    EXPECT_EQ(orientation, 0);
    EXPECT_EQ(other->DisplayInformation()->ScreenWidthInRawPixels(), 3840u);
    EXPECT_EQ(main->DisplayInformation()->Facts(), before);
    EXPECT_EQ(mainEvents, 0);

    platform::headless::SetViewDisplay(other, hidpi);
    EXPECT_EQ(dpi, 1) << "the same display again changes nothing";
    // Now only the orientation differs from the last facts, so its counter goes to 1 and the dpi
    // counter stays at 1.
    hidpi.CurrentOrientation = DisplayOrientations::PortraitFlipped;
    platform::headless::SetViewDisplay(other, hidpi);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(dpi, 1);
    EXPECT_EQ(other->DisplayInformation()->CurrentOrientation(), DisplayOrientations::PortraitFlipped);
}

}  // namespace
}  // namespace brivel::testing
