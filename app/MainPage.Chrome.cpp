// The command bar's flyout of secondary commands: the bar's overflow button opens it, and the
// bar and the flyout open and close together.
#include "app/MainPage.h"
#include "platform/core/ApiInformation.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/services/InputPane.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::ApiInformation;

namespace {

constexpr std::string_view OverflowButtonName = "MoreButton";

std::shared_ptr<ui::Button> FocusedButton() {
    return std::dynamic_pointer_cast<ui::Button>(ui::FocusManager::GetFocusedElement());
}

}  // namespace

void MainPage::MainCommandBar_Opening(ui::CommandBar&, ui::RoutedEventArgs&) {
    if (ApiInformation::IsApiContractPresent(platform::core::UniversalApiContract, 4))
        SecondaryCommands->OverlayInputPassThroughElement(PivotMain);
    const auto focused = FocusedButton();
    if (CommandBarPanelOpened) return;
    if (focused && focused == MainCommandBar->GetTemplateChild(OverflowButtonName)) SecondaryCommands->ShowAt(focused);
    ui::InputPane::GetForCurrentView()->TryHide();
}

void MainPage::MainCommandBar_Closing(ui::CommandBar&, ui::RoutedEventArgs&) {
    if (!CommandBarPanelOpened) return;
    if (appView->IsFullScreenMode() && currentWebView) currentWebView->Focus(ui::FocusState::Programmatic);
    SecondaryCommands->Hide();
}

void MainPage::SecondaryCommands_Opened(ui::FlyoutBase&) { CommandBarPanelOpened = true; }

void MainPage::SecondaryCommands_Closed(ui::FlyoutBase&) {
    CommandBarPanelOpened = false;
    // The press on the overflow button that closed the flyout goes on to click it: the bar
    // stays open for that click to close.
    const auto focused = FocusedButton();
    if (focused && focused->Name() == OverflowButtonName && focused->IsPressed()) return;
    MainCommandBar->IsOpen(false);
}

}  // namespace brivel
