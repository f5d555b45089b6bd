/*
 * Tests the list of open popups that is kept for each view, and light dismiss, which works on that
 * list. A popup joins the list of the view it was made in when it opens, and leaves it on closing
 * or destruction. Both tests read the result through the static functions of PopupRoot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/VisualTreeHelper.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

using PopupList = std::vector<std::shared_ptr<Popup>>;

class PopupTest : public HeadlessTest {};

TEST_F(PopupTest, OpenPopupsAreListedPerViewInTheOrderTheyOpened) {
    const auto main = Platform().MainDispatcher();
    auto first = Make<Popup>();
    auto second = Make<Popup>();
    std::vector<std::string> events;
    first->Opened += [&](Popup&, RoutedEventArgs&) { events.push_back("opened"); };
    first->Closed += [&](Popup&, RoutedEventArgs&) { events.push_back("closed"); };
    int changes = 0;
    // The event is static and the handler refers to locals of this test, so the token is kept to
    // remove it before they go away.
    auto token = PopupRoot::OpenPopupsChanged() += [&](const std::shared_ptr<platform::core::CoreDispatcher>& view) {
        if (view == main) ++changes;
    };

    second->IsOpen(true);
    first->IsOpen(true);
    // Opening an open popup again neither moves it in the list nor raises Opened a second time.
    first->IsOpen(true);
    EXPECT_EQ(PopupRoot::GetOpenPopups(main), (PopupList{second, first}));

    // A popup of another window is listed there, not here.
    const auto other = Platform().CreateViewDispatcher("other");
    std::shared_ptr<Popup> elsewhere;
    other->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&] {
        elsewhere = Make<Popup>();
        elsewhere->IsOpen(true);
    });
    // The popup is made by work queued on the other view, so the pointer stays null until the
    // queue has run.
    RunUntilIdle();
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(PopupRoot::GetOpenPopups(other), (PopupList{elsewhere}));
    EXPECT_EQ(VisualTreeHelper::GetOpenPopups(main), (PopupList{second, first}));

    first->IsOpen(false);
    second.reset();  // an open popup that goes away leaves the list
    EXPECT_EQ(PopupRoot::GetOpenPopups(main), PopupList{});
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
    // Two openings and one close make 3; the destruction of the open popup adds nothing to the
    // count.
    EXPECT_EQ(changes, 3);
    PopupRoot::OpenPopupsChanged() -= token;
}

TEST_F(PopupTest, LightDismissClosesOnlyTheLightDismissPopupsOfTheView) {
    const auto main = Platform().MainDispatcher();
    auto menu = Make<Popup>();
    menu->IsLightDismissEnabled(true);
    auto suggestions = Make<Popup>();
    menu->IsOpen(true);
    suggestions->IsOpen(true);
    // The result is the number of popups closed, so the second call gives 0 although one popup is
    // still open.
    EXPECT_EQ(PopupRoot::LightDismiss(main), 1u);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(suggestions->IsOpen());
    EXPECT_EQ(PopupRoot::LightDismiss(main), 0u);
}
