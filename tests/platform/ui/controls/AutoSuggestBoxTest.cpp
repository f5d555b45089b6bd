/*
 * Checks the suggestion box from the outside: its template parts, the events it raises, and the
 * list that opens with it. A Fixture loads a box inside a page, fetches the inner text box, query
 * button and popup, and records the box's three events as short strings. Tests then act as the
 * user, through the inner parts, or as the program, through the box's own setters, and compare the
 * strings or the open state. The three handlers write into one vector, so the order between
 * different kinds of event is checked along with their number.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Brush.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/Style.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBox.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {
using Reason = AutoSuggestionBoxTextChangeReason;

// Gives the short tag that goes into the recorded strings. The last return is reached only by a
// value outside the three enumerators, which would then show up as "?" in a failed comparison.
const char* Name(Reason reason) {
    switch (reason) {
    case Reason::UserInput: return "user";
    case Reason::ProgrammaticChange: return "code";
    case Reason::SuggestionChosen: return "chosen";
    }
    return "?";
}

// Wraps the literals in std::string because the recorder reads items back with any_cast, which
// needs the exact stored type; a const char* would not match.
std::vector<Value> Sites(std::initializer_list<const char*> names) {
    std::vector<Value> items;
    for (const char* name : names) items.emplace_back(std::string(name));
    return items;
}

// A loaded box inside a page, with its template's parts at hand.
struct Fixture {
    std::shared_ptr<Grid> page = Make<Grid>();
    std::shared_ptr<AutoSuggestBox> box = Make<AutoSuggestBox>();
    // The template parts are filled in by the constructor and stay null if a lookup or cast fails.
    std::shared_ptr<TextBox> textBox;
    std::shared_ptr<Button> queryButton;
    std::shared_ptr<Popup> popup;
    std::vector<std::string> events;

    // The page is loaded before the parts are looked up, and the handlers are attached last, so
    // nothing from the set-up is recorded. The handlers capture this, which means that a Fixture
    // must not be copied or moved; the tests keep it as a local variable.
    Fixture() {
        page->AppendChild(box);
        page->NotifyLoaded();
        textBox = std::dynamic_pointer_cast<TextBox>(box->GetTemplateChild("TextBox"));
        popup = std::dynamic_pointer_cast<Popup>(box->GetTemplateChild("SuggestionsPopup"));
        // The query button belongs to the template of the inner text box, so it is looked up there
        // and not in the suggestion box.
        if (textBox) queryButton = std::dynamic_pointer_cast<Button>(textBox->GetTemplateChild("QueryButton"));
        box->TextChanged += [this](AutoSuggestBox& b, AutoSuggestBoxTextChangedEventArgs& e) {
            events.push_back(std::string("text:") + Name(e.Reason) + ":" + b.Text());
        };
        box->SuggestionChosen += [this](AutoSuggestBox&, AutoSuggestBoxSuggestionChosenEventArgs& e) {
            events.push_back("chosen:" + std::any_cast<std::string>(e.SelectedItem));
        };
        box->QuerySubmitted += [this](AutoSuggestBox&, AutoSuggestBoxQuerySubmittedEventArgs& e) {
            // The pointer form of any_cast gives null instead of throwing when no string is held.
            // A query without a suggestion is recorded as "query:typed", one with a suggestion as
            // "query:example.org|example.org".
            const auto* chosen = std::any_cast<std::string>(&e.ChosenSuggestion);
            events.push_back("query:" + e.QueryText + (chosen ? "|" + *chosen : ""));
        };
    }
};
}  // namespace

class AutoSuggestBoxTest : public HeadlessTest {};

TEST_F(AutoSuggestBoxTest, TemplatePartsSitWhereTheAddressBoxLooksForThem) {
    Fixture f;
    auto root = std::dynamic_pointer_cast<Grid>(f.box->VisualChildren().at(0));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Children().size(), 2u);
    EXPECT_EQ(root->Children()[0], f.textBox);
    EXPECT_EQ(f.textBox->Name(), "TextBox");
    EXPECT_EQ(root->Children()[1], f.popup);
    EXPECT_EQ(f.popup->Name(), "SuggestionsPopup");

    auto textBoxRoot = std::dynamic_pointer_cast<Grid>(f.textBox->VisualChildren().at(0));
    ASSERT_NE(textBoxRoot, nullptr);
    ASSERT_NE(f.queryButton, nullptr);
    EXPECT_EQ(f.queryButton->Parent(), textBoxRoot);
    EXPECT_EQ(f.queryButton->Name(), "QueryButton");
    EXPECT_EQ(f.page->FindName("QueryButton"), nullptr) << "template names stay in the template";

    // The query icon: none hides the button, an element or a symbol name shows it.
    EXPECT_EQ(f.queryButton->Visibility(), Visibility::Collapsed);
    auto glyph = Make<FontIcon>("\xEE\x9C\xA1");
    f.box->QueryIcon(glyph);
    EXPECT_EQ(f.queryButton->ContentElement(), glyph);
    EXPECT_EQ(f.queryButton->Visibility(), Visibility::Visible);
    f.box->QueryIcon(glyph);  // the same icon again is no second parent
    f.box->QueryIcon("Find");
    auto symbol = std::dynamic_pointer_cast<SymbolIcon>(f.queryButton->ContentElement());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Symbol(), "Find");
    // The replaced icon has been detached from the button, so it has no parent any more.
    EXPECT_EQ(glyph->Parent(), nullptr);

    // The text box style reaches the inner text box.
    auto style = std::make_shared<Style>("TextBox");
    style->Setters.push_back({&TextBox::InputScopeProperty(), std::string("Url")});
    style->Setters.push_back({&TextBox::IsTextPredictionEnabledProperty(), false});
    f.box->TextBoxStyle(style);
    f.box->PlaceholderText("Search or enter an address");
    EXPECT_EQ(f.textBox->InputScope(), "Url");
    EXPECT_FALSE(f.textBox->IsTextPredictionEnabled());
    EXPECT_EQ(f.textBox->PlaceholderText(), "Search or enter an address");
}

TEST_F(AutoSuggestBoxTest, TextChangedSaysWhetherTheUserTheProgramOrASuggestionChangedTheText) {
    Fixture f;
    f.box->ItemsSource(Sites({"example.org", "example.net"}));

    // ReplaceTextFromUser stands for typing and reports UserInput. Setting Text reports a change
    // by the program, whether it is set on the outer or on the inner box, and both boxes then hold
    // the same text.
    f.textBox->ReplaceTextFromUser("ex");
    EXPECT_EQ(f.box->Text(), "ex");
    f.box->Text("https://example.com/");
    EXPECT_EQ(f.textBox->Text(), "https://example.com/");
    f.textBox->Text("set on the inner box by code");
    // Choosing raises SuggestionChosen first and TextChanged second, so a handler of the first
    // event runs before the one that reports the new text.
    EXPECT_TRUE(f.box->ChooseSuggestion(1));
    EXPECT_EQ(f.textBox->Text(), "example.net");
    // "example.net" has 11 characters, so position 11 lies just behind the last one.
    EXPECT_EQ(f.textBox->SelectionStart(), 11) << "the caret ends the chosen text";
    // Two items allow the indices 0 and 1. Index 2 is refused with false and adds nothing to the
    // recorded events.
    EXPECT_FALSE(f.box->ChooseSuggestion(2));
    EXPECT_EQ(f.events, (std::vector<std::string>{
                            "text:user:ex",
                            "text:code:https://example.com/",
                            "text:code:set on the inner box by code",
                            "chosen:example.net",
                            "text:chosen:example.net",
                        }));
}

TEST_F(AutoSuggestBoxTest, CheckCurrentTurnsFalseOnceTheTextMovesOn) {
    Fixture f;
    // Keeps copies of the event arguments so that CheckCurrent can be asked after the handler has
    // returned.
    std::vector<AutoSuggestBoxTextChangedEventArgs> kept;
    f.box->TextChanged += [&](AutoSuggestBox&, AutoSuggestBoxTextChangedEventArgs& e) { kept.push_back(e); };
    f.textBox->ReplaceTextFromUser("a");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].CheckCurrent());
    // The text goes from "a" to "ab" and back to "a". A check that merely compared texts would
    // call the first event current again.
    f.textBox->ReplaceTextFromUser("ab");
    f.textBox->ReplaceTextFromUser("a");
    EXPECT_FALSE(kept[0].CheckCurrent()) << "the same text again is a later change";
    EXPECT_TRUE(kept.back().CheckCurrent());
    // The fixture's pointers to the box, the page around it and the template parts are all
    // dropped, as one that is left could keep the box alive. The copied arguments must not keep it
    // alive either, and they must still answer without it.
    f.box.reset();
    f.page.reset();
    f.textBox.reset();
    f.queryButton.reset();
    f.popup.reset();
    EXPECT_FALSE(kept.back().CheckCurrent()) << "the box is gone";
}

TEST_F(AutoSuggestBoxTest, TheQueryButtonAndAClickedSuggestionSubmitTheQuery) {
    Fixture f;
    f.box->QueryIcon("Find");
    f.box->ItemsSource(Sites({"example.org", "example.net"}));

    f.textBox->ReplaceTextFromUser("typed");
    // The text was typed at this point, so the query carries no suggestion. After ChooseSuggestion
    // the same button submits the item along with the text.
    f.queryButton->RaiseClick();
    f.box->ChooseSuggestion(0);
    f.queryButton->Invoke();  // as UI automation presses it
    EXPECT_EQ(f.events, (std::vector<std::string>{"text:user:typed", "query:typed", "chosen:example.org",
                                                  "text:chosen:example.org", "query:example.org|example.org"}));

    f.box->IsSuggestionListOpen(true);
    ASSERT_TRUE(f.popup->IsOpen());
    auto list = std::dynamic_pointer_cast<StackPanel>(f.popup->Child());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Children().size(), 2u);
    EXPECT_EQ(std::static_pointer_cast<ContentPresenter>(list->Children()[1])->ContentText(), "example.net");
    f.events.clear();
    // A tap on a row does three things in a fixed order: it chooses the item, changes the text and
    // submits the query. The list is closed afterwards.
    list->Children()[1]->RaiseTapped();
    EXPECT_EQ(f.events, (std::vector<std::string>{"chosen:example.net", "text:chosen:example.net",
                                                  "query:example.net|example.net"}));
    EXPECT_FALSE(f.box->IsSuggestionListOpen());
    EXPECT_FALSE(f.popup->IsOpen());

    // The vector still holds the three events of the tap, so a size of 3 below means that Enter
    // added none.
    f.box->IsEnabled(false);
    f.textBox->RaiseKeyDown(VirtualKey::Enter);
    EXPECT_EQ(f.events.size(), 3u) << "a disabled box submits nothing";
}

TEST_F(AutoSuggestBoxTest, EnterSubmitsWithTheChosenSuggestionUntilTheUserTypesAgain) {
    Fixture f;
    f.box->ItemsSource(Sites({"example.org"}));
    f.textBox->ReplaceTextFromUser("typed");
    f.textBox->RaiseKeyDown(VirtualKey::Enter);
    f.box->ChooseSuggestion(0);
    f.textBox->RaiseKeyDown(VirtualKey::Enter);
    // The new text begins with the chosen suggestion and is still submitted without it, because
    // typing alone ends the choice. Enter by itself does not end it.
    f.textBox->ReplaceTextFromUser("example.org/x");
    f.textBox->RaiseKeyDown(VirtualKey::Enter);
    EXPECT_EQ(f.events, (std::vector<std::string>{
                            "text:user:typed", "query:typed",
                            "chosen:example.org", "text:chosen:example.org", "query:example.org|example.org",
                            "text:user:example.org/x", "query:example.org/x",
                        }));
}

TEST_F(AutoSuggestBoxTest, SuggestionsArrivingWhileTheUserTypesOpenAndCloseTheList) {
    Fixture f;
    // Refills the suggestions from inside TextChanged with the sites that start with the text:
    // "ex" leaves two, "exz" none and "n" one. The list is expected to open and close to match.
    f.box->TextChanged += [](AutoSuggestBox& b, AutoSuggestBoxTextChangedEventArgs& e) {
        // Without this line the later Text call from the program would come through here as well
        // and replace the items with an empty set.
        if (e.Reason != Reason::UserInput) return;
        std::vector<Value> matches;
        for (const char* site : {"example.org", "example.net", "news.example"})
            if (std::string(site).starts_with(b.Text())) matches.emplace_back(std::string(site));
        b.ItemsSource(std::move(matches));
    };
    f.box->Focus(FocusState::Keyboard);
    EXPECT_EQ(FocusManager::GetFocusedElement(), f.textBox) << "the box hands focus to its text box";

    f.textBox->ReplaceTextFromUser("ex");
    EXPECT_TRUE(f.box->IsSuggestionListOpen());
    EXPECT_TRUE(f.popup->IsOpen());
    // The popup must also be the only one registered as open for the box's dispatcher.
    EXPECT_EQ(PopupRoot::GetOpenPopups(f.box->Dispatcher()), (std::vector<std::shared_ptr<Popup>>{f.popup}));
    f.textBox->ReplaceTextFromUser("exz");
    EXPECT_FALSE(f.box->IsSuggestionListOpen());
    EXPECT_FALSE(f.popup->IsOpen());
    f.textBox->ReplaceTextFromUser("n");
    EXPECT_TRUE(f.popup->IsOpen());
    // Escape closes the list although a matching suggestion is still there.
    f.textBox->RaiseKeyDown(VirtualKey::Escape);
    EXPECT_FALSE(f.box->IsSuggestionListOpen());

    // Suggestions set by the program after its own change leave the list as it is.
    f.box->Text("https://example.org/");
    f.box->ItemsSource(Sites({"example.org"}));
    EXPECT_FALSE(f.box->IsSuggestionListOpen());
    f.box->IsSuggestionListOpen(true);
    EXPECT_TRUE(f.popup->IsOpen());
    // The property and the popup part ways here: the list stays open as far as the program asked
    // for it, while the popup closes for lack of rows.
    f.box->ItemsSource({});
    EXPECT_TRUE(f.box->IsSuggestionListOpen());
    EXPECT_FALSE(f.popup->IsOpen()) << "an open list without suggestions shows nothing";
}

TEST_F(AutoSuggestBoxTest, TheArrowKeysMoveThroughTheSuggestionsAndEnterSubmitsTheOneReached) {
    Fixture f;
    f.box->Focus(FocusState::Keyboard);
    f.textBox->ReplaceTextFromUser("ex");
    // The items arrive after the user has typed into the focused box, and that alone opens the
    // list. The arrow keys below depend on it being open.
    f.box->ItemsSource(Sites({"example.org", "example.net"}));
    ASSERT_TRUE(f.box->IsSuggestionListOpen());
    auto list = std::dynamic_pointer_cast<StackPanel>(f.popup->Child());
    ASSERT_TRUE(list);
    // Reduces a row's background to the alpha of its brush. A row that is transparent, or has no
    // solid brush, gives 0, so any other value counts as highlighted.
    const auto background = [&](std::size_t row) {
        auto brush = std::dynamic_pointer_cast<SolidColorBrush>(
            std::static_pointer_cast<ContentPresenter>(list->Children().at(row))->Background());
        return brush ? brush->Color().A : 0;
    };
    struct Step {
        VirtualKey key;
        // Empty when the step leaves the rows and returns to the typed text.
        std::optional<std::size_t> reached;
        std::string text;
    };
    // Down past the last suggestion, and Up past the first, come back to the typed text.
    const Step steps[] = {
        {VirtualKey::Down, 0, "example.org"}, {VirtualKey::Down, 1, "example.net"}, {VirtualKey::Down, {}, "ex"},
        {VirtualKey::Up, 1, "example.net"},   {VirtualKey::Up, 0, "example.org"},   {VirtualKey::Up, {}, "ex"},
        {VirtualKey::Up, 1, "example.net"},
    };
    // The steps work on one box, so each starts where the one before it ended. The last one leaves
    // the second row highlighted, and the Enter below relies on that.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_TRUE(f.textBox->RaiseKeyDown(step.key)) << "the text box moved its cursor instead";
        EXPECT_EQ(f.box->HighlightedSuggestion(), step.reached);
        EXPECT_EQ(f.box->Text(), step.text);
        // An empty optional compares unequal to any index, so after a return to the typed text
        // both rows have to be plain.
        EXPECT_EQ(background(0) != 0, step.reached == 0u) << "the first row's highlight";
        EXPECT_EQ(background(1) != 0, step.reached == 1u) << "the second row's highlight";
    }
    f.events.clear();
    f.textBox->RaiseKeyDown(VirtualKey::Enter);
    // Enter raises just the query here. The text had already changed when the row was reached, so
    // no further chosen or text event follows.
    EXPECT_EQ(f.events, (std::vector<std::string>{"query:example.net|example.net"}));

    // Typing again leaves the suggestions; a closed list takes no arrow keys.
    f.textBox->ReplaceTextFromUser("exa");
    EXPECT_EQ(f.box->HighlightedSuggestion(), std::nullopt);
    f.box->IsSuggestionListOpen(false);
    // A false result means that the box did not take the key; the unchanged text below confirms
    // it.
    EXPECT_FALSE(f.textBox->RaiseKeyDown(VirtualKey::Down));
    EXPECT_EQ(f.box->Text(), "exa");
}

TEST_F(AutoSuggestBoxTest, TheRowUnderThePointerIsMarkedAndTakesThePointerAcrossItsWidth) {
    Fixture f;
    f.box->ItemsSource(Sites({"example.org", "example.net"}));
    // The rows are there as soon as the items are set. This test reads them without ever opening
    // the list.
    auto list = std::dynamic_pointer_cast<StackPanel>(f.popup->Child());
    ASSERT_TRUE(list);
    auto row = [&](std::size_t i) { return std::static_pointer_cast<ContentPresenter>(list->Children().at(i)); };
    // The brush is compared by pointer, also with the one of the other row, so plain rows have to
    // share a single brush object and get that same object back once the pointer leaves.
    const auto plain = row(1)->Background();
    ASSERT_TRUE(plain) << "a row without a background lets the pointer through its gaps";
    row(1)->RaisePointerEntered();
    EXPECT_NE(row(1)->Background(), plain);
    EXPECT_EQ(row(0)->Background(), plain);
    row(1)->RaisePointerExited();
    EXPECT_EQ(row(1)->Background(), plain);
}
