/*
 * Opens a menu flyout on different targets and checks what happens to focus, the on-screen
 * keyboard and vibration. A test picks the device with UsePhone or stays on the default desktop,
 * calls ShowAt, drains pending work with RunUntilIdle, and closes the menu with Hide. Focus is
 * then read from FocusManager, and the keyboard and vibrations from what the platform services
 * recorded. One menu and one panel serve all targets of a test, so state left behind by one target
 * would disturb the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Tessaline/controls/TsMenuFlyout.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/services/InputPane.h"
#include "tests/support/LibraryTest.h"

using namespace platform::ui;
using platform::core::TimeSpan;
using Tessaline::Classes::TsMenuFlyout;

namespace {

// The web view control is recognised by its type name.
class WebView : public Control {
public:
    std::string_view TypeName() const override { return "WebView"; }
};
class Picture : public Control {
public:
    std::string_view TypeName() const override { return "Image"; }
};

const std::vector<TimeSpan> OneBuzz{std::chrono::milliseconds(50)};

struct TargetKind {
    const char* name;
    std::function<ElementPtr()> make;
};

// Factories instead of elements, because the table is filled during static initialisation, before
// a fixture has set up the platform. The first entry has to stay a kind that PreventsKeyboard can
// read, since the desktop test takes it with front().
const std::vector<TargetKind> TextKinds = {
    {"TextBox", [] { return Make<TextBox>(); }},
    {"RichEditBox", [] { return Make<RichEditBox>(); }},
    {"AutoSuggestBox", [] { return Make<AutoSuggestBox>(); }},
    {"TextBlock", [] { return Make<TextBlock>(); }},
    {"WebView", [] { return Make<WebView>(); }},
};

// An element counts as within itself, and a null element gives false without entering the loop.
bool Within(ElementPtr element, const ElementPtr& ancestor) {
    for (; element; element = element->Parent())
        if (element == ancestor) return true;
    return false;
}

// Targets that match neither cast give false, so for them the result does not come from a
// property.
bool PreventsKeyboard(const ElementPtr& target) {
    if (auto* box = dynamic_cast<TextBox*>(target.get())) return box->PreventKeyboardDisplayOnProgrammaticFocus();
    if (auto* rich = dynamic_cast<RichEditBox*>(target.get())) return rich->PreventKeyboardDisplayOnProgrammaticFocus();
    return false;
}

class TsMenuFlyoutTest : public brivel::testing::LibraryTest {
protected:
    std::shared_ptr<StackPanel> root;
    std::shared_ptr<Picture> elsewhere;
    std::shared_ptr<TsMenuFlyout> menu;

    // Made once the platform is there, so that they belong to its view.
    void SetUp() override {
        LibraryTest::SetUp();
        root = Make<StackPanel>();
        elsewhere = Make<Picture>();
        menu = Make<TsMenuFlyout>();
        root->AppendChild(elsewhere);
        root->NotifyLoaded();
    }
    ElementPtr Place(const TargetKind& kind) {
        auto target = kind.make();
        root->AppendChild(target);
        return target;
    }
    bool KeyboardVisible() { return InputPane::GetForCurrentView()->Visible(); }
    // The ASSERT leaves only this helper; the calling test carries on after a failure here.
    void ShowKeyboard() {
        UiServices().ShowInputPane();
        RunUntilIdle();
        ASSERT_TRUE(KeyboardVisible());
    }
};

}  // namespace

TEST_F(TsMenuFlyoutTest, WithTheContractATextTargetKeepsTheKeyboardAwayWhileOpenAndGetsFocusBack) {
    UsePhone(7);
    for (const auto& kind : TextKinds) {
        SCOPED_TRACE(kind.name);
        const ElementPtr target = Place(kind);
        auto* suggest = dynamic_cast<AutoSuggestBox*>(target.get());
        // The list is opened first so that finding it closed later shows that opening the menu
        // closed it.
        if (suggest) suggest->IsSuggestionListOpen(true);
        ShowKeyboard();
        // The record keeps growing over all kinds, so each round compares with its own starting
        // count.
        const auto buzzes = UiServices().Vibrations().size();

        menu->ShowAt(target, Point{10, 10});
        RunUntilIdle();
        EXPECT_TRUE(menu->IsMenuOpened);
        EXPECT_FALSE(KeyboardVisible());
        EXPECT_EQ(UiServices().Vibrations().size(), buzzes + 1);
        EXPECT_EQ(UiServices().Vibrations().back(), OneBuzz.front());
        // The conversion to std::string makes this compare text; two plain character pointers
        // would be compared by address.
        const bool textBox = kind.name == std::string("TextBox") || kind.name == std::string("RichEditBox");
        EXPECT_EQ(PreventsKeyboard(target), textBox) << "no keyboard while the menu has the focus";
        if (suggest) {
            EXPECT_FALSE(suggest->IsSuggestionListOpen());
        }

        // Focus is moved off the target before Hide, so finding it there afterwards can only be
        // the work of closing the menu. The checks follow without RunUntilIdle, so Hide has to
        // finish that work before it returns.
        elsewhere->Focus(FocusState::Pointer);
        menu->Hide();
        EXPECT_FALSE(menu->IsMenuOpened);
        EXPECT_FALSE(PreventsKeyboard(target)) << "the keyboard may show again";
        if (target->IsFocusable()) {
            // A suggestion box hands its focus on to its text box.
            const auto focused = FocusManager::GetFocusedElement();
            EXPECT_TRUE(Within(focused, target));
            // The check above does not stop the test when nothing has focus, so the pointer is
            // tested again before it is used.
            EXPECT_EQ(focused ? focused->FocusState() : FocusState::Unfocused, FocusState::Keyboard);
        }
        root->RemoveChild(target);
    }
}

TEST_F(TsMenuFlyoutTest, WithTheContractOtherTargetsAreLeftAlone) {
    UsePhone(7);
    ShowKeyboard();
    struct Case {
        const char* name;
        ElementPtr target;
    };
    for (const Case& c : {Case{"an image", elsewhere}, Case{"no target", nullptr}}) {
        SCOPED_TRACE(c.name);
        elsewhere->Focus(FocusState::Pointer);
        menu->ShowAt(c.target, Point{5, 5});
        RunUntilIdle();
        EXPECT_TRUE(menu->IsMenuOpened);
        menu->Hide();
        EXPECT_FALSE(menu->IsMenuOpened);
        EXPECT_EQ(elsewhere->FocusState(), FocusState::Pointer) << "focus is not taken";
    }
    EXPECT_TRUE(KeyboardVisible());
    // The ShowInputPane call made by ShowKeyboard does not count here; a hide or show asked for by
    // the menu would.
    EXPECT_TRUE(UiServices().InputPaneCalls().empty());
    EXPECT_TRUE(UiServices().Vibrations().empty());
}

TEST_F(TsMenuFlyoutTest, WithoutTheContractEveryOpeningOnlyVibrates) {
    UsePhone(2);
    ShowKeyboard();
    // A copy, so that the image is added for this test alone and the shared table keeps its five
    // text kinds.
    auto kinds = TextKinds;
    kinds.push_back({"Image", [] { return Make<Picture>(); }});
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const ElementPtr target = Place(kind);
        elsewhere->Focus(FocusState::Pointer);
        menu->ShowAt(target);
        RunUntilIdle();
        EXPECT_TRUE(menu->IsMenuOpened);
        EXPECT_FALSE(PreventsKeyboard(target));
        menu->Hide();
        EXPECT_FALSE(menu->IsMenuOpened);
        EXPECT_EQ(FocusManager::GetFocusedElement(), elsewhere);
        root->RemoveChild(target);
    }
    // Compares the whole record: six kinds opened once each must leave exactly six entries of 50
    // ms.
    EXPECT_EQ(UiServices().Vibrations(), std::vector<TimeSpan>(kinds.size(), OneBuzz.front()));
    EXPECT_TRUE(KeyboardVisible());
    EXPECT_TRUE(UiServices().InputPaneCalls().empty());
}

TEST_F(TsMenuFlyoutTest, OnADesktopNothingVibrates) {
    // The setting is on, so the missing vibration is due to the device. The keyboard and focus
    // handling still applies here, as the checks on the target show.
    platform::storage::ApplicationData::Current().LocalSettings().Insert("vibrate", "1");
    const ElementPtr target = Place(TextKinds.front());
    menu->ShowAt(target);
    RunUntilIdle();
    EXPECT_TRUE(menu->IsMenuOpened);
    EXPECT_TRUE(PreventsKeyboard(target));
    menu->Hide();
    EXPECT_TRUE(UiServices().Vibrations().empty());
    EXPECT_EQ(FocusManager::GetFocusedElement(), target);
}
