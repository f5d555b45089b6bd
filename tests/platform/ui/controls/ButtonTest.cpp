/*
 * Exercises the button family: clicks in their various forms, focus and pressed state, toggles,
 * radio groups, the switch, the hyperlink and a button's flyout. Handlers attached by the tests
 * count calls, note the state they find or append short strings, which fixes what has happened by
 * the time Click is raised. Several tests mix user actions with calls from code and repeat or
 * disable some of them, so the expected result also shows which calls leave no trace.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/FocusManager.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/ToggleButton.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

class ButtonTest : public HeadlessTest {};

TEST_F(ButtonTest, EveryWayOfClickingClicksAnEnabledButtonOnceAndADisabledOneNever) {
    // One way of clicking: a label for the failure messages, and an action that is given the
    // button and a second control. Only the accelerator case uses the second one.
    struct Way {
        const char* what;
        std::function<void(Button& button, TextBox& elsewhere)> click;
    };
    const Way ways[] = {
        {"Invoke", [](Button& b, TextBox&) { b.Invoke(); }},
        {"RaiseClick", [](Button& b, TextBox&) { b.RaiseClick(); }},
        {"press and release", [](Button& b, TextBox&) {
             b.PressFromUser();
             b.ReleaseFromUser();
         }},
        {"Enter", [](Button& b, TextBox&) { b.RaiseKeyDown(VirtualKey::Enter); }},
        {"Space", [](Button& b, TextBox&) { b.RaiseKeyDown(VirtualKey::Space); }},
        {"its accelerator pressed elsewhere",
         [](Button&, TextBox& elsewhere) { elsewhere.RaiseKeyDown(VirtualKey::S, VirtualKeyModifiers::Control); }},
    };
    // Six ways in two states make twelve runs. Each run builds its own controls, so no click count
    // or pressed state carries over to the next.
    for (const bool enabled : {true, false}) {
        for (const auto& way : ways) {
            auto root = Make<StackPanel>();
            auto button = Make<Button>();
            auto field = Make<TextBox>();
            root->AppendChild(button);
            root->AppendChild(field);
            // The key is pressed in the sibling text box, so the accelerator has to be found by
            // way of the shared root and not through the button itself.
            auto accelerator = std::make_shared<KeyboardAccelerator>();
            accelerator->Key = VirtualKey::S;
            accelerator->Modifiers = VirtualKeyModifiers::Control;
            button->KeyboardAccelerators().push_back(accelerator);
            button->IsEnabled(enabled);
            int clicks = 0;
            button->Click += [&](ButtonBase& sender, RoutedEventArgs& e) {
                ++clicks;
                EXPECT_EQ(&sender, button.get());
                EXPECT_EQ(e.OriginalSource, button);
            };
            way.click(*button, *field);
            EXPECT_EQ(clicks, enabled ? 1 : 0) << way.what << (enabled ? "" : " (disabled)");
            // No way of clicking may leave the button pressed, and that includes pressing a
            // disabled one.
            EXPECT_FALSE(button->IsPressed()) << way.what;
        }
    }
}

TEST_F(ButtonTest, ThePointerFocusesAndPressesTheButtonWhileInvokeLeavesFocusAlone) {
    auto root = Make<StackPanel>();
    auto button = Make<Button>();
    auto field = Make<TextBox>();
    root->AppendChild(button);
    root->AppendChild(field);
    // Focus starts on the field, so the check after Invoke would notice if the button had taken
    // it.
    ASSERT_TRUE(field->Focus(FocusState::Keyboard));

    button->Invoke();
    EXPECT_EQ(FocusManager::GetFocusedElement(), field);

    int clicks = 0;
    // Starts as true, so the check below passes only if the handler ran and found the button
    // already released.
    bool pressedDuringClick = true;
    button->Click += [&](ButtonBase& b, RoutedEventArgs&) {
        ++clicks;
        pressedDuringClick = b.IsPressed();
    };
    button->PressFromUser();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(FocusManager::GetFocusedElement(), button);
    EXPECT_EQ(button->FocusState(), FocusState::Pointer);
    button->ReleaseFromUser(false);
    EXPECT_EQ(clicks, 0) << "released outside the button";
    // A full press and release after the cancelled one shows that the button is ready to be
    // clicked again.
    button->PressFromUser();
    button->ReleaseFromUser();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(pressedDuringClick);

    // Keys that bubble up from inside a button's content are not its own.
    auto inner = Make<TextBox>();
    button->Content(ElementPtr(inner));
    inner->RaiseKeyDown(VirtualKey::Enter);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ToggleButtonsFlipOnClickBeforeClickIsRaisedAndAnnounceChangesFromCode) {
    auto toggle = Make<AppBarToggleButton>();
    std::vector<std::string> events;
    toggle->Checked += [&](ToggleButton&, RoutedEventArgs&) { events.push_back("checked"); };
    toggle->Unchecked += [&](ToggleButton&, RoutedEventArgs&) { events.push_back("unchecked"); };
    toggle->Click += [&](ButtonBase& b, RoutedEventArgs&) {
        // Reads the state from inside the handler: "click:on" right after "checked" means that the
        // toggle flips, and announces it, before Click is raised. The cast holds because the
        // sender is the toggle made above.
        events.push_back(std::string("click:") + (static_cast<ToggleButton&>(b).IsChecked() ? "on" : "off"));
    };
    toggle->RaiseClick();
    toggle->Invoke();
    // Two clicks have left the toggle unchecked, so this call checks it and raises Checked without
    // a Click. The repeated call changes nothing and the click on the disabled toggle is ignored,
    // which leaves five events.
    toggle->IsChecked(true);
    toggle->IsChecked(true);
    toggle->IsEnabled(false);
    toggle->RaiseClick();
    EXPECT_EQ(events, (std::vector<std::string>{"checked", "click:on", "unchecked", "click:off", "checked"}));
}

TEST_F(ButtonTest, RadioButtonsCheckOneAtATimeWithinTheirGroup) {
    // root: left {a, b, engineBing}, right {c, engineGoogle}
    auto root = Make<StackPanel>();
    auto left = Make<StackPanel>();
    auto right = Make<StackPanel>();
    root->AppendChild(left);
    root->AppendChild(right);
    // With an empty group name the buttons under the same panel form the group. With a name, the
    // group reaches across panels, as "engine" does here from left to right.
    auto radio = [](const char* name, const char* group, const std::shared_ptr<StackPanel>& panel) {
        auto button = Make<RadioButton>();
        button->Name(name);
        button->GroupName(group);
        panel->AppendChild(button);
        return button;
    };
    auto a = radio("a", "", left);
    auto b = radio("b", "", left);
    auto bing = radio("bing", "engine", left);
    auto c = radio("c", "", right);
    auto google = radio("google", "engine", right);
    std::vector<std::string> events;
    // The handlers are attached before any button is checked, so the list holds the whole history:
    // "+" for checked and "-" for unchecked, followed by the button's name.
    for (const auto& button : {a, b, bing, c, google}) {
        button->Checked += [&](ToggleButton& r, RoutedEventArgs&) { events.push_back("+" + r.Name()); };
        button->Unchecked += [&](ToggleButton& r, RoutedEventArgs&) { events.push_back("-" + r.Name()); };
    }

    a->IsChecked(true);
    c->IsChecked(true);   // another parent: another group
    bing->IsChecked(true);  // a named group leaves the unnamed siblings alone
    // The button that loses its check is announced before the one that gains it, so this click
    // gives "-a" and then "+b". The pair "-bing", "+google" follows the same order.
    b->RaiseClick();
    google->RaiseClick();   // same group name under the same root
    google->RaiseClick();   // clicking a checked radio button keeps it checked
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "+c", "+bing", "-a", "+b", "-bing", "+google"}));
    // Three buttons may be checked at once because they belong to three groups: the unnamed one on
    // the left, the unnamed one on the right, and "engine".
    EXPECT_TRUE(b->IsChecked());
    EXPECT_TRUE(c->IsChecked());
    EXPECT_TRUE(google->IsChecked());
    EXPECT_FALSE(bing->IsChecked());
}

TEST_F(ButtonTest, ToggleSwitchFlipsForTheUserAndAnnouncesEveryChange) {
    auto toggle = Make<ToggleSwitch>();
    std::vector<bool> seen;
    toggle->Toggled += [&](ToggleSwitch& s, RoutedEventArgs&) { seen.push_back(s.IsOn()); };
    // Toggle switches it on, Space switches it off and IsOn(true) switches it on again, which
    // gives true, false, true. Setting the same value and toggling while disabled raise nothing.
    toggle->Toggle();
    toggle->RaiseKeyDown(VirtualKey::Space);
    toggle->IsOn(true);
    toggle->IsOn(true);
    toggle->IsEnabled(false);
    toggle->Toggle();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(ButtonTest, HyperlinkButtonHandsItsAddressToTheLauncherAfterClick) {
    auto link = Make<HyperlinkButton>();
    // This click comes before the handler is attached, so the count of 1 below belongs to the
    // second click alone.
    link->RaiseClick();  // no address: nothing to launch
    link->NavigateUri(platform::core::Uri("ms-settings:colors"));
    std::vector<std::string> order;
    link->Click += [&](ButtonBase&, RoutedEventArgs&) { order.push_back("click"); };
    link->RaiseClick();
    // The launched addresses are read only after the queued work has run.
    RunUntilIdle();
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(System().LaunchedUris(), (std::vector<std::string>{"ms-settings:colors"}));
}

#if __has_include("platform/ui/flyouts/Flyout.h")
#include "platform/ui/flyouts/Flyout.h"

// Compiled only where the flyout header is found. The handler runs while the flyout is still
// closed, and once RaiseClick returns it is open with the button as its target.
TEST_F(ButtonTest, AButtonShowsItsFlyoutAtItselfAfterItsClickHandlers) {
    auto root = Make<StackPanel>();
    auto pin = Make<Button>();
    root->AppendChild(pin);
    auto flyout = std::make_shared<Flyout>();
    pin->Flyout(flyout);
    bool openDuringClick = true;
    pin->Click += [&](ButtonBase&, RoutedEventArgs&) { openDuringClick = flyout->IsOpen(); };
    pin->RaiseClick();
    EXPECT_FALSE(openDuringClick);
    EXPECT_TRUE(flyout->IsOpen());
    EXPECT_EQ(flyout->Target(), pin);
    // Hiding the flyout first matters: otherwise the last check could not tell a flyout left open
    // from one that the disabled button had opened.
    flyout->Hide();
    pin->IsEnabled(false);
    pin->Invoke();
    EXPECT_FALSE(flyout->IsOpen());
}
#endif
