#include "webview/AddressTextBox.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/core/ApiInformation.h"
#include "platform/core/Async.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"
#include "platform/ui/Style.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/VisualTreeHelper.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/services/Clipboard.h"
#include "platform/ui/services/DataPackage.h"

namespace webview {

namespace ui = platform::ui;
namespace core = platform::core;

namespace {

// The platform symbol font's search glyph, U+E721.
constexpr const char* SearchGlyph = "\xEE\x9C\xA1";

std::int32_t Utf16Length(std::string_view text) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(core::Utf16Length(text), std::numeric_limits<std::int32_t>::max()));
}

std::shared_ptr<ui::Button> NamedQueryButton(const std::shared_ptr<ui::Panel>& root) {
    if (!root) return nullptr;
    for (const auto& child : root->Children()) {
        const auto* element = dynamic_cast<const ui::FrameworkElement*>(child.get());
        if (element && element->Name() == "QueryButton") return std::dynamic_pointer_cast<ui::Button>(child);
    }
    return nullptr;
}

// The clipboard read completes on a pool thread; the rest runs back on the box's UI thread.
// The box may be gone by then, or its template reloaded: the text box is taken afresh.
core::FireAndForget PasteAsync(std::weak_ptr<AddressTextBox> weakBox) {
    const ui::DataPackageView content = ui::Clipboard::GetContent();
    if (!content.Contains(ui::StandardDataFormats::Text())) co_return;
    auto read = content.GetTextAsync();
    const std::string text = co_await read;
    const auto box = weakBox.lock();
    if (!box || !box->TextBox) co_return;
    const auto& textBox = box->TextBox;
    textBox->SelectedText(text);
    const std::int64_t caret = std::int64_t{textBox->SelectionStart()} + Utf16Length(text);
    constexpr std::int64_t last = std::numeric_limits<std::int32_t>::max();
    textBox->SelectionStart(static_cast<std::int32_t>(std::min(caret, last)));
    textBox->SelectionLength(0);
    box->SuggestBox()->SetValue(ui::AutoSuggestBox::ItemsSourceProperty(), ui::AutoSuggestBox::SuggestionList());
}

}  // namespace

AddressTextBox::AddressTextBox() : AddressTextBox(ui::Make<ui::AutoSuggestBox>()) {}

AddressTextBox::AddressTextBox(SuggestBoxPtr suggestBox) : _suggestBox(std::move(suggestBox)) {
    if (!_suggestBox) throw core::HResultError(core::E_InvalidArg, "the address box needs a suggestion box");
    HorizontalContentAlignment(ui::HorizontalAlignment::Stretch);
    HorizontalAlignment(ui::HorizontalAlignment::Stretch);
    _suggestBox->QueryIcon(ui::Make<ui::FontIcon>(SearchGlyph));
    Content(ui::ElementPtr(_suggestBox));

    auto style = std::make_shared<ui::Style>("TextBox");
    if (HasResources())
        if (const auto found = Resources().Lookup("AutoSuggestBoxTextBoxStyle"))
            if (const auto* basedOn = std::any_cast<std::shared_ptr<ui::Style>>(&*found)) style->BasedOn = *basedOn;
    style->Setters.push_back({&ui::TextBox::IsTextPredictionEnabledProperty(), true});
    style->Setters.push_back({&ui::TextBox::InputScopeProperty(), std::string("Url")});
    _suggestBox->TextBoxStyle(style);

    // The suggestion box may outlive this control (it can be handed in), so the handlers are
    // removed again by the destructor.
    if (core::ApiInformation::IsApiContractPresent(core::UniversalApiContract, 4)) {
        gettingFocusToken_ = _suggestBox->GettingFocus +=
            [this](ui::UIElement& sender, ui::GettingFocusEventArgs& args) { SuggestBox_GettingFocus(sender, args); };
    }
    gotFocusToken_ = _suggestBox->GotFocus +=
        [this](ui::UIElement& sender, ui::RoutedEventArgs& args) { SuggestBox_GotFocus(sender, args); };
    loadedToken_ = _suggestBox->Loaded +=
        [this](ui::FrameworkElement& sender, ui::RoutedEventArgs& args) { SuggestBox_Loaded(sender, args); };
}

AddressTextBox::~AddressTextBox() {
    if (gettingFocusToken_) _suggestBox->GettingFocus.Remove(gettingFocusToken_);
    _suggestBox->GotFocus.Remove(gotFocusToken_);
    _suggestBox->Loaded.Remove(loadedToken_);
}

std::string AddressTextBox::PlaceholderText() const { return _suggestBox->PlaceholderText(); }
void AddressTextBox::PlaceholderText(std::string value) { _suggestBox->PlaceholderText(std::move(value)); }
std::string AddressTextBox::Text() const { return _suggestBox->Text(); }
void AddressTextBox::Text(std::string value) { _suggestBox->Text(std::move(value)); }
ui::Value AddressTextBox::QueryIcon() const { return _suggestBox->QueryIcon(); }
void AddressTextBox::QueryIcon(ui::ElementPtr icon) { _suggestBox->QueryIcon(std::move(icon)); }

std::string AddressTextBox::SelectedText() const { return TextBox ? TextBox->SelectedText() : std::string(); }
void AddressTextBox::SelectedText(std::string value) {
    if (TextBox) TextBox->SelectedText(value);
}
std::int32_t AddressTextBox::SelectionStart() const { return TextBox ? TextBox->SelectionStart() : 0; }
void AddressTextBox::SelectionStart(std::int32_t value) {
    if (TextBox) TextBox->SelectionStart(value);
}
std::int32_t AddressTextBox::SelectionLength() const { return TextBox ? TextBox->SelectionLength() : 0; }
void AddressTextBox::SelectionLength(std::int32_t value) {
    if (TextBox) TextBox->SelectionLength(value);
}

std::vector<ui::Value> AddressTextBox::ItemsSource() const { return _suggestBox->ItemsSource(); }
void AddressTextBox::ItemsSource(std::vector<ui::Value> items) { _suggestBox->ItemsSource(std::move(items)); }
bool AddressTextBox::IsSuggestionListOpen() const { return _suggestBox->IsSuggestionListOpen(); }
void AddressTextBox::IsSuggestionListOpen(bool value) { _suggestBox->IsSuggestionListOpen(value); }

AddressTextBox::SuggestBoxEvent<ui::AutoSuggestBoxQuerySubmittedEventArgs>& AddressTextBox::QuerySubmitted() {
    return _suggestBox->QuerySubmitted;
}
AddressTextBox::SuggestBoxEvent<ui::AutoSuggestBoxTextChangedEventArgs>& AddressTextBox::TextChanged() {
    return _suggestBox->TextChanged;
}
core::Event<ui::TextBox&, ui::ContextMenuEventArgs&>& AddressTextBox::ContextMenuOpening() {
    if (!TextBox)
        throw core::HResultError(core::E_IllegalMethodCall, "the address box's text box has not loaded yet");
    return TextBox->ContextMenuOpening;
}

void AddressTextBox::TextSelect(std::int32_t start, std::int32_t length) {
    if (TextBox) TextBox->Select(start, length);
}

void AddressTextBox::TextSelectAll() {
    if (!TextBox) return;
    const auto textBox = TextBox;  // a focus handler may reload the template
    textBox->Focus(ui::FocusState::Programmatic);
    textBox->Select(0, Utf16Length(textBox->Text()));
}

void AddressTextBox::Copy() {
    if (!TextBox) return;
    auto package = std::make_shared<ui::DataPackage>();
    package->SetText(TextBox->SelectedText());
    ui::Clipboard::SetContent(package);
}

void AddressTextBox::Cut() {
    if (!TextBox) return;
    Copy();
    TextBox->SelectedText("");
}

void AddressTextBox::Paste() {
    if (!TextBox) return;
    PasteAsync(std::static_pointer_cast<AddressTextBox>(weak_from_this().lock()));
}

void AddressTextBox::SuggestBox_Loaded(ui::FrameworkElement&, ui::RoutedEventArgs&) {
    // The template's parts by position, as the platform's default template lays them out;
    // by their part names when another template puts them elsewhere.
    const auto root = std::dynamic_pointer_cast<ui::Grid>(ui::VisualTreeHelper::GetChild(_suggestBox, 0));
    const auto partAt = [&root](std::size_t index) -> ui::ElementPtr {
        return root && index < root->Children().size() ? root->Children()[index] : nullptr;
    };

    TextBox = std::dynamic_pointer_cast<ui::TextBox>(partAt(0));
    if (!TextBox) TextBox = std::dynamic_pointer_cast<ui::TextBox>(_suggestBox->GetTemplateChild("TextBox"));
    // A handler may reload the template; the rest works on what this load found.
    const auto textBox = TextBox;
    if (textBox)
        TextBoxLoaded.RaiseGuarded("AddressTextBox.TextBoxLoaded", static_cast<ui::UIElement&>(*textBox), nullptr);

    popup = std::dynamic_pointer_cast<ui::Popup>(partAt(1));
    if (!popup) popup = std::dynamic_pointer_cast<ui::Popup>(_suggestBox->GetTemplateChild("SuggestionsPopup"));

    if (textBox) {
        auto button = NamedQueryButton(std::dynamic_pointer_cast<ui::Grid>(ui::VisualTreeHelper::GetChild(textBox, 0)));
        if (!button) button = std::dynamic_pointer_cast<ui::Button>(textBox->GetTemplateChild("QueryButton"));
        if (button) _queryButton = std::move(button);
    }
    if (_queryButton) {
        const auto strings = ui::ResourceLoader::GetForCurrentView();
        ui::ToolTipService::SetToolTip(*_queryButton, strings->GetString("GoQueryButtonText"));
    }
}

void AddressTextBox::SuggestBox_GettingFocus(ui::UIElement&, ui::GettingFocusEventArgs& args) {
    using Device = ui::FocusInputDeviceKind;
    IsTapped = args.InputDevice == Device::Mouse || args.InputDevice == Device::Touch || args.InputDevice == Device::Pen;
}

void AddressTextBox::SuggestBox_GotFocus(ui::UIElement&, ui::RoutedEventArgs&) {
    _suggestBox->IsSuggestionListOpen(IsTapped);
}

void RegisterAddressTextBox() {
    static std::once_flag once;
    std::call_once(once, [] {
        using ui::markup::MarkupObject;
        using ui::markup::TypeRegistry;
        TypeRegistry::Register<AddressTextBox>("AddressTextBox", {.Base = "ContentControl"});
        TypeRegistry::RegisterMember<AddressTextBox, std::string>(
            "PlaceholderText", [](AddressTextBox& box, std::string value) { box.PlaceholderText(std::move(value)); });
        TypeRegistry::RegisterMember<AddressTextBox, std::string>(
            "Text", [](AddressTextBox& box, std::string value) { box.Text(std::move(value)); });
        TypeRegistry::RegisterMember<AddressTextBox, bool>(
            "IsSuggestionListOpen", [](AddressTextBox& box, bool value) { box.IsSuggestionListOpen(value); });
        // An icon element, or a symbol name written as text.
        TypeRegistry::RegisterMember<AddressTextBox, ui::Value>("QueryIcon", [](AddressTextBox& box, ui::Value value) {
            if (const auto* symbol = std::any_cast<std::string>(&value)) return box.SuggestBox()->QueryIcon(*symbol);
            if (const auto* element = std::any_cast<ui::ElementPtr>(&value)) return box.QueryIcon(*element);
            if (!value.has_value()) return box.QueryIcon(ui::ElementPtr());
            throw std::invalid_argument("QueryIcon takes an icon element or a symbol name");
        });
        TypeRegistry::RegisterCollection<AddressTextBox>(
            "ItemsSource", [](AddressTextBox& box, const MarkupObject& item) {
                auto items = box.ItemsSource();
                auto value = TypeRegistry::Coerce(item, typeid(ui::Value));
                items.push_back(value ? std::move(*value) : item.Object());
                box.ItemsSource(std::move(items));
            });
        TypeRegistry::RegisterEvent<AddressTextBox>("TextBoxLoaded", &AddressTextBox::TextBoxLoaded);
        TypeRegistry::RegisterEvent<AddressTextBox>("QuerySubmitted", &AddressTextBox::QuerySubmitted);
        TypeRegistry::RegisterEvent<AddressTextBox>("TextChanged", &AddressTextBox::TextChanged);
    });
}

}  // namespace webview
