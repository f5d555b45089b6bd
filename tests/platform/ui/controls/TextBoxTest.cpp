/*
 * Tests text, selection and input in the plain text box and the rich edit box. Strings are UTF-8
 * while selections count UTF-16 units, so many cases use a character of four bytes and two units.
 * ReplaceTextFromUser plays the part of typing and is ignored by a read-only box, whereas the
 * program may still write through Text. A recorder turns events into strings so that their order
 * and values can be compared in one step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/TextBox.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {
// "a", U+1F600 (two UTF-16 units), "b": four units.
const std::string Smiley = "\xF0\x9F\x98\x80";
const std::string WithPair = "a" + Smiley + "b";

// Logs text and selection events as strings in the order they arrive. The handlers keep a pointer
// to the recorder, so it has to stay in place while the box can raise events.
struct Recorder {
    std::vector<std::string> events;
    void Watch(TextBox& box) {
        // The text is read from the box during the event, so an entry shows that the new state is
        // in place before handlers run.
        box.TextChanged += [this](TextBox& b, TextChangedEventArgs&) { events.push_back("text:" + b.Text()); };
        box.SelectionChanged += [this](TextBox& b, RoutedEventArgs&) {
            events.push_back("selection:" + std::to_string(b.SelectionStart()) + "," +
                             std::to_string(b.SelectionLength()));
        };
    }
};
}  // namespace

class TextBoxTest : public HeadlessTest {};

TEST_F(TextBoxTest, SelectionCountsUtf16UnitsAndTakesSurrogatePairsWhole) {
    auto box = Make<TextBox>();
    box->Text(WithPair);
    struct Case {
        std::int32_t start, length;
        std::int32_t expectedStart, expectedLength;
        std::string selected;
    };
    // The first two numbers go to Select and the next two must come back. An edge inside the pair
    // moves outward: 2,1 spans positions 2 to 3, its start goes back to 1 and its end stays,
    // giving 1,2. A negative start becomes 0 with the length kept, so -4,2 turns into 0,2, whose
    // end then moves on to 3.
    const Case cases[] = {
        {0, 1, 0, 1, "a"},
        {1, 2, 1, 2, Smiley},
        {2, 0, 1, 0, ""},          // a caret inside the pair goes before it
        {2, 1, 1, 2, Smiley},      // both edges move outward
        {0, 2, 0, 3, "a" + Smiley},
        {3, 5, 3, 1, "b"},         // limited to the text
        {-4, 2, 0, 3, "a" + Smiley},
        {9, 1, 4, 0, ""},
        {1, -3, 1, 0, ""},
    };
    for (const auto& c : cases) {
        box->Select(c.start, c.length);
        EXPECT_EQ(box->SelectionStart(), c.expectedStart) << c.start << "," << c.length;
        EXPECT_EQ(box->SelectionLength(), c.expectedLength) << c.start << "," << c.length;
        EXPECT_EQ(box->SelectedText(), c.selected) << c.start << "," << c.length;
    }
    box->SelectAll();
    EXPECT_EQ(box->SelectionLength(), 4);
    // Everything was selected, and from 3 only one of the four units remains.
    box->SelectionStart(3);
    EXPECT_EQ(box->SelectionLength(), 1) << "a new start keeps as much of the length as fits";
}

TEST_F(TextBoxTest, SelectedTextReplacesTheSelectionAndSelectsWhatWentIn) {
    auto box = Make<TextBox>();
    box->Text("axyb");
    box->Select(1, 2);
    // Empty text deletes the selection and leaves a caret where it began.
    box->SelectedText("");
    EXPECT_EQ(box->Text(), "ab");
    EXPECT_EQ(box->SelectionStart(), 1);
    EXPECT_EQ(box->SelectionLength(), 0);

    // Paste at the caret, then put the caret after the pasted text.
    box->Text("xy");
    box->Select(1, 0);
    box->SelectedText("abc");
    EXPECT_EQ(box->Text(), "xabcy");
    EXPECT_EQ(box->SelectionStart(), 1);
    EXPECT_EQ(box->SelectionLength(), 3);
    // A new start keeps the length as far as it fits: from 4 in a text of five units one unit
    // stays selected, so the length has to be cleared separately to get a caret.
    box->SelectionStart(box->SelectionStart() + 3);
    box->SelectionLength(0);
    EXPECT_EQ(box->SelectionStart(), 4);
    EXPECT_EQ(box->SelectionLength(), 0);

    box->Select(0, 1);
    box->SelectedText(Smiley);
    EXPECT_EQ(box->Text(), Smiley + "abcy");
    EXPECT_EQ(box->SelectionLength(), 2);
    // The inserted character is still selected, so the invalid byte takes its place and not that
    // of the text after it.
    box->SelectedText("\xFF");
    EXPECT_EQ(box->Text(), "\xEF\xBF\xBD" "abcy") << "invalid UTF-8 goes in as U+FFFD";
    // The last byte begins a two-byte sequence that never ends, and is replaced in the same way as
    // an invalid one.
    box->Text("bad\xC3");
    EXPECT_EQ(box->Text(), "bad\xEF\xBF\xBD");
}

TEST_F(TextBoxTest, TextChangedFollowsTheUserAndTheProgramButNotAReadOnlyOrDisabledBox) {
    auto box = Make<TextBox>();
    Recorder recorder;
    recorder.Watch(*box);

    box->ReplaceTextFromUser("hello");
    box->SetSelectionFromUser(1, 3);
    box->Text("bye");
    box->Text("bye");
    box->IsReadOnly(true);
    box->ReplaceTextFromUser("typed while read-only");
    // Only a text entry is expected for this write, because the caret already stands at 0 and the
    // selection does not change.
    box->Text("code may still write");
    box->IsReadOnly(false);
    box->IsEnabled(false);
    box->ReplaceTextFromUser("typed while disabled");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "text:hello", "selection:5,0",  // the user's caret ends the text
                                   "selection:1,3",
                                   "text:bye", "selection:0,0",    // the program's text starts with the caret
                                   "text:code may still write",
                               }));
}

TEST_F(TextBoxTest, ContextMenuAndPasteRequestsTellTheBackendWhetherAHandlerTookThem) {
    auto box = Make<TextBox>();
    // With no handler attached both requests report false, meaning that nobody took them.
    EXPECT_FALSE(box->RaiseContextMenuOpening({10, 20}));
    EXPECT_FALSE(box->RaisePaste());

    Point seen;
    box->ContextMenuOpening += [&](TextBox&, ContextMenuEventArgs& e) {
        seen = {e.CursorLeft, e.CursorTop};
        e.Handled = true;
    };
    int pastes = 0;
    box->Paste += [&](TextBox&, TextControlPasteEventArgs& e) {
        ++pastes;
        e.Handled = true;
    };
    EXPECT_TRUE(box->RaiseContextMenuOpening({10, 20}));
    EXPECT_EQ(seen, (Point{10, 20}));
    EXPECT_TRUE(box->RaisePaste());
    // On a read-only box the request counts as taken without the handler being called, so the
    // paste count stays at 1.
    box->IsReadOnly(true);
    EXPECT_TRUE(box->RaisePaste()) << "a read-only box takes no paste";
    EXPECT_EQ(pastes, 1);
}

TEST_F(TextBoxTest, RichEditDocumentKeepsOneKindOfLineBreakAndSelectsInUtf16Units) {
    auto edit = Make<RichEditBox>();
    int textChanges = 0;
    edit->TextChanged += [&](RichEditBox&, RoutedEventArgs&) { ++textChanges; };

    edit->Document().SetText("one\r\ntwo\n" + Smiley);
    EXPECT_EQ(edit->Document().GetText(), "one\rtwo\r" + Smiley);
    // The option affects only the string returned; the document itself keeps single carriage
    // returns.
    EXPECT_EQ(edit->Document().GetText(TextGetOptions::UseCrlf), "one\r\ntwo\r\n" + Smiley);

    // The reference is held across the edits below and keeps following the document, up to the
    // caret at 5 after typing.
    auto& selection = edit->Document().Selection();
    // Two words of three units, each with one break, put the character at 8 to 10. The end 9 falls
    // inside the pair and moves to 10, hence a length of 2.
    selection.SetRange(8, 9);
    EXPECT_EQ(selection.Start(), 8);
    EXPECT_EQ(selection.Length(), 2);
    EXPECT_EQ(selection.Text(), Smiley);
    selection.Text("!");
    EXPECT_EQ(edit->Document().GetText(), "one\rtwo\r!");
    EXPECT_EQ(selection.Length(), 1);

    edit->IsReadOnly(true);
    edit->ReplaceTextFromUser("ignored");
    edit->IsReadOnly(false);
    edit->ReplaceTextFromUser("typed");
    EXPECT_EQ(edit->Document().GetText(), "typed");
    EXPECT_EQ(selection.Start(), 5);
    // SetText, the replaced selection and the accepted typing make 3; the ignored typing raises
    // nothing.
    EXPECT_EQ(textChanges, 3);
}
