/*
 * Tests the Window object: loading of its content, activation, forwarded events, the title bar
 * element and closing. Window sits on top of the view's CoreWindow, and where both raise an event
 * the core window's handlers run first. A change pushed in through Views() is delivered during the
 * call, but the app's own Activate() only files a request, whose events arrive with
 * RunUntilIdle(). Several tests log events as strings in one list, so a single comparison covers
 * their order, their number and their values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/Window.h"
#include "tests/support/ViewsFixture.h"

using namespace platform::ui;
using platform::core::HResultError;
using brivel::testing::ViewsTest;

namespace {
// A panel with just a type name, enough to be given a parent and children and to be asked whether
// it is loaded.
class Box : public Panel {
public:
    std::string_view TypeName() const override { return "Box"; }
};
}  // namespace

class WindowTest : public ViewsTest {};

TEST_F(WindowTest, ContentLoadsWithTheFirstActivationAndFollowsReplacements) {
    const auto window = Window::Current();
    auto first = Make<Box>();
    auto child = Make<Box>();
    // The child is there to show that loading and unloading reach the whole tree and not just its
    // root.
    first->AppendChild(child);
    window->Content(first);
    EXPECT_FALSE(first->IsLoaded()) << "nothing loads before the window is activated";

    window->Activate();
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_TRUE(child->IsLoaded());
    EXPECT_TRUE(window->IsShown());

    auto second = Make<Box>();
    // On an activated window the swap takes effect inside the call: the old tree is unloaded and
    // the new root is loaded, with no new activation.
    window->Content(second);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_FALSE(child->IsLoaded());
    EXPECT_TRUE(second->IsLoaded());
    window->Content(nullptr);
    EXPECT_FALSE(second->IsLoaded());
    EXPECT_EQ(window->Content(), nullptr);

    // The first box is no longer the content, but the child still belongs to it and is refused.
    // The failed call leaves the content as it was, null.
    EXPECT_THROW(window->Content(child), HResultError) << "an element with a parent cannot be the content";
    EXPECT_EQ(window->Content(), nullptr);
}

TEST_F(WindowTest, ActivateShowsTheWindowAndTheActivationArrivesAfterwards) {
    const auto window = Window::Current();
    std::vector<std::string> events;
    window->CoreWindow()->VisibilityChanged += [&](CoreWindow&, VisibilityChangedEventArgs& e) {
        events.push_back(e.Visible ? "core visible" : "core hidden");
    };
    window->VisibilityChanged += [&](Window&, VisibilityChangedEventArgs& e) {
        events.push_back(e.Visible ? "visible" : "hidden");
    };
    window->CoreWindow()->Activated += [&](CoreWindow&, WindowActivatedEventArgs& e) {
        events.push_back("core activated " + std::to_string(static_cast<int>(e.WindowActivationState)));
    };
    window->Activated += [&](Window&, WindowActivatedEventArgs& e) {
        events.push_back("activated " + std::to_string(static_cast<int>(e.WindowActivationState)));
    };
    // Files the request and returns. The count goes up at once, while the events wait for the
    // queue.
    window->Activate();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Views().ActivationRequests(), 1u);
    RunUntilIdle();
    // Visibility comes before activation, and for both the core window comes before the window.
    // The digit is the numeric value of the activation state.
    EXPECT_EQ(events, (std::vector<std::string>{"core visible", "visible", "core activated 0", "activated 0"}));
    EXPECT_EQ(window->CoreWindow()->ActivationMode(), CoreWindowActivationMode::ActivatedInForeground);

    // The window stays visible, so a second activation brings the two activation entries but no
    // visibility ones.
    events.clear();
    window->Activate();
    RunUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"core activated 0", "activated 0"}))
        << "every activation is reported, visibility only when it changes";
    EXPECT_EQ(Views().ActivationRequests(), 2u);
}

TEST_F(WindowTest, WindowSystemChangesRaiseTheCoreWindowsEventsThenTheWindows) {
    const auto window = Window::Current();
    const auto& core = window->CoreWindow();
    std::vector<std::string> events;
    core->Activated += [&](CoreWindow&, WindowActivatedEventArgs& e) {
        events.push_back("core activated " + std::to_string(static_cast<int>(e.WindowActivationState)));
    };
    window->Activated += [&](Window&, WindowActivatedEventArgs& e) {
        events.push_back("activated " + std::to_string(static_cast<int>(e.WindowActivationState)));
    };
    core->VisibilityChanged += [&](CoreWindow&, VisibilityChangedEventArgs& e) {
        events.push_back(std::string("core visible ") + (e.Visible ? "1" : "0"));
    };
    core->SizeChanged += [&](CoreWindow&, WindowSizeChangedEventArgs& e) {
        events.push_back("core size " + std::to_string(static_cast<int>(e.Size.Width)));
    };
    window->SizeChanged += [&](Window&, WindowSizeChangedEventArgs& e) {
        events.push_back("size " + std::to_string(static_cast<int>(e.Size.Height)));
    };
    // No RunUntilIdle() follows, since changes from the window system raise their events within
    // the call. Each second Hide() and Resize() repeats the state already reached and must add
    // nothing.
    Views().Show();
    Views().Activate();
    Views().Deactivate();
    Views().Hide();
    Views().Hide();
    Views().Resize({800, 600});
    Views().Resize({800, 600});
    // An activation from the window system gives state 2 and a deactivation gives 1, unlike the 0
    // that the app's own Activate() gives. Of the size events, the core window's entry holds the
    // width and the window's holds the height.
    EXPECT_EQ(events, (std::vector<std::string>{"core visible 1", "core activated 2", "activated 2",
                                                "core activated 1", "activated 1", "core visible 0",
                                                "core size 800", "size 600"}));
    // The resize came while the window was hidden and is still applied.
    EXPECT_EQ(window->Bounds(), (Rect{0, 0, 800, 600}));
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(core->ActivationMode(), CoreWindowActivationMode::Deactivated);
}

TEST_F(WindowTest, TheTitleBarElementGoesToTheWindowSystem) {
    auto caption = Make<Box>();
    Window::Current()->SetTitleBar(caption);
    EXPECT_EQ(Window::Current()->TitleBarElement(), caption);
    EXPECT_EQ(Views().TitleBarElement(), caption);
    // Null takes the element back from the window system, so it does not keep the old caption.
    Window::Current()->SetTitleBar(nullptr);
    EXPECT_EQ(Views().TitleBarElement(), nullptr);
}

TEST_F(WindowTest, ClosingAViewConsolidatesItUnloadsItsContentAndForgetsIt) {
    const auto view = CoreApplication::CreateNewView();
    auto content = Make<Box>();
    std::vector<std::string> events;
    view->ApplicationView()->Consolidated += [&](ApplicationView&, ApplicationViewConsolidatedEventArgs& e) {
        events.push_back(e.IsUserInitiated ? "consolidated by user" : "consolidated");
    };
    view->Window()->Closed += [&](Window&, CoreWindowEventArgs&) {
        // Looks at the content during the event: a plain "closed" in the list means that it was
        // unloaded before the Closed handlers ran.
        events.push_back(content->IsLoaded() ? "closed, content loaded" : "closed");
    };
    // Window::Current() goes by thread, so the content has to be set from the view's own
    // dispatcher to land in the new window and not in the main one.
    view->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&] {
        Window::Current()->Content(content);
        Window::Current()->Activate();
    });
    RunUntilIdle();
    ASSERT_TRUE(content->IsLoaded());
    // Taken before the close, so that the lookup afterwards can show that the id no longer leads
    // to a view.
    const auto id = view->ApplicationView()->Id();

    Views().Close(view);
    // Closing by the window system counts as the user's doing, and the view reports that it is
    // consolidated before its window reports that it closed.
    EXPECT_EQ(events, (std::vector<std::string>{"consolidated by user", "closed"}));
    EXPECT_EQ(CoreApplication::FindView(id), nullptr);
    EXPECT_EQ(CoreApplication::Views(), std::vector<ViewPtr>{MainView()});
    // The local pointer keeps the view object alive after the view list has dropped it, so these
    // late calls are valid and must simply have no effect.
    view->Window()->Activate();  // a closed window stays closed
    view->Window()->Content(Make<Box>());
    // Gives anything the two late calls might have queued a chance to run before the check.
    RunUntilIdle();
    EXPECT_EQ(Views().ShownViews().size(), 0u);
}
