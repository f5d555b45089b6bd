/*
 * Fills and runs the context menu for a web view or the address box. The constructor makes the
 * entries once; each opening removes the changeable ones and inserts those that fit the element's
 * selection and the clipboard, and Opened and Closed then move focus and the on-screen keyboard in
 * coroutines with short waits. WebViewMenu::Core has to be set before the menu opens, and a web
 * view's WebViewSelection stored in its Tag, since the opening handler reads both. The menu holds
 * the element weakly, and a click hands whatever that locks to at the moment to WebViewMenuEvents.
 */
#include "webview/WebViewMenu.h"

#include <chrono>
#include <utility>

#include "platform/core/ApiInformation.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryManager.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/services/Clipboard.h"
#include "platform/ui/services/InputPane.h"
#include "webview/AddressTextBox.h"
#include "webview/MenuParts.h"
#include "webview/WebViewExtensions.h"

namespace webview {

namespace core = platform::core;
namespace ui = platform::ui;
using platform::web::WebView;
using namespace std::chrono_literals;

namespace {

// Counted in UTF-16 units; the "..." after a cut comes on top.
constexpr std::size_t LabelLength = 20;

bool ContractPresent(std::uint16_t version) {
    return core::ApiInformation::IsApiContractPresent(core::UniversalApiContract, version);
}

using menu::AcceleratorsPresent;
using menu::AddAccelerator;
using menu::ClipboardHoldsText;

void HideKeyboard() {
    const auto pane = ui::InputPane::GetForCurrentView();
    if (pane->Visible()) pane->TryHide();
}

std::shared_ptr<ui::MenuFlyoutItem> MenuItem(std::string text, std::function<void()> click) {
    auto item = ui::Make<ui::MenuFlyoutItem>();
    item->Text(std::move(text));
    item->Click += [click = std::move(click)](ui::MenuFlyoutItem&, ui::RoutedEventArgs&) { click(); };
    return item;
}

}  // namespace

// --- WebViewSelection ---

void WebViewSelection::StoreIn(ui::FrameworkElement& element, std::shared_ptr<WebViewSelection> selection) {
    element.Tag(std::move(selection));
}

std::shared_ptr<WebViewSelection> WebViewSelection::ReadFrom(const ui::FrameworkElement& element) {
    const ui::Value tag = element.Tag();
    if (const auto* selection = std::any_cast<std::shared_ptr<WebViewSelection>>(&tag)) return *selection;
    return nullptr;
}

// --- WebViewMenu ---

WebViewMenu::WebViewMenu() : WebViewMenu(ui::Make<WebViewContextFlyout>()) {}

WebViewMenu::WebViewMenu(std::shared_ptr<WebViewContextFlyout> contextFlyout) : _contextFlyout(std::move(contextFlyout)) {
    // Core calls the context flyout without a null test, so it must exist from here on; the
    // selection flyout may stay null and is tested.
    if (!_contextFlyout) throw core::HResultError(core::E_InvalidArg, "WebViewMenu needs a context flyout");
    if (ContractPresent(7)) _selectionFlyout = ui::Make<WebViewSelectionFlyout>();
}

WebViewMenu::~WebViewMenu() = default;

void WebViewMenu::Core(const ElementPtr& element) {
    _core = element;
    _contextFlyout->Core(element);
    // The cast gives null for the address box, which clears the selection bar's web view instead
    // of leaving the previous one.
    if (_selectionFlyout) _selectionFlyout->Core(std::dynamic_pointer_cast<WebView>(element));
}

std::string WebViewMenu::SearchLabel(std::string_view selection) {
    if (core::Uri::IsWellFormedAbsolute(selection) && selection.find('.') != std::string_view::npos) {
        const core::Uri address(selection);
        std::string shown = address.Host() + address.Path() + address.Query() + address.Fragment();
        if (core::Utf16Length(shown) > LabelLength)
            return core::Format("Go to \"{0}...\"", {core::Utf16Prefix(shown, LabelLength)});
        while (!shown.empty() && shown.back() == '/') shown.pop_back();
        return core::Format("Go to \"{0}\"", {shown});
    }
    // Each carriage return becomes one space after the cut, so the length stays within the limit.
    if (core::Utf16Length(selection) > LabelLength)
        return core::Format("Search \"{0}...\" in The Web",
                            {core::ReplaceAll(core::Utf16Prefix(selection, LabelLength), "\r", " ")});
    return core::Format("Search \"{0}\" in The Web", {core::ReplaceAll(selection, "\r", " ")});
}

// --- WebViewContextFlyout ---

WebViewMenu::WebViewContextFlyout::WebViewContextFlyout() {
    const auto resources = ui::ResourceLoader::GetForCurrentView();
    Opening += [this](ui::FlyoutBase& sender) { WebViewContextFlyout_Opening(sender); };
    Opened += [this](ui::FlyoutBase& sender) { WebViewContextFlyout_Opened(sender); };
    Closed += [this](ui::FlyoutBase& sender) { WebViewContextFlyout_Closed(sender); };

    // Not appended here, like the other entries made without Items().Append: ShowItems inserts
    // them relative to the separators, which therefore have to stay in Items.
    OpenLinkNewTabButton =
        MenuItem(resources->GetString("OpenLinkNewTabButton/Text"), [this] { OpenLinkNewTabButton_Click(); });
    LinkSeparator = ui::Make<ui::MenuFlyoutSeparator>();
    Items().Append(LinkSeparator);
    CutButton = MenuItem(resources->GetString("CutButton/Text"), [this] { CutButton_Click(); });
    CopyButton = MenuItem(resources->GetString("CopyButton/Text"), [this] { CopyButton_Click(); });
    PasteButton = MenuItem(resources->GetString("PasteButton/Text"), [this] { PasteButton_Click(); });
    PastenGoButton = MenuItem(resources->GetString("PastenGoButton/Text"), [this] { PastenGoButton_Click(); });
    CutCopyPasteSeparator = ui::Make<ui::MenuFlyoutSeparator>();
    Items().Append(CutCopyPasteSeparator);
    SelectAllButton = MenuItem(resources->GetString("SelectAllButton/Text"), [this] { SelectAllButton_Click(); });
    Items().Append(SelectAllButton);
    SearchSeparator = ui::Make<ui::MenuFlyoutSeparator>();
    Items().Append(SearchSeparator);
    // OpenedAsync sets the real label once the page has answered, so until then the entry shows
    // this text or the previous opening's label.
    SearchButton = MenuItem("[search]", [this] { SearchButton_Click(); });

    if (ContractPresent(4)) {
        CutButton->Icon(ui::Make<ui::FontIcon>("\uE8C6"));
        CopyButton->Icon(ui::Make<ui::FontIcon>("\uE8C8"));
        PasteButton->Icon(ui::Make<ui::FontIcon>("\uE77F"));
    }
    if (AcceleratorsPresent()) {
        AddAccelerator(*CutButton, ui::VirtualKey::X, "X");
        AddAccelerator(*CopyButton, ui::VirtualKey::C, "C");
        AddAccelerator(*PasteButton, ui::VirtualKey::V, "V");
        AddAccelerator(*SelectAllButton, ui::VirtualKey::A, "A");
    }
}

// The element can outlive the menu, so the handler is taken off it here.
WebViewMenu::WebViewContextFlyout::~WebViewContextFlyout() { DetachKeyHandler(); }

void WebViewMenu::WebViewContextFlyout::WebViewContextFlyout_Opening(ui::FlyoutBase&) {
    const ElementPtr core = _core.lock();
    if (core) ui::ToolTipService::SetToolTip(*core, ui::Value());
    // The separator tests below look at Items, so the entries must be in place first.
    ShowItems();

    CutCopyPasteSeparator->Visibility(ui::Visibility::Collapsed);
    LinkSeparator->Visibility(ui::Visibility::Collapsed);
    SearchSeparator->Visibility(ui::Visibility::Collapsed);
    // Cut is only inserted together with Copy, and PastenGo with Paste, so these two tests cover
    // all four entries.
    if (Items().Contains(CopyButton) || Items().Contains(PasteButton))
        CutCopyPasteSeparator->Visibility(ui::Visibility::Visible);
    if (Items().Contains(OpenLinkNewTabButton)) LinkSeparator->Visibility(ui::Visibility::Visible);
    if (Items().Contains(SearchButton)) SearchSeparator->Visibility(ui::Visibility::Visible);

    AttachKeyHandler(core);
}

void WebViewMenu::WebViewContextFlyout::ShowItems() {
    // An opening that a handler cancelled raises no Closed; start from the fixed entries.
    HideItems();
    const ElementPtr core = _core.lock();
    if (auto webView = std::dynamic_pointer_cast<WebView>(core)) {
        // A web view whose Tag holds no record (the platform opened the menu by itself) counts
        // as a page with nothing selected or focused.
        const auto stored = WebViewSelection::ReadFrom(*webView);
        const WebViewSelection sel = stored ? *stored : WebViewSelection{};
        const bool selected = sel.SelectionText && !sel.SelectionText->empty();
        // With text selected in a field, text on the clipboard and no link, Items becomes
        // LinkSeparator, Cut, Copy, Paste, CutCopyPasteSeparator, SelectAll, SearchSeparator,
        // Search.
        if (selected) {
            if (sel.isFocusedElementEditiable) InsertBefore(CutButton, CutCopyPasteSeparator);
            InsertBefore(CopyButton, CutCopyPasteSeparator);
        }
        if (ClipboardHoldsText() && sel.isFocusedElementEditiable) InsertBefore(PasteButton, CutCopyPasteSeparator);
        if (sel.ActiveElementLink && !sel.ActiveElementLink->empty()) InsertBefore(OpenLinkNewTabButton, LinkSeparator);
        // In that example SearchSeparator has index 6, so the entry goes in at 7, the end.
        if (selected) Items().InsertAt(*Items().IndexOf(SearchSeparator) + 1, SearchButton);
    } else if (auto box = std::dynamic_pointer_cast<AddressTextBox>(core)) {
        const std::string selectedText = box->TextBox ? box->SelectedText() : std::string();
        IsMenuOpened = true;
        if (!selectedText.empty()) {
            InsertBefore(CutButton, CutCopyPasteSeparator);
            InsertBefore(CopyButton, CutCopyPasteSeparator);
        }
        if (ClipboardHoldsText()) {
            InsertBefore(PasteButton, CutCopyPasteSeparator);
            InsertBefore(PastenGoButton, CutCopyPasteSeparator);
        }
        // OpenedAsync does this again after it has returned focus to the box.
        box->IsSuggestionListOpen(false);
        box->ItemsSource({});
    }
}

// Removes only what is present, so it can run twice in a row, as it does on a normal close and the
// next opening.
void WebViewMenu::WebViewContextFlyout::HideItems() {
    for (const auto& entry : {OpenLinkNewTabButton, CutButton, CopyButton, PasteButton, PastenGoButton, SearchButton})
        if (Items().Contains(entry)) Items().Remove(entry);
}

void WebViewMenu::WebViewContextFlyout::InsertBefore(const std::shared_ptr<ui::MenuFlyoutItemBase>& entry,
                                                     const std::shared_ptr<ui::MenuFlyoutItemBase>& separator) {
    // The separator must be in Items for IndexOf to give an index. Entries inserted before the
    // same separator keep the order of the calls.
    Items().InsertAt(*Items().IndexOf(separator), entry);
}

void WebViewMenu::WebViewContextFlyout::AttachKeyHandler(const ElementPtr& element) {
    // Keeps at most one handler registered; one left by an opening that raised no Closed goes
    // first.
    DetachKeyHandler();
    if (!element) return;
    // The element owns the menu as its flyout and also holds this handler; a strong pointer would
    // make a cycle that keeps both alive.
    const std::weak_ptr<ui::DependencyObject> weakSelf = weak_from_this();
    keyToken_ = element->KeyDown += [weakSelf](ui::UIElement& sender, ui::KeyRoutedEventArgs& args) {
        if (const auto self = weakSelf.lock()) static_cast<WebViewContextFlyout&>(*self)._core_KeyDown(sender, args);
    };
    keyTarget_ = element;
}

void WebViewMenu::WebViewContextFlyout::DetachKeyHandler() {
    // A target that has gone took its event with it. Clearing both fields makes a second call do
    // nothing.
    if (const auto target = keyTarget_.lock(); target && keyToken_) target->KeyDown -= keyToken_;
    keyTarget_.reset();
    keyToken_ = {};
}

void WebViewMenu::WebViewContextFlyout::_core_KeyDown(ui::UIElement&, ui::KeyRoutedEventArgs&) { Hide(); }

void WebViewMenu::WebViewContextFlyout::WebViewContextFlyout_Opened(ui::FlyoutBase&) { OpenedAsync(); }

void WebViewMenu::WebViewContextFlyout::WebViewContextFlyout_Closed(ui::FlyoutBase&) { ClosedAsync(); }

core::FireAndForget WebViewMenu::WebViewContextFlyout::OpenedAsync() {
    // Shown menus are shared; this keeps the menu through the waits below.
    const auto self = weak_from_this().lock();
    ElementPtr core = _core.lock();
    if (auto webView = std::dynamic_pointer_cast<WebView>(core)) {
        const std::weak_ptr<WebView> weakView = webView;
        // Two strong pointers name the view: this one goes now, while webView stays until
        // SelectionText, which takes a reference, has finished. The delay then runs without
        // keeping the view alive.
        core.reset();
        auto read = WebViewExtensions::SelectionText(*webView);
        const std::string selection = co_await read;
        SearchButton->Text(SearchLabel(selection));
        HideKeyboard();
        webView.reset();
        auto wait = core::Delay(100ms);
        co_await wait;
        if (const auto view = weakView.lock()) view->Focus(ui::FocusState::Keyboard);
    } else if (auto box = std::dynamic_pointer_cast<AddressTextBox>(core)) {
        const std::weak_ptr<AddressTextBox> weakBox = box;
        core.reset();
        // With contract 3 the menu is the text box's own flyout, and the base class does this.
        if (!ContractPresent(3)) {
            // Set before the focus call below so that focusing the box does not bring the keyboard
            // up; ClosedAsync clears it.
            if (box->TextBox) box->TextBox->PreventKeyboardDisplayOnProgrammaticFocus(true);
            HideKeyboard();
        }
        box.reset();
        auto first = core::Delay(100ms);
        co_await first;
        if (const auto b = weakBox.lock(); b && b->TextBox) b->TextBox->Focus(ui::FocusState::Programmatic);
        auto second = core::Delay(50ms);
        co_await second;
        // This is about 150 ms after the opening. The box may go during either wait, so it is
        // locked anew after each.
        if (const auto b = weakBox.lock()) {
            b->IsSuggestionListOpen(false);
            b->ItemsSource({});
        }
    }
}

core::FireAndForget WebViewMenu::WebViewContextFlyout::ClosedAsync() {
    const auto self = weak_from_this().lock();
    // Done before any wait: a menu opened again during the delay has new entries and a new key
    // handler, which a later clean-up would remove.
    DetachKeyHandler();
    HideItems();
    ElementPtr core = _core.lock();
    if (auto webView = std::dynamic_pointer_cast<WebView>(core)) {
        const std::weak_ptr<WebView> weakView = webView;
        core.reset();
        webView.reset();
        auto wait = core::Delay(100ms);
        co_await wait;
        if (const auto view = weakView.lock()) view->Focus(ui::FocusState::Programmatic);
    } else if (auto box = std::dynamic_pointer_cast<AddressTextBox>(core)) {
        core.reset();
        if (ContractPresent(3)) {
            if (box->TextBox) box->TextBox->Focus(ui::FocusState::Programmatic);
        } else {
            const std::weak_ptr<AddressTextBox> weakBox = box;
            // Undoes what OpenedAsync set, ahead of the focus call, so that focusing may show the
            // keyboard again.
            if (box->TextBox) box->TextBox->PreventKeyboardDisplayOnProgrammaticFocus(false);
            box.reset();
            auto wait = core::Delay(20ms);
            co_await wait;
            if (const auto b = weakBox.lock(); b && b->TextBox) b->TextBox->Focus(ui::FocusState::Keyboard);
            const auto pane = ui::InputPane::GetForCurrentView();
            if (!pane->Visible()) pane->TryShow();
        }
    }
    // Reached from both branches and also when the element has gone.
    core::MemoryManager::GiveMemoryBack();
}

// The element is locked at the click, so null is passed on when it has gone; WebViewMenuEvents
// does nothing then.
void WebViewMenu::WebViewContextFlyout::CutButton_Click() { WebViewMenuEvents::Cut(_core.lock()); }

void WebViewMenu::WebViewContextFlyout::CopyButton_Click() { WebViewMenuEvents::Copy(_core.lock()); }

void WebViewMenu::WebViewContextFlyout::PasteButton_Click() { WebViewMenuEvents::Paste(_core.lock()); }

void WebViewMenu::WebViewContextFlyout::PastenGoButton_Click() {
    // ShowItems offers this entry for the address box only; if the core has become a web view
    // since, the cast gives null.
    WebViewMenuEvents::PastenGo(std::dynamic_pointer_cast<AddressTextBox>(_core.lock()));
}

void WebViewMenu::WebViewContextFlyout::OpenLinkNewTabButton_Click() {
    WebViewMenuEvents::OpenLinkNewTab(std::dynamic_pointer_cast<WebView>(_core.lock()));
}

void WebViewMenu::WebViewContextFlyout::SelectAllButton_Click() { WebViewMenuEvents::SelectAll(_core.lock()); }

void WebViewMenu::WebViewContextFlyout::SearchButton_Click() {
    WebViewMenuEvents::Search(std::dynamic_pointer_cast<WebView>(_core.lock()));
}

}  // namespace webview
