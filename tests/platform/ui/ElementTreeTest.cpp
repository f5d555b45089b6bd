/*
 * Checks the rules of the element tree using small elements defined here: how property values
 * layer and inherit, how events and focus travel, and how children are adopted and released. Most
 * tests build a tree by appending children or setting content, act on one element and look at the
 * effect on another. Handlers count or record what they see, so an extra or missing notification
 * fails the test as surely as a wrong value. The accelerator tests also cover flyout content,
 * which is reachable from its owner's tree while the flyout is closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Brush.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/Style.h"
#include "platform/ui/flyouts/Flyout.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {
// Small concrete elements for the tree.
class Box : public Panel {
public:
    std::string_view TypeName() const override { return "Box"; }
};
// Implements IInvokable so that an accelerator has something to invoke; the counter shows how
// often that happened.
class Field : public Control, public IInvokable {
public:
    std::string_view TypeName() const override { return "Field"; }
    int invoked = 0;
    void Invoke() override { ++invoked; }
};
class Holder : public ContentControl {};

std::shared_ptr<Field> NamedField(const char* name) {
    auto field = Make<Field>();
    field->Name(name);
    return field;
}
}  // namespace

class ElementTreeTest : public HeadlessTest {};

TEST_F(ElementTreeTest, ValuesLayerAsStyleLocalAndVisualState) {
    auto field = Make<Field>();
    std::vector<double> seen;
    field->PropertyChanged += [&](DependencyObject& o, const DependencyProperty& p) {
        // Properties are told apart by address, which works because the accessor returns a
        // reference to one shared object.
        if (&p == &Control::FontSizeProperty()) seen.push_back(o.Get<double>(p));
    };
    // The target name is the same string that Field returns from TypeName.
    auto style = std::make_shared<Style>("Field");
    style->Setters.push_back({&Control::FontSizeProperty(), 20.0});
    field->Style(style);
    EXPECT_EQ(field->FontSize(), 20.0);
    field->FontSize(12.0);
    // Writes to the visual state layer and leaves the local 12 stored below it, which is why
    // clearing this layer brings 12 back.
    field->SetLayerValue(Control::FontSizeProperty(), ValueLayer::VisualState, 30.0);
    EXPECT_EQ(field->FontSize(), 30.0) << "a visual state's setter wins over the local value";
    field->ClearLayerValue(Control::FontSizeProperty(), ValueLayer::VisualState);
    field->FontSize(12.0);  // the same value: no notification
    field->ClearValue(Control::FontSizeProperty());
    field->Style(nullptr);
    // Traced step by step: the style gives 20, the local value 12 and the visual state 30;
    // clearing the state returns to 12, setting 12 again adds nothing, clearing the local value
    // uncovers the style's 20, and removing the style leaves the default of 14.
    EXPECT_EQ(seen, (std::vector<double>{20.0, 12.0, 30.0, 12.0, 20.0, 14.0}));
}

TEST_F(ElementTreeTest, DataContextFlowsDownUntilSetAndFindNameSkipsNothingButTemplates) {
    auto root = Make<Box>();
    auto inner = Make<Box>();
    auto field = NamedField("AddressBox");
    root->AppendChild(inner);
    inner->AppendChild(field);
    int notified = 0;
    field->PropertyChanged += [&](DependencyObject&, const DependencyProperty& p) {
        if (&p == &FrameworkElement::DataContextProperty()) ++notified;
    };
    // Set two levels above the field. The field inherits it through the inner box and is notified
    // once, not once per level.
    root->DataContext(std::string("page"));
    EXPECT_EQ(std::any_cast<std::string>(field->DataContext()), "page");
    EXPECT_EQ(notified, 1);
    // A nearer ancestor's own value hides the one inherited from the root.
    inner->DataContext(std::string("row"));
    EXPECT_EQ(std::any_cast<std::string>(field->DataContext()), "row");

    EXPECT_EQ(root->FindName("AddressBox"), field);
    EXPECT_EQ(root->FindName("Missing"), nullptr);
    EXPECT_EQ(field->Parent(), inner);
    EXPECT_THROW(root->AppendChild(field), platform::core::HResultError) << "an element has one parent";
    // The refused append above left the field with its old parent, so it can still be removed from
    // there.
    inner->RemoveChild(field);
    EXPECT_EQ(field->Parent(), nullptr);
}

TEST_F(ElementTreeTest, RoutedEventsBubbleUntilHandled) {
    auto root = Make<Box>();
    auto field = Make<Field>();
    root->AppendChild(field);
    std::vector<std::string> order;
    // Leaves Handled false, so the event goes on to the parent.
    field->Tapped += [&](UIElement&, TappedRoutedEventArgs& e) {
        order.push_back("field");
        EXPECT_EQ(e.OriginalSource, field);
    };
    root->Tapped += [&](UIElement&, TappedRoutedEventArgs& e) {
        order.push_back("root");
        e.Handled = true;
    };
    // True because a handler along the route, here the root's, marked the event as handled.
    EXPECT_TRUE(field->RaiseTapped({3, 4}));
    EXPECT_EQ(order, (std::vector<std::string>{"field", "root"}));
}

TEST_F(ElementTreeTest, FocusMovesWithGettingFocusAndAcceleratorsInvokeTheirElement) {
    auto root = Make<Box>();
    auto first = NamedField("first");
    auto second = NamedField("second");
    root->AppendChild(first);
    root->AppendChild(second);
    EXPECT_TRUE(first->Focus(FocusState::Keyboard));
    EXPECT_EQ(FocusManager::GetFocusedElement(), first);

    // Canceling in GettingFocus stops the move before it happens: Focus returns false and the
    // first field keeps the focus.
    second->GettingFocus += [](UIElement&, GettingFocusEventArgs& e) { e.Cancel = true; };
    EXPECT_FALSE(second->Focus(FocusState::Pointer));
    EXPECT_EQ(FocusManager::GetFocusedElement(), first);

    auto accelerator = std::make_shared<KeyboardAccelerator>();
    accelerator->Key = VirtualKey::T;
    accelerator->Modifiers = VirtualKeyModifiers::Control;
    // The accelerator belongs to the second field while the queries and keys go to the first, so
    // the search has to cover the tree and not just the element asked.
    second->KeyboardAccelerators().push_back(accelerator);
    EXPECT_FALSE(first->HasAccelerator(VirtualKey::T, VirtualKeyModifiers::None));
    EXPECT_TRUE(first->HasAccelerator(VirtualKey::T, VirtualKeyModifiers::Control)) << "anywhere in the tree";
    // Modifiers must match as well: T alone finds nothing, Control and T together invoke the
    // second field.
    EXPECT_FALSE(first->RaiseKeyDown(VirtualKey::T));
    EXPECT_TRUE(first->RaiseKeyDown(VirtualKey::T, VirtualKeyModifiers::Control));
    EXPECT_EQ(second->invoked, 1);

    accelerator->IsEnabled = false;
    EXPECT_FALSE(first->HasAccelerator(VirtualKey::T, VirtualKeyModifiers::Control));
    // Enabled again so that the hidden element is the only reason for the refusals that follow.
    accelerator->IsEnabled = true;
    second->Visibility(Visibility::Collapsed);
    EXPECT_FALSE(first->HasAccelerator(VirtualKey::T, VirtualKeyModifiers::Control));
    EXPECT_FALSE(first->RaiseKeyDown(VirtualKey::T, VirtualKeyModifiers::Control)) << "hidden elements are not invoked";
}

TEST_F(ElementTreeTest, AcceleratorsInAFlyoutWorkWhileItIsClosedAndFromInsideItWhileOpen) {
    auto root = Make<Box>();
    auto owner = NamedField("owner");
    auto outside = NamedField("outside");
    root->AppendChild(owner);
    root->AppendChild(outside);
    auto content = Make<Box>();
    auto inside = NamedField("inside");
    auto other = NamedField("other");
    content->AppendChild(inside);
    content->AppendChild(other);
    auto flyout = Make<Flyout>();
    flyout->Content(content);
    // Attaching the flyout to the owner is what ties its content to the window's tree; the content
    // is never appended there.
    FlyoutBase::SetAttachedFlyout(*owner, flyout);
    // Gives a field an accelerator made of Control and the given key.
    const auto add = [](const std::shared_ptr<Field>& field, VirtualKey key) {
        auto accelerator = std::make_shared<KeyboardAccelerator>();
        accelerator->Key = key;
        accelerator->Modifiers = VirtualKeyModifiers::Control;
        field->KeyboardAccelerators().push_back(accelerator);
    };
    add(inside, VirtualKey::S);
    add(outside, VirtualKey::T);

    ASSERT_FALSE(flyout->IsOpen());
    EXPECT_TRUE(outside->HasAccelerator(VirtualKey::S, VirtualKeyModifiers::Control)) << "in the closed flyout";
    // The key is raised outside the flyout and still invokes the field inside it, without the
    // flyout being opened.
    EXPECT_TRUE(outside->RaiseKeyDown(VirtualKey::S, VirtualKeyModifiers::Control));
    EXPECT_EQ(inside->invoked, 1);

    // From inside the open flyout, the window's own accelerators still act, each once.
    flyout->ShowAt(owner);
    ASSERT_TRUE(flyout->IsOpen());
    EXPECT_TRUE(other->HasAccelerator(VirtualKey::T, VirtualKeyModifiers::Control));
    EXPECT_TRUE(other->RaiseKeyDown(VirtualKey::T, VirtualKeyModifiers::Control));
    EXPECT_EQ(outside->invoked, 1);
    // The flyout's own accelerator works from a neighbour inside it. The count goes from the
    // earlier 1 to 2, so one key press invokes the field once.
    EXPECT_TRUE(other->RaiseKeyDown(VirtualKey::S, VirtualKeyModifiers::Control));
    EXPECT_EQ(inside->invoked, 2);
    flyout->Hide();
    EXPECT_FALSE(other->HasAccelerator(VirtualKey::T, VirtualKeyModifiers::Control))
        << "a closed flyout's content is a tree of its own";
}

TEST_F(ElementTreeTest, ContentAndTemplatesBecomeChildrenAndLoadedReachesThem) {
    auto holder = Make<Holder>();
    auto part = NamedField("LayoutRoot");
    // The template returns its root and also enters it in the parts map by name. It captures the
    // part by value, so the shared pointer stays valid for as long as the template does.
    holder->Template(std::make_shared<ControlTemplate>([part](Control&, std::map<std::string, ElementPtr>& parts) {
        parts["LayoutRoot"] = part;
        return ElementPtr(part);
    }));
    auto content = NamedField("inner");
    holder->Content(ElementPtr(content));
    int loaded = 0;
    content->Loaded += [&](FrameworkElement&, RoutedEventArgs&) { ++loaded; };
    // Notifies only the holder; the count of 1 shows that the content was reached, and reached
    // once.
    holder->NotifyLoaded();
    EXPECT_EQ(holder->TemplateRoot(), part);
    EXPECT_EQ(content->Parent(), holder);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(holder->FindName("inner"), content);
    EXPECT_EQ(holder->FindName("LayoutRoot"), nullptr) << "template names stay in the template";

    // Text takes the place of the element, which must be let go completely: no parent and no
    // longer loaded.
    holder->Content(std::string("text"));
    EXPECT_EQ(content->Parent(), nullptr);
    EXPECT_FALSE(content->IsLoaded());
    EXPECT_EQ(holder->ContentText(), "text");
}

TEST_F(ElementTreeTest, VisualChildrenChangedFollowsAdoptionAndRelease) {
    auto box = Make<Box>();
    auto holder = Make<Holder>();
    int boxChanges = 0;
    int holderChanges = 0;
    box->VisualChildrenChanged += [&](UIElement&) { ++boxChanges; };
    // Captures the holder by reference. A copy of the pointer stored in the holder's own event
    // would make the holder keep itself alive.
    holder->VisualChildrenChanged += [&](UIElement& element) {
        EXPECT_EQ(&element, holder.get());
        ++holderChanges;
    };
    auto field = Make<Field>();
    box->AppendChild(field);
    EXPECT_EQ(boxChanges, 1);
    // Moving the child: the old parent lets go, the new one takes it.
    holder->Content(ElementPtr(field));
    // Setting content takes the child from its old parent, whereas AppendChild throws for a child
    // that already has one. The box goes from 1 to 2 for the loss and the holder from 0 to 1 for
    // the gain.
    EXPECT_EQ(boxChanges, 2);
    EXPECT_EQ(holderChanges, 1);
    // An empty value clears the content, and the release counts as a change of its own.
    holder->Content({});
    EXPECT_EQ(holderChanges, 2);
    EXPECT_TRUE(holder->VisualChildren().empty());
}
