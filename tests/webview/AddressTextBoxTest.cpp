/*
 * Checks the address box, a control wrapped around a suggestion box, on the simulated platform.
 * Most tests make a box and show it through Loaded, because its inner text box, popup and query
 * button are null until it loads. They then act on the wrapper and read the outcome from the inner
 * controls, the focus manager or the simulated clipboard. Pasting finishes on the loop, so tests
 * run the loop dry before they look. Two replacement templates stand in for the platform's own, to
 * show how the box copes with moved or absent parts.
 */
#include "webview/AddressTextBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/ApiInformation.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/Style.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/services/Clipboard.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/ui/views/Window.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::CodeOfCall;
using brivel::testing::HeadlessTest;
using platform::core::ApiInformation;
using platform::core::UniversalApiContract;
using webview::AddressTextBox;

namespace {

std::vector<Value> Sites(std::initializer_list<const char*> names) {
    std::vector<Value> items;
    // Stored as std::string, so the items own their text instead of pointing at the literals.
    for (const char* name : names) items.emplace_back(std::string(name));
    return items;
}

DataPackageView TextPackage(std::string text) {
    DataPackage package;
    package.SetText(std::move(text));
    return package.GetView();
}

// A suggestion-box template with the parts in other places than the platform's: the root is no
// Grid, the popup comes first, and the query button sits one panel deeper inside the text box.
std::shared_ptr<ControlTemplate> RearrangedTemplate() {
    return std::make_shared<ControlTemplate>([](Control&, std::map<std::string, ElementPtr>& parts) -> ElementPtr {
        auto root = Make<StackPanel>();
        auto popup = Make<Popup>();
        auto textBox = Make<TextBox>();
        // The text box needs a template of its own, because the query button is looked up on the
        // text box and not on the suggestion box. Each part goes into the map of the control it is
        // asked from.
        textBox->Template(std::make_shared<ControlTemplate>([](Control&, std::map<std::string, ElementPtr>& inner) {
            auto outer = Make<Grid>();
            auto nested = Make<Grid>();
            auto button = Make<Button>();
            button->Name("QueryButton");
            nested->AppendChild(button);
            outer->AppendChild(nested);
            inner["QueryButton"] = button;
            return ElementPtr(outer);
        }));
        // Applied at once, so that the text box already has its button when the outer template
        // hands out its parts.
        textBox->ApplyTemplate();
        root->AppendChild(popup);
        root->AppendChild(textBox);
        parts["TextBox"] = textBox;
        parts["SuggestionsPopup"] = popup;
        return ElementPtr(root);
    });
}

// A template without any of the parts.
std::shared_ptr<ControlTemplate> EmptyTemplate() {
    return std::make_shared<ControlTemplate>(
        [](Control&, std::map<std::string, ElementPtr>&) -> ElementPtr { return Make<Grid>(); });
}

}  // namespace

// Each test gets a new page and a second button to park the focus on. Neither is in the window
// until the first call of Loaded, so a test can still change the feature table or prepare a box
// before anything loads.
class AddressTextBoxTest : public HeadlessTest {
protected:
    // Elements belong to the view that makes them, so they are made once the platform is up.
    void SetUp() override {
        HeadlessTest::SetUp();
        page = Make<Grid>();
        elsewhere = Make<Button>();
    }

    // The page the boxes live on, shown in the main window so that they load.
    std::shared_ptr<Grid> page;
    // Something else on the page that can hold the focus.
    std::shared_ptr<Button> elsewhere;

    // Shows the page on the first call and adds the box only afterwards, so the box loads as it
    // joins a page that is already live. Further calls add more boxes to the same page, which lets
    // a loop over cases share one window. The default argument makes a new box for each call.
    std::shared_ptr<AddressTextBox> Loaded(std::shared_ptr<AddressTextBox> box = Make<AddressTextBox>()) {
        if (!page->IsLoaded()) {
            page->AppendChild(elsewhere);
            Window::Current()->Content(page);
            Window::Current()->Activate();
        }
        page->AppendChild(box);
        return box;
    }

    void RemoveContract4() {
        // The table is copied, changed and set again, so the other contracts and types stay as
        // they were. With the universal contract at 3, a check for version 4 fails.
        auto features = ApiInformation::CurrentFeatureTable();
        features.contracts[std::string(UniversalApiContract)] = 3;
        ApiInformation::SetFeatureTable(features);
    }

    std::string ClipboardText() {
        const auto content = UiServices().ClipboardContent();
        // The marker keeps a clipboard without text apart from one that holds an empty string,
        // which a copy of an empty selection writes.
        if (!content || !content->Contains(StandardDataFormats::Text())) return "<no text>";
        return Finish(content->GetTextAsync());
    }
};

TEST_F(AddressTextBoxTest, ConstructionSetsTheSuggestionBoxUpForAddresses) {
    const auto box = Make<AddressTextBox>();
    const auto suggestBox = box->SuggestBox();
    ASSERT_NE(suggestBox, nullptr);
    EXPECT_EQ(box->ContentElement(), suggestBox);
    EXPECT_EQ(box->HorizontalContentAlignment(), HorizontalAlignment::Stretch);
    EXPECT_EQ(box->HorizontalAlignment(), HorizontalAlignment::Stretch);

    // The icon is kept as a general value, so the cast has to name ElementPtr, the type it was
    // stored as, before it can be narrowed to FontIcon.
    const auto icon = std::dynamic_pointer_cast<FontIcon>(std::any_cast<ElementPtr>(suggestBox->QueryIcon()));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Glyph(), "\xEE\x9C\xA1");

    const auto style = suggestBox->TextBoxStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->TargetType, "TextBox");
    EXPECT_EQ(style->BasedOn, nullptr) << "a new control has no resources to base the style on";
    ASSERT_EQ(style->Setters.size(), 2u);
    // Properties are compared by address, which relies on each accessor returning the same object
    // every time. The order of the two setters is part of the check.
    EXPECT_EQ(style->Setters[0].Property, &TextBox::IsTextPredictionEnabledProperty());
    EXPECT_EQ(std::any_cast<bool>(style->Setters[0].Value), true);
    EXPECT_EQ(style->Setters[1].Property, &TextBox::InputScopeProperty());
    EXPECT_EQ(std::any_cast<std::string>(style->Setters[1].Value), "Url");

    // The parts come from the template and are looked up on load, so a caller must expect null
    // before that.
    EXPECT_EQ(box->TextBox, nullptr);
    EXPECT_EQ(box->popup, nullptr);
    EXPECT_EQ(box->QueryButton(), nullptr);

    // Loading applies the style, and the two setters checked above now show on the real text box.
    Loaded(box);
    ASSERT_NE(box->TextBox, nullptr);
    EXPECT_EQ(box->TextBox->InputScope(), "Url");
    EXPECT_TRUE(box->TextBox->IsTextPredictionEnabled());

    // A wrapper needs a suggestion box, and passing null is refused at construction rather than at
    // first use.
    EXPECT_EQ(CodeOfCall([] { AddressTextBox wrapsNothing(nullptr); }), platform::core::E_InvalidArg);
}

TEST_F(AddressTextBoxTest, EachLoadFindsTheTemplatePartsAndAnnouncesTheTextBox) {
    const auto box = Make<AddressTextBox>();
    std::vector<UIElement*> senders;
    box->TextBoxLoaded += [&](UIElement& sender, RoutedEventArgs* args) {
        senders.push_back(&sender);
        // The event passes null arguments, so a handler must not dereference them.
        EXPECT_EQ(args, nullptr);
    };
    Loaded(box);

    const auto suggestBox = box->SuggestBox();
    const auto textBox = std::dynamic_pointer_cast<TextBox>(suggestBox->GetTemplateChild("TextBox"));
    ASSERT_NE(textBox, nullptr);
    EXPECT_EQ(box->TextBox, textBox);
    EXPECT_EQ(box->popup, suggestBox->GetTemplateChild("SuggestionsPopup"));
    // The popup is a part of the suggestion box, but the query button is a part of the text box
    // inside it, so it is asked for one level deeper.
    EXPECT_EQ(box->QueryButton(), textBox->GetTemplateChild("QueryButton"));
    // The sender is the inner text box, not the wrapper.
    EXPECT_EQ(senders, std::vector<UIElement*>{textBox.get()});

    // Off the page and back: found again and announced again.
    page->RemoveChild(box);
    // Adding the same box again loads it a second time with the same text box. Whoever subscribes
    // to TextBoxLoaded must therefore cope with being called more than once for one box.
    page->AppendChild(box);
    EXPECT_EQ(senders, (std::vector<UIElement*>{textBox.get(), textBox.get()}));
    EXPECT_EQ(box->TextBox, textBox);
    EXPECT_NE(box->QueryButton(), nullptr);
}

TEST_F(AddressTextBoxTest, TheQueryButtonAlwaysGetsTheGoToolTip) {
    const std::string go = ResourceLoader::GetForCurrentView()->GetString("GoQueryButtonText");
    // An empty string could equal the text of a button that has no tooltip, and the comparisons
    // below would then prove nothing.
    ASSERT_FALSE(go.empty());
    struct Case {
        const char* name;
        std::function<void(AddressTextBox&)> prepare;
    };
    const std::vector<Case> cases = {
        {"no resources", [](AddressTextBox&) {}},
        {"another style under the key",
         [](AddressTextBox& box) {
             // This style would replace the text box's template with one that has no query button.
             // The non-null check in the loop therefore also shows that the style was not used.
             auto other = std::make_shared<Style>("TextBox");
             other->Setters.push_back({&Control::TemplateProperty(), EmptyTemplate()});
             box.Resources().Insert("AutoSuggestBoxTextBoxStyle", other);
         }},
        {"not a style under the key",
         [](AddressTextBox& box) { box.Resources().Insert("AutoSuggestBoxTextBoxStyle", std::string("plain")); }},
        {"the parts in other places", [](AddressTextBox& box) { box.SuggestBox()->Template(RearrangedTemplate()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = Make<AddressTextBox>();
        // The parts are looked up on load, so each case has to change the box before it joins the
        // page.
        c.prepare(*box);
        Loaded(box);
        ASSERT_NE(box->QueryButton(), nullptr);
        // The lookup goes by name, so it also holds for the rearranged template, where the button
        // sits one panel deeper.
        EXPECT_EQ(box->QueryButton(), box->TextBox->GetTemplateChild("QueryButton"));
        EXPECT_EQ(ToolTipService::GetToolTipText(*box->QueryButton()), go);
        EXPECT_EQ(box->popup, box->SuggestBox()->GetTemplateChild("SuggestionsPopup"));
    }
}

TEST_F(AddressTextBoxTest, ATemplateWithoutThePartsLeavesTheBoxInertButWorking) {
    auto suggestBox = Make<AutoSuggestBox>();
    suggestBox->Template(EmptyTemplate());
    // Wrapping a suggestion box made beforehand lets the test swap its template before the wrapper
    // ever sees it.
    const auto box = Make<AddressTextBox>(suggestBox);
    int announced = 0;
    box->TextBoxLoaded += [&](UIElement&, RoutedEventArgs*) { ++announced; };
    // Known text goes on the clipboard first, so that a copy or cut that wrote anything, even an
    // empty string, would show at the end.
    UiServices().SetClipboardContent(TextPackage("kept"));
    Loaded(box);

    EXPECT_EQ(announced, 0) << "there is no text box to announce";
    EXPECT_EQ(box->TextBox, nullptr);
    EXPECT_EQ(box->popup, nullptr);
    EXPECT_EQ(box->QueryButton(), nullptr);

    // Without the inner text box the selection reads empty and editing does nothing.
    box->SelectedText("x");
    box->SelectionStart(2);
    box->SelectionLength(1);
    EXPECT_EQ(box->SelectedText(), "");
    EXPECT_EQ(box->SelectionStart(), 0);
    EXPECT_EQ(box->SelectionLength(), 0);
    box->TextSelect(0, 1);
    box->TextSelectAll();
    box->Copy();
    box->Cut();
    box->Paste();
    // A paste completes on the loop, so its effect can be ruled out only after the loop has run
    // dry.
    RunUntilIdle();
    EXPECT_EQ(ClipboardText(), "kept");
    // Unlike the calls above, this one fails: the event belongs to the inner text box, and there
    // is none to subscribe to. Code that wants the event should wait for TextBoxLoaded.
    EXPECT_EQ(CodeOfCall([&] { box->ContextMenuOpening(); }), platform::core::E_IllegalMethodCall);

    // The forwarded properties need no text box.
    box->Text("example.com");
    EXPECT_EQ(suggestBox->Text(), "example.com");
}

TEST_F(AddressTextBoxTest, WithContract4OnlyAPointerOpensTheSuggestionList) {
    const auto box = Loaded();
    struct Case {
        const char* name;
        std::function<void()> focus;
        // The expected value of both IsTapped and the open state of the list.
        bool tapped;
    };
    const std::vector<Case> cases = {
        {"mouse", [&] { FocusManager::TryFocus(box->SuggestBox(), FocusState::Pointer); }, true},
        {"touch",
         [&] { FocusManager::TryFocus(box->SuggestBox(), FocusState::Pointer, FocusInputDeviceKind::Touch); }, true},
        {"pen", [&] { FocusManager::TryFocus(box->SuggestBox(), FocusState::Pointer, FocusInputDeviceKind::Pen); },
         true},
        {"keyboard (Tab)", [&] { FocusManager::TryFocus(box->SuggestBox(), FocusState::Keyboard); }, false},
        {"game controller",
         [&] {
             FocusManager::TryFocus(box->SuggestBox(), FocusState::Keyboard, FocusInputDeviceKind::GameController);
         },
         false},
        {"TextSelectAll", [&] { box->TextSelectAll(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus moves away first, so that each case really gains it; a box that already had
        // the focus would raise no event.
        ASSERT_TRUE(elsewhere->Focus(FocusState::Programmatic));
        // Both flags start opposite to what is expected, so a pass means that gaining the focus
        // set them. The mouse case starts at false and closed and must end at true and open; the
        // Tab case starts at true and open and must end at false and closed.
        box->IsTapped = !c.tapped;
        box->IsSuggestionListOpen(!c.tapped);
        c.focus();
        // The focus is requested for the suggestion box in most cases, yet it has to land on the
        // text box inside.
        EXPECT_EQ(FocusManager::GetFocusedElement(), box->TextBox) << "the focus is not redirected";
        EXPECT_EQ(box->IsTapped, c.tapped);
        EXPECT_EQ(box->IsSuggestionListOpen(), c.tapped);
    }
}

TEST_F(AddressTextBoxTest, WithoutContract4GainingTheFocusAlwaysClosesTheList) {
    // Comes before the box is made, so the box sees the older contract from the start.
    RemoveContract4();
    const auto box = Loaded();
    // The list starts open, so only the focus change can have closed it. Touch is used because it
    // would open the list if contract 4 were present.
    box->IsSuggestionListOpen(true);
    FocusManager::TryFocus(box->SuggestBox(), FocusState::Pointer, FocusInputDeviceKind::Touch);
    EXPECT_EQ(FocusManager::GetFocusedElement(), box->TextBox);
    EXPECT_FALSE(box->IsTapped);
    EXPECT_FALSE(box->IsSuggestionListOpen());
}

TEST_F(AddressTextBoxTest, TextSelectAllFocusesTheBoxAndSelectsEveryUnit) {
    const auto box = Loaded();
    struct Case {
        const char* text;
        std::int32_t units;
    };
    // Lengths count UTF-16 units. The middle character of the second text takes four UTF-8 bytes
    // but two units, so the total is 1 + 2 + 1 = 4, where counting bytes would give 6 and counting
    // characters 3. The literal is split because a "b" straight after \x80 would be read as
    // another hex digit.
    for (const auto& c : {Case{"example.com/", 12}, Case{"a\xF0\x9F\x98\x80" "b", 4}}) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(elsewhere->Focus(FocusState::Programmatic));
        box->Text(c.text);
        box->TextSelectAll();
        EXPECT_EQ(FocusManager::GetFocusedElement(), box->TextBox);
        // The programmatic state is what keeps the suggestion list closed when the box selects its
        // own text.
        EXPECT_EQ(box->TextBox->FocusState(), FocusState::Programmatic);
        EXPECT_EQ(box->SelectionStart(), 0);
        EXPECT_EQ(box->SelectionLength(), c.units);
        EXPECT_EQ(box->SelectedText(), c.text);
    }
}

TEST_F(AddressTextBoxTest, PastePutsTheClipboardTextAtTheCaretAndEmptiesTheSuggestions) {
    const auto box = Loaded();
    struct Case {
        const char* text;
        std::int32_t start, length;
        const char* clipboard;
        const char* result;
        std::int32_t caret;
    };
    // Each caret is the start plus the pasted length in UTF-16 units, and a selection is replaced.
    // "abc" at 1 in "xy" gives 1 + 3 = 4; "Z" over the two units at 1 in "axyb" gives 1 + 1 = 2;
    // the last text is a two-unit character and "!", so 0 + 3 = 3.
    const std::vector<Case> cases = {
        {"xy", 1, 0, "abc", "xabcy", 4},
        {"axyb", 1, 2, "Z", "aZb", 2},
        {"", 0, 0, "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        box->Text(c.text);
        box->TextSelect(c.start, c.length);
        // Filled again for each case, so an empty list afterwards is the work of this paste.
        box->ItemsSource(Sites({"example.org", "example.net"}));
        UiServices().SetClipboardContent(TextPackage(c.clipboard));
        box->Paste();
        RunUntilIdle();
        EXPECT_EQ(box->Text(), c.result);
        EXPECT_EQ(box->SelectionStart(), c.caret);
        EXPECT_EQ(box->SelectionLength(), 0);
        EXPECT_TRUE(box->ItemsSource().empty());
    }
}

TEST_F(AddressTextBoxTest, PasteWithoutTextOnTheClipboardChangesNothing) {
    const auto box = Loaded();
    DataPackage image;
    image.SetData(StandardDataFormats::Bitmap(), {0x89, 'P', 'N', 'G'});
    // Two clipboards without text: one that holds only a bitmap, and one that holds nothing at
    // all.
    for (const auto& content : {std::optional<DataPackageView>(image.GetView()), std::optional<DataPackageView>()}) {
        box->Text("xy");
        // Selecting "y" makes a wrong paste visible, since even pasting an empty string would
        // remove it.
        box->TextSelect(1, 1);
        box->ItemsSource(Sites({"example.org"}));
        UiServices().SetClipboardContent(content);
        box->Paste();
        RunUntilIdle();
        EXPECT_EQ(box->Text(), "xy");
        EXPECT_EQ(box->SelectionStart(), 1);
        EXPECT_EQ(box->SelectionLength(), 1);
        EXPECT_EQ(box->ItemsSource().size(), 1u);
    }
}

TEST_F(AddressTextBoxTest, PasteSurvivesTheBoxGoingAwayAndAFailingClipboard) {
    // The box goes away while the clipboard is read.
    {
        auto box = Loaded();
        UiServices().SetClipboardContent(TextPackage("late"));
        // Paste returns while the read is still pending. Taking the box off the page and resetting
        // the pointer then drops the test's hold on it before the loop delivers the text, so the
        // rest of the paste must cope with a box that is gone.
        box->Paste();
        page->RemoveChild(box);
        box.reset();
        RunUntilIdle();
    }
    // A failing clipboard is reported, not thrown at the caller, and changes nothing.
    const auto box = Loaded();
    box->Text("xy");
    UninstallUiServices();
    // TearDown compares the total for the whole test, so exactly one failure may come from the
    // broken clipboard and none from the vanished box above.
    ExpectUnhandledFailures(1);
    // The caller cannot catch this failure, because it surfaces in the handler count and not at
    // the call.
    EXPECT_NO_THROW(box->Paste());
    RunUntilIdle();
    EXPECT_EQ(box->Text(), "xy");
}

TEST_F(AddressTextBoxTest, CutAndCopyPutTheSelectionOnTheClipboard) {
    const auto box = Loaded();
    box->Text("axyb");
    box->TextSelect(1, 2);
    box->Cut();
    // Cut works at once, so the text is checked without running the loop. Removing the two units
    // at 1 from "axyb" leaves "ab".
    EXPECT_EQ(box->Text(), "ab");
    EXPECT_EQ(box->SelectionLength(), 0);
    EXPECT_EQ(ClipboardText(), "xy");

    box->TextSelect(1, 0);
    box->Copy();
    EXPECT_EQ(ClipboardText(), "") << "an empty selection still writes the clipboard";

    // A clipboard that cannot be written keeps the text that a cut would have removed.
    box->TextSelect(0, 1);
    UninstallUiServices();
    // Cut throws straight to its caller, where Paste reports through the handler count. It has to
    // write the clipboard before it deletes anything, or the selected text would be lost when the
    // write fails.
    EXPECT_EQ(CodeOfCall([&] { box->Cut(); }), platform::core::E_IllegalMethodCall);
    EXPECT_EQ(box->Text(), "ab");
}

TEST_F(AddressTextBoxTest, ForwardedEventsReachTheInnerControls) {
    const auto box = Loaded();
    std::vector<const void*> senders;
    // The token returned by the subscription is needed to remove the handler again further down.
    const auto submitted =
        box->QuerySubmitted() += [&](AutoSuggestBox& sender, AutoSuggestBoxQuerySubmittedEventArgs& e) {
            senders.push_back(&sender);
            EXPECT_EQ(e.QueryText, "example.com");
        };
    box->TextChanged() += [&](AutoSuggestBox& sender, AutoSuggestBoxTextChangedEventArgs&) {
        senders.push_back(&sender);
    };
    box->Text("example.com");
    box->SuggestBox()->SubmitQuery();
    const void* inner = box->SuggestBox().get();
    // One entry comes from setting the text and one from submitting the query. Both name the
    // suggestion box, so handlers must not expect the wrapper as the sender.
    EXPECT_EQ(senders, (std::vector<const void*>{inner, inner}));

    box->QuerySubmitted() -= submitted;
    // The text does not change here, so the handler that is still attached adds nothing either and
    // the count stays at 2.
    box->SuggestBox()->SubmitQuery();
    EXPECT_EQ(senders.size(), 2u) << "removed through the forward, removed from the suggestion box";

    int menus = 0;
    // Subscribing works here because the box is loaded and has its text box.
    box->ContextMenuOpening() += [&](TextBox& sender, ContextMenuEventArgs&) {
        EXPECT_EQ(&sender, box->TextBox.get());
        ++menus;
    };
    box->TextBox->RaiseContextMenuOpening({1, 2});
    EXPECT_EQ(menus, 1);
}

TEST_F(AddressTextBoxTest, MarkupCreatesTheBoxWithItsPropertiesAndEvents) {
    // The loader has to know the type before it meets the element in the markup, so registration
    // comes first.
    webview::RegisterAddressTextBox();
    webview::RegisterAddressTextBox();  // again: nothing changes

    // Null until the markup is loaded. The handlers capture it by reference and therefore see the
    // box by the time they run.
    std::shared_ptr<AddressTextBox> field;
    std::vector<std::string> calls;
    markup::PageBindings bindings;
    // The field and handler names must match the x:Name and the event attributes in the markup
    // below. The signatures differ on purpose: TextBoxLoaded passes a pointer that may be null,
    // the other events pass references.
    bindings.Field("AddressAutoSuggestBox", field)
        .Handler("AddressAutoSuggestBox_TextBoxLoaded",
                 std::function<void(UIElement&, RoutedEventArgs*)>([&](UIElement&, RoutedEventArgs*) {
                     calls.push_back("loaded");
                 }))
        .Handler("AddressAutoSuggestBox_QuerySubmitted",
                 std::function<void(AutoSuggestBox&, AutoSuggestBoxQuerySubmittedEventArgs&)>(
                     [&](AutoSuggestBox& sender, AutoSuggestBoxQuerySubmittedEventArgs& e) {
                         // A wrong sender adds "?" to the entry, so the comparison of the whole
                         // list at the end catches it too.
                         calls.push_back("query:" + e.QueryText + (&sender == field->SuggestBox().get() ? "" : "?"));
                     }))
        .Handler("AddressAutoSuggestBox_TextChanged",
                 std::function<void(AutoSuggestBox&, AutoSuggestBoxTextChangedEventArgs&)>(
                     [&](AutoSuggestBox& sender, AutoSuggestBoxTextChangedEventArgs&) {
                         calls.push_back("text:" + sender.Text());
                     }))
        .Handler("AddressAutoSuggestBox_GotFocus",
                 std::function<void(UIElement&, RoutedEventArgs&)>([&](UIElement&, RoutedEventArgs&) {
                     calls.push_back("focus");
                 }));
    const auto root = markup::MarkupLoader::LoadFromText(
        R"(<Grid xmlns:x="markup" xmlns:local="using:Brivel">
  <local:AddressTextBox x:Name="AddressAutoSuggestBox" PlaceholderText="Search or enter web address"
      Text="start" QueryIcon="Find" TextBoxLoaded="AddressAutoSuggestBox_TextBoxLoaded"
      QuerySubmitted="AddressAutoSuggestBox_QuerySubmitted" TextChanged="AddressAutoSuggestBox_TextChanged"
      GotFocus="AddressAutoSuggestBox_GotFocus">
    <local:AddressTextBox.ItemsSource>
      <x:String>example.org</x:String>
      <x:String>example.net</x:String>
    </local:AddressTextBox.ItemsSource>
  </local:AddressTextBox>
</Grid>)",
        "Test.xaml", bindings);
    ASSERT_NE(field, nullptr);
    const auto suggestBox = field->SuggestBox();
    EXPECT_EQ(suggestBox->PlaceholderText(), "Search or enter web address");
    EXPECT_EQ(suggestBox->Text(), "start");
    // The attribute form leaves the icon as plain text, while the property element at the end of
    // this test yields an element. Code that reads QueryIcon has to tell the two apart.
    EXPECT_EQ(std::any_cast<std::string>(suggestBox->QueryIcon()), "Find");
    EXPECT_EQ(suggestBox->ItemsSource().size(), 2u);

    const auto grid = root.Require<Grid>("the root");
    page->AppendChild(elsewhere);
    // The box already has a parent, the grid from the markup, so the grid goes on the page and the
    // helper Loaded is not used.
    page->AppendChild(grid);
    Window::Current()->Content(page);
    Window::Current()->Activate();
    ASSERT_NE(field->TextBox, nullptr);
    EXPECT_EQ(field->TextBox->PlaceholderText(), "Search or enter web address");
    field->TextBox->Focus(FocusState::Keyboard);
    suggestBox->SubmitQuery();
    // There is no "text:start" entry: the initial text from the markup reaches no handler, and the
    // first change reported is the one made below.
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "focus", "query:start"}));
    field->Text("next");
    EXPECT_EQ(calls.back(), "text:next");

    // An icon element as a property element.
    const auto withIcon = markup::MarkupLoader::LoadFromText(
        R"(<AddressTextBox><AddressTextBox.QueryIcon><FontIcon Glyph="?"/></AddressTextBox.QueryIcon></AddressTextBox>)",
        "Icon.xaml");
    // No window is needed here, because the icon is set while the markup is read and does not
    // depend on the template.
    const auto iconBox = withIcon.Require<AddressTextBox>("the root");
    const auto icon = std::dynamic_pointer_cast<FontIcon>(std::any_cast<ElementPtr>(iconBox->QueryIcon()));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Glyph(), "?");
}
