/*
 * Declares the box together with the two objects through which callers reach its text and
 * selection. Both are thin handles with a reference back to the box, which owns the state and
 * raises the events. The document is a member of the box and the selection a member of the
 * document, so all three live and die together. As friends, the handles can use the box's private
 * Edit and SetSelection.
 */
#pragma once
// An editable document. Its text is reached through Document() and its selection through
// Document().Selection(); positions count UTF-16 units as in TextBox.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/controls/TextBox.h"

namespace platform::ui {

// Needed because the handles refer to the box before it is defined; their methods that touch its
// fields are therefore defined in the .cpp.
class RichEditBox;

enum class TextGetOptions { None = 0, UseCrlf = 1 };
// Has a single value, and SetText behaves the same whatever is passed.
enum class TextSetOptions { None = 0 };

// Holds no range of its own: each read asks the box, so a kept reference follows later edits. It
// must not outlive the box.
class RichEditTextSelection {
public:
    std::int32_t Start() const;
    // Moves the start and asks for the same length, fitted to the text.
    void Start(std::int32_t start);
    std::int32_t Length() const;
    void Length(std::int32_t length);
    // One past the last selected unit: start 2 and length 3 give 5. A caret has End equal to
    // Start.
    std::int32_t End() const { return Start() + Length(); }
    // The selected text; setting it replaces the selection, which then covers the new text.
    std::string Text() const;
    void Text(std::string_view text);
    void SetRange(std::int32_t start, std::int32_t end);

private:
    friend class RichEditBox;
    friend class RichEditTextDocument;
    explicit RichEditTextSelection(RichEditBox& owner) : owner_(owner) {}
    RichEditBox& owner_;
};

class RichEditTextDocument {
public:
    // Line breaks are kept as "\r"; UseCrlf gives them as "\r\n".
    std::string GetText(TextGetOptions options = TextGetOptions::None) const;
    // Puts the caret at the start.
    void SetText(TextSetOptions options, std::string_view text);
    void SetText(std::string_view text) { SetText(TextSetOptions::None, text); }
    RichEditTextSelection& Selection() noexcept { return selection_; }
    const RichEditTextSelection& Selection() const noexcept { return selection_; }

private:
    friend class RichEditBox;
    // Runs while the box is still being constructed, so it may only store the reference and not
    // use the box.
    explicit RichEditTextDocument(RichEditBox& owner) : owner_(owner), selection_(owner) {}
    RichEditBox& owner_;
    RichEditTextSelection selection_;
};

class RichEditBox : public Control {
public:
    static const DependencyProperty& PlaceholderTextProperty();
    static const DependencyProperty& IsReadOnlyProperty();
    static const DependencyProperty& PreventKeyboardDisplayOnProgrammaticFocusProperty();
    static const DependencyProperty& InputScopeProperty();
    static const DependencyProperty& IsTextPredictionEnabledProperty();

    RichEditBox();
    // A copied document would still refer to the box it was copied from, so copying is ruled out.
    RichEditBox(const RichEditBox&) = delete;
    RichEditBox& operator=(const RichEditBox&) = delete;
    std::string_view TypeName() const override { return "RichEditBox"; }

    RichEditTextDocument& Document() noexcept { return document_; }
    const RichEditTextDocument& Document() const noexcept { return document_; }

    std::string PlaceholderText() const { return Get<std::string>(PlaceholderTextProperty()); }
    void PlaceholderText(std::string value) { SetValue(PlaceholderTextProperty(), std::move(value)); }
    bool IsReadOnly() const { return Get<bool>(IsReadOnlyProperty()); }
    void IsReadOnly(bool value) { SetValue(IsReadOnlyProperty(), value); }
    bool PreventKeyboardDisplayOnProgrammaticFocus() const {
        return Get<bool>(PreventKeyboardDisplayOnProgrammaticFocusProperty());
    }
    void PreventKeyboardDisplayOnProgrammaticFocus(bool value) {
        SetValue(PreventKeyboardDisplayOnProgrammaticFocusProperty(), value);
    }
    std::string InputScope() const { return Get<std::string>(InputScopeProperty()); }
    void InputScope(std::string value) { SetValue(InputScopeProperty(), std::move(value)); }
    bool IsTextPredictionEnabled() const { return Get<bool>(IsTextPredictionEnabledProperty()); }
    void IsTextPredictionEnabled(bool value) { SetValue(IsTextPredictionEnabledProperty(), value); }

    // Input from the backend, as TextBox's.
    void ReplaceTextFromUser(std::string text);
    // Takes a start and a length, unlike SetRange, which takes a start and an end.
    void SetSelectionFromUser(std::int32_t start, std::int32_t length);
    // Returns whether a handler marked the event as handled.
    bool RaiseContextMenuOpening(Point cursor);
    // Also returns true, without an event, while the box is disabled or read-only.
    bool RaisePaste();

    // Raised only if the text really differs, and before any SelectionChanged from the same edit.
    core::Event<RichEditBox&, RoutedEventArgs&> TextChanged;
    core::Event<RichEditBox&, RoutedEventArgs&> SelectionChanged;
    core::Event<RichEditBox&, ContextMenuEventArgs&> ContextMenuOpening;
    core::Event<RichEditBox&, TextControlPasteEventArgs&> Paste;

private:
    friend class RichEditTextDocument;
    friend class RichEditTextSelection;
    // The one place that replaces text_. It fits the selection to the new text itself, whereas
    // SetSelection expects a fitted range.
    void Edit(std::string text, detail::TextRange selection);
    void SetSelection(detail::TextRange selection);

    // A plain field, not a dependency property, so text changes are announced by TextChanged and
    // don't pass through OnPropertyChanged.
    std::string text_;
    // Starts as the default range and is kept fitted to text_; change both through Edit.
    detail::TextRange selection_;
    RichEditTextDocument document_;
};

}  // namespace platform::ui
