/*
 * Checks how a command bar announces opening and closing, how the more button in its template
 * works it, and how its commands join the element tree. Record turns the bar's four announcements
 * into strings in one vector, so a test can compare their full order. The last test takes a single
 * page through adding, finding, invoking, opening, removing and refused additions, so its later
 * steps depend on the earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/FocusManager.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/CommandBar.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/TextBox.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {
// The handlers hold a reference to events, so the caller's vector must stay alive for as long as
// the bar can raise them.
void Record(CommandBar& bar, std::vector<std::string>& events) {
    bar.Opening += [&](CommandBar&, RoutedEventArgs&) { events.push_back("Opening"); };
    bar.Opened += [&](CommandBar&, RoutedEventArgs&) { events.push_back("Opened"); };
    bar.Closing += [&](CommandBar&, RoutedEventArgs&) { events.push_back("Closing"); };
    bar.Closed += [&](CommandBar&, RoutedEventArgs&) { events.push_back("Closed"); };
}

std::shared_ptr<AppBarButton> Command(const char* name) {
    auto button = Make<AppBarButton>();
    button->Name(name);
    button->Label(name);
    return button;
}
}  // namespace

class CommandBarTest : public HeadlessTest {};

TEST_F(CommandBarTest, OpeningAndClosingAreAnnouncedInOrder) {
    auto bar = Make<CommandBar>();
    std::vector<std::string> events;
    Record(*bar, events);
    bar->IsOpen(true);
    // The bar is already open, so this second call announces nothing.
    bar->IsOpen(true);
    bar->IsOpen(false);
    EXPECT_EQ(events, (std::vector<std::string>{"Opening", "Opened", "Closing", "Closed"}));

    // A handler that closes the bar while it opens: the bar never reports itself open.
    events.clear();
    // Adding a handler yields a token, which is needed to take it off again below. This handler
    // was added after the recording one, so "Opening" is noted before the bar is closed from
    // within; Closing and Closed follow, and Opened is left out.
    auto token = bar->Opening += [](CommandBar& b, RoutedEventArgs&) { b.IsOpen(false); };
    bar->IsOpen(true);
    bar->Opening -= token;
    EXPECT_EQ(events, (std::vector<std::string>{"Opening", "Closing", "Closed"}));
    EXPECT_FALSE(bar->IsOpen());
}

TEST_F(CommandBarTest, TheTemplatesMoreButtonTogglesTheBarAndHoldsFocusWhileItOpens) {
    auto root = Make<Grid>();
    auto bar = Make<CommandBar>();
    root->AppendChild(bar);
    root->NotifyLoaded();

    auto layoutRoot = std::dynamic_pointer_cast<Grid>(bar->GetTemplateChild("LayoutRoot"));
    ASSERT_NE(layoutRoot, nullptr);
    EXPECT_EQ(bar->TemplateRoot(), layoutRoot);
    auto more = std::dynamic_pointer_cast<Button>(bar->GetTemplateChild("MoreButton"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->Name(), "MoreButton");
    EXPECT_EQ(more->Parent(), layoutRoot);
    EXPECT_NE(bar->GetTemplateChild("PrimaryItemsControl"), nullptr);

    ElementPtr focusedWhileOpening;
    bar->Opening += [&](CommandBar&, RoutedEventArgs&) { focusedWhileOpening = FocusManager::GetFocusedElement(); };
    // The press moves focus to the button before the release opens the bar, so the Opening handler
    // already finds it there. The plain click further down closes the bar again.
    more->PressFromUser();
    more->ReleaseFromUser();
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_EQ(focusedWhileOpening, more);
    more->RaiseClick();
    EXPECT_FALSE(bar->IsOpen());
}

TEST_F(CommandBarTest, CommandsAreChildrenOfTheBarThatTheTreeReaches) {
    auto page = Make<Grid>();
    auto bar = Make<CommandBar>();
    auto field = Make<TextBox>();
    page->AppendChild(bar);
    page->AppendChild(field);
    page->NotifyLoaded();

    auto back = Command("BackButton");
    auto share = Command("ShareButton");
    auto separator = Make<AppBarSeparator>();
    // Collects changes of the primary commands only. The two additions to the secondary commands
    // must not appear here, so one entry is expected.
    std::vector<VectorChangedEventArgs> changes;
    bar->PrimaryCommands().VectorChanged += [&](CommandBarElementCollection&, const VectorChangedEventArgs& e) {
        changes.push_back(e);
    };
    bar->PrimaryCommands().Append(back);
    bar->SecondaryCommands().Append(separator);
    bar->SecondaryCommands().Append(share);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].CollectionChange, CollectionChange::ItemInserted);

    EXPECT_EQ(back->Parent(), bar);
    EXPECT_EQ(share->Parent(), bar);
    // The page was loaded before the commands were added, so a command has to become loaded at the
    // moment it joins the bar.
    EXPECT_TRUE(share->IsLoaded());
    EXPECT_EQ(page->FindName("BackButton"), back);
    EXPECT_EQ(page->FindName("ShareButton"), share);

    int shares = 0;
    share->Click += [&](ButtonBase&, RoutedEventArgs&) { ++shares; };
    auto accelerator = std::make_shared<KeyboardAccelerator>();
    accelerator->Key = VirtualKey::S;
    accelerator->Modifiers = VirtualKeyModifiers::Control | VirtualKeyModifiers::Shift;
    share->KeyboardAccelerators().push_back(accelerator);
    // The keys are pressed in a sibling text box while the bar is closed, and still have to reach
    // a command in its overflow. The accelerator asks for both modifiers.
    EXPECT_TRUE(field->RaiseKeyDown(VirtualKey::S, VirtualKeyModifiers::Control | VirtualKeyModifiers::Shift));
    EXPECT_EQ(shares, 1);

    // Closed, the bar shows its primary commands without labels; the overflow always has them.
    EXPECT_TRUE(back->IsCompact());
    EXPECT_FALSE(share->IsCompact());
    bar->IsOpen(true);
    EXPECT_FALSE(back->IsCompact());
    bar->IsOpen(false);
    // Labels placed to the right are shown on a closed bar too, so the command is not compact
    // although the bar has just been closed.
    bar->DefaultLabelPosition(CommandBarDefaultLabelPosition::Right);
    EXPECT_FALSE(back->IsCompact());

    // The separator was appended first, so share sits at index 1. Removing it undoes what
    // appending did: the parent, the loaded state and the lookup by name.
    bar->SecondaryCommands().RemoveAt(1);
    EXPECT_EQ(share->Parent(), nullptr);
    EXPECT_FALSE(share->IsLoaded());
    EXPECT_EQ(page->FindName("ShareButton"), nullptr);
    // A null element and one that already sits in the page are both refused with an exception.
    // Neither attempt may leave anything behind, so the size stays at 1 with just the back button.
    EXPECT_THROW(bar->PrimaryCommands().Append(nullptr), platform::core::HResultError);
    EXPECT_THROW(bar->PrimaryCommands().Append(field), platform::core::HResultError) << "it has a parent";
    EXPECT_EQ(bar->PrimaryCommands().Size(), 1u);
}
