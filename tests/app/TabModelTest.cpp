#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Item.h"
#include "app/TitleBarApi.h"
#include "app/WebViewPivot.h"
#include "app/WebViewPivotItem.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryManager.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/items/Binding.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/markup/PageBindings.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/web/WebView.h"
#include "tests/support/HeadlessTest.h"
#include "webview/WebViewCore.h"

namespace {

using brivel::Item;
using brivel::TitleBarApi;
using brivel::WebViewPivot;
using brivel::WebViewPivotItem;
using platform::core::ApiInformation;
using platform::core::MemoryManager;
using platform::core::Uri;
using platform::headless::HeadlessPlatform;
using platform::ui::DisplayFacts;
using platform::ui::ResolutionScale;
using platform::ui::Value;
namespace ui = platform::ui;
namespace markup = platform::ui::markup;

constexpr std::int64_t PerTab = 16'000'000;

// "abcdefghij..." of `units` letters.
std::string Letters(std::size_t units) {
    std::string text;
    for (std::size_t i = 0; i < units; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

const std::string Emoji = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

class TabModelTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        basePressure = MemoryManager::MemoryPressure();
    }
    void TearDown() override {
        RunUntilIdle();
        HeadlessTest::TearDown();
    }

    std::int64_t Pressure() const { return MemoryManager::MemoryPressure() - basePressure; }

    // Navigates the tab and lets the navigation finish.
    void Show(const std::shared_ptr<WebViewPivotItem>& tab, const std::string& address) {
        tab->WebView()->Navigate(Uri(address));
        RunUntilIdle();
    }
    static std::string SourceOf(const std::shared_ptr<WebViewPivotItem>& tab) {
        const auto source = tab->WebView()->Source();
        return source ? source->AbsoluteUri() : std::string("(none)");
    }

    std::int64_t basePressure = 0;
};

// --- list titles ---

TEST_F(TabModelTest, ListTitleKeepsTitlesUnderTenUnitsAndCutsTheRest) {
    struct Case {
        std::string title;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {Letters(9), Letters(9)},
        {Letters(10), Letters(10) + "..."},
        {Letters(11), Letters(10) + "..."},
        // Eight letters and a pair are ten units: cut, but the pair stays whole.
        {Letters(8) + Emoji, Letters(8) + Emoji + "..."},
        // The tenth unit would split the pair: it is left out whole.
        {Letters(9) + Emoji, Letters(9) + "..."},
        // Characters, not bytes: nine two-byte letters are nine units.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases) {
        Item item;
        item.Title(c.title);
        EXPECT_EQ(item.Title(), c.shown) << c.title;
        EXPECT_EQ(item.FullTitle(), c.title);
    }
    EXPECT_EQ(platform::core::Utf16Length(Letters(10) + "..."), 13u);
}

TEST_F(TabModelTest, EverySetOfTheTitleIsAnnouncedBySenderAndName) {
    Item item;
    EXPECT_EQ(item.FullTitle(), "") << "untitled until the window titles it";
    std::vector<std::string> names;
    item.PropertyChanged += [&](ui::INotifyPropertyChanged& sender, const ui::PropertyChangedEventArgs& e) {
        EXPECT_EQ(&sender, static_cast<ui::INotifyPropertyChanged*>(&item));
        names.push_back(e.PropertyName);
    };
    item.Title("New tab 1");
    item.Title("New tab 1");
    EXPECT_EQ(names, (std::vector<std::string>{"Title", "Title"})) << "an unchanged value is announced too";
}

// --- window titles ---

struct ScreenCase {
    const char* name;
    std::optional<double> diagonal;
    ResolutionScale scale;
    bool contract2;
    std::size_t keep;
};

TEST_F(TabModelTest, WindowTitlesAreShortenedByScreenSize) {
    const std::vector<ScreenCase> screens = {
        {"desktop", 24.0, ResolutionScale::Scale100Percent, true, 13},
        {"diagonal exactly 5.0 at 400%", 5.0, ResolutionScale::Scale400Percent, true, 13},
        {"diagonal 4.9", 4.9, ResolutionScale::Scale100Percent, true, 6},
        {"no diagonal at 450%", std::nullopt, ResolutionScale::Scale450Percent, true, 6},
        {"no diagonal at 400%", std::nullopt, ResolutionScale::Scale400Percent, true, 13},
        {"large diagonal at 500%", 24.0, ResolutionScale::Scale500Percent, true, 6},
        {"small diagonal without the contract", 4.0, ResolutionScale::Scale100Percent, false, 13},
        {"small diagonal without the contract at 450%", 4.0, ResolutionScale::Scale450Percent, false, 6},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        auto table = HeadlessPlatform::DesktopFeatures();
        if (!screen.contract2) table.contracts.erase(std::string(platform::core::UniversalApiContract));
        ApiInformation::SetFeatureTable(table);
        DisplayFacts facts = Views().Display();
        facts.DiagonalSizeInInches = screen.diagonal;
        facts.ResolutionScale = screen.scale;
        Views().SetDisplay(facts);

        const std::size_t limit = screen.keep + 5;
        EXPECT_EQ(TitleBarApi::UserFriendlyTitle(Letters(limit - 1)), Letters(limit - 1));
        const std::string longer = Letters(limit);
        const std::string shortened = TitleBarApi::UserFriendlyTitle(longer);
        EXPECT_EQ(shortened, longer.substr(0, screen.keep) + " ... " + longer.substr(limit - 3));
        EXPECT_EQ(shortened.size(), screen.keep + 8) << "longer than the input";
    }
}

TEST_F(TabModelTest, WindowTitlesCountUnitsAndNeverSplitAPair) {
    EXPECT_EQ(TitleBarApi::UserFriendlyTitle(""), "");
    // 12 letters and a pair: 14 units, under the 18 of a large screen.
    EXPECT_EQ(TitleBarApi::UserFriendlyTitle(Letters(12) + Emoji), Letters(12) + Emoji);
    // A pair across the cut after 13 units, or across the start of the last three, is left out.
    EXPECT_EQ(TitleBarApi::UserFriendlyTitle(Letters(12) + Emoji + "wxyz"), Letters(12) + " ... xyz");
    EXPECT_EQ(TitleBarApi::UserFriendlyTitle(Letters(15) + Emoji + "yz"), Letters(13) + " ... yz");
    EXPECT_EQ(TitleBarApi::UserFriendlyTitle(Letters(16) + Emoji + "z"), Letters(13) + " ... " + Emoji + "z");
    EXPECT_EQ(TitleBarApi::UserFriendlyTitle(Letters(15) + "{0}" + "{1}"), Letters(13) + " ... {1}")
        << "braces in the title are text";
}

// --- tabs ---

TEST_F(TabModelTest, AddTabMakesASelectedTabOnAboutBlankThatItsEntryPointsBackTo) {
    auto pivot = ui::Make<WebViewPivot>();
    const auto first = pivot->AddTab();
    EXPECT_EQ(pivot->SelectedWebViewItem(), first);
    pivot->SelectedIndex(0);
    const auto second = pivot->AddTab();
    const auto third = pivot->AddTab();
    pivot->SelectedItem(first);
    ASSERT_EQ(pivot->SelectedWebViewItem(), first);
    const auto fourth = pivot->AddTab();
    EXPECT_EQ(pivot->SelectedWebViewItem(), fourth) << "the new tab is selected even when another one was";
    EXPECT_EQ(pivot->SelectedIndex(), 3);
    EXPECT_EQ(pivot->Tabs(), (std::vector<std::shared_ptr<WebViewPivotItem>>{first, second, third, fourth}));
    RunUntilIdle();

    for (const auto& tab : pivot->Tabs()) {
        ASSERT_TRUE(tab->ListViewItem());
        ASSERT_TRUE(tab->WebViewCore());
        EXPECT_EQ(tab->ListViewItem()->PivotItem(), tab);
        EXPECT_EQ(tab->WebView(), tab->WebViewCore()->WebView());
        EXPECT_EQ(tab->ContentElement(), tab->WebView());
        EXPECT_EQ(tab->Margin(), ui::Thickness{});
        EXPECT_EQ(tab->Padding(), ui::Thickness{});
        EXPECT_EQ(SourceOf(tab), "about:blank");
        EXPECT_EQ(tab->ListViewItem()->FullTitle(), "");
    }
    EXPECT_NE(first->ListViewItem(), second->ListViewItem());
    EXPECT_EQ(pivot->SelectedWebView(), fourth->WebView());
}

TEST_F(TabModelTest, ATabMadeFromAnEntryAndAWrapperTurnsIndexedDatabasesOn) {
    auto entry = std::make_shared<Item>();
    auto core = webview::WebViewCore::Create();
    core->WebView()->Settings().IsIndexedDBEnabled(false);
    const auto tab = WebViewPivotItem::Create(entry, core);
    EXPECT_EQ(tab->ListViewItem(), entry);
    EXPECT_EQ(tab->WebViewCore(), core);
    EXPECT_EQ(entry->PivotItem(), tab);
    EXPECT_TRUE(core->WebView()->Settings().IsIndexedDBEnabled());

    EXPECT_EQ(brivel::testing::CodeOfCall([&] { WebViewPivotItem::Create(nullptr, core); }),
              platform::core::E_InvalidArg);
    EXPECT_EQ(brivel::testing::CodeOfCall([&] { WebViewPivotItem::Create(entry, nullptr); }),
              platform::core::E_InvalidArg);
}

TEST_F(TabModelTest, TheEntryDoesNotKeepItsTabAlive) {
    std::weak_ptr<WebViewPivotItem> weakTab;
    std::shared_ptr<Item> entry;
    {
        auto tab = WebViewPivotItem::Create();
        weakTab = tab;
        entry = tab->ListViewItem();
        RunUntilIdle();
    }
    RunUntilIdle();
    EXPECT_TRUE(weakTab.expired());
    EXPECT_EQ(entry->PivotItem(), nullptr);
    const auto icon = std::dynamic_pointer_cast<ui::BitmapImage>(entry->Favicon()->Source());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->UriSource(), std::nullopt);
}

TEST_F(TabModelTest, CloseTabKeepsTheLastTabAndRefusesTabsOfOtherStrips) {
    auto pivot = ui::Make<WebViewPivot>();
    const auto only = pivot->AddTab();
    EXPECT_FALSE(pivot->CloseTab(only));
    EXPECT_FALSE(pivot->CloseCurrentTab());
    EXPECT_EQ(pivot->Tabs(), std::vector{only});

    const auto second = pivot->AddTab();
    auto other = ui::Make<WebViewPivot>();
    const auto foreign = other->AddTab();
    const std::int64_t before = Pressure();
    EXPECT_FALSE(pivot->CloseTab(foreign));
    EXPECT_FALSE(pivot->CloseTab(WebViewPivotItem::Create()));
    EXPECT_FALSE(pivot->CloseTab(nullptr));
    EXPECT_EQ(pivot->Tabs().size(), 2u);
    EXPECT_EQ(Pressure(), before) << "a refused close changes no pressure";
    EXPECT_TRUE(other->FindTab(foreign));
    EXPECT_FALSE(pivot->FindTab(foreign));

    EXPECT_TRUE(pivot->CloseTab(only));
    EXPECT_EQ(pivot->Tabs(), std::vector{second});
    EXPECT_EQ(pivot->SelectedWebViewItem(), second);
    EXPECT_EQ(pivot->SelectedWebView(), second->WebView());
    EXPECT_FALSE(pivot->FindTab(only));
}

TEST_F(TabModelTest, CloseCurrentTabClosesTheSelectedOne) {
    auto pivot = ui::Make<WebViewPivot>();
    const auto first = pivot->AddTab();
    const auto second = pivot->AddTab();
    const auto third = pivot->AddTab();
    pivot->SelectedItem(second);
    EXPECT_TRUE(pivot->CloseCurrentTab());
    EXPECT_EQ(pivot->Tabs(), (std::vector{first, third}));
}

TEST_F(TabModelTest, MemoryPressureFollowsExactlyTheTabsThatAddTabMade) {
    const std::uint64_t giveBacks = MemoryManager::GiveBackCount();
    auto pivot = ui::Make<WebViewPivot>();
    std::vector<std::shared_ptr<WebViewPivotItem>> tabs;
    for (int i = 0; i < 5; ++i) tabs.push_back(pivot->AddTab());
    EXPECT_EQ(Pressure(), 5 * PerTab);
    EXPECT_GE(MemoryManager::GiveBackCount(), giveBacks + 5) << "memory is given back at each add";

    EXPECT_TRUE(pivot->CloseTab(tabs[2]));
    EXPECT_TRUE(pivot->CloseTab(tabs[0]));
    EXPECT_EQ(Pressure(), 3 * PerTab);

    // A tab put in directly declared nothing, and takes nothing away when it goes.
    const auto direct = WebViewPivotItem::Create();
    pivot->Items().Append(direct);
    EXPECT_EQ(Pressure(), 3 * PerTab);
    EXPECT_TRUE(pivot->CloseTab(direct));
    EXPECT_EQ(Pressure(), 3 * PerTab);

    EXPECT_EQ(pivot->CloseAllTabs(), 3u);
    EXPECT_TRUE(pivot->Items().Size() == 0);
    EXPECT_EQ(Pressure(), 0);
    EXPECT_EQ(pivot->CloseAllTabs(), 0u);
    EXPECT_EQ(Pressure(), 0);

    // The window clears the strip and opens one tab again.
    pivot->AddTab();
    EXPECT_EQ(Pressure(), PerTab);
}

TEST_F(TabModelTest, MemoryPressureStaysExactHoweverTabsLeave) {
    auto pivot = ui::Make<WebViewPivot>();
    for (int i = 0; i < 4; ++i) pivot->AddTab();
    pivot->Items().RemoveAt(1);
    EXPECT_EQ(Pressure(), 3 * PerTab);
    pivot->Items().SetAt(0, WebViewPivotItem::Create());
    EXPECT_EQ(Pressure(), 2 * PerTab);
    pivot->Items().Clear();
    EXPECT_EQ(Pressure(), 0);

    for (int i = 0; i < 2; ++i) pivot->AddTab();
    EXPECT_EQ(Pressure(), 2 * PerTab);
    pivot.reset();
    EXPECT_EQ(Pressure(), 0) << "a strip that ends takes its tabs' pressure with it";
}

TEST_F(TabModelTest, ClosedTabsTaggedWithThemselvesAreReleased) {
    auto pivot = ui::Make<WebViewPivot>();
    std::vector<std::weak_ptr<WebViewPivotItem>> closed;
    for (int i = 0; i < 3; ++i) {
        auto tab = pivot->AddTab();
        tab->Tag(ui::BoxValue(tab));  // as the window tags its tabs
        closed.push_back(tab);
    }
    RunUntilIdle();
    ASSERT_TRUE(pivot->CloseTab(closed[0].lock()));
    pivot->CloseAllTabs();
    RunUntilIdle();
    for (const auto& tab : closed) EXPECT_TRUE(tab.expired());
}

// --- free tabs ---

TEST_F(TabModelTest, AFreeTabShowsAboutBlankAndCannotGoBothWays) {
    WebEngine().AddPage("https://a.example/", {200, "A", "<p>a</p>", false});
    WebEngine().AddPage("https://b.example/", {200, "B", "<p>b</p>", false});
    // Each step is an address to show, or "back".
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        bool free;
    };
    const std::vector<Case> cases = {
        {"new", {}, true},
        {"back only", {"https://a.example/", "about:blank"}, true},
        {"forward only", {"https://a.example/", "back"}, true},
        {"both ways", {"https://a.example/", "about:blank", "https://b.example/", "back"}, false},
        {"another page", {"https://a.example/"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pivot = ui::Make<WebViewPivot>();
        const auto tab = pivot->AddTab();
        RunUntilIdle();
        for (const auto& step : c.steps) {
            if (step == "back") {
                tab->WebView()->GoBack();
                RunUntilIdle();
            } else {
                Show(tab, step);
            }
        }
        if (c.free) {
            EXPECT_EQ(SourceOf(tab), "about:blank");
        }
        EXPECT_EQ(pivot->GetFreeItem(), c.free ? tab : nullptr);
    }
    // The history the cases rely on.
    auto pivot = ui::Make<WebViewPivot>();
    const auto tab = pivot->AddTab();
    RunUntilIdle();
    for (const auto* address : {"https://a.example/", "about:blank", "https://b.example/"}) Show(tab, address);
    tab->WebView()->GoBack();
    RunUntilIdle();
    EXPECT_EQ(SourceOf(tab), "about:blank");
    EXPECT_TRUE(tab->WebView()->CanGoBack());
    EXPECT_TRUE(tab->WebView()->CanGoForward());
}

TEST_F(TabModelTest, GetFreeItemTakesTheFirstFreeTabInTabOrder) {
    WebEngine().AddPage("https://a.example/", {200, "A", "<p>a</p>", false});
    auto pivot = ui::Make<WebViewPivot>();
    const auto busy = pivot->AddTab();
    const auto free = pivot->AddTab();
    const auto alsoFree = pivot->AddTab();
    RunUntilIdle();
    Show(busy, "https://a.example/");
    EXPECT_EQ(pivot->GetFreeItem(), free);
    Show(free, "https://a.example/");
    EXPECT_EQ(pivot->GetFreeItem(), alsoFree);
    Show(alsoFree, "https://a.example/");
    EXPECT_EQ(pivot->GetFreeItem(), nullptr);
}

// --- site icons ---

TEST_F(TabModelTest, TheSiteIconFollowsThePagesSchemeAndHost) {
    struct Case {
        std::string page;
        std::optional<std::string> icon;
    };
    const std::vector<Case> cases = {
        {"https://www.example.com/path/page.html?q=1#part", "https://www.example.com/favicon.ico"},
        {"http://example.com/", "http://example.com/favicon.ico"},
        {"http://example.com:8080/a/b", "http://example.com:8080/favicon.ico"},
        {"https://example.com:443/a", "https://example.com/favicon.ico"},
        {"https://user:secret@example.org/", "https://example.org/favicon.ico"},
        {"ms-appx-web:///PagesHTML/Home.html", "ms-appx-web://brivel.browser/PagesHTML/Assets/favicon.ico"},
        {"about:blank", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        if (c.page.starts_with("http")) WebEngine().AddPage(c.page, {200, "Page", "<p>page</p>", false});
        const auto tab = WebViewPivotItem::Create();
        RunUntilIdle();
        Show(tab, c.page);
        const auto image = tab->ListViewItem()->Favicon();
        ASSERT_TRUE(image);
        const auto bitmap = std::dynamic_pointer_cast<ui::BitmapImage>(image->Source());
        ASSERT_TRUE(bitmap);
        const auto icon = bitmap->UriSource();
        EXPECT_EQ(icon ? std::optional(icon->AbsoluteUri()) : std::nullopt, c.icon);
        EXPECT_NE(tab->ListViewItem()->Favicon(), image) << "a new image on every read";
    }
}

TEST_F(TabModelTest, BuiltInPagesInTheHostLessFormShowNoIcon) {
    const auto tab = WebViewPivotItem::Create();
    RunUntilIdle();
    // While the navigation is under way the view reports the address as it was asked for.
    tab->WebView()->Navigate(Uri("ms-appx-web:///PagesHTML/Home.html"));
    ASSERT_EQ(SourceOf(tab), "ms-appx-web:///PagesHTML/Home.html");
    auto bitmap = std::dynamic_pointer_cast<ui::BitmapImage>(tab->ListViewItem()->Favicon()->Source());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->UriSource(), std::nullopt);
    RunUntilIdle();
    ASSERT_EQ(SourceOf(tab), "ms-appx-web://brivel.browser/PagesHTML/Home.html");
    bitmap = std::dynamic_pointer_cast<ui::BitmapImage>(tab->ListViewItem()->Favicon()->Source());
    ASSERT_TRUE(bitmap && bitmap->UriSource());
    EXPECT_EQ(bitmap->UriSource()->AbsoluteUri(), "ms-appx-web://brivel.browser/PagesHTML/Assets/favicon.ico");
}

// --- headers, bindings and markup ---

TEST_F(TabModelTest, HeaderItemsShowEachTabsHeader) {
    auto pivot = ui::Make<WebViewPivot>();
    const auto first = pivot->AddTab();
    const auto second = pivot->AddTab();
    first->Header("New tab 1");
    second->Header("New tab 2");
    auto headers = pivot->HeaderItems();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0]->ContentText(), "New tab 1");
    EXPECT_EQ(headers[1]->ContentText(), "New tab 2");
    EXPECT_TRUE(headers[1]->IsSelected());

    second->Header("example.com");
    EXPECT_EQ(pivot->HeaderItems()[1]->ContentText(), "example.com");
    ASSERT_TRUE(pivot->CloseTab(first));
    headers = pivot->HeaderItems();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]->ContentText(), "example.com");
}

TEST_F(TabModelTest, BindingsFollowTheEntryTitleAndTheSelectedTab) {
    brivel::RegisterTabModelTypes();
    auto pivot = ui::Make<WebViewPivot>();
    const auto first = pivot->AddTab();
    const auto second = pivot->AddTab();

    auto row = ui::Make<ui::ContentControl>();
    ui::BindingOperations::SetBinding(row, ui::ContentControl::ContentProperty(),
                                      {.Path = "Title", .Source = ui::BoxValue(first->ListViewItem())});
    first->ListViewItem()->Title("A rather long title");
    EXPECT_EQ(row->ContentText(), "A rather l...");

    second->ListViewItem()->Title("Second");
    auto shown = ui::Make<ui::ContentControl>();
    ui::BindingOperations::SetBinding(shown, ui::ContentControl::ContentProperty(),
                                      {.Path = "SelectedWebViewItem.ListViewItem.Title", .Source = ui::BoxValue(pivot)});
    EXPECT_EQ(shown->ContentText(), "Second");
    auto view = ui::Make<ui::ContentControl>();
    ui::BindingOperations::SetBinding(view, ui::FrameworkElement::TagProperty(),
                                      {.Path = "SelectedWebView", .Source = ui::BoxValue(pivot)});
    EXPECT_EQ(ui::UnboxValue<ui::ElementPtr>(view->Tag()), second->WebView());
    pivot->SelectedItem(first);
    EXPECT_EQ(ui::UnboxValue<ui::ElementPtr>(view->Tag()), first->WebView());
    EXPECT_EQ(shown->ContentText(), "A rather l...");
    ASSERT_TRUE(pivot->CloseTab(first));
    EXPECT_EQ(ui::UnboxValue<ui::ElementPtr>(view->Tag()), second->WebView());
}

TEST_F(TabModelTest, MarkupMakesTheTabStripAsANamedElement) {
    brivel::RegisterTabModelTypes();
    brivel::RegisterTabModelTypes();  // again: nothing changes
    std::shared_ptr<WebViewPivot> PivotMain;
    int changes = 0;
    markup::PageBindings bindings;
    bindings.Field("PivotMain", PivotMain)
        .Handler("PivotMain_SelectionChanged",
                 std::function<void(ui::Selector&, ui::SelectionChangedEventArgs&)>(
                     [&](ui::Selector&, ui::SelectionChangedEventArgs&) { ++changes; }));
    const auto root = markup::MarkupLoader::LoadFromText(
        R"(<Grid xmlns:x="markup" xmlns:local="using:Brivel">
  <local:WebViewPivot x:Name="PivotMain" SelectionChanged="PivotMain_SelectionChanged" Margin="0,0,0,34"/>
</Grid>)",
        "MainPage.xaml", bindings);
    ASSERT_TRUE(root);
    ASSERT_TRUE(PivotMain);
    EXPECT_EQ(PivotMain->Margin(), (ui::Thickness{0, 0, 0, 34}));
    PivotMain->AddTab();
    const auto second = PivotMain->AddTab();
    EXPECT_EQ(PivotMain->SelectedWebViewItem(), second);
    EXPECT_GE(changes, 2);
    EXPECT_EQ(markup::TypeRegistry::Wrap(PivotMain).TypeName(), "WebViewPivot");
}

}  // namespace
