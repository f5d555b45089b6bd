// The window's chrome and input: the top bar, the title bar and the tab strip laid out for the
// window's size, full screen, soft keyboard and tab-bar position; the command bar's flyout of
// secondary commands; the keys, mouse buttons and back requests the window turns into actions.
#include <string>
#include <string_view>

#include "Tessaline/helpers/LocalSettings.h"
#include "app/MainPage.h"
#include "app/WindowQueue.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryManager.h"
#include "platform/ui/Brush.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/printing/PrintManager.h"
#include "platform/ui/services/InputPane.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/visualstates/ThemeResources.h"

namespace brivel {

namespace core = platform::core;
namespace ui = platform::ui;
using platform::core::ApiInformation;
using platform::core::MemoryManager;

namespace {

constexpr std::string_view OverflowButtonName = "MoreButton";
constexpr std::string_view ApplicationViewType = "Windows.UI.ViewManagement.ApplicationView";
// Leaves a page element's full screen when the window leaves its own.
constexpr std::string_view ExitPageFullScreenScript = "if (document.webkitExitFullscreen) { document.webkitExitFullscreen(); }";
// How far the tab headers go out of sight in full screen.
constexpr double HiddenHeadersOffset = 48;
// The tab strip's and the bookmarks pane's distance from the top bar's edge.
constexpr double TabStripOffset = 34;
constexpr double BookmarksOffset = 80;
constexpr double BookmarksOffsetWithoutTopBar = 46;

std::shared_ptr<ui::Button> FocusedButton() {
    return std::dynamic_pointer_cast<ui::Button>(ui::FocusManager::GetFocusedElement());
}

// A handler for the event of an object the page does not own: it does nothing once the page
// has gone and does not keep the page alive.
template <class Handler>
auto OnPage(std::weak_ptr<MainPage> weak, Handler handler) {
    return [weak = std::move(weak), handler](auto&&... args) {
        if (const auto page = weak.lock()) handler(*page, args...);
    };
}

// Adds `handler` to `event` of `owner` and keeps what removes it again.
template <class Owner, class Event, class Handler>
void Hook(std::vector<std::function<void()>>& unhooks, const std::shared_ptr<Owner>& owner, Event Owner::*event,
          Handler handler) {
    if (!owner) return;
    const auto token = ((*owner).*event) += std::move(handler);
    unhooks.push_back([weak = std::weak_ptr<Owner>(owner), event, token] {
        if (const auto live = weak.lock()) ((*live).*event).Remove(token);
    });
}

}  // namespace

void MainPage::HookWindow() {
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    const auto window = coreWindow_.lock();
    Hook(unhooks_, window, &ui::CoreWindow::Activated,
         OnPage(weak, [](MainPage& page, ui::CoreWindow&, ui::WindowActivatedEventArgs& e) { page.CoreWindow_Activated(e); }));
    Hook(unhooks_, window, &ui::CoreWindow::SizeChanged,
         OnPage(weak, [](MainPage& page, ui::CoreWindow&, ui::WindowSizeChangedEventArgs& e) { page.CoreWindow_SizeChanged(e); }));
    const auto pane = ui::InputPane::GetForCurrentView();
    Hook(unhooks_, pane, &ui::InputPane::Showing,
         OnPage(weak, [](MainPage& page, ui::InputPane&, ui::InputPaneVisibilityEventArgs& e) { page.Pane_Showing(e); }));
    Hook(unhooks_, pane, &ui::InputPane::Hiding,
         OnPage(weak, [](MainPage& page, ui::InputPane&, ui::InputPaneVisibilityEventArgs& e) { page.Pane_Hiding(e); }));
    if (ApiInformation::IsTypePresent(ui::HardwareButtonsTypeName)) {
        // Raised on the backend's thread: the page hears of it on its own.
        std::weak_ptr<core::CoreDispatcher> view = Dispatcher();
        const auto token = ui::HardwareButtons::CameraHalfPressed() += [weak, view](ui::CameraEventArgs&) {
            QueueOnWindow(view.lock(), core::CoreDispatcherPriority::Normal, [weak] {
                ui::CameraEventArgs args;
                if (const auto page = weak.lock()) page->HardwareButtons_CameraHalfPressed(args);
            });
        };
        unhooks_.push_back([token] { ui::HardwareButtons::CameraHalfPressed().Remove(token); });
    }
    Hook(unhooks_, coreTitleBar, &ui::CoreApplicationViewTitleBar::LayoutMetricsChanged,
         OnPage(weak, [](MainPage& page, ui::CoreApplicationViewTitleBar& bar) { page.coreTitleBar_LayoutMetricsChanged(bar); }));
    Hook(unhooks_, appView, &ui::ApplicationView::VisibleBoundsChanged,
         OnPage(weak, [](MainPage& page, ui::ApplicationView& view) { page.appView_VisibleBoundsChanged(view); }));
}

void MainPage::HookBackAndPointer() {
    // An earlier arrival that no departure followed may have hooked already.
    RemoveArrivalHooks();
    const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    backRequestedToken_ = currentView->BackRequested += OnPage(
        weak, [](MainPage& page, ui::SystemNavigationManager&, ui::BackRequestedEventArgs& e) { page.CurrentView_BackRequested(e); });
    if (const auto window = coreWindow_.lock())
        pointerPressedToken_ = window->PointerPressed += OnPage(
            weak, [](MainPage& page, ui::CoreWindow&, ui::PointerEventArgs& e) { page.CoreWindow_PointerPressed(e); });
}

void MainPage::ForgetEarlierDisplays() {
    // Each activation shows the page anew; a back request must go back in the page, and the
    // frame must never bring an earlier activation's parameter back.
    const auto frame = Frame();
    if (!frame) return;
    while (!frame->BackStack().empty()) frame->RemoveBackStackEntry(frame->BackStack().size() - 1);
}

void MainPage::ToggleTopBar(bool show) {
    if (show && !appView->IsFullScreenMode()) {
        TopBarGrid->Visibility(ui::Visibility::Visible);
        if (settings::Text(*localSettings, settings::keys::TabBarPosition) == settings::values::TabBarTop) {
            PivotMain->Margin({0, TabStripOffset, 0, 0});
            Bookmarks->Margin({0, BookmarksOffset, 0, 0});
        } else {
            PivotMain->Margin({0, 0, 0, TabStripOffset});
            Bookmarks->Margin({0, 0, 0, BookmarksOffset});
        }
        return;
    }
    TopBarGrid->Visibility(ui::Visibility::Collapsed);
    PivotMain->Margin({0, 0, 0, 0});
    Bookmarks->Margin({0, BookmarksOffsetWithoutTopBar, 0, 0});
}

void MainPage::coreTitleBar_LayoutMetricsChanged(ui::CoreApplicationViewTitleBar& sender) {
    if (!appView->IsFullScreenMode()) ContentGrid->Margin({0, sender.Height(), 0, 0});
    TitleTextBlock->Margin({0, 5.5, 32, 0});
    MiddleAppTitleBar->Margin({32, 0, 0, 0});
    MiddleAppTitleBar->Height(sender.Height());
}

void MainPage::appView_VisibleBoundsChanged(ui::ApplicationView& sender) {
    MainCommandBar->IsOpen(false);
    if (ApiInformation::IsTypePresent(ui::StatusBarTypeName) && !sender.IsFullScreenMode()) {
        if (const auto statusBar = ui::StatusBar::GetForCurrentView()) {
            const ui::Rect occluded = statusBar->OccludedRect();
            MiddleAppTitleBar->Height(occluded.Height);
            MiddleAppTitleBar->Width(occluded.Width);
            TitleTextBlock->Visibility(ui::Visibility::Collapsed);
            const ui::Rect visible = sender.VisibleBounds();
            const double top = visible.Y;
            const double bottom = visible.Y + visible.Height;
            switch (ui::DisplayInformation::GetForCurrentView()->CurrentOrientation()) {
            case ui::DisplayOrientations::Landscape:
                MiddleAppTitleBar->HorizontalAlignment(ui::HorizontalAlignment::Left);
                MiddleAppTitleBar->Margin({-MiddleAppTitleBar->Width(), -top, 0, -bottom});
                break;
            case ui::DisplayOrientations::LandscapeFlipped:
                MiddleAppTitleBar->HorizontalAlignment(ui::HorizontalAlignment::Right);
                MiddleAppTitleBar->Margin({0, -top, -MiddleAppTitleBar->Width(), -bottom});
                break;
            default:
                MiddleAppTitleBar->HorizontalAlignment(ui::HorizontalAlignment::Stretch);
                MiddleAppTitleBar->Margin({0, -occluded.Height, 0, 0});
                TitleTextBlock->Visibility(ui::Visibility::Visible);
                break;
            }
            ContentGrid->Margin({0, occluded.Y, 0, 0});
        }
    }
    MemoryManager::GiveMemoryBack();
}

core::FireAndForget MainPage::CoreWindow_SizeChanged(ui::WindowSizeChangedEventArgs& e) {
    if (appView->IsFullScreenMode()) {
        // The tab headers go out of sight, above or below.
        if (!PivotMain->Style())
            ContentGrid->Margin({0, -HiddenHeadersOffset, 0, 0});
        else
            ContentGrid->Margin({0, 0, 0, -HiddenHeadersOffset});
        if (TopBarGrid->Visibility() == ui::Visibility::Visible) ToggleTopBar(false);
        appView->SetDesiredBoundsMode(ui::ApplicationViewBoundsMode::UseCoreWindow);
        MiddleAppTitleBar->Opacity(0);
        MemoryManager::GiveMemoryBack();
        co_return;
    }
    // Whatever took the window to full screen, it has left it.
    fullScreenForPage_ = false;
    appView->SetDesiredBoundsMode(ui::ApplicationViewBoundsMode::UseVisible);
    if (ApiInformation::IsTypePresent(ApplicationViewType) && titleBar)
        ContentGrid->Margin({0, coreTitleBar->Height(), 0, 0});
    if (ApiInformation::IsTypePresent(ui::StatusBarTypeName))
        if (const auto statusBar = ui::StatusBar::GetForCurrentView())
            ContentGrid->Margin({0, statusBar->OccludedRect().Y, 0, 0});
    ToggleTopBar(isTopBarShown);
    // The arguments last only until the first wait.
    e.Handled = true;
    if (currentWebView && currentWebView->ContainsFullScreenElement()) {
        const std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
        auto leaving = currentWebView->InvokeScriptAsync("eval", {std::string(ExitPageFullScreenScript)});
        try {
            (void)co_await leaving;
        } catch (const core::HResultError&) {
            // A page without scripts keeps its element; the window is out of full screen all the same.
        }
        if (weak.expired()) co_return;
    }
    MiddleAppTitleBar->Opacity(1);
    MemoryManager::GiveMemoryBack();
}

void MainPage::CoreWindow_Activated(ui::WindowActivatedEventArgs&) {
    ShareButton->IsEnabled(true);
    if (currentWebView && !appView->IsFullScreenMode()) {
        if (const auto tab = PivotMain->SelectedWebViewItem()) tab->Margin({0, 0, 0, 0});
        currentWebView->Focus(ui::FocusState::Programmatic);
    }
    AddressAutoSuggestBox->IsSuggestionListOpen(false);
    MemoryManager::GiveMemoryBack();
}

void MainPage::Pane_Showing(ui::InputPaneVisibilityEventArgs& args) {
    if (!currentWebView) return;
    MainGrid->Margin({0, 0, 0, 0});
    const double top = TopBarGrid->Visibility() == ui::Visibility::Visible ? TabStripOffset : 0;
    PivotMain->Margin({0, top, 0, args.OccludedRect.Height});
    // Typing into a page hides the top bar until the keyboard goes.
    if (ui::FocusManager::GetFocusedElement() == currentWebView) ToggleTopBar(false);
}

void MainPage::Pane_Hiding(ui::InputPaneVisibilityEventArgs&) {
    if (!currentWebView) return;
    MainGrid->Margin({0, 0, 0, 0});
    ToggleTopBar(isTopBarShown);
}

void MainPage::HardwareButtons_CameraHalfPressed(ui::CameraEventArgs&) {
    if (appView->IsFullScreenMode()) appView->ExitFullScreenMode();
}

void MainPage::CoreWindow_PointerPressed(ui::PointerEventArgs& args) {
    const ui::PointerPointProperties& pressed = args.CurrentPoint.Properties;
    if (pressed.IsXButton1Pressed) {
        args.Handled = true;
        if (currentWebView && currentWebView->CanGoBack()) currentWebView->GoBack();
    } else if (pressed.IsXButton2Pressed) {
        args.Handled = true;
        if (currentWebView && currentWebView->CanGoForward()) currentWebView->GoForward();
    }
}

void MainPage::CurrentView_BackRequested(ui::BackRequestedEventArgs& e) {
    e.Handled = true;
    if (appView->IsFullScreenMode()) {
        appView->ExitFullScreenMode();
        return;
    }
    const auto window = ui::Window::Current();
    const auto frame = window ? std::dynamic_pointer_cast<ui::Frame>(window->Content()) : nullptr;
    const bool frameCanGoBack = frame && frame->CanGoBack();
    if (!frameCanGoBack && currentWebView && currentWebView->CanGoBack()) {
        currentWebView->GoBack();
        return;
    }
    if (PivotMain->Items().Size() > 1) {
        CloseOneTab(PivotMain->SelectedWebViewItem(), CloseRequest::SelectedTab);
        return;
    }
    // The system's turn (a phone leaves the application).
    e.Handled = false;
}

void MainPage::ContentGrid_KeyDown(ui::UIElement&, ui::KeyRoutedEventArgs& e) {
    // A key acted on here goes no further: an accelerator of the same key would act again.
    if (e.Key == ui::VirtualKey::F11) {
        if (appView->IsFullScreenMode())
            appView->ExitFullScreenMode();
        else
            ShowFullScreen();
        e.Handled = true;
    } else if (e.Key == ui::VirtualKey::F5) {
        Refresh();
        e.Handled = true;
    }
    const auto window = coreWindow_.lock();
    const bool control = window && ui::HasFlag(window->GetKeyState(ui::VirtualKey::Control), ui::CoreVirtualKeyStates::Down);
    if (control && e.Key == ui::VirtualKey::Subtract) {
        ZoomOut();
        e.Handled = true;
    } else if (control && e.Key == ui::VirtualKey::Add) {
        ZoomIn();
        e.Handled = true;
    }
}

void MainPage::MainGrid_Loading(ui::FrameworkElement&, ui::RoutedEventArgs&) {
    // These commands show their icons only.
    for (const auto& button : {AddTabButton, CloseTabButton, BackButton, ForwardButton, RefreshAppBarButton, StopAppBarButton})
        button->Label("");
    struct Tip {
        std::shared_ptr<ui::AppBarButton> Button;
        std::string_view Key;
        std::string_view Suffix;
    };
    const Tip tips[] = {
        {AllTabsButton, "AllTabsButton/Label", ""},
        {AddTabButton, "AddTabButton/Label", " (Ctrl + T)"},
        {CloseTabButton, "CloseTabButton/Label", " (Ctrl + W)"},
        {BackButton, "BackButton/Label", " (Alt + Left arrow)"},
        {ForwardButton, "ForwardButton/Label", " (Alt + Right arrow)"},
        {RefreshAppBarButton, "RefreshButton/Label", " (F5)"},
    };
    const auto resources = ui::ResourceLoader::GetForCurrentView();
    for (const auto& tip : tips)
        ui::ToolTipService::SetToolTip(*tip.Button, ui::BoxValue(resources->GetString(tip.Key) + std::string(tip.Suffix)));
    const bool printing = ApiInformation::IsApiContractPresent(core::UniversalApiContract, 3) &&
                          platform::system::PrintManager::IsSupported();
    PrintButton->Visibility(printing ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    // A phone has a back button of its own.
    if (ApiInformation::IsTypePresent(ui::HardwareButtonsTypeName)) BackButton->Visibility(ui::Visibility::Collapsed);
    AddressAutoSuggestBox->IsSuggestionListOpen(false);
}

void MainPage::TextBlock_PointerEntered(ui::UIElement& sender, ui::PointerRoutedEventArgs&) {
    if (auto* text = dynamic_cast<ui::TextBlock*>(&sender))
        text->Foreground(std::make_shared<ui::SolidColorBrush>(ui::Color::FromArgb(0xFF, 0xFF, 0x00, 0x00)));
}

void MainPage::TextBlock_PointerExited(ui::UIElement& sender, ui::PointerRoutedEventArgs&) {
    auto* text = dynamic_cast<ui::TextBlock*>(&sender);
    if (!text) return;
    text->Foreground(ui::ResourceLookup::FindAs<std::shared_ptr<ui::Brush>>(*this, "SystemControlHighlightAltBaseHighBrush")
                         .value_or(nullptr));
}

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

void MainPage::InsertButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { InsertSelection->ShowAt(MainCommandBar); }

void MainPage::SettingsButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    // A program without its settings page offers nothing here.
    const auto frame = Frame();
    if (!frame || !ui::Frame::IsPageTypeRegistered(SettingsPageTypeName)) return;
    // Two quick clicks must not stack two settings pages: the arrival enables the button again.
    SettingsButton->IsEnabled(false);
    if (!frame->Navigate(SettingsPageTypeName)) SettingsButton->IsEnabled(true);
}

}  // namespace brivel
