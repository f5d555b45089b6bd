/*
 * Listens to its own Opened and Closed events and adjusts the element the menu belongs to. Opening
 * suppresses the keyboard, closes suggestions and vibrates; closing lifts the suppression and
 * returns focus. A control type suppressed in one handler must be released in the other, or its
 * keyboard setting stays changed.
 */
#include "Tessaline/controls/TsMenuFlyout.h"

#include "Tessaline/helpers/ApiResources.h"
#include "platform/core/ApiInformation.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/services/InputPane.h"

namespace Tessaline::Classes {

namespace ui = platform::ui;

namespace {

// Where the platform has the contract, a text target's own context menu handling does the
// keyboard and focus work below; without it the menu only vibrates.
bool ContractPresent() {
    return platform::core::ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 3);
}

// The web view control carries this type name.
bool IsWebView(const ui::UIElement* target) { return target && target->TypeName() == "WebView"; }

void FocusTarget(ui::UIElement& target) { target.Focus(ui::FocusState::Keyboard); }

}  // namespace

TsMenuFlyout::TsMenuFlyout() {
    Opened += [this](ui::FlyoutBase& sender) { TsMenuFlyout_Opened(sender); };
    Closed += [this](ui::FlyoutBase& sender) { TsMenuFlyout_Closed(sender); };
}

void TsMenuFlyout::TsMenuFlyout_Opened(ui::FlyoutBase&) {
    // Set ahead of the early returns, so the flag holds for every target, even none.
    IsMenuOpened = true;
    if (!ContractPresent()) {
        ApiResources::Vibrate(50);
        return;
    }
    const ui::ElementPtr target = Target();
    auto* richEdit = dynamic_cast<ui::RichEditBox*>(target.get());
    auto* textBox = dynamic_cast<ui::TextBox*>(target.get());
    auto* suggest = dynamic_cast<ui::AutoSuggestBox*>(target.get());
    const bool textBlock = dynamic_cast<ui::TextBlock*>(target.get()) != nullptr;
    // A missing target fails every cast and the web view test, so it also returns here, without
    // vibration.
    if (!richEdit && !textBox && !suggest && !textBlock && !IsWebView(target.get())) return;

    // Done before the pane is hidden, so that focus set by code does not bring the keyboard back.
    if (richEdit) richEdit->PreventKeyboardDisplayOnProgrammaticFocus(true);
    if (textBox) textBox->PreventKeyboardDisplayOnProgrammaticFocus(true);
    if (suggest) suggest->IsSuggestionListOpen(false);
    const auto pane = ui::InputPane::GetForCurrentView();
    if (pane->Visible()) pane->TryHide();
    ApiResources::Vibrate(50);
}

void TsMenuFlyout::TsMenuFlyout_Closed(ui::FlyoutBase&) {
    IsMenuOpened = false;
    // Without the contract, opening changed nothing on the target, so there is nothing to undo.
    if (!ContractPresent()) return;
    const ui::ElementPtr target = Target();
    if (!target) return;
    if (auto* richEdit = dynamic_cast<ui::RichEditBox*>(target.get())) {
        // Cleared before focusing, so the suppression no longer applies to the focus call that
        // follows.
        richEdit->PreventKeyboardDisplayOnProgrammaticFocus(false);
        FocusTarget(*target);
    } else if (IsWebView(target.get())) {
        FocusTarget(*target);
    } else if (auto* textBox = dynamic_cast<ui::TextBox*>(target.get())) {
        textBox->PreventKeyboardDisplayOnProgrammaticFocus(false);
        FocusTarget(*target);
    } else if (dynamic_cast<ui::AutoSuggestBox*>(target.get()) || dynamic_cast<ui::TextBlock*>(target.get())) {
        // Neither type had a keyboard setting changed, so focus is all they get back; a closed
        // suggestion list is not reopened here.
        FocusTarget(*target);
    }
}

}  // namespace Tessaline::Classes
