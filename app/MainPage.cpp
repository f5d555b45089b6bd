/*
 * Builds the browser window's page, undoes its event hooks and registers the types that markup and
 * frames look up by name. The frame reaches MainPage::Create through the factory that
 * RegisterShellTypes installs; Create runs the constructor, which gathers the view's objects, and
 * then Construct, which loads the markup and sets up what depends on its elements. Hooks fall into
 * two lifetimes: those of an arrival go in OnNavigatedFrom, those of construction go in the
 * destructor. The event tokens kept in the page tie each half to the other.
 */
#include "app/MainPage.h"

#include <chrono>
#include <mutex>

#include "Tessaline/helpers/ApiResources.h"
#include "Tessaline/helpers/LocalSettings.h"
#include "app/CommonSites.h"
#include "app/PageDesign.h"
#include "app/SettingsPage.h"
#include "app/ShareTargetPage.h"
#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/MemoryManager.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/NetworkInformation.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/items/BindableProperties.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/markup/KnownTypes.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/visualstates/ThemeResources.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::ApiInformation;
using platform::core::MemoryManager;
using platform::core::RemoveHandler;
using platform::ui::markup::MarkupObject;
using platform::ui::markup::PageBindings;

namespace {

// Full runtime names, compared as text by IsTypePresent. A misspelt name still compiles and would
// silently skip the step it guards.
constexpr std::string_view ApplicationViewType = "Windows.UI.ViewManagement.ApplicationView";
constexpr std::string_view KeyboardAcceleratorType = "Windows.UI.Xaml.Input.KeyboardAccelerator";

}  // namespace

// Two steps are needed because shared_from_this works once a shared_ptr owns the page, which is
// not yet so inside the constructor. Key is private to MainPage, so outside code cannot build a
// page and leave out Construct.
std::shared_ptr<MainPage> MainPage::Create() {
    auto page = ui::Make<MainPage>(Key{});
    page->Construct();
    return page;
}

MainPage::MainPage(Key) {
    currentView = ui::SystemNavigationManager::GetForCurrentView();
    appView = ui::ApplicationView::GetForCurrentView();
    coreTitleBar = ui::CoreApplication::RequireCurrentView("MainPage")->TitleBar();
    titleBar = appView->TitleBar();
    murrelHandlerUI = std::make_shared<Tessaline::WinRT::MurrelHandler>();
    // A plain pointer into the application's data object: the page does not own the settings and
    // relies on them outliving it.
    localSettings = &platform::storage::ApplicationData::Current().LocalSettings();
    // The loop runs to the size of the page's array, which is 6, so CommonSiteDomains must have at
    // least that many entries.
    for (std::size_t i = 0; i < CommonSites.size(); ++i) CommonSites[i] = std::string(CommonSiteDomains[i]);
    dataList = std::make_shared<TabEntryCollection>();
    favs = std::make_shared<BookmarkCollection>();
    MediaControls = platform::system::SystemMediaTransportControls::GetForCurrentView();
    isTopBarShown = true;
    // Kept weakly, so the page does not prolong the window's life. Without a current window it
    // stays empty, and later lock() calls yield null.
    if (const auto window = ui::Window::Current()) coreWindow_ = window->CoreWindow();
}

// Arrival hooks and printing are undone here as well as at departure, which covers a page
// destroyed while still on display. The two bridge tokens are tested first because they stay empty
// if no tab was ever added.
MainPage::~MainPage() {
    RemoveHandler(MemoryManager::AppMemoryUsageIncreased(), memoryUsageIncreasedToken_);
    UnhookMedia();
    RemoveArrivalHooks();
    for (const auto& unhook : unhooks_) unhook();
    UnregisterForPrinting();
    if (murrelHandlerUI && contextMenuOpeningToken_) murrelHandlerUI->ContextMenuOpening(contextMenuOpeningToken_);
    if (murrelHandlerUI && receivedDataToken_) murrelHandlerUI->ReceivedData(receivedDataToken_);
}

// InitializeComponent must come first: the steps below dereference elements such as ContentGrid
// and TitleTextBlock, which are null until the markup is loaded.
void MainPage::Construct() {
    InitializeComponent();
    coreTitleBar->ExtendViewIntoTitleBar(true);
    HookWindow();
    NavigationCacheMode(ui::NavigationCacheMode::Required);

    const auto window = ui::Window::Current();
    if (ApiInformation::IsTypePresent(ApplicationViewType) && titleBar) {
        // Pushes the content below the title bar the view now extends into: a bar height of 32
        // gives a top margin of 32.
        ContentGrid->Margin({0, coreTitleBar->Height(), 0, 0});
        if (window) window->SetTitleBar(MiddleAppTitleBar);
    }

    if (ApiInformation::IsTypePresent(ui::StatusBarTypeName)) {
        if (const auto statusBar = ui::StatusBar::GetForCurrentView()) {
            statusBar->BackgroundOpacity(0);
            // A theme setting that is neither dark nor light leaves the status bar's foreground
            // colour as it was.
            const std::string theme = settings::Text(*localSettings, settings::keys::Theme);
            if (theme == settings::values::ThemeDark) statusBar->ForegroundColor(ui::Colors::LightGray);
            if (theme == settings::values::ThemeLight) statusBar->ForegroundColor(ui::Colors::DarkSlateGray);
            TitleTextBlock->FontSize(13);
            TitleTextBlock->Margin({0, 0.6, 1, 0});
            const ui::Rect occluded = statusBar->OccludedRect();
            // An occluded rectangle with Y 0 and Height 24 gives this grid a top margin of -24 and
            // a height of 24, lifting it into the status bar's strip. The content grid's top
            // margin becomes 0, replacing the one taken from the title bar above.
            MiddleAppTitleBar->Margin({0, -occluded.Height, 0, 0});
            MiddleAppTitleBar->Height(occluded.Height);
            ContentGrid->Margin({0, occluded.Y, 0, 0});
        }
    }

    TitleTextBlock->Text(ui::ApplicationView::GetForCurrentView()->Title());

    if (settings::TabBarAtBottom(*localSettings)) {
        PivotMain->Margin({0, 0, 0, 34});
        // If the resource is not found the style is null, the same as in the layout with the tabs
        // on top, so a missing style does not stop construction.
        PivotMain->Style(ui::ResourceLookup::FindAs<std::shared_ptr<ui::Style>>(*this, "PivotHeaderBottomStyle")
                             .value_or(nullptr));
        TopBarGrid->VerticalAlignment(ui::VerticalAlignment::Bottom);
    } else {
        PivotMain->Style(nullptr);
    }

    EditMenu = std::make_unique<webview::WebViewMenu>(ui::Make<webview::WebViewMenu::WebViewContextFlyout>());

    timer = std::make_unique<platform::core::DispatcherTimer>();
    // Sets the interval without starting the timer.
    timer->Interval(std::chrono::seconds(2));
    HookMedia();

    // The handler is a static method, so this process-wide subscription holds no reference to the
    // page. The token lets the destructor remove it.
    memoryUsageIncreasedToken_ =
        MemoryManager::AppMemoryUsageIncreased() += &MainPage::MemoryManager_AppMemoryUsageIncreased;

    MakeDesign();
    MakeKeyAccelerators();

    Tessaline::Classes::ApiResources::NotifyUpdate(platform::app::Package::Current().UpdateVersionUrl());
}

void MainPage::InitializeComponent() {
    if (_contentLoaded) return;
    // Set before the load, so a call arriving while the markup is loading returns too.
    _contentLoaded = true;
    PageBindings bindings;
    // Bound by hand because this field is a weak pointer, unlike the elements that come from the
    // macro list.
    bindings.Field("MainPagePG", [this](const MarkupObject& object) {
        MainPagePG = object.Require<ui::Page>("the page's field MainPagePG");
    }) BRIVEL_PAGE_BINDINGS(BRIVEL_MAINPAGE_ELEMENTS, BRIVEL_MAINPAGE_HANDLERS);
    ui::markup::MarkupLoader::LoadPage(std::static_pointer_cast<ui::DependencyObject>(shared_from_this()), MarkupPath,
                                       bindings);
}

// Runs after the markup is loaded, since every row uses a button from it. Where the accelerator
// type is absent, the access keys are left out as well.
void MainPage::MakeKeyAccelerators() {
    if (!ApiInformation::IsTypePresent(KeyboardAcceleratorType)) return;
    struct Row {
        ui::VirtualKey Key;
        ui::VirtualKeyModifiers Modifiers;
        std::shared_ptr<ui::AppBarButton> Element;
        // Empty means no access key is set. The first row gives its button both Ctrl+T and the
        // access key "T", while the F11 row adds just the accelerator.
        std::string_view AccessKey;
    };
    const Row rows[] = {
        {ui::VirtualKey::T, ui::VirtualKeyModifiers::Control, AddTabButton, "T"},
        {ui::VirtualKey::W, ui::VirtualKeyModifiers::Control, CloseTabButton, "W"},
        {ui::VirtualKey::S, ui::VirtualKeyModifiers::Control, SaveAsButton, "S"},
        {ui::VirtualKey::Subtract, ui::VirtualKeyModifiers::Control, ZoomOutButton, "-"},
        {ui::VirtualKey::Add, ui::VirtualKeyModifiers::Control, ZoomInButton, "+"},
        {ui::VirtualKey::F11, ui::VirtualKeyModifiers::None, FullScreenButton, ""},
        // The forward key that the forward button's tool tip names; the back key is the system's
        // back request (CurrentView_BackRequested).
        {ui::VirtualKey::Right, ui::VirtualKeyModifiers::Menu, ForwardButton, ""},
    };
    for (const auto& row : rows) {
        auto accelerator = std::make_shared<ui::KeyboardAccelerator>();
        accelerator->Key = row.Key;
        accelerator->Modifiers = row.Modifiers;
        row.Element->KeyboardAccelerators().push_back(std::move(accelerator));
        if (!row.AccessKey.empty()) row.Element->AccessKey(std::string(row.AccessKey));
    }
}

void MainPage::MemoryManager_AppMemoryUsageIncreased() { MemoryManager::GiveMemoryBack(); }

void MainPage::OnNavigatedFrom(ui::NavigationEventArgs& e) {
    Page::OnNavigatedFrom(e);
    // Remembered so that the next arrival can tell which page the frame is returning from.
    NavigatedPageType = e.SourcePageType;
    MainCommandBar->IsOpen(false);
    RemoveArrivalHooks();
    timer->Stop();
    UnregisterForPrinting();
}

void MainPage::RemoveArrivalHooks() {
    RemoveHandler(currentView->BackRequested, backRequestedToken_);
    if (const auto window = coreWindow_.lock()) RemoveHandler(window->PointerPressed, pointerPressedToken_);
    // Cleared even if the window has gone and the removal was skipped, so a stale token is not
    // kept for a later hook.
    pointerPressedToken_ = {};
    RemoveHandler(platform::system::NetworkInformation::NetworkStatusChanged, networkStatusChangedToken_);
}

void RegisterShellTypes() {
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so none goes on with half the
    // types registered. If a registration throws, the next call runs the whole block again.
    std::call_once(once, [] {
        using platform::ui::markup::TypeRegistry;
        ui::markup::RegisterKnownTypes();
        webview::RegisterAddressTextBox();
        RegisterTabModelTypes();
        TypeRegistry::Register<Tessaline::Classes::TsCommandBar>("TsCommandBar", {.Base = "CommandBar"});
        design::RegisterDesignTypes();
        // A bookmark without a title or address shows as empty text in bindings, so list rows need
        // not handle a missing value.
        ui::BindableProperties<Bookmark>::Register(
            "Title", [](const Bookmark& bookmark) { return ui::Value(bookmark.Title.value_or(std::string())); });
        ui::BindableProperties<Bookmark>::Register(
            "SiteURL", [](const Bookmark& bookmark) { return ui::Value(bookmark.SiteURL.value_or(std::string())); });
        // The frame creates pages by name, so the factory calls Create, which returns a fully
        // constructed page.
        ui::Frame::RegisterPageType(std::string(MainPage::PageTypeName),
                                    [] { return std::static_pointer_cast<ui::Page>(MainPage::Create()); });
        // The main page opens the settings page, and knows it when it comes back, by this name.
        static_assert(SettingsPage::PageTypeName == MainPage::SettingsPageTypeName);
        ui::Frame::RegisterPageType(std::string(SettingsPage::PageTypeName),
                                    [] { return std::static_pointer_cast<ui::Page>(SettingsPage::Create()); });
        ui::Frame::RegisterPageType(std::string(ShareTargetPage::PageTypeName),
                                    [] { return std::static_pointer_cast<ui::Page>(ShareTargetPage::Create()); });
    });
}

}  // namespace brivel
