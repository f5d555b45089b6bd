/*
 * Turns edits by the program and the user into one path: SelectedText and ReplaceTextFromUser
 * compute the new text and selection and hand both to Edit, which sets the Text property.
 * OnPropertyChanged then settles the selection and raises TextChanged, followed by
 * SelectionChanged if the selection differs. pendingSelection_ carries the wanted selection from
 * Edit to OnPropertyChanged, so it must be set before SetValue. Selection moves without a text
 * change go through SetSelection instead.
 */
#include "platform/ui/controls/TextBox.h"

#include "platform/core/Text.h"
#include "platform/ui/controls/ElementValue.h"
#include "platform/ui/controls/Grid.h"

namespace platform::ui {

// The static reference registers the property on the first call and returns the same object
// afterwards; OnPropertyChanged depends on this, as it tells properties apart by address.
const DependencyProperty& TextBox::TextProperty() {
    static const auto& p = DependencyProperty::Register("Text", "TextBox", std::string());
    return p;
}
const DependencyProperty& TextBox::PlaceholderTextProperty() {
    static const auto& p = DependencyProperty::Register("PlaceholderText", "TextBox", std::string());
    return p;
}
const DependencyProperty& TextBox::HeaderProperty() {
    static const auto& p = DependencyProperty::Register("Header", "TextBox", Value());
    return p;
}
const DependencyProperty& TextBox::IsReadOnlyProperty() {
    static const auto& p = DependencyProperty::Register("IsReadOnly", "TextBox", false);
    return p;
}
const DependencyProperty& TextBox::AcceptsReturnProperty() {
    static const auto& p = DependencyProperty::Register("AcceptsReturn", "TextBox", false);
    return p;
}
const DependencyProperty& TextBox::PreventKeyboardDisplayOnProgrammaticFocusProperty() {
    static const auto& p =
        DependencyProperty::Register("PreventKeyboardDisplayOnProgrammaticFocus", "TextBox", false);
    return p;
}
const DependencyProperty& TextBox::InputScopeProperty() {
    static const auto& p = DependencyProperty::Register("InputScope", "TextBox", std::string());
    return p;
}
const DependencyProperty& TextBox::IsTextPredictionEnabledProperty() {
    static const auto& p = DependencyProperty::Register("IsTextPredictionEnabled", "TextBox", true);
    return p;
}
const DependencyProperty& TextBox::IsSpellCheckEnabledProperty() {
    static const auto& p = DependencyProperty::Register("IsSpellCheckEnabled", "TextBox", true);
    return p;
}

void TextBox::Header(Value value) {
    detail::CheckCanAdopt(*this, value);
    SetValue(HeaderProperty(), std::move(value));
}

std::string TextBox::SelectedText() const { return detail::TextInRange(Text(), selection_); }

// With text "hello" and selection {1, 3}, inserting "XY" gives "hXYo" and selects {1, 2}.
// Read-only does not matter here, as this is the program's edit.
void TextBox::SelectedText(std::string_view text) {
    detail::TextRange inserted;
    std::string edited = detail::ReplaceRange(Text(), selection_, core::SanitizeUtf8(text), inserted);
    Edit(std::move(edited), inserted, false);
}

void TextBox::Select(std::int32_t start, std::int32_t length) { SetSelection(detail::FitRange(Text(), start, length)); }

void TextBox::SelectAll() { Select(0, detail::TextLength(Text())); }

void TextBox::ReplaceTextFromUser(std::string text) {
    if (!IsEnabled() || IsReadOnly()) return;
    // Cleaned before it is measured, because replacing bad sequences can change the length and the
    // caret goes to the end of the stored text.
    text = core::SanitizeUtf8(text);
    const std::int32_t end = detail::TextLength(text);
    Edit(std::move(text), {end, 0}, true);
}

void TextBox::SetSelectionFromUser(std::int32_t start, std::int32_t length) { Select(start, length); }

bool TextBox::RaiseContextMenuOpening(Point cursor) {
    auto args = detail::RoutedArgsFrom<ContextMenuEventArgs>(*this);
    args.CursorLeft = cursor.X;
    args.CursorTop = cursor.Y;
    ContextMenuOpening.RaiseGuarded("ContextMenuOpening", *this, args);
    return args.Handled;
}

bool TextBox::RaisePaste() {
    if (!IsEnabled() || IsReadOnly()) return true;
    TextControlPasteEventArgs args;
    Paste.RaiseGuarded("Paste", *this, args);
    return args.Handled;
}

std::vector<ElementPtr> TextBox::VisualChildren() const {
    auto children = Control::VisualChildren();
    if (auto header = detail::AsElement(Header())) children.push_back(std::move(header));
    return children;
}

std::shared_ptr<ControlTemplate> TextBox::DefaultTemplate() const {
    static const auto plain = std::make_shared<ControlTemplate>(
        [](Control&, std::map<std::string, ElementPtr>&) -> ElementPtr { return Make<Grid>(); });
    return plain;
}

void TextBox::Edit(std::string text, detail::TextRange selection, bool fromUser) {
    // Restored at the end rather than set to false, since a TextChanged handler may start an Edit
    // of its own inside a user's edit.
    const bool wasUserEdit = userEdit_;
    userEdit_ = fromUser;
    // An unchanged text raises no TextChanged; only the selection moves.
    if (text == Text()) {
        SetSelection(detail::FitRange(text, selection.Start, selection.Length));
    } else {
        pendingSelection_ = selection;
        SetValue(TextProperty(), std::move(text));
        // Cleared in case the change did not take it, or the next plain Text assignment would pick
        // it up.
        pendingSelection_.reset();
    }
    userEdit_ = wasUserEdit;
}

void TextBox::SetSelection(detail::TextRange selection) {
    if (selection == selection_) return;
    selection_ = selection;
    auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
    SelectionChanged.RaiseGuarded("SelectionChanged", *this, args);
}

void TextBox::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &HeaderProperty()) {
        if (auto old = detail::AsElement(oldValue)) Release(old);
        if (auto header = detail::AsElement(newValue)) Adopt(header);
        return;
    }
    if (&property != &TextProperty()) return;
    const std::string text = Text();
    if (!core::IsValidUtf8(text)) {
        // pendingSelection_ is left set, so the nested change with the repaired text takes it
        // over.
        SetValue(TextProperty(), core::SanitizeUtf8(text));  // announced by the nested change
        return;
    }
    const detail::TextRange before = selection_;
    // Text assigned without Edit has no pending selection and gets {0, 0}, the caret at the start.
    const detail::TextRange wanted = pendingSelection_.value_or(detail::TextRange{});
    // Taken before the events, so that a handler assigning Text does not inherit this selection.
    pendingSelection_.reset();
    // Settled before TextChanged, so handlers see a selection that fits the new text.
    selection_ = detail::FitRange(text, wanted.Start, wanted.Length);
    auto changed = detail::RoutedArgsFrom<TextChangedEventArgs>(*this);
    TextChanged.RaiseGuarded("TextChanged", *this, changed);
    if (selection_ != before) {
        auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
        SelectionChanged.RaiseGuarded("SelectionChanged", *this, args);
    }
}

}  // namespace platform::ui
