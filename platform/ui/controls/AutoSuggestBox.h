#pragma once
// A text box with a list of suggestions under it and a query button.
//
// Its template (DefaultTemplate) is a Grid whose children are the TextBox "TextBox" and the
// Popup "SuggestionsPopup" (holding the StackPanel "SuggestionsList", one ContentPresenter per
// suggestion). The inner text box's own template is a Grid holding the Button "QueryButton".
// Enter in the text box, or the query button, submits the query.
//
// Text and the inner text box's text stay in step. TextChanged tells why the text changed:
// the user typed, the program set Text, or a suggestion was chosen.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class AutoSuggestBox;
class Brush;
class Button;
class Popup;
class StackPanel;
class Style;
class TextBox;

enum class AutoSuggestionBoxTextChangeReason { UserInput = 0, ProgrammaticChange = 1, SuggestionChosen = 2 };

class AutoSuggestBoxTextChangedEventArgs {
public:
    AutoSuggestionBoxTextChangeReason Reason = AutoSuggestionBoxTextChangeReason::ProgrammaticChange;
    // True while the box's text is still the one this change produced (answers that arrive
    // later can tell whether they are stale).
    bool CheckCurrent() const;

private:
    friend class AutoSuggestBox;
    std::weak_ptr<const AutoSuggestBox> box_;
    std::uint64_t generation_ = 0;
};

class AutoSuggestBoxQuerySubmittedEventArgs {
public:
    std::string QueryText;
    // The suggestion chosen since the text last changed otherwise; empty when none.
    Value ChosenSuggestion;
};

class AutoSuggestBoxSuggestionChosenEventArgs {
public:
    Value SelectedItem;
};

class AutoSuggestBox : public Control {
public:
    static const DependencyProperty& TextProperty();
    static const DependencyProperty& PlaceholderTextProperty();
    static const DependencyProperty& HeaderProperty();
    static const DependencyProperty& QueryIconProperty();
    static const DependencyProperty& ItemsSourceProperty();
    static const DependencyProperty& IsSuggestionListOpenProperty();
    static const DependencyProperty& TextBoxStyleProperty();
    static const DependencyProperty& UpdateTextOnSelectProperty();

    AutoSuggestBox() = default;
    std::string_view TypeName() const override { return "AutoSuggestBox"; }
    // Focus given to the box goes to its text box.
    ElementPtr FocusDelegate() const override;

    std::string Text() const { return Get<std::string>(TextProperty()); }
    void Text(std::string value) { SetValue(TextProperty(), std::move(value)); }
    std::string PlaceholderText() const { return Get<std::string>(PlaceholderTextProperty()); }
    void PlaceholderText(std::string value) { SetValue(PlaceholderTextProperty(), std::move(value)); }
    // Shown by the inner text box: a text, or an element without a parent.
    Value Header() const { return GetValue(HeaderProperty()); }
    void Header(Value value);
    // An icon element (ElementPtr) or a symbol name (std::string); empty hides the query button.
    Value QueryIcon() const { return GetValue(QueryIconProperty()); }
    void QueryIcon(ElementPtr icon);
    void QueryIcon(std::string symbolName);
    // The suggestions; texts are shown as they are, other values by their text (ItemText). The
    // property holds a SuggestionList (a vector of values has no usable ==), so every assignment
    // counts as a change.
    using SuggestionList = std::shared_ptr<const std::vector<Value>>;
    std::vector<Value> ItemsSource() const;
    void ItemsSource(std::vector<Value> items);
    // The popup shows while the list is open and has suggestions. New suggestions that arrive
    // while the user types in the focused box open (or, when empty, close) the list.
    bool IsSuggestionListOpen() const { return Get<bool>(IsSuggestionListOpenProperty()); }
    void IsSuggestionListOpen(bool value) { SetValue(IsSuggestionListOpenProperty(), value); }
    // The style of the inner text box.
    std::shared_ptr<ui::Style> TextBoxStyle() const { return Get<std::shared_ptr<ui::Style>>(TextBoxStyleProperty()); }
    void TextBoxStyle(std::shared_ptr<ui::Style> style) { SetValue(TextBoxStyleProperty(), std::move(style)); }
    // Whether choosing a suggestion puts its text into the box.
    bool UpdateTextOnSelect() const { return Get<bool>(UpdateTextOnSelectProperty()); }
    void UpdateTextOnSelect(bool value) { SetValue(UpdateTextOnSelectProperty(), value); }

    // Input (the user moved to a suggestion with the keyboard): SuggestionChosen, then
    // TextChanged with SuggestionChosen. False for an index outside the suggestions.
    bool ChooseSuggestion(std::size_t index);
    // Input (the user clicked a suggestion): chooses it, closes the list and submits it.
    bool SubmitSuggestion(std::size_t index);
    // The suggestion the arrow keys have moved to while the list is open; none for the typed
    // text. Down and Up move it (past either end back to the typed text), choosing each one
    // they reach, so that Enter submits it.
    std::optional<std::size_t> HighlightedSuggestion() const { return highlighted_; }
    // Input (Enter, the query button): QuerySubmitted with the text and the chosen suggestion.
    void SubmitQuery();

    core::Event<AutoSuggestBox&, AutoSuggestBoxTextChangedEventArgs&> TextChanged;
    core::Event<AutoSuggestBox&, AutoSuggestBoxQuerySubmittedEventArgs&> QuerySubmitted;
    core::Event<AutoSuggestBox&, AutoSuggestBoxSuggestionChosenEventArgs&> SuggestionChosen;

protected:
    std::shared_ptr<ControlTemplate> DefaultTemplate() const override;
    void OnApplyTemplate() override;
    bool OnKeyDown(KeyRoutedEventArgs& args) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    friend class AutoSuggestBoxTextChangedEventArgs;
    void SetText(std::string text, AutoSuggestionBoxTextChangeReason reason);
    void OnInnerTextChanged();
    void SyncInnerText();
    void UpdateQueryButton();
    void UpdateSuggestionList();
    void UpdatePopup();
    void MoveHighlight(bool down);
    // Each entry's background: the one the keys moved to, the one under the pointer, or none.
    void ShowHighlight();
    void CheckOwnElement(const ElementPtr& element) const;

    std::shared_ptr<TextBox> textBox_;
    std::shared_ptr<Button> queryButton_;
    std::shared_ptr<Popup> popup_;
    std::shared_ptr<StackPanel> list_;
    core::EventToken innerTextToken_;
    bool syncing_ = false;
    bool lastChangeByUser_ = false;
    AutoSuggestionBoxTextChangeReason pendingReason_ = AutoSuggestionBoxTextChangeReason::ProgrammaticChange;
    std::uint64_t generation_ = 0;
    std::optional<Value> chosen_;
    std::optional<std::size_t> highlighted_;
    std::optional<std::size_t> hovered_;
    // The user's own text while the keys move through the suggestions.
    std::string typed_;
    std::shared_ptr<Brush> clearRow_;
};

}  // namespace platform::ui
