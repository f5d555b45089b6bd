/*
 * Tests views and the per-view objects around them: windows, title bars, navigation, display
 * facts, view settings, composition capabilities and the status bar. A test plays the window
 * system through Views(), which pushes input and changes in and records what the app asked for,
 * while the app side is reached through the current view. The current view follows the running
 * thread, and the test thread counts as the main view's. Some effects are immediate and others
 * wait for RunUntilIdle(), and several tests check on which side of that line an effect falls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/composition/CompositionCapabilities.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/ThreadPool.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/SystemNavigationManager.h"
#include "platform/ui/views/UIViewSettings.h"
#include "platform/ui/views/Window.h"
#include "tests/support/ViewsFixture.h"

using namespace platform::ui;
using platform::core::HResultError;
using brivel::testing::ViewsTest;

namespace {

// Runs `work` on the view's own UI thread and waits for it.
template <class Work>
void OnView(platform::headless::HeadlessPlatform& platform, const ViewPtr& view, Work work) {
    // RunAsync() only queues the lambda, and it captures by reference, so the queue is drained
    // before this function returns. The flag stays false if the work never ran or if it threw.
    bool ran = false;
    view->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&] {
        work();
        ran = true;
    });
    platform.RunUntilIdle();
    // A failed ASSERT leaves just this helper; the calling test goes on after it.
    ASSERT_TRUE(ran);
}

}  // namespace

TEST_F(ViewsTest, TheTestThreadIsOnTheMainViewAndPoolThreadsOnNone) {
    const auto main = MainView();
    EXPECT_TRUE(main->IsMain());
    EXPECT_EQ(CoreApplication::Views(), std::vector<ViewPtr>{main});
    EXPECT_EQ(CoreApplication::GetCurrentView(), main);
    EXPECT_EQ(main->Dispatcher(), Platform().MainDispatcher());
    EXPECT_EQ(Window::Current(), main->Window());
    EXPECT_EQ(CoreWindow::GetForCurrentThread(), main->CoreWindow());
    EXPECT_EQ(ApplicationView::GetForCurrentView(), main->ApplicationView());
    EXPECT_EQ(SystemNavigationManager::GetForCurrentView(), main->NavigationManager());
    EXPECT_EQ(DisplayInformation::GetForCurrentView(), main->DisplayInformation());
    EXPECT_EQ(UIViewSettings::GetForCurrentView(), main->ViewSettings());
    EXPECT_EQ(platform::composition::CompositionCapabilities::GetForCurrentView(), main->CompositionCapabilities());

    // Lookups that must throw on a thread without a view. They are kept apart from Window,
    // CoreWindow and GetCurrentView, which answer null there instead.
    const std::vector<std::pair<const char*, std::function<void()>>> perView = {
        {"ApplicationView", [] { ApplicationView::GetForCurrentView(); }},
        {"SystemNavigationManager", [] { SystemNavigationManager::GetForCurrentView(); }},
        {"DisplayInformation", [] { DisplayInformation::GetForCurrentView(); }},
        {"UIViewSettings", [] { UIViewSettings::GetForCurrentView(); }},
        {"StatusBar", [] { StatusBar::GetForCurrentView(); }},
        {"CompositionCapabilities", [] { platform::composition::CompositionCapabilities::GetForCurrentView(); }},
    };
    // Starts false, so the check below also fails if the pool task never runs.
    bool noWindow = false;
    std::vector<std::string> refused;
    platform::core::ThreadPool::RunAsync([&] {
        noWindow = !Window::Current() && !CoreWindow::GetForCurrentThread() && !CoreApplication::GetCurrentView();
        for (const auto& [name, call] : perView) {
            try {
                call();
            } catch (const HResultError& error) {
                // A lookup that returns normally, or fails with a different code, adds nothing
                // here and leaves the count short of the table's size.
                if (error.Code() == platform::core::E_IllegalMethodCall) refused.push_back(name);
            }
        }
    });
    RunUntilIdle();
    EXPECT_TRUE(noWindow);
    EXPECT_EQ(refused.size(), perView.size()) << "every per-view service refuses a thread without a view";
}

TEST_F(ViewsTest, ANewViewHasItsOwnThreadObjectsAndIdAndShowsWhenAsked) {
    const auto main = MainView();
    const auto view = CoreApplication::CreateNewView();
    ASSERT_NE(view, main);
    EXPECT_FALSE(view->IsMain());
    EXPECT_NE(view->Dispatcher(), main->Dispatcher());
    // The list keeps the main view first and the new one after it.
    EXPECT_EQ(CoreApplication::Views(), (std::vector<ViewPtr>{main, view}));
    EXPECT_NE(view->ApplicationView()->Id(), main->ApplicationView()->Id());
    EXPECT_EQ(CoreApplication::FindView(view->ApplicationView()->Id()), view);
    EXPECT_FALSE(view->CoreWindow()->Visible()) << "a new view's window stays hidden until shown";

    ViewPtr seen;
    std::shared_ptr<Window> window;
    // Both lookups depend on the thread, so they are made on the new view's dispatcher and carried
    // out through locals.
    OnView(Platform(), view, [&] {
        seen = CoreApplication::GetCurrentView();
        window = Window::Current();
    });
    EXPECT_EQ(seen, view);
    EXPECT_EQ(window, view->Window());
    EXPECT_EQ(Window::Current(), main->Window()) << "the test thread is still on the main view";

    // Makes the main window active before the handlers are attached. The showing below then has a
    // window to deactivate, and this first activation does not appear in the list.
    Views().Activate();
    std::vector<std::string> events;
    main->CoreWindow()->Activated += [&](CoreWindow&, WindowActivatedEventArgs& e) {
        events.push_back(e.WindowActivationState == WindowActivationState::Deactivated ? "main off" : "main on");
    };
    view->CoreWindow()->Activated += [&](CoreWindow&, WindowActivatedEventArgs& e) {
        // The new window has to be activated by code, since the app asked for it; a different
        // activation state would show up as "new other".
        events.push_back(e.WindowActivationState == WindowActivationState::CodeActivated ? "new on" : "new other");
    };
    // The showing is finished by queued work, so the result is read after RunUntilIdle().
    auto shown = ApplicationViewSwitcher::TryShowAsStandaloneAsync(
        view->ApplicationView()->Id(), ViewSizePreference::UseMinimum, main->ApplicationView()->Id(),
        ViewSizePreference::UseMinimum);
    RunUntilIdle();
    EXPECT_TRUE(shown.GetResults());
    EXPECT_TRUE(view->CoreWindow()->Visible());
    // The order matters too: the old window is told that it lost activation before the new one is
    // told that it gained it.
    EXPECT_EQ(events, (std::vector<std::string>{"main off", "new on"})) << "one active window at a time";
    const auto records = Views().ShownViews();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ViewId, view->ApplicationView()->Id());
    EXPECT_EQ(records[0].Preference, ViewSizePreference::UseMinimum);
    EXPECT_EQ(records[0].AnchorViewId, main->ApplicationView()->Id());
    EXPECT_EQ(records[0].AnchorPreference, ViewSizePreference::UseMinimum);
}

TEST_F(ViewsTest, ShowingAnUnknownOrRefusedViewCompletesWithFalse) {
    // No view has this id, so the request ends before it reaches the window system and leaves no
    // record.
    auto unknown = ApplicationViewSwitcher::TryShowAsStandaloneAsync(4711);
    RunUntilIdle();
    EXPECT_FALSE(unknown.GetResults());
    EXPECT_TRUE(Views().ShownViews().empty());

    const auto view = CoreApplication::CreateNewView();
    // Here the view exists and the window system says no. The request is recorded this time, but
    // the result is false and the window stays hidden.
    Views().SetShowStandaloneAnswer(false);
    auto refused = ApplicationViewSwitcher::TryShowAsStandaloneAsync(view->ApplicationView()->Id());
    RunUntilIdle();
    EXPECT_FALSE(refused.GetResults());
    EXPECT_FALSE(view->CoreWindow()->Visible());
    ASSERT_EQ(Views().ShownViews().size(), 1u);
    EXPECT_EQ(Views().ShownViews()[0].AnchorViewId, MainView()->ApplicationView()->Id())
        << "without an anchor the calling view is the anchor";
}

TEST_F(ViewsTest, FullScreenIsTheViewsModeAndTheWindowFollowsWithItsSize) {
    const auto view = ApplicationView::GetForCurrentView();
    const auto& core = MainView()->CoreWindow();
    const auto& bar = MainView()->TitleBar();
    // The handlers below capture these locals by reference, so no event may still be waiting when
    // the test returns.
    std::vector<Size> sizes;
    std::vector<bool> barVisible;
    int visibleBoundsChanges = 0;
    core->SizeChanged += [&](CoreWindow&, WindowSizeChangedEventArgs& e) { sizes.push_back(e.Size); };
    bar->IsVisibleChanged += [&](CoreApplicationViewTitleBar& b) { barVisible.push_back(b.IsVisible()); };
    view->VisibleBoundsChanged += [&](ApplicationView&) { ++visibleBoundsChanges; };

    EXPECT_EQ(core->Bounds(), (Rect{0, 0, 1280, 720}));
    // The mode and the window size move separately: the mode flips inside this call, while the
    // size, the title bar's visibility and the visible bounds follow once the queue has run.
    EXPECT_TRUE(view->TryEnterFullScreenMode());
    EXPECT_TRUE(view->IsFullScreenMode()) << "the mode changes at once";
    EXPECT_TRUE(sizes.empty()) << "the size follows as the window system's answer";
    RunUntilIdle();
    EXPECT_TRUE(Views().IsFullScreen());
    // Asking again succeeds without a second resize. The list below holds one size for entering
    // and one for leaving.
    EXPECT_TRUE(view->TryEnterFullScreenMode()) << "already in full screen";
    view->ExitFullScreenMode();
    EXPECT_FALSE(view->IsFullScreenMode());
    RunUntilIdle();
    view->ExitFullScreenMode();  // not in full screen: nothing
    RunUntilIdle();
    EXPECT_FALSE(Views().IsFullScreen());
    EXPECT_EQ(sizes, (std::vector<Size>{{1920, 1080}, {1280, 720}}));
    // The title bar goes away in full screen and comes back afterwards.
    EXPECT_EQ(barVisible, (std::vector<bool>{false, true}));
    EXPECT_EQ(visibleBoundsChanges, 2);

    // The screen keeps its 1920 by 1080 raw pixels, but sizes are reported in view pixels: at 200
    // percent that is 1920 / 2 = 960 by 1080 / 2 = 540.
    Views().SetResolutionScale(ResolutionScale::Scale200Percent);
    sizes.clear();
    view->TryEnterFullScreenMode();
    RunUntilIdle();
    EXPECT_EQ(sizes, (std::vector<Size>{Size{960, 540}})) << "the screen in view pixels";
    view->ExitFullScreenMode();
    RunUntilIdle();

    // A refusal is known at once: the call returns false, the mode never changes and no resize
    // follows.
    Views().SetFullScreenAllowed(false);
    sizes.clear();
    EXPECT_FALSE(view->TryEnterFullScreenMode());
    EXPECT_FALSE(view->IsFullScreenMode());
    RunUntilIdle();
    EXPECT_TRUE(sizes.empty());

    // The window system may also take the window out of full screen itself.
    Views().SetFullScreenAllowed(true);
    view->TryEnterFullScreenMode();
    // Arrives while the answer to the entering call is still queued. The notification sets the
    // mode directly, without waiting for that answer.
    view->NotifyFullScreenModeChanged(false);
    EXPECT_FALSE(view->IsFullScreenMode());
    RunUntilIdle();  // the window system's answer, while the handlers' variables still live
}

TEST_F(ViewsTest, TitlesAndTitleBarsReachTheWindowSystem) {
    const auto view = ApplicationView::GetForCurrentView();
    view->Title("New tab 1");
    // The byte 0xFF cannot occur in UTF-8. It is replaced by U+FFFD, which is EF BF BD in UTF-8,
    // so both the stored title and the one passed on are valid text.
    view->Title(std::string("bad \xFF byte"));
    EXPECT_EQ(view->Title(), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(Views().Titles(), (std::vector<std::string>{"New tab 1", "bad \xEF\xBF\xBD byte"}));

    const auto& bar = view->TitleBar();
    EXPECT_EQ(bar->BackgroundColor(), std::nullopt) << "the system's colours until set";
    const Color accent = Color::FromArgb(255, 0, 120, 215);
    // Alpha is 0 but the other channels are not, so the comparison below also shows that a fully
    // transparent colour keeps its red, green and blue.
    const Color transparent = Color::FromArgb(0, 255, 255, 255);
    bar->BackgroundColor(accent);
    bar->ButtonBackgroundColor(transparent);
    bar->ButtonForegroundColor(Color::FromArgb(255, 255, 255, 255));
    bar->ButtonInactiveBackgroundColor(transparent);
    bar->InactiveForegroundColor(accent);
    // An empty value takes back the colour set three lines earlier and returns this part to the
    // system's choice. The other colours are untouched.
    bar->ButtonForegroundColor(std::nullopt);
    // Read once after all the setters: the window system holds the same complete set as the view's
    // own title bar.
    auto colors = Views().TitleBarColors();
    EXPECT_EQ(colors.BackgroundColor, accent);
    EXPECT_EQ(colors.ButtonBackgroundColor, transparent);
    EXPECT_EQ(colors.ButtonInactiveBackgroundColor, transparent);
    EXPECT_EQ(colors.InactiveForegroundColor, accent);
    EXPECT_EQ(colors.ButtonForegroundColor, std::nullopt) << "cleared again";
    EXPECT_EQ(colors, bar->Colors());

    const auto& core = MainView()->TitleBar();
    int layouts = 0;
    core->LayoutMetricsChanged += [&](CoreApplicationViewTitleBar&) { ++layouts; };
    core->ExtendViewIntoTitleBar(true);
    // Setting the same value again is no change, so the two calls raise one layout event.
    core->ExtendViewIntoTitleBar(true);
    RunUntilIdle();
    EXPECT_TRUE(Views().IsExtendedIntoTitleBar());
    EXPECT_EQ(layouts, 1);
    // The new height and its event are there without running the queue.
    Views().SetTitleBarHeight(40);
    EXPECT_EQ(core->Height(), 40);
    EXPECT_EQ(layouts, 2);
    Views().SetTitleBarHeight(-3);
    EXPECT_EQ(core->Height(), 0) << "a negative height is none";
}

TEST_F(ViewsTest, KeysAndPointerButtonsReachTheCoreWindowWithTheirStates) {
    const auto& core = MainView()->CoreWindow();
    std::vector<VirtualKey> downs;
    // What the handler leaves in Handled comes back as the result of the window system's key call:
    // false for Control, true for F11.
    core->KeyDown += [&](CoreWindow&, KeyEventArgs& e) {
        downs.push_back(e.VirtualKey);
        e.Handled = e.VirtualKey == VirtualKey::F11;
    };
    // Follows Control through two presses. The first gives Down and Locked, the repeat changes
    // nothing, and the release leaves Locked alone. The second press flips the lock off, so after
    // its release the state is None.
    EXPECT_EQ(core->GetKeyState(VirtualKey::Control), CoreVirtualKeyStates::None);
    EXPECT_FALSE(Views().KeyDown(VirtualKey::Control));
    EXPECT_TRUE(HasFlag(core->GetKeyState(VirtualKey::Control), CoreVirtualKeyStates::Down));
    Views().KeyDown(VirtualKey::Control);  // auto-repeat
    EXPECT_EQ(core->GetKeyState(VirtualKey::Control), CoreVirtualKeyStates::Down | CoreVirtualKeyStates::Locked)
        << "a repeat does not flip the lock";
    Views().KeyUp(VirtualKey::Control);
    EXPECT_EQ(core->GetKeyState(VirtualKey::Control), CoreVirtualKeyStates::Locked);
    Views().PressKey(VirtualKey::Control);
    EXPECT_EQ(core->GetKeyState(VirtualKey::Control), CoreVirtualKeyStates::None) << "the second press unlocks";
    EXPECT_TRUE(Views().PressKey(VirtualKey::F11));
    // The repeat does reach the handler even though the key state ignores it: the first press, the
    // repeat, the second press and F11 make four entries.
    EXPECT_EQ(downs, (std::vector<VirtualKey>{VirtualKey::Control, VirtualKey::Control, VirtualKey::Control,
                                              VirtualKey::F11}));
    // All eight low bits are set, and just the Down and Locked bits may survive the mask.
    core->NotifyKeyState(VirtualKey::Shift, static_cast<CoreVirtualKeyStates>(0xFF));
    EXPECT_EQ(core->GetKeyState(VirtualKey::Shift), CoreVirtualKeyStates::Down | CoreVirtualKeyStates::Locked)
        << "only the known flags are kept";

    struct Pressed {
        bool back;
        bool forward;
    };
    std::vector<Pressed> pressed;
    // Button 1 arrives as back and button 2 as forward, and the handler claims those two. Other
    // presses stay unhandled.
    core->PointerPressed += [&](CoreWindow&, PointerEventArgs& e) {
        const auto& p = e.CurrentPoint.Properties;
        pressed.push_back({p.IsXButton1Pressed, p.IsXButton2Pressed});
        e.Handled = p.IsXButton1Pressed || p.IsXButton2Pressed;
    };
    EXPECT_TRUE(Views().PressXButton(1));
    EXPECT_TRUE(Views().PressXButton(2));
    // The press is still delivered, with neither flag set. With the left button below, that makes
    // four recorded presses.
    EXPECT_FALSE(Views().PressXButton(3)) << "neither back nor forward";
    PointerPoint left;
    left.Properties.IsLeftButtonPressed = true;
    EXPECT_FALSE(Views().PressPointer(left));
    ASSERT_EQ(pressed.size(), 4u);
    EXPECT_TRUE(pressed[0].back && !pressed[0].forward);
    EXPECT_TRUE(!pressed[1].back && pressed[1].forward);
    EXPECT_TRUE(!pressed[2].back && !pressed[2].forward);
}

TEST_F(ViewsTest, BackRequestsAreHandledOnlyWhenAHandlerSaysSo) {
    EXPECT_FALSE(Views().PressBack()) << "nobody listens: the system handles it";
    const auto navigation = SystemNavigationManager::GetForCurrentView();
    // Captured by reference, so changing it later makes the same handler decline the second
    // request. The handler runs both times; what PressBack() returns follows the Handled flag, not
    // the presence of a listener.
    bool handle = true;
    int requests = 0;
    navigation->BackRequested += [&](SystemNavigationManager&, BackRequestedEventArgs& e) {
        ++requests;
        e.Handled = handle;
    };
    EXPECT_TRUE(Views().PressBack());
    handle = false;
    EXPECT_FALSE(Views().PressBack());
    EXPECT_EQ(requests, 2);
    // The back button is collapsed until the app asks for it.
    EXPECT_EQ(navigation->AppViewBackButtonVisibility(), AppViewBackButtonVisibility::Collapsed);
    navigation->AppViewBackButtonVisibility(AppViewBackButtonVisibility::Visible);
    EXPECT_EQ(navigation->AppViewBackButtonVisibility(), AppViewBackButtonVisibility::Visible);
}

TEST_F(ViewsTest, DisplayFactsReachEveryViewAndRaiseOnlyWhatChanged) {
    const auto display = DisplayInformation::GetForCurrentView();
    EXPECT_EQ(display->DiagonalSizeInInches(), 24.0);
    EXPECT_EQ(display->ResolutionScale(), ResolutionScale::Scale100Percent);
    EXPECT_EQ(display->LogicalDpi(), 96.0f);
    int dpi = 0;
    int orientation = 0;
    display->DpiChanged += [&](DisplayInformation&) { ++dpi; };
    display->OrientationChanged += [&](DisplayInformation&) { ++orientation; };

    // An unknown diagonal is a valid fact. It has no bearing on the scale, so no dpi event is
    // raised.
    Views().SetDiagonalSize(std::nullopt);
    EXPECT_EQ(display->DiagonalSizeInInches(), std::nullopt);
    EXPECT_EQ(dpi, 0);
    Views().SetResolutionScale(ResolutionScale::Scale450Percent);
    // The enum's value is the percentage itself, so 450 goes with 4.5 raw pixels for each view
    // pixel.
    EXPECT_EQ(static_cast<int>(display->ResolutionScale()), 450);
    EXPECT_EQ(display->RawPixelsPerViewPixel(), 4.5);
    EXPECT_EQ(dpi, 1);
    // An invalid scale falls back to a factor of 1.0. Going from 4.5 to 1.0 is a change, and it
    // accounts for the second dpi event counted below.
    Views().SetResolutionScale(ResolutionScale::Invalid);
    EXPECT_EQ(display->RawPixelsPerViewPixel(), 1.0) << "no scale is no scaling";
    // Edits a copy of the current facts, so the orientation is the one difference. Its counter
    // moves and the dpi counter stays at 2.
    auto facts = Views().Display();
    facts.CurrentOrientation = DisplayOrientations::Portrait;
    Views().SetDisplay(facts);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(dpi, 2);

    const auto later = CoreApplication::CreateNewView();
    EXPECT_EQ(later->DisplayInformation()->Facts(), facts) << "a view opened later is on the same display";
}

TEST_F(ViewsTest, InteractionModeAndCompositionCapabilitiesMayDifferPerView) {
    const auto other = CoreApplication::CreateNewView();
    EXPECT_EQ(UIViewSettings::GetForCurrentView()->UserInteractionMode(), UserInteractionMode::Mouse);
    // The form with a view changes that view alone; the form without one, used below, sets them
    // all.
    Views().SetInteractionMode(other, UserInteractionMode::Touch);
    EXPECT_EQ(MainView()->ViewSettings()->UserInteractionMode(), UserInteractionMode::Mouse);
    EXPECT_EQ(other->ViewSettings()->UserInteractionMode(), UserInteractionMode::Touch);
    // The main view is in Mouse mode already, so passing through Touch makes the next call a real
    // change for both views.
    Views().SetInteractionMode(UserInteractionMode::Touch);
    Views().SetInteractionMode(UserInteractionMode::Mouse);
    EXPECT_EQ(other->ViewSettings()->UserInteractionMode(), UserInteractionMode::Mouse)
        << "a setting for every view replaces one for a single view";

    const auto& capabilities = MainView()->CompositionCapabilities();
    EXPECT_TRUE(capabilities->AreEffectsSupported());
    EXPECT_TRUE(capabilities->AreEffectsFast());
    int changes = 0;
    // Counts on the main view's object, so a change meant for the other view must not show up
    // here.
    capabilities->Changed += [&](platform::composition::CompositionCapabilities&) { ++changes; };
    Views().SetCompositionCapabilities(other, false, false);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(other->CompositionCapabilities()->AreEffectsSupported());
    // Applies to all views: it overrides the earlier setting of the other view, whose effects are
    // supported again. The identical second call raises nothing, which leaves the count at 1.
    Views().SetCompositionCapabilities(true, false);
    Views().SetCompositionCapabilities(true, false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(capabilities->AreEffectsFast());
    EXPECT_TRUE(other->CompositionCapabilities()->AreEffectsSupported());
}

TEST_F(ViewsTest, ThePhoneStatusBarExistsOnlyWithItsTypeAndCoversTheTopOfTheWindow) {
    EXPECT_EQ(StatusBar::GetForCurrentView(), nullptr);
    EXPECT_EQ(ApplicationView::GetForCurrentView()->VisibleBounds(), (Rect{0, 0, 1280, 720}));

    // The lookup answers null until the status bar's type is listed in the feature table. The
    // table is copied, extended and put back, which keeps the entries it already had.
    auto features = platform::core::ApiInformation::CurrentFeatureTable();
    features.types.insert(StatusBarTypeName);
    platform::core::ApiInformation::SetFeatureTable(features);
    const auto bar = StatusBar::GetForCurrentView();
    ASSERT_NE(bar, nullptr);
    const auto view = ApplicationView::GetForCurrentView();
    view->UpdateVisibleBounds();  // as a phone's backend would have at the start
    EXPECT_EQ(bar->OccludedRect(), (Rect{0, 0, 1280, 32}));
    // The bar takes 32 from the top, so the visible part starts at 32 and is 720 - 32 = 688 high.
    EXPECT_EQ(view->VisibleBounds(), (Rect{0, 32, 1280, 688}));

    std::vector<std::string> events;
    bar->Showing += [&](StatusBar&) { events.push_back("showing"); };
    bar->Hiding += [&](StatusBar&) { events.push_back("hiding"); };
    // Writes down the top edge, so the list shows the order of bar events and bounds changes.
    // std::to_string prints six decimals, hence "32.000000".
    view->VisibleBoundsChanged += [&](ApplicationView& v) { events.push_back(std::to_string(v.VisibleBounds().Y)); };
    bar->HideAsync();
    // Hiding a hidden bar raises neither event, so the list has one pair for hiding and one for
    // showing.
    bar->HideAsync();
    EXPECT_EQ(bar->OccludedRect(), Rect{});
    bar->ShowAsync();
    EXPECT_EQ(events, (std::vector<std::string>{"hiding", "0.000000", "showing", "32.000000"}));

    // Opacity is held between 0 and 1, so 3 becomes 1. NaN is neither above nor below a limit and
    // needs its own rule: it becomes 0.
    bar->BackgroundOpacity(3);
    EXPECT_EQ(bar->BackgroundOpacity(), 1);
    bar->BackgroundOpacity(std::nan(""));
    EXPECT_EQ(bar->BackgroundOpacity(), 0);
    bar->ForegroundColor(Color::FromArgb(255, 211, 211, 211));
    EXPECT_EQ(bar->ForegroundColor(), Color::FromArgb(255, 211, 211, 211));
    // The window is 720 high, so a plain subtraction would give -1280. The height stops at 0.
    bar->NotifyHeight(2000);
    EXPECT_EQ(view->VisibleBounds().Height, 0) << "a bar taller than the window covers it, no more";
}

TEST_F(ViewsTest, WithoutAViewBackendThereAreNoViews) {
    // Without a backend the calls that must return an object throw, while those that can say
    // "none" give an empty list or null.
    UninstallViews();
    EXPECT_THROW(CoreApplication::MainView(), HResultError);
    EXPECT_THROW(CoreApplication::CreateNewView(), HResultError);
    EXPECT_TRUE(CoreApplication::Views().empty());
    EXPECT_EQ(Window::Current(), nullptr);
    EXPECT_THROW(ApplicationView::GetForCurrentView(), HResultError);
    auto shown = ApplicationViewSwitcher::TryShowAsStandaloneAsync(1);
    // Read without running the queue: the operation is already complete, with false, when it is
    // returned.
    EXPECT_FALSE(shown.GetResults());
}
