#pragma once
// The main window's address box: a content control around an AutoSuggestBox set up for
// addresses. It finds the parts of the suggestion box's template the program acts on each time
// the box loads, announces the inner text box through TextBoxLoaded, forwards the box's
// properties and events, and offers the clipboard operations on the inner text box.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/TextBox.h"

namespace webview {

class AddressTextBox : public platform::ui::ContentControl {
public:
    using SuggestBoxPtr = std::shared_ptr<platform::ui::AutoSuggestBox>;
    template <class Args>
    using SuggestBoxEvent = platform::core::Event<platform::ui::AutoSuggestBox&, Args&>;

    AddressTextBox();
    // Throws HResultError(E_InvalidArg) for a null box.
    explicit AddressTextBox(SuggestBoxPtr suggestBox);
    ~AddressTextBox() override;
    std::string_view TypeName() const override { return "AddressTextBox"; }

    SuggestBoxPtr SuggestBox() const { return _suggestBox; }
    // The template's query button: null until the suggestion box first loads.
    std::shared_ptr<platform::ui::Button> QueryButton() const { return _queryButton; }
    std::string PlaceholderText() const;
    void PlaceholderText(std::string value);
    std::string Text() const;
    void Text(std::string value);
    // An icon element or a symbol name, as the suggestion box holds it.
    platform::ui::Value QueryIcon() const;
    void QueryIcon(platform::ui::ElementPtr icon);
    // These need the inner text box; before the first TextBoxLoaded they read empty and do nothing.
    std::string SelectedText() const;
    void SelectedText(std::string value);
    std::int32_t SelectionStart() const;
    void SelectionStart(std::int32_t value);
    std::int32_t SelectionLength() const;
    void SelectionLength(std::int32_t value);
    std::vector<platform::ui::Value> ItemsSource() const;
    void ItemsSource(std::vector<platform::ui::Value> items);
    bool IsSuggestionListOpen() const;
    void IsSuggestionListOpen(bool value);

    // The editing operations act on the inner text box (nothing happens before it has loaded).
    void TextSelect(std::int32_t start, std::int32_t length);
    // Focuses the inner text box programmatically and selects all its text.
    void TextSelectAll();
    // Puts the selected text on the clipboard, also when it is empty.
    void Copy();
    void Cut();
    // Replaces the selection with the clipboard's text, when it holds text; returns at once. A
    // failing clipboard is reported by the runtime as an unhandled failure.
    void Paste();

    // The inner text box: null until the suggestion box first loads.
    std::shared_ptr<platform::ui::TextBox> TextBox;
    std::shared_ptr<platform::ui::Popup> popup;
    // Raised after every load of the suggestion box, with the inner text box as sender.
    platform::core::Event<platform::ui::UIElement&, platform::ui::RoutedEventArgs*> TextBoxLoaded;
    // Whether the box last began to receive focus from a mouse, touch or pen.
    bool IsTapped = false;

    // Forwarded to the suggestion box (handlers see it as sender).
    SuggestBoxEvent<platform::ui::AutoSuggestBoxQuerySubmittedEventArgs>& QuerySubmitted();
    SuggestBoxEvent<platform::ui::AutoSuggestBoxTextChangedEventArgs>& TextChanged();
    // Forwarded to the inner text box; throws HResultError(E_IllegalMethodCall) before the
    // first TextBoxLoaded.
    platform::core::Event<platform::ui::TextBox&, platform::ui::ContextMenuEventArgs&>& ContextMenuOpening();

private:
    void SuggestBox_Loaded(platform::ui::FrameworkElement& sender, platform::ui::RoutedEventArgs& args);
    void SuggestBox_GotFocus(platform::ui::UIElement& sender, platform::ui::RoutedEventArgs& args);
    void SuggestBox_GettingFocus(platform::ui::UIElement& sender, platform::ui::GettingFocusEventArgs& args);

    SuggestBoxPtr _suggestBox;
    std::shared_ptr<platform::ui::Button> _queryButton;
    platform::core::EventToken gettingFocusToken_;
    platform::core::EventToken gotFocusToken_;
    platform::core::EventToken loadedToken_;
};

// Lets page markup create "AddressTextBox" and set its forwarded properties and events. Call
// before loading such markup; calling it again does nothing.
void RegisterAddressTextBox();

}  // namespace webview
