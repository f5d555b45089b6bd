/*
 * Drives the main page through a frame in a headless window and checks what each navigation leaves
 * on it. Settings and the feature table are global input: a test stores them first, then calls
 * Open(), which builds a new frame and page and runs the queued work until nothing is left. The
 * checks then read the page's elements, the objects its templates make for tabs and list rows, and
 * global counters such as the handlers on the memory event. Later tests reuse a frame, or open and
 * close a second view, to follow one page through arrival, departure and release.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/Bookmark.h"
#include "app/Item.h"
#include "app/MainPage.h"
#include "app/Settings.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/MemoryManager.h"
#include "platform/storage/ApplicationData.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "tests/support/ElementSearch.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::MainPage;
using brivel::testing::AttachedMenuItems;
using brivel::testing::Find;
using brivel::testing::FindAll;
using brivel::testing::HeadlessTest;
using platform::core::ApiInformation;
using platform::core::MemoryManager;

namespace {

// The event is static, so its count can include handlers that are not this test's. Tests take the
// count first and check the difference, such as before + 1 after a page opens.
std::size_t MemoryHooks() { return MemoryManager::AppMemoryUsageIncreased().Count(); }

// Takes the boxed data context back out as a shared pointer. Comparing the result with == tests
// for the very same object, so an equal copy of an entry would not pass.
template <class T>
std::shared_ptr<T> ContextAs(const FrameworkElement& element) {
    // The value is unboxed as shared_ptr<T>, not as T, so T has to be the type the entry was
    // stored under.
    return UnboxValue<std::shared_ptr<T>>(element.GetValue(FrameworkElement::DataContextProperty()));
}

// A named element of the page's list is there, and an element (visual states are none) is of the
// type the list names (its last name: "platform::ui::Grid" is a "Grid").
template <class T>
void ExpectNamed(const std::shared_ptr<T>& element, std::string_view type, std::string_view name) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the names after a
    // null one are still checked and reported in the same run.
    ASSERT_TRUE(element) << "the named element " << name << " is missing";
    // The branch is discarded at compile time for a type outside DependencyObject, so such a type
    // needs no TypeName() for this to compile.
    if constexpr (std::is_base_of_v<DependencyObject, T>) {
        // In "platform::ui::Grid" the last colon is at index 13, so the text from 14 on is "Grid".
        // A name with no colon gives npos and is compared whole.
        const auto last = type.rfind(':');
        EXPECT_EQ(element->TypeName(), last == std::string_view::npos ? type : type.substr(last + 1)) << name;
    }
}

// Fixture for tests that need a page built from known settings. A test that wants other settings
// or feature types changes them before Open(), because a page that is already built is not built
// again.
class MainPageTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        brivel::RegisterShellTypes();
        // These two keys are stored before the defaults are written, so a value for each is
        // already there when WriteMissingDefaults runs.
        Settings().Insert("TabBarPosition", "0");
        Settings().Insert("theme", "WD");
        // As the application does at start: the page reads every key.
        brivel::settings::WriteMissingDefaults(Settings());
    }

    // Returns the container itself by reference, so an Insert from a test is what the next page
    // reads.
    static platform::storage::ApplicationDataContainer& Settings() {
        return platform::storage::ApplicationData::Current().LocalSettings();
    }
    // Copies the current table, adds to the copy and installs it, so types added earlier stay. The
    // effect is cumulative: a test that also needs the state without a type has to check that
    // first.
    static void AddFeatureTypes(std::initializer_list<const char*> types) {
        auto table = ApiInformation::CurrentFeatureTable();
        for (const auto* type : types) table.types.emplace(type);
        ApiInformation::SetFeatureTable(std::move(table));
    }

    // A frame on the test's (the main) view, shown in its window, navigated to the main page.
    std::shared_ptr<MainPage> Open() {
        // Each call replaces the frame, so a second Open() in one test gives a new page instead of
        // the one the former frame kept.
        frame = Make<Frame>();
        Window::Current()->Content(frame);
        Window::Current()->Activate();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // so don't compile in a function that returns one.
        EXPECT_TRUE(frame->Navigate("MainPage"));
        // Work that the navigation queued has to run before a test looks at the page.
        RunUntilIdle();
        // The cast gives null when the current page is of another type, which is why callers
        // assert the result before they use it.
        return std::dynamic_pointer_cast<MainPage>(frame->CurrentPage());
    }

    // Kept as a member so that a test can navigate the same frame again after Open() has returned.
    std::shared_ptr<Frame> frame;
};

}  // namespace

TEST_F(MainPageTest, NavigatingAFrameToMainPageBuildsTheWindowFromItsMarkup) {
    const auto page = Open();
    ASSERT_TRUE(page);
    // The page refers to itself through a weak pointer. A shared one would be a cycle that keeps
    // the page alive after its window has closed.
    EXPECT_EQ(page->MainPagePG.lock(), page) << "the markup's root is the page itself";
    EXPECT_EQ(page->NavigationCacheMode(), NavigationCacheMode::Required);
    EXPECT_TRUE(page->_contentLoaded);
    EXPECT_TRUE(Views().IsExtendedIntoTitleBar());
    EXPECT_EQ(page->TitleTextBlock->Text(), page->appView->Title());

    // Every named element, by the type the program takes it as.
#define BRIVEL_EXPECT_NAMED(Type, Name) ExpectNamed(page->Name, #Type, #Name);
    // The list macro applies the macro above to each entry. #Type turns the type into text just as
    // the list spells it, qualified or not, which is why ExpectNamed cuts the name down.
    BRIVEL_MAINPAGE_ELEMENTS(BRIVEL_EXPECT_NAMED)
#undef BRIVEL_EXPECT_NAMED
    EXPECT_TRUE(page->MidLargeScreen && page->LargeScreen);
    // Both are dereferenced in the loop below, so a null one has to end the test here.
    ASSERT_TRUE(page->NewWindowButtonStyleX && page->NewWindowButtonStyle);
    for (const auto& setter : {page->NewWindowButtonStyleX, page->NewWindowButtonStyle}) {
        EXPECT_EQ(setter->Target.ElementName, "NewWindowButton");
        // Properties are compared by address: the accessor returns a reference to one property
        // object, and that object is the property's identity.
        EXPECT_EQ(setter->Target.Property, &FrameworkElement::StyleProperty());
    }

    // Where the flyouts belong, and what the page set up besides the markup.
    EXPECT_EQ(FlyoutBase::GetAttachedFlyout(*page->AllTabsButton), page->AllTabsFlyout);
    EXPECT_EQ(FlyoutBase::GetAttachedFlyout(*page->SiteInfoPresenter), page->SiteInfoFlyout);
    EXPECT_EQ(FlyoutBase::GetAttachedFlyout(*page->InsertButton), page->InsertSelection);
    EXPECT_EQ(page->AllTabsFlyout->Content(), page->AllTabsGrid);
    // Asserted together with the flyout links above: the insert menu hangs on its button and holds
    // its two commands as soon as the page is built.
    ASSERT_EQ(page->InsertSelection->Items().Size(), 2u);
    // The tab and navigation commands show icons; their tool tips name them and their keys.
    EXPECT_EQ(page->AddTabButton->Label(), "");
    EXPECT_EQ(page->RefreshAppBarButton->Label(), "");
    EXPECT_EQ(ToolTipService::GetToolTipText(*page->AddTabButton), "New tab (Ctrl + T)");
    EXPECT_EQ(ToolTipService::GetToolTipText(*page->BackButton), "Back (Alt + Left arrow)");
    EXPECT_EQ(ToolTipService::GetToolTipText(*page->RefreshAppBarButton), "Refresh (F5)");
    // Compared with the button's own label and not with a fixed text, so the two have to agree
    // whatever the label says.
    EXPECT_EQ(ToolTipService::GetToolTipText(*page->AllTabsButton), page->AllTabsButton->Label());
    EXPECT_EQ(page->SaveAsButton->Label(), "Save page as") << "other labels come from the string resources";
    EXPECT_EQ(page->AddressAutoSuggestBox->PlaceholderText(), "Search or enter an address");
    EXPECT_TRUE(page->murrelHandlerUI);
    EXPECT_TRUE(page->EditMenu && page->EditMenu->ContextFlyout());
    ASSERT_TRUE(page->timer);
    EXPECT_EQ(page->timer->Interval(), std::chrono::seconds(2));
    EXPECT_TRUE(page->timer->IsEnabled()) << "the arrival starts the media timer";
    EXPECT_TRUE(page->isTopBarShown);
    EXPECT_FALSE(page->CommandBarPanelOpened);
    EXPECT_FALSE(page->currentWebView);
    // Both lists exist from the start and are merely empty, so tests can append to them without
    // creating them.
    EXPECT_EQ(page->dataList->Size(), 0u);
    EXPECT_EQ(page->favs->Size(), 0u);
    EXPECT_EQ(page->NavigatedPageType, "");
    // A set drops duplicates: six entries of which two are equal would leave a size of 5.
    std::set<std::string> sites(page->CommonSites.begin(), page->CommonSites.end());
    EXPECT_EQ(sites.size(), 6u) << "six different domains";
    for (const auto& site : page->CommonSites) EXPECT_NE(site.find('.'), std::string::npos) << site;
}

// Follows a header from the tab into the template made for it, and from there into the menu
// attached to the header's text.
TEST_F(MainPageTest, TheTabHeaderMenuSeesTheTabsHeader) {
    const auto page = Open();
    ASSERT_TRUE(page);
    const auto tab = page->PivotMain->AddTab();
    tab->Header(std::string("example.org"));
    const auto headers = page->PivotMain->HeaderItems();
    // One tab was added and one header is there, so opening the page made no tab of its own.
    ASSERT_EQ(headers.size(), 1u);
    const auto text = Find<TextBlock>(headers[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "example.org");
    EXPECT_TRUE(text->RightTapped.HasHandlers());
    const auto items = AttachedMenuItems(*text);
    ASSERT_EQ(items.size(), 3u) << "add tab, close tab, close all tabs";
    for (const auto& item : items) {
        // The menu items carry the header text itself as their context, not the tab, so that
        // string is what a click handler can read from its sender.
        EXPECT_EQ(UnboxValue<std::string>(item->GetValue(FrameworkElement::DataContextProperty())), "example.org");
        EXPECT_TRUE(item->Click.HasHandlers());
        EXPECT_FALSE(item->Text().empty());
    }
    // The items were fetched before this change and are not fetched again, so the new header has
    // to reach the existing menu. A menu rebuilt with the new text would leave items[1] at
    // "example.org" and fail.
    tab->Header(std::string("other.org"));
    EXPECT_EQ(UnboxValue<std::string>(items[1]->GetValue(FrameworkElement::DataContextProperty())), "other.org")
        << "a new header reaches the menu";
}

// Entries put into the page's lists have to come out as the context of the row's parts. The
// handlers are shared by all rows, and the context is what tells one row from another.
TEST_F(MainPageTest, AllTabsRowsAndBookmarkRowsSeeTheirEntry) {
    const auto page = Open();
    ASSERT_TRUE(page);

    const auto entry = std::make_shared<brivel::Item>();
    entry->Title("Example");
    page->dataList->Append(entry);
    page->AllTabsList->ItemsSource(page->dataList);
    // Asks the list for the row's container, whose content is then searched for the elements of
    // the template.
    const auto row = page->AllTabsList->ContainerFromIndex(0);
    ASSERT_TRUE(row);
    const auto grid = Find<Grid>(row);
    ASSERT_TRUE(grid);
    EXPECT_EQ(ContextAs<brivel::Item>(*grid), entry);
    EXPECT_TRUE(grid->RightTapped.HasHandlers() && grid->Holding.HasHandlers());
    ASSERT_TRUE(Find<TextBlock>(grid));
    EXPECT_EQ(Find<TextBlock>(grid)->Text(), "Example");
    const auto close = Find<AppBarButton>(grid);
    ASSERT_TRUE(close);
    // The button has no entry of its own set here; it has to see the same object as the grid
    // around it.
    EXPECT_EQ(ContextAs<brivel::Item>(*close), entry);
    EXPECT_TRUE(close->Click.HasHandlers());
    const auto menu = AttachedMenuItems(*grid);
    ASSERT_EQ(menu.size(), 2u) << "refresh and close";
    for (const auto& item : menu) {
        EXPECT_EQ(ContextAs<brivel::Item>(*item), entry);
        EXPECT_TRUE(item->Click.HasHandlers());
    }

    const auto bookmark = std::make_shared<brivel::Bookmark>(brivel::Bookmark{"A page", "https://example.org/"});
    page->favs->Append(bookmark);
    page->BookmarksList->ItemsSource(page->favs);
    const auto bookmarkRow = page->BookmarksList->ContainerFromIndex(0);
    ASSERT_TRUE(bookmarkRow);
    std::vector<std::string> texts;
    for (const auto& block : FindAll<TextBlock>(bookmarkRow)) texts.push_back(block->Text());
    // Comparing whole vectors fixes the order, title before address, and also rules out a third
    // text block in the row.
    EXPECT_EQ(texts, (std::vector<std::string>{"A page", "https://example.org/"}));
    const auto remove = Find<AppBarButton>(bookmarkRow);
    ASSERT_TRUE(remove);
    EXPECT_EQ(ContextAs<brivel::Bookmark>(*remove), bookmark);
    EXPECT_TRUE(remove->Click.HasHandlers());
}

// Opens a page for each stored position and compares the strip's style, the pivot's margin and the
// top bar's alignment, which have to change together.
TEST_F(MainPageTest, TheTabBarPositionChoosesTheStripsStyleAndMargins) {
    struct Case {
        const char* position;
        bool bottomStyle;
        // The order is left, top, right, bottom: {0, 0, 0, 34} keeps 34 free below the pivot for a
        // bar at the bottom, {0, 34, 0, 0} keeps it free above.
        Thickness pivotMargin;
        VerticalAlignment topBar;
    };
    // Of these values only "1" puts the bar at the bottom. The word "bottom" is not a known value
    // and gets the same result as "0".
    const Case cases[] = {
        {"1", true, {0, 0, 0, 34}, VerticalAlignment::Bottom},
        {"0", false, {0, 34, 0, 0}, VerticalAlignment::Top},
        {"bottom", false, {0, 34, 0, 0}, VerticalAlignment::Top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        Settings().Insert("TabBarPosition", c.position);
        const auto page = Open();
        ASSERT_TRUE(page);
        const auto style = ResourceLookup::FindAs<std::shared_ptr<Style>>(*page, "PivotHeaderBottomStyle");
        // Two separate checks: the lookup found an entry under the key, and the pointer in that
        // entry is not null.
        ASSERT_TRUE(style && *style) << "the markup holds the style";
        // At the top the style has to be null, not some second style, so the pivot keeps its
        // default look.
        EXPECT_EQ(page->PivotMain->Style(), c.bottomStyle ? *style : nullptr);
        EXPECT_EQ(page->PivotMain->Margin(), c.pivotMargin);
        EXPECT_EQ(page->TopBarGrid->VerticalAlignment(), c.topBar);
    }
}

TEST_F(MainPageTest, TheTitleBarAndThePhoneStatusBarFollowTheirTypes) {
    AddFeatureTypes({"Windows.UI.ViewManagement.ApplicationView"});
    // The height is set before the page opens, and the same 40 then comes back as the content's
    // top margin.
    Views().SetTitleBarHeight(40);
    const auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ContentGrid->Margin(), (Thickness{0, 40, 0, 0}));
    EXPECT_EQ(Views().TitleBarElement(), page->MiddleAppTitleBar);
}

TEST_F(MainPageTest, OnAPhoneTheStatusBarIsClearAndTakesItsTextColourFromTheTheme) {
    struct Case {
        const char* theme;
        const char* titleBarColor;
        // Empty means that the page sets no colour and leaves the choice to the system.
        std::optional<Color> foreground;
    };
    // The accent title bar makes the text white whatever the theme.
    const Case cases[] = {
        {"Dark", "0", Color::FromArgb(0xFF, 0xD3, 0xD3, 0xD3)},
        {"Light", "0", Color::FromArgb(0xFF, 0x2F, 0x4F, 0x4F)},
        {"WD", "0", std::nullopt},
        {"Sepia", "0", std::nullopt},
        {"Dark", "1", Colors::White},
        {"Light", "1", Colors::White},
        {"WD", "1", Colors::White},
    };
    AddFeatureTypes({StatusBarTypeName});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.titleBarColor);
        const auto statusBar = StatusBar::GetForCurrentView();
        ASSERT_TRUE(statusBar);
        // The view's status bar is the same object in every round, so both values are set back
        // first. Otherwise "Light"/"1" would pass on the white left by "Dark"/"1", even if the
        // page had set nothing.
        statusBar->ForegroundColor(std::nullopt);
        statusBar->BackgroundOpacity(1);
        Settings().Insert("theme", c.theme);
        Settings().Insert("titleBarColor", c.titleBarColor);
        const auto page = Open();
        ASSERT_TRUE(page);
        EXPECT_EQ(statusBar->BackgroundOpacity(), 0);
        EXPECT_EQ(statusBar->ForegroundColor(), c.foreground);
        const Rect occluded = statusBar->OccludedRect();
        EXPECT_EQ(page->TitleTextBlock->FontSize(), 13);
        EXPECT_EQ(page->TitleTextBlock->Margin(), (Thickness{0, 0.6, 1, 0}));
        // The negative top margin lifts the title over the area the status bar covers. With a
        // height of 24 it starts at -24 and is 24 high, so it ends where the page begins.
        EXPECT_EQ(page->MiddleAppTitleBar->Margin(), (Thickness{0, -occluded.Height, 0, 0}));
        EXPECT_EQ(page->MiddleAppTitleBar->Height(), occluded.Height);
        EXPECT_EQ(page->ContentGrid->Margin(), (Thickness{0, occluded.Y, 0, 0}));
    }
}

TEST_F(MainPageTest, KeyboardAcceleratorsExistOnlyWhereThePlatformHasThem) {
    struct Row {
        // A function and not a pointer to a button, since the rows are used on two different pages
        // and each has its own buttons.
        std::function<std::shared_ptr<AppBarButton>(const MainPage&)> element;
        VirtualKey key;
        VirtualKeyModifiers modifiers;
        std::string accessKey;
    };
    // Menu is the platform's name for the Alt key. The last two rows expect an empty access key
    // even where accelerators exist.
    const Row rows[] = {
        {[](const MainPage& p) { return p.AddTabButton; }, VirtualKey::T, VirtualKeyModifiers::Control, "T"},
        {[](const MainPage& p) { return p.CloseTabButton; }, VirtualKey::W, VirtualKeyModifiers::Control, "W"},
        {[](const MainPage& p) { return p.SaveAsButton; }, VirtualKey::S, VirtualKeyModifiers::Control, "S"},
        {[](const MainPage& p) { return p.ZoomOutButton; }, VirtualKey::Subtract, VirtualKeyModifiers::Control, "-"},
        {[](const MainPage& p) { return p.ZoomInButton; }, VirtualKey::Add, VirtualKeyModifiers::Control, "+"},
        {[](const MainPage& p) { return p.FullScreenButton; }, VirtualKey::F11, VirtualKeyModifiers::None, ""},
        {[](const MainPage& p) { return p.ForwardButton; }, VirtualKey::Right, VirtualKeyModifiers::Menu, ""},
    };

    {
        // This half has to come first, because the type added below stays in the feature table.
        SCOPED_TRACE("without the accelerator type");
        const auto page = Open();
        ASSERT_TRUE(page);
        for (const auto& row : rows) {
            EXPECT_TRUE(row.element(*page)->KeyboardAccelerators().empty());
            EXPECT_EQ(row.element(*page)->AccessKey(), "");
        }
        int clicks = 0;
        page->AddTabButton->Click += [&](ButtonBase&, RoutedEventArgs&) { ++clicks; };
        // The key is raised on the grid and not on the button, so a click can only come from an
        // accelerator that works from outside its own element.
        page->MainGrid->RaiseKeyDown(VirtualKey::T, VirtualKeyModifiers::Control);
        EXPECT_EQ(clicks, 0) << "Ctrl+T does nothing";
    }

    AddFeatureTypes({"Windows.UI.Xaml.Input.KeyboardAccelerator"});
    // The first page was built without the type, so a new one is opened to see the difference.
    const auto page = Open();
    ASSERT_TRUE(page);
    for (const auto& row : rows) {
        const auto element = row.element(*page);
        SCOPED_TRACE(element->Name());
        ASSERT_EQ(element->KeyboardAccelerators().size(), 1u);
        EXPECT_EQ(element->KeyboardAccelerators()[0]->Key, row.key);
        EXPECT_EQ(element->KeyboardAccelerators()[0]->Modifiers, row.modifiers);
        EXPECT_EQ(element->AccessKey(), row.accessKey);
    }
    int clicks = 0;
    page->AddTabButton->Click += [&](ButtonBase&, RoutedEventArgs&) { ++clicks; };
    page->MainGrid->RaiseKeyDown(VirtualKey::T, VirtualKeyModifiers::Control);
    EXPECT_EQ(clicks, 1) << "Ctrl+T clicks the add-tab button";
}

// The page is cached, so going to it again runs its departure and arrival code but not its
// constructor. The handler count tells the two apart: a second construction would add another
// hook.
TEST_F(MainPageTest, LaterNavigationsReachTheSamePageThroughADeparture) {
    const std::size_t before = MemoryHooks();
    const auto page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(MemoryHooks(), before + 1);

    page->MainCommandBar->IsOpen(true);
    ASSERT_TRUE(frame->Navigate("MainPage", std::string("https://example.org/")));
    RunUntilIdle();
    EXPECT_EQ(frame->CurrentPage(), page) << "the frame keeps its one page";
    EXPECT_EQ(MemoryHooks(), before + 1) << "the constructor did not run again";
    // It was empty after the first opening. The departure records the type being navigated to,
    // here the page's own.
    EXPECT_EQ(page->NavigatedPageType, "MainPage");
    EXPECT_FALSE(page->MainCommandBar->IsOpen());
    EXPECT_TRUE(page->timer->IsEnabled()) << "the arrival starts the media timer again";

    // A plain page under a name of its own gives the frame somewhere else to go, so the departure
    // is seen without an arrival after it.
    Frame::RegisterPageType("ElsewhereTestPage", [] { return Make<Page>(); });
    ASSERT_TRUE(frame->Navigate("ElsewhereTestPage"));
    RunUntilIdle();
    EXPECT_EQ(page->NavigatedPageType, "ElsewhereTestPage");
    EXPECT_FALSE(page->timer->IsEnabled()) << "the departure stops it";
}

TEST_F(MainPageTest, AClosedWindowsPageIsReleasedAndNoLongerHooked) {
    const std::size_t before = MemoryHooks();
    auto view = CoreApplication::CreateNewView();
    // A weak pointer watches the page without owning it; a shared one would itself keep the page
    // alive and spoil the last checks.
    std::weak_ptr<MainPage> page;
    // Runs on the new view's dispatcher during RunUntilIdle() below. Capturing page by reference
    // works because that call returns before this function ends.
    view->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&page] {
        // A local frame, hiding the fixture's member. Stored in the member it would outlive the
        // window and hold the page; this way the window's content is its owner.
        auto frame = Make<Frame>();
        frame->Navigate("MainPage", std::string("NewWindow"));
        page = std::dynamic_pointer_cast<MainPage>(frame->CurrentPage());
        Window::Current()->Content(frame);
        Window::Current()->Activate();
    });
    RunUntilIdle();
    ASSERT_FALSE(page.expired());
    EXPECT_EQ(MemoryHooks(), before + 1);

    // The view is closed, the local handle dropped and the queue run, in this order, before the
    // page is expected to be gone.
    Views().Close(view);
    view.reset();
    RunUntilIdle();
    EXPECT_TRUE(page.expired()) << "nothing keeps a closed window's page";
    EXPECT_EQ(MemoryHooks(), before);

    const auto giveBacks = MemoryManager::GiveBackCount();
    Platform().RaiseMemoryUsageIncreased();
    RunUntilIdle();
    EXPECT_EQ(MemoryManager::GiveBackCount(), giveBacks) << "no page is left to answer";
}

// One open page answers the event once. A page hooked twice, or an old page still hooked, would
// make the difference 2.
TEST_F(MainPageTest, RisingMemoryUseGivesMemoryBack) {
    const auto page = Open();
    ASSERT_TRUE(page);
    const auto giveBacks = MemoryManager::GiveBackCount();
    Platform().RaiseMemoryUsageIncreased();
    RunUntilIdle();
    EXPECT_EQ(MemoryManager::GiveBackCount(), giveBacks + 1);
}
