/*
 * Keeps the text and selection of a rich edit box and reports changes to them. The document and
 * selection objects hold no text themselves; they work on the box's fields and send changes
 * through Edit or SetSelection. User input passes the enabled and read-only checks first, while
 * edits through the document do not. Incoming text is normalized before it reaches Edit, so stored
 * positions refer to text with single-character breaks.
 */
#include "platform/ui/controls/RichEditBox.h"

#include "platform/core/Text.h"
#include "platform/ui/controls/ElementValue.h"

namespace platform::ui {

namespace {
// The document keeps one kind of line break.
std::string NormalizeBreaks(std::string_view text) {
    // The pair must be replaced before the lone "\n", or "\r\n" would end up as two breaks.
    // "a\r\nb\nc" becomes "a\rb\rc".
    return core::ReplaceAll(core::ReplaceAll(core::SanitizeUtf8(text), "\r\n", "\r"), "\n", "\r");
}
}  // namespace

std::int32_t RichEditTextSelection::Start() const { return owner_.selection_.Start; }
void RichEditTextSelection::Start(std::int32_t start) {
    owner_.SetSelection(detail::FitRange(owner_.text_, start, owner_.selection_.Length));
}
std::int32_t RichEditTextSelection::Length() const { return owner_.selection_.Length; }
void RichEditTextSelection::Length(std::int32_t length) {
    owner_.SetSelection(detail::FitRange(owner_.text_, owner_.selection_.Start, length));
}
std::string RichEditTextSelection::Text() const { return detail::TextInRange(owner_.text_, owner_.selection_); }
void RichEditTextSelection::Text(std::string_view text) {
    detail::TextRange inserted;
    // ReplaceRange also fills in where the new text landed, and Edit takes that as the next
    // selection.
    std::string edited = detail::ReplaceRange(owner_.text_, owner_.selection_, NormalizeBreaks(text), inserted);
    owner_.Edit(std::move(edited), inserted);
}
void RichEditTextSelection::SetRange(std::int32_t start, std::int32_t end) {
    // Subtracts in 64 bits because two extreme 32-bit positions could overflow. SetRange(2, 5)
    // asks for start 2 and length 3.
    owner_.SetSelection(detail::FitRange(owner_.text_, start, static_cast<std::int64_t>(end) - start));
}

std::string RichEditTextDocument::GetText(TextGetOptions options) const {
    if (options == TextGetOptions::UseCrlf) return core::ReplaceAll(owner_.text_, "\r", "\r\n");
    return owner_.text_;
}

// The options are not read. The empty range is what puts the caret at 0.
void RichEditTextDocument::SetText(TextSetOptions, std::string_view text) { owner_.Edit(NormalizeBreaks(text), {}); }

const DependencyProperty& RichEditBox::PlaceholderTextProperty() {
    static const auto& p = DependencyProperty::Register("PlaceholderText", "RichEditBox", std::string());
    return p;
}
const DependencyProperty& RichEditBox::IsReadOnlyProperty() {
    static const auto& p = DependencyProperty::Register("IsReadOnly", "RichEditBox", false);
    return p;
}
const DependencyProperty& RichEditBox::PreventKeyboardDisplayOnProgrammaticFocusProperty() {
    static const auto& p =
        DependencyProperty::Register("PreventKeyboardDisplayOnProgrammaticFocus", "RichEditBox", false);
    return p;
}
const DependencyProperty& RichEditBox::InputScopeProperty() {
    static const auto& p = DependencyProperty::Register("InputScope", "RichEditBox", std::string());
    return p;
}
const DependencyProperty& RichEditBox::IsTextPredictionEnabledProperty() {
    // Text prediction is on by default, unlike the other switches here.
    static const auto& p = DependencyProperty::Register("IsTextPredictionEnabled", "RichEditBox", true);
    return p;
}

RichEditBox::RichEditBox() : document_(*this) {}

void RichEditBox::ReplaceTextFromUser(std::string text) {
    if (!IsEnabled() || IsReadOnly()) return;
    text = NormalizeBreaks(text);
    // Measured after normalizing, since "\r\n" shrinks to one unit: "a\r\nb" puts the caret at 3,
    // not 4.
    const std::int32_t end = detail::TextLength(text);
    Edit(std::move(text), {end, 0});
}

void RichEditBox::SetSelectionFromUser(std::int32_t start, std::int32_t length) {
    // No read-only check, so text can still be selected in a read-only box.
    SetSelection(detail::FitRange(text_, start, length));
}

bool RichEditBox::RaiseContextMenuOpening(Point cursor) {
    auto args = detail::RoutedArgsFrom<ContextMenuEventArgs>(*this);
    args.CursorLeft = cursor.X;
    args.CursorTop = cursor.Y;
    ContextMenuOpening.RaiseGuarded("ContextMenuOpening", *this, args);
    return args.Handled;
}

bool RichEditBox::RaisePaste() {
    // Answers true without raising Paste, the same result as when a handler has dealt with it.
    if (!IsEnabled() || IsReadOnly()) return true;
    TextControlPasteEventArgs args;
    Paste.RaiseGuarded("Paste", *this, args);
    return args.Handled;
}

void RichEditBox::Edit(std::string text, detail::TextRange selection) {
    // Compared before the move below overwrites the old text.
    const bool changed = text != text_;
    text_ = std::move(text);
    const detail::TextRange before = selection_;
    // Text and selection are both in place before either event, so a TextChanged handler never
    // sees a range that belongs to the old text.
    selection_ = detail::FitRange(text_, selection.Start, selection.Length);
    if (changed) {
        auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
        TextChanged.RaiseGuarded("TextChanged", *this, args);
    }
    // Reads the selection after the TextChanged handlers have run, so a change they made counts
    // too. Putting the same text back with the caret elsewhere raises SelectionChanged alone.
    if (selection_ != before) {
        auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
        SelectionChanged.RaiseGuarded("SelectionChanged", *this, args);
    }
}

// Stores the range as given, so callers must pass it through FitRange first. An equal range raises
// nothing.
void RichEditBox::SetSelection(detail::TextRange selection) {
    if (selection == selection_) return;
    selection_ = selection;
    auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
    SelectionChanged.RaiseGuarded("SelectionChanged", *this, args);
}

}  // namespace platform::ui
