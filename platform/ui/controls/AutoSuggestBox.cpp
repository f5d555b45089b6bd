/*
 * Keeps the Text property, the text of an inner TextBox and a popup list built from ItemsSource in
 * step. Typing and chosen suggestions pass through SetText, which holds the reason for the change
 * in pendingReason_ while OnPropertyChanged copies the text to the inner box and raises
 * TextChanged. OnApplyTemplate must find the template parts first; until then the part pointers
 * are null and the update methods return without effect, and it then pushes the current property
 * values into the parts. The indexes highlighted_ and hovered_ decide the row backgrounds, while
 * chosen_ is what SubmitQuery reports.
 */
#include "platform/ui/controls/AutoSuggestBox.h"

#include "platform/ui/Style.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/ElementValue.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/ItemValues.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/visualstates/ThemeResources.h"

namespace platform::ui {

namespace {
using Reason = AutoSuggestionBoxTextChangeReason;

// The room around each suggestion's text.
constexpr Thickness EntryPadding{10, 5, 10, 5};

// Null when the lookup yields nothing; ShowHighlight then falls back to its clear brush.
std::shared_ptr<Brush> ThemeBrush(const FrameworkElement& from, std::string_view key) {
    return ResourceLookup::FindAs<std::shared_ptr<Brush>>(from, key).value_or(nullptr);
}

// The inner text box's template: the query button beside the text.
std::shared_ptr<ControlTemplate> QueryTextBoxTemplate() {
    // The static holds the template, not its elements: the builder makes a new Grid and Button
    // each time it runs.
    static const auto withButton = std::make_shared<ControlTemplate>(
        [](Control&, std::map<std::string, ElementPtr>& parts) -> ElementPtr {
            auto root = Make<Grid>();
            root->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Star()));
            root->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Auto()));
            auto button = Make<Button>();
            button->Name("QueryButton");
            button->IsTabStop(false);
            Grid::SetColumn(button, 1);
            // Captures nothing and looks for the box above the sender at click time, so one shared
            // template can serve every box without owning any of them.
            button->Click += [](ButtonBase& sender, RoutedEventArgs&) {
                if (auto box = FindAncestor<AutoSuggestBox>(detail::SelfOf(sender))) box->SubmitQuery();
            };
            root->AppendChild(button);
            parts["QueryButton"] = button;
            return root;
        });
    return withButton;
}
}  // namespace

// Compares change numbers, not texts. If the text goes from "a" (1) to "ab" (2) and back to "a"
// (3), the args of the first change answer false although the text is the same again. Also false
// once the box is gone.
bool AutoSuggestBoxTextChangedEventArgs::CheckCurrent() const {
    const auto box = box_.lock();
    return box && box->generation_ == generation_;
}

// Registered once, on first use, and the same object is returned from then on. OnPropertyChanged
// relies on this, as it tells properties apart by address.
const DependencyProperty& AutoSuggestBox::TextProperty() {
    static const auto& p = DependencyProperty::Register("Text", "AutoSuggestBox", std::string());
    return p;
}
const DependencyProperty& AutoSuggestBox::PlaceholderTextProperty() {
    static const auto& p = DependencyProperty::Register("PlaceholderText", "AutoSuggestBox", std::string());
    return p;
}
const DependencyProperty& AutoSuggestBox::HeaderProperty() {
    static const auto& p = DependencyProperty::Register("Header", "AutoSuggestBox", Value());
    return p;
}
const DependencyProperty& AutoSuggestBox::QueryIconProperty() {
    static const auto& p = DependencyProperty::Register("QueryIcon", "AutoSuggestBox", Value());
    return p;
}
const DependencyProperty& AutoSuggestBox::ItemsSourceProperty() {
    static const auto& p = DependencyProperty::Register("ItemsSource", "AutoSuggestBox", SuggestionList());
    return p;
}
const DependencyProperty& AutoSuggestBox::IsSuggestionListOpenProperty() {
    static const auto& p = DependencyProperty::Register("IsSuggestionListOpen", "AutoSuggestBox", false);
    return p;
}
const DependencyProperty& AutoSuggestBox::TextBoxStyleProperty() {
    static const auto& p =
        DependencyProperty::Register("TextBoxStyle", "AutoSuggestBox", std::shared_ptr<ui::Style>());
    return p;
}
const DependencyProperty& AutoSuggestBox::UpdateTextOnSelectProperty() {
    static const auto& p = DependencyProperty::Register("UpdateTextOnSelect", "AutoSuggestBox", true);
    return p;
}

std::vector<Value> AutoSuggestBox::ItemsSource() const {
    // An unset property holds a null pointer, read here as an empty list. The result is a copy,
    // which stays valid when a handler assigns new suggestions.
    const auto list = Get<SuggestionList>(ItemsSourceProperty());
    return list ? *list : std::vector<Value>();
}

void AutoSuggestBox::ItemsSource(std::vector<Value> items) {
    SetValue(ItemsSourceProperty(), std::make_shared<const std::vector<Value>>(std::move(items)));
}

// Throws E_InvalidArg for an element that sits under a foreign parent. The inner text box and the
// query button are accepted as parents, so an element already shown there can be set again.
void AutoSuggestBox::CheckOwnElement(const ElementPtr& element) const {
    if (!element) return;
    const auto parent = element->Parent();
    if (parent && parent != textBox_ && parent != queryButton_)
        throw core::HResultError(core::E_InvalidArg, "the element already has a parent");
}

void AutoSuggestBox::Header(Value value) {
    // Checked before the property is written, so a refused element leaves the old header in place.
    CheckOwnElement(detail::AsElement(value));
    SetValue(HeaderProperty(), std::move(value));
}

void AutoSuggestBox::QueryIcon(ElementPtr icon) {
    CheckOwnElement(icon);
    // A null icon is stored as an empty Value, the same form that an empty symbol name gets, so
    // there is one way to say "no icon".
    SetValue(QueryIconProperty(), icon ? Value(std::move(icon)) : Value());
}

void AutoSuggestBox::QueryIcon(std::string symbolName) {
    SetValue(QueryIconProperty(), symbolName.empty() ? Value() : Value(std::move(symbolName)));
}

// Raises the event, records the choice, then changes the text. The local copy of the list keeps
// items[index] valid even if a SuggestionChosen handler replaces ItemsSource.
bool AutoSuggestBox::ChooseSuggestion(std::size_t index) {
    const auto items = ItemsSource();
    if (index >= items.size()) return false;
    AutoSuggestBoxSuggestionChosenEventArgs args{items[index]};
    SuggestionChosen.RaiseGuarded("AutoSuggestBox.SuggestionChosen", *this, args);
    // Recorded after the handlers, because one that sets Text clears chosen_ in OnPropertyChanged.
    chosen_ = items[index];
    // With UpdateTextOnSelect off the text stays as typed, yet SubmitQuery still reports the
    // choice.
    if (UpdateTextOnSelect()) SetText(ItemText(items[index]), Reason::SuggestionChosen);
    return true;
}

bool AutoSuggestBox::SubmitSuggestion(std::size_t index) {
    if (!ChooseSuggestion(index)) return false;
    // Closed before submitting, so QuerySubmitted handlers already find the list shut.
    IsSuggestionListOpen(false);
    SubmitQuery();
    return true;
}

void AutoSuggestBox::SubmitQuery() {
    if (!IsEnabled()) return;
    // chosen_ is not cleared here: submitting twice reports the same suggestion twice, until the
    // text changes for another reason.
    AutoSuggestBoxQuerySubmittedEventArgs args{Text(), chosen_.value_or(Value())};
    QuerySubmitted.RaiseGuarded("AutoSuggestBox.QuerySubmitted", *this, args);
}

// SetValue takes no reason, so it travels in pendingReason_ while OnPropertyChanged runs. Outside
// such a call the field rests at ProgrammaticChange, which is what a plain Text(value) then
// reports.
void AutoSuggestBox::SetText(std::string text, Reason reason) {
    const Reason previous = pendingReason_;
    pendingReason_ = reason;
    SetValue(TextProperty(), std::move(text));
    // Restores the earlier reason rather than a fixed one, so a nested SetText hands the outer
    // call its own reason back.
    pendingReason_ = previous;
}

std::shared_ptr<ControlTemplate> AutoSuggestBox::DefaultTemplate() const {
    static const auto box = std::make_shared<ControlTemplate>(
        [](Control&, std::map<std::string, ElementPtr>& parts) -> ElementPtr {
            auto root = Make<Grid>();
            // The suggestions open below the text box.
            root->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
            root->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
            auto textBox = Make<TextBox>();
            textBox->Name("TextBox");
            textBox->Template(QueryTextBoxTemplate());
            textBox->ApplyTemplate();
            auto popup = Make<Popup>();
            popup->Name("SuggestionsPopup");
            auto list = Make<StackPanel>();
            list->Name("SuggestionsList");
            popup->Child(list);
            Grid::SetRow(popup, 1);
            root->AppendChild(textBox);
            root->AppendChild(popup);
            // These keys have to match the names that OnApplyTemplate looks up.
            parts["TextBox"] = textBox;
            parts["SuggestionsPopup"] = popup;
            parts["SuggestionsList"] = list;
            return root;
        });
    return box;
}

void AutoSuggestBox::OnApplyTemplate() {
    // A template can be applied again. The old text box then loses its handler, and its header and
    // icon are cleared first because an element can have only one parent and the new parts are
    // about to take them.
    if (textBox_) {
        textBox_->TextChanged.Remove(innerTextToken_);
        textBox_->ClearValue(TextBox::HeaderProperty());
        if (queryButton_) queryButton_->ClearValue(ContentControl::ContentProperty());
    }
    // A part that is absent or of another type becomes null; the code that uses these pointers
    // tests them first.
    textBox_ = std::dynamic_pointer_cast<TextBox>(GetTemplateChild("TextBox"));
    popup_ = std::dynamic_pointer_cast<Popup>(GetTemplateChild("SuggestionsPopup"));
    list_ = std::dynamic_pointer_cast<StackPanel>(GetTemplateChild("SuggestionsList"));
    queryButton_ = nullptr;
    if (textBox_) {
        // The query button belongs to the text box's own template, so that one must be applied
        // before the lookup below.
        textBox_->ApplyTemplate();
        queryButton_ = std::dynamic_pointer_cast<Button>(textBox_->GetTemplateChild("QueryButton"));
        textBox_->Style(TextBoxStyle());
        textBox_->PlaceholderText(PlaceholderText());
        textBox_->IsEnabled(IsEnabled());
        textBox_->Header(Header());
        // Weak, because the box owns the text box and the text box owns the handler; a shared
        // pointer here would keep the box alive for good.
        std::weak_ptr<AutoSuggestBox> weak = std::static_pointer_cast<AutoSuggestBox>(detail::SelfOf(*this));
        innerTextToken_ = textBox_->TextChanged += [weak](TextBox&, TextChangedEventArgs&) {
            if (auto box = weak.lock()) box->OnInnerTextChanged();
        };
        SyncInnerText();
    }
    UpdateQueryButton();
    UpdateSuggestionList();
    UpdatePopup();
}

void AutoSuggestBox::OnInnerTextChanged() {
    // Ignores the change that SyncInnerText itself makes, which would otherwise be reported as a
    // second change of Text.
    if (syncing_ || !textBox_) return;
    SetText(textBox_->Text(), textBox_->IsUserEditInProgress() ? Reason::UserInput : Reason::ProgrammaticChange);
}

// The equality test ends the round trip. Typing "ab" sets Text to "ab" and comes back here with
// both texts equal, so the inner box is not rewritten under the user's caret.
void AutoSuggestBox::SyncInnerText() {
    if (!textBox_ || textBox_->Text() == Text()) return;
    syncing_ = true;
    textBox_->Text(Text());
    // An empty selection at the end puts the caret behind the chosen text, so that typing carries
    // on from there.
    if (pendingReason_ == Reason::SuggestionChosen) textBox_->Select(detail::TextLength(Text()), 0);
    syncing_ = false;
}

void AutoSuggestBox::UpdateQueryButton() {
    if (!queryButton_) return;
    const Value icon = QueryIcon();
    // An element is used as it is, a symbol name gets a new SymbolIcon, and anything else leaves
    // content null, which collapses the button.
    ElementPtr content = detail::AsElement(icon);
    if (!content) {
        if (const auto* symbol = std::any_cast<std::string>(&icon)) content = Make<SymbolIcon>(*symbol);
    }
    if (content != queryButton_->ContentElement()) queryButton_->Content(content ? Value(content) : Value());
    queryButton_->Visibility(content ? Visibility::Visible : Visibility::Collapsed);
}

// Rebuilds every row. Both indexes are dropped first since they refer to the old list: index 4
// means nothing in a new list of three.
void AutoSuggestBox::UpdateSuggestionList() {
    if (!list_) return;
    list_->ClearChildren();
    highlighted_.reset();
    hovered_.reset();
    const auto items = ItemsSource();
    std::weak_ptr<AutoSuggestBox> weak = std::static_pointer_cast<AutoSuggestBox>(detail::SelfOf(*this));
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto entry = Make<ContentPresenter>();
        entry->Padding(EntryPadding);
        // An element that lives elsewhere is shown by its text.
        const auto element = detail::AsElement(items[i]);
        entry->Content(element && !element->Parent() ? items[i] : Value(ItemText(items[i])));
        // The index is captured by value and fits because the rows are rebuilt whenever
        // ItemsSource changes.
        entry->Tapped += [weak, i](UIElement&, TappedRoutedEventArgs& args) {
            if (auto box = weak.lock()) args.Handled = box->SubmitSuggestion(i);
        };
        entry->PointerEntered += [weak, i](UIElement&, PointerRoutedEventArgs&) {
            if (auto box = weak.lock()) {
                box->hovered_ = i;
                box->ShowHighlight();
            }
        };
        entry->PointerExited += [weak, i](UIElement&, PointerRoutedEventArgs&) {
            // A row clears only its own hover. If row 3 reports the pointer's entry before row 2
            // reports its exit, hovered_ is already 3 and stays.
            if (auto box = weak.lock(); box && box->hovered_ == i) {
                box->hovered_.reset();
                box->ShowHighlight();
            }
        };
        list_->AppendChild(entry);
    }
    // Gives the new rows their clear background.
    ShowHighlight();
}

// Steps through the suggestions plus one extra place, the typed text. With three suggestions, Down
// goes none, 0, 1, 2, none and Up goes none, 2, 1, 0, none. The list must not be empty, or count -
// 1 would wrap around.
void AutoSuggestBox::MoveHighlight(bool down) {
    const std::size_t count = ItemsSource().size();
    // Saved only when leaving the typed text; on later steps Text may already be a suggestion's.
    if (!highlighted_) typed_ = Text();
    std::optional<std::size_t> next;
    if (down) {
        if (!highlighted_) next = 0;
        else if (*highlighted_ + 1 < count) next = *highlighted_ + 1;
    } else {
        if (!highlighted_) next = count - 1;
        else if (*highlighted_ > 0) next = *highlighted_ - 1;
    }
    // Set before choosing, so handlers that ask HighlightedSuggestion get the new index.
    highlighted_ = next;
    if (next) ChooseSuggestion(*next);
    else SetText(typed_, Reason::ProgrammaticChange);
    ShowHighlight();
}

void AutoSuggestBox::ShowHighlight() {
    if (!list_) return;
    std::shared_ptr<Brush> chosen, pointed;
    const auto& entries = list_->Children();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto entry = std::dynamic_pointer_cast<ContentPresenter>(entries[i]);
        if (!entry) continue;
        std::shared_ptr<Brush> brush;
        // The keyboard highlight wins when the pointer is on the same row.
        if (highlighted_ == i) {
            if (!chosen) chosen = ThemeBrush(*this, "SystemControlHighlightListAccentLowBrush");
            brush = chosen;
        } else if (hovered_ == i) {
            if (!pointed) pointed = ThemeBrush(*this, "SystemControlHighlightListLowBrush");
            brush = pointed;
        }
        // Transparent rather than none: the whole row takes the pointer.
        if (!brush) {
            // One brush per box, shared by its plain rows, so the pointer comparison below leaves
            // unchanged rows alone.
            if (!clearRow_) clearRow_ = std::make_shared<SolidColorBrush>(Color::FromArgb(0, 255, 255, 255));
            brush = clearRow_;
        }
        if (entry->Background() != brush) entry->Background(brush);
    }
}

void AutoSuggestBox::UpdatePopup() {
    // An open but empty list keeps its popup shut without changing the property, so suggestions
    // that arrive while it is still open show at once.
    if (popup_) popup_->IsOpen(IsSuggestionListOpen() && !ItemsSource().empty());
}

bool AutoSuggestBox::OnKeyDown(KeyRoutedEventArgs& args) {
    if (args.Modifiers != VirtualKeyModifiers::None) return false;
    // Needs no look at highlighted_, since MoveHighlight has already chosen the row it reached.
    if (args.Key == VirtualKey::Enter) {
        SubmitQuery();
        return true;
    }
    // With the list closed, Escape is left unhandled for others.
    if (args.Key == VirtualKey::Escape && IsSuggestionListOpen()) {
        IsSuggestionListOpen(false);
        return true;
    }
    // The test for suggestions here upholds what MoveHighlight requires.
    if ((args.Key == VirtualKey::Down || args.Key == VirtualKey::Up) && IsSuggestionListOpen() &&
        !ItemsSource().empty()) {
        MoveHighlight(args.Key == VirtualKey::Down);
        return true;
    }
    return false;
}

void AutoSuggestBox::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                       const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &TextProperty()) {
        const Reason reason = pendingReason_;
        // Counted before the event is raised, so the args carry this change's own number and older
        // ones turn stale.
        ++generation_;
        lastChangeByUser_ = reason == Reason::UserInput;
        // A choice outlives only the text change that it caused itself.
        if (reason != Reason::SuggestionChosen) chosen_.reset();
        // Typing leaves the suggestion the keys had moved to.
        if (reason == Reason::UserInput && highlighted_) {
            highlighted_.reset();
            ShowHighlight();
        }
        // Done before TextChanged, so handlers find both texts equal.
        SyncInnerText();
        AutoSuggestBoxTextChangedEventArgs args;
        args.Reason = reason;
        args.box_ = std::static_pointer_cast<const AutoSuggestBox>(weak_from_this().lock());
        args.generation_ = generation_;
        TextChanged.RaiseGuarded("AutoSuggestBox.TextChanged", *this, args);
    } else if (&property == &ItemsSourceProperty()) {
        UpdateSuggestionList();
        // After a chosen suggestion or a programmatic change lastChangeByUser_ is false, so new
        // suggestions do not reopen the list by themselves.
        if (lastChangeByUser_ && textBox_ && textBox_->FocusState() != ui::FocusState::Unfocused)
            IsSuggestionListOpen(!ItemsSource().empty());
        UpdatePopup();
    } else if (&property == &IsSuggestionListOpenProperty()) {
        // Forgetting the highlight makes the next Down start at the first row and save the typed
        // text anew.
        if (!IsSuggestionListOpen() && (highlighted_ || hovered_)) {
            highlighted_.reset();
            hovered_.reset();
            ShowHighlight();
        }
        UpdatePopup();
    } else if (&property == &QueryIconProperty()) {
        UpdateQueryButton();
    } else if (!textBox_) {
        // The properties below are only passed on to the inner text box; OnApplyTemplate hands
        // over their values once it exists.
        return;
    } else if (&property == &PlaceholderTextProperty()) {
        textBox_->PlaceholderText(PlaceholderText());
    } else if (&property == &HeaderProperty()) {
        textBox_->Header(Header());
    } else if (&property == &TextBoxStyleProperty()) {
        textBox_->Style(TextBoxStyle());
    } else if (&property == &IsEnabledProperty()) {
        textBox_->IsEnabled(IsEnabled());
    }
}

// Null until a template with a text box has been applied.
ElementPtr AutoSuggestBox::FocusDelegate() const { return textBox_; }

}  // namespace platform::ui
