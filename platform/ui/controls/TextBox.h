#pragma once
// A one-piece editable text. Positions and lengths (SelectionStart, SelectionLength, Select)
// count UTF-16 units and never split a surrogate pair. Setting Text from code puts the caret at
// the start; the backend reports typing with ReplaceTextFromUser and caret moves with
// SetSelectionFromUser.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/TextEditing.h"

namespace platform::ui {

class TextChangedEventArgs : public RoutedEventArgs {};

// A request for the text's context menu, at the pointer (or caret) position.
class ContextMenuEventArgs : public RoutedEventArgs {
public:
    double CursorLeft = 0;
    double CursorTop = 0;
};

class TextControlPasteEventArgs {
public:
    // Set by a handler that pasted itself (or refuses the paste).
    bool Handled = false;
};

class TextBox : public Control {
public:
    static const DependencyProperty& TextProperty();
    static const DependencyProperty& PlaceholderTextProperty();
    static const DependencyProperty& HeaderProperty();
    static const DependencyProperty& IsReadOnlyProperty();
    static const DependencyProperty& AcceptsReturnProperty();
    static const DependencyProperty& PreventKeyboardDisplayOnProgrammaticFocusProperty();
    static const DependencyProperty& InputScopeProperty();
    static const DependencyProperty& IsTextPredictionEnabledProperty();
    static const DependencyProperty& IsSpellCheckEnabledProperty();

    TextBox() = default;
    std::string_view TypeName() const override { return "TextBox"; }

    // Invalid UTF-8 is stored with U+FFFD in place of each bad sequence.
    std::string Text() const { return Get<std::string>(TextProperty()); }
    void Text(std::string value) { SetValue(TextProperty(), std::move(value)); }
    std::string PlaceholderText() const { return Get<std::string>(PlaceholderTextProperty()); }
    void PlaceholderText(std::string value) { SetValue(PlaceholderTextProperty(), std::move(value)); }
    // A text, or an element (as ElementPtr; one with another parent is refused).
    Value Header() const { return GetValue(HeaderProperty()); }
    void Header(Value value);
    // Blocks the user's edits, not the program's.
    bool IsReadOnly() const { return Get<bool>(IsReadOnlyProperty()); }
    void IsReadOnly(bool value) { SetValue(IsReadOnlyProperty(), value); }
    bool AcceptsReturn() const { return Get<bool>(AcceptsReturnProperty()); }
    void AcceptsReturn(bool value) { SetValue(AcceptsReturnProperty(), value); }
    // Keeps the soft keyboard down when the program focuses the box.
    bool PreventKeyboardDisplayOnProgrammaticFocus() const {
        return Get<bool>(PreventKeyboardDisplayOnProgrammaticFocusProperty());
    }
    void PreventKeyboardDisplayOnProgrammaticFocus(bool value) {
        SetValue(PreventKeyboardDisplayOnProgrammaticFocusProperty(), value);
    }
    // The kind of text expected, by the platform's name ("Url", "Search", "Number"; empty: any).
    std::string InputScope() const { return Get<std::string>(InputScopeProperty()); }
    void InputScope(std::string value) { SetValue(InputScopeProperty(), std::move(value)); }
    bool IsTextPredictionEnabled() const { return Get<bool>(IsTextPredictionEnabledProperty()); }
    void IsTextPredictionEnabled(bool value) { SetValue(IsTextPredictionEnabledProperty(), value); }
    bool IsSpellCheckEnabled() const { return Get<bool>(IsSpellCheckEnabledProperty()); }
    void IsSpellCheckEnabled(bool value) { SetValue(IsSpellCheckEnabledProperty(), value); }

    // The selection; values outside the text are brought inside it.
    std::int32_t SelectionStart() const noexcept { return selection_.Start; }
    void SelectionStart(std::int32_t start) { Select(start, selection_.Length); }
    std::int32_t SelectionLength() const noexcept { return selection_.Length; }
    void SelectionLength(std::int32_t length) { Select(selection_.Start, length); }
    std::string SelectedText() const;
    // Replaces the selection (or inserts at the caret); the new text is then selected.
    void SelectedText(std::string_view text);
    void Select(std::int32_t start, std::int32_t length);
    void SelectAll();

    // Input from the backend. The user's text replaces the whole text with the caret at its end
    // (ignored while read-only or disabled); the backend reports a different caret afterwards.
    void ReplaceTextFromUser(std::string text);
    void SetSelectionFromUser(std::int32_t start, std::int32_t length);
    // Returns whether a handler took the request (the backend then shows no menu of its own).
    bool RaiseContextMenuOpening(Point cursor);
    // Before the user's paste; true when the backend must not paste (handled, read-only or disabled).
    bool RaisePaste();

    std::vector<ElementPtr> VisualChildren() const override;

    core::Event<TextBox&, TextChangedEventArgs&> TextChanged;
    core::Event<TextBox&, RoutedEventArgs&> SelectionChanged;
    core::Event<TextBox&, ContextMenuEventArgs&> ContextMenuOpening;
    core::Event<TextBox&, TextControlPasteEventArgs&> Paste;

protected:
    std::shared_ptr<ControlTemplate> DefaultTemplate() const override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    friend class AutoSuggestBox;
    // True while a change reported by ReplaceTextFromUser is being announced.
    bool IsUserEditInProgress() const noexcept { return userEdit_; }
    void Edit(std::string text, detail::TextRange selection, bool fromUser);
    void SetSelection(detail::TextRange selection);

    detail::TextRange selection_;
    std::optional<detail::TextRange> pendingSelection_;
    bool userEdit_ = false;
};

}  // namespace platform::ui
