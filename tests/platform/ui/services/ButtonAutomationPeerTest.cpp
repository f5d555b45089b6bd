/*
 * Checks that ButtonAutomationPeer presses a control on behalf of automation, either directly or
 * through the provider that GetPattern returns. The test control counts its invocations, which
 * separates a press that arrived from one refused with an error code. Whether the control is
 * enabled is decided at each invoke, not when the peer or the pattern is made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/services/ButtonAutomationPeer.h"
#include "tests/support/UiServicesTest.h"

using namespace platform::core;
using namespace platform::ui;
using brivel::testing::CodeOfCall;

namespace {

// A control that counts how often it was invoked as its click would be.
class InvokableControl : public Control, public IInvokable {
public:
    void Invoke() override { ++invoked; }
    int invoked = 0;
};

// It lacks IInvokable, so a peer can be built for it but has nothing to press.
class PlainControl : public Control {};

class ButtonAutomationPeerTest : public brivel::testing::UiServicesTest {};

}  // namespace

TEST_F(ButtonAutomationPeerTest, TheInvokePatternPressesAnEnabledButtonOnce) {
    auto button = Make<InvokableControl>();
    ButtonAutomationPeer peer(button);
    const auto provider = std::dynamic_pointer_cast<IInvokeProvider>(peer.GetPattern(PatternInterface::Invoke));
    ASSERT_TRUE(provider);
    provider->Invoke();
    EXPECT_EQ(button->invoked, 1);
    // The peer and its provider lead to the same control, so the count goes from 1 to 2.
    peer.Invoke();
    EXPECT_EQ(button->invoked, 2);

    for (const auto other : {PatternInterface::Value, PatternInterface::Toggle, PatternInterface::ExpandCollapse}) {
        SCOPED_TRACE(static_cast<int>(other));
        EXPECT_EQ(peer.GetPattern(other), nullptr);
    }
}

TEST_F(ButtonAutomationPeerTest, ThePatternStillWorksAfterThePeerHasGone) {
    auto button = Make<InvokableControl>();
    std::shared_ptr<IAutomationPatternProvider> pattern;
    {
        ButtonAutomationPeer peer(button);
        // The pattern outlives the peer, so it must keep what it needs to reach the button and
        // must not refer back to the peer.
        pattern = peer.GetPattern(PatternInterface::Invoke);
    }
    std::dynamic_pointer_cast<IInvokeProvider>(pattern)->Invoke();
    EXPECT_EQ(button->invoked, 1);
}

TEST_F(ButtonAutomationPeerTest, ADisabledOrUninvokableElementFailsAsNotEnabled) {
    auto disabled = Make<InvokableControl>();
    disabled->IsEnabled(false);
    ButtonAutomationPeer peer(disabled);
    // The pattern is handed out even while the control is disabled. The refusal comes from Invoke,
    // so the same provider works once the control is enabled again.
    const auto pattern = std::dynamic_pointer_cast<IInvokeProvider>(peer.GetPattern(PatternInterface::Invoke));
    EXPECT_EQ(CodeOfCall([&] { peer.Invoke(); }), UIA_E_ElementNotEnabled);
    EXPECT_EQ(CodeOfCall([&] { pattern->Invoke(); }), UIA_E_ElementNotEnabled);
    EXPECT_EQ(disabled->invoked, 0);
    disabled->IsEnabled(true);
    pattern->Invoke();
    EXPECT_EQ(disabled->invoked, 1) << "enabling it again is seen at the next invoke";

    ButtonAutomationPeer plain(Make<PlainControl>());
    EXPECT_EQ(CodeOfCall([&] { plain.Invoke(); }), UIA_E_ElementNotEnabled);
    // A null element is refused by the constructor itself, before there is a peer to call.
    EXPECT_EQ(CodeOfCall([] { ButtonAutomationPeer none(nullptr); }), E_InvalidArg);
}
