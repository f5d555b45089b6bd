// Content set in a control's constructor, the device that moved the focus, and markup members
// reached through functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/FocusManager.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/views/Window.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {

// Builds its content in its constructor, before it is shared; the first content is replaced.
class SelfFilled : public ContentControl {
public:
    // No shared_ptr owns the control while its constructor runs, so the content cannot yet be
    // handed a shared reference to its parent. That link has to be completed later. The two grids
    // already exist here, because member initialisers run before the constructor body.
    SelfFilled() {
        Content(ElementPtr(first));
        Content(ElementPtr(inner));
    }
    std::shared_ptr<Grid> first = Make<Grid>();
    std::shared_ptr<Grid> inner = Make<Grid>();
};

// Hands out an event of a part through a function, and holds an object-valued member.
class Forwarder : public FrameworkElement {
public:
    platform::core::Event<Forwarder&, int> inner;
    platform::core::Event<Forwarder&, int>& Fired() { return inner; }
    // Receives the markup attribute as a value of any type; the test below finds a std::string in
    // it.
    Value payload;
};

}  // namespace

class ElementExtensionsTest : public HeadlessTest {};

TEST_F(ElementExtensionsTest, ContentSetInAConstructorIsLinkedOnceTheControlIsShared) {
    struct Case {
        const char* name;
        // Creates a control and brings it to the point where its content must be linked. Each case
        // gets there by another route.
        std::function<std::shared_ptr<SelfFilled>()> place;
    };
    const auto panel = Make<Grid>();
    const std::vector<Case> cases = {
        {"made with Make", [] { return Make<SelfFilled>(); }},
        {"adopted by a panel",
         [&] {
             // Uses std::make_shared instead of Make, so the linking is left to the panel that
             // adopts the control, and in the next case to the window.
             auto control = std::make_shared<SelfFilled>();
             panel->AppendChild(control);
             return control;
         }},
        {"loaded as the window's content",
         [] {
             auto control = std::make_shared<SelfFilled>();
             Window::Current()->Content(control);
             Window::Current()->Activate();
             // Loading has to reach the content set in the constructor too, not just the control.
             EXPECT_TRUE(control->inner->IsLoaded());
             return control;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto control = c.place();
        EXPECT_EQ(control->inner->Parent(), control);
        EXPECT_EQ(control->first->Parent(), nullptr) << "replaced before it was linked";
        // Exactly one child: the replaced grid must not linger beside its successor.
        EXPECT_EQ(control->VisualChildren(), std::vector<ElementPtr>{control->inner});
    }
}

TEST_F(ElementExtensionsTest, GettingFocusTellsWhichDeviceMovedTheFocus) {
    auto page = Make<Grid>();
    auto other = Make<Button>();
    auto box = Make<AutoSuggestBox>();
    page->AppendChild(other);
    page->AppendChild(box);
    page->NotifyLoaded();
    std::vector<FocusInputDeviceKind> seen;
    // Listens on the box alone, so moving the focus back to the button adds nothing to the list.
    box->GettingFocus += [&](UIElement&, GettingFocusEventArgs& e) { seen.push_back(e.InputDevice); };

    // The first three moves give only a focus state, from which the device is derived: Pointer
    // gives Mouse, Keyboard gives Keyboard and Programmatic gives None. The last two name the
    // device themselves, and Touch or Pen then replaces the Mouse that Pointer would give.
    const std::vector<std::function<void()>> moves = {
        [&] { box->Focus(FocusState::Pointer); },
        [&] { box->Focus(FocusState::Keyboard); },
        [&] { box->Focus(FocusState::Programmatic); },
        [&] { FocusManager::TryFocus(box, FocusState::Pointer, FocusInputDeviceKind::Touch); },
        [&] { FocusManager::TryFocus(box, FocusState::Pointer, FocusInputDeviceKind::Pen); },
    };
    for (const auto& move : moves) {
        // Takes the focus away from the box before each move; otherwise the box would already have
        // it and would not be gaining it.
        ASSERT_TRUE(other->Focus(FocusState::Programmatic));
        move();
    }
    EXPECT_EQ(seen, (std::vector<FocusInputDeviceKind>{FocusInputDeviceKind::Mouse, FocusInputDeviceKind::Keyboard,
                                                       FocusInputDeviceKind::None, FocusInputDeviceKind::Touch,
                                                       FocusInputDeviceKind::Pen}));
}

TEST_F(ElementExtensionsTest, MarkupWiresEventsReachedThroughAFunctionAndSetsObjectMembers) {
    using markup::TypeRegistry;
    // The markup below uses three names, Forwarder, Fired and Payload, and each is registered here
    // first.
    TypeRegistry::Register<Forwarder>("Forwarder", {.Base = "FrameworkElement"});
    // Passes a member function that returns the event by reference, so the loader subscribes to
    // the inner event itself and not to a copy.
    TypeRegistry::RegisterEvent<Forwarder>("Fired", &Forwarder::Fired);
    TypeRegistry::RegisterMember<Forwarder, Value>("Payload",
                                                   [](Forwarder& f, Value value) { f.payload = std::move(value); });
    std::vector<int> fired;
    markup::PageBindings bindings;
    // The key must match the attribute value in the markup, and the function's parameters must
    // match the event's arguments.
    bindings.Handler("Forwarder_Fired",
                     std::function<void(Forwarder&, int)>([&](Forwarder&, int times) { fired.push_back(times); }));
    const auto made = markup::MarkupLoader::LoadFromText(R"(<Forwarder Fired="Forwarder_Fired" Payload="text"/>)",
                                                         "Forwarder.xaml", bindings);
    const auto forwarder = made.Require<Forwarder>("the root");
    // Raises the part's event directly. The 3 reaching the handler proves that the loader wired it
    // through Fired().
    forwarder->inner.Raise(*forwarder, 3);
    EXPECT_EQ(fired, std::vector<int>{3});
    // The cast throws if the member holds another type, so this also checks that the attribute
    // text arrives as a std::string.
    EXPECT_EQ(std::any_cast<std::string>(forwarder->payload), "text");
}
