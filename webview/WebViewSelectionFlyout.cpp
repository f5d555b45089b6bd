/*
 * Builds a command flyout for a web view's selection and fits its buttons to the page each time it
 * opens. The constructor creates the buttons once; the Opened handler then asks the page for its
 * selection and whether the focused element can be edited, and shows or collapses them. Clicks
 * pass the web view on to WebViewMenuEvents. The view is held weakly, so once it is gone the
 * clicks pass null and do nothing.
 */
#include <string>
#include <utility>

#include "platform/core/ApiInformation.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/services/Clipboard.h"
#include "webview/MenuParts.h"
#include "webview/WebViewExtensions.h"
#include "webview/WebViewMenu.h"

namespace webview {

namespace core = platform::core;
namespace ui = platform::ui;
using Flyout = WebViewMenu::WebViewSelectionFlyout;

namespace {

std::shared_ptr<ui::AppBarButton> Command(std::string label, std::function<void()> click) {
    auto button = ui::Make<ui::AppBarButton>();
    button->Label(std::move(label));
    button->Click += [click = std::move(click)](ui::ButtonBase&, ui::RoutedEventArgs&) { click(); };
    return button;
}

ui::Visibility ShownIf(bool shown) { return shown ? ui::Visibility::Visible : ui::Visibility::Collapsed; }

}  // namespace

Flyout::WebViewSelectionFlyout() {
    Opened += [this](ui::FlyoutBase&) { WebViewSelectionFlyout_Opened(); };
    const auto resources = ui::ResourceLoader::GetForCurrentView();

    CutButton = Command(resources->GetString("CutButton/Text"), [this] { CutButton_Click(); });
    CopyButton = Command(resources->GetString("CopyButton/Text"), [this] { CopyButton_Click(); });
    PasteButton = Command(resources->GetString("PasteButton/Text"), [this] { PasteButton_Click(); });
    PrimaryCommands().Append(CutButton);
    PrimaryCommands().Append(CopyButton);
    PrimaryCommands().Append(PasteButton);
    SelectAllButton = Command(resources->GetString("SelectAllButton/Text"), [this] { SelectAllButton_Click(); });
    SecondaryCommands().Append(SelectAllButton);
    // Divides Select all from Search, so it is shown and collapsed together with the Search
    // button; otherwise it would trail with nothing after it.
    SearchSeparator = ui::Make<ui::AppBarSeparator>();
    SecondaryCommands().Append(SearchSeparator);
    // The Opened handler replaces this label with one made from the selection whenever there is
    // one.
    SearchButton = Command("[search]", [this] { SearchButton_Click(); });
    SecondaryCommands().Append(SearchButton);

    CutButton->Icon(ui::Make<ui::FontIcon>("\uE8C6"));
    CopyButton->Icon(ui::Make<ui::FontIcon>("\uE8C8"));
    PasteButton->Icon(ui::Make<ui::FontIcon>("\uE77F"));
    if (menu::AcceleratorsPresent()) {
        menu::AddAccelerator(*CutButton, ui::VirtualKey::X, "X");
        menu::AddAccelerator(*CopyButton, ui::VirtualKey::C, "C");
        menu::AddAccelerator(*PasteButton, ui::VirtualKey::V, "V");
        menu::AddAccelerator(*SelectAllButton, ui::VirtualKey::A, "A");
    }
}

core::FireAndForget Flyout::WebViewSelectionFlyout_Opened() {
    // Members are used after each co_await, so this keeps a flyout owned by a shared_ptr alive
    // until the coroutine ends.
    const auto self = weak_from_this().lock();
    // Without a web view the flyout offers what a page with nothing selected would.
    std::string selection;
    bool editable = false;
    if (auto webView = _core.lock()) {
        auto read = WebViewExtensions::SelectionText(*webView);
        selection = co_await read;
        auto test = WebViewExtensions::IsFocusedElementEditiable(*webView);
        editable = co_await test;
    }
    // Both answers are in by now, and no co_await follows, so the buttons change together. Text
    // selected on a read-only page leaves Copy, Search and Select all; an empty field with text on
    // the clipboard leaves Paste and Select all.
    if (editable) {
        CutButton->Visibility(ShownIf(!selection.empty()));
        PasteButton->Visibility(
            ShownIf(menu::ClipboardHoldsText()));
    } else {
        CutButton->Visibility(ui::Visibility::Collapsed);
        PasteButton->Visibility(ui::Visibility::Collapsed);
    }
    const bool selected = !selection.empty();
    CopyButton->Visibility(ShownIf(selected));
    SearchSeparator->Visibility(ShownIf(selected));
    SearchButton->Visibility(ShownIf(selected));
    if (selected) SearchButton->Label(WebViewMenu::SearchLabel(selection));
    SelectAllButton->Visibility(ui::Visibility::Visible);
}

// Hide does not wait for the cut, which may still be reading the selection when the flyout closes.
void Flyout::CutButton_Click() {
    WebViewMenuEvents::Cut(_core.lock());
    Hide();
}

void Flyout::CopyButton_Click() {
    WebViewMenuEvents::Copy(_core.lock());
    Hide();
}

void Flyout::PasteButton_Click() {
    WebViewMenuEvents::Paste(_core.lock());
    Hide();
}

void Flyout::SelectAllButton_Click() { WebViewMenuEvents::SelectAll(_core.lock()); }

void Flyout::SearchButton_Click() { WebViewMenuEvents::Search(_core.lock()); }

}  // namespace webview
