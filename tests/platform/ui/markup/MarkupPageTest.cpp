/*
 * Loads a whole page from a markup file and drives it as a user would, with clicks, a flyout, a
 * pivot, a bound list and visual states. The fixture makes a fresh TestPage for each test and
 * calls InitializeComponent, which hands the loader one table of fields and handlers. From then on
 * the tests reach elements through the filled fields, raise input on them and read the outcome
 * from the elements or from the log of calls the handlers write. Work that the UI puts off is
 * finished with RunUntilIdle before results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Brush.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/flyouts/Flyout.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/items/BindableProperties.h"
#include "platform/ui/items/INotifyPropertyChanged.h"
#include "platform/ui/items/ListView.h"
#include "platform/ui/items/Page.h"
#include "platform/ui/items/Pivot.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/visualstates/VisualState.h"
#include "platform/ui/visualstates/VisualStateManager.h"
#include "tests/support/ElementSearch.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using namespace platform::ui::markup;
using brivel::testing::HeadlessTest;
using brivel::testing::Find;

namespace {

// The list item for the binding test. It announces changes to its title, so text bound to it can
// follow.
class Bookmark : public INotifyPropertyChanged {
public:
    Bookmark(std::string title, std::string site) : title_(std::move(title)), site_(std::move(site)) {}
    std::string Title() const { return title_; }
    // The new title is stored before the change is raised, so a listener that reads Title() during
    // the notification gets the new text. The name raised must be the one registered for binding,
    // "Title".
    void Title(std::string title) {
        title_ = std::move(title);
        RaisePropertyChanged("Title");
    }
    std::string SiteURL() const { return site_; }

private:
    std::string title_;
    std::string site_;
};

// A page as the browser's pages are written: fields named after the markup's elements, handlers
// named element_event, and the one table that hands both to the loader.
class TestPage : public Page {
public:
    // After loading, this points at the page that owns it. That is a cycle of shared pointers,
    // which TearDown has to break.
    std::shared_ptr<Page> TestPagePG;
    std::shared_ptr<Grid> MainGrid;
    std::shared_ptr<TextBlock> TitleTextBlock;
    std::shared_ptr<Button> BackButton;
    std::shared_ptr<AppBarButton> SettingsButton;
    std::shared_ptr<Flyout> MenuFlyout;
    std::shared_ptr<Button> MenuButton;
    std::shared_ptr<Pivot> PivotMain;
    std::shared_ptr<ListView> BookmarksList;
    std::shared_ptr<VisualState> Narrow;
    std::shared_ptr<VisualState> Wide;
    // Handlers append one entry per call; tests compare the whole list or just its last entry.
    std::vector<std::string> calls;

    // Must run after the page is owned by a shared_ptr, since shared_from_this throws otherwise.
    // For that reason it is a separate step after Make and not part of a constructor.
    void InitializeComponent() {
        PageBindings bindings;
        bindings.Field("TestPagePG", TestPagePG)
            .Field("MainGrid", MainGrid)
            .Field("TitleTextBlock", TitleTextBlock)
            .Field("BackButton", BackButton)
            .Field("SettingsButton", SettingsButton)
            .Field("MenuFlyout", MenuFlyout)
            .Field("MenuButton", MenuButton)
            .Field("PivotMain", PivotMain)
            .Field("BookmarksList", BookmarksList)
            .Field("Narrow", Narrow)
            .Field("Wide", Wide)
            .Handler("MainGrid_Loading", this, &TestPage::MainGrid_Loading)
            .Handler("TextBlock_PointerEntered", this, &TestPage::TextBlock_PointerEntered)
            .Handler("BackButton_Click", this, &TestPage::BackButton_Click)
            .Handler("MenuFlyout_Opened", this, &TestPage::MenuFlyout_Opened)
            .Handler("PivotMain_SelectionChanged", this, &TestPage::PivotMain_SelectionChanged)
            .Handler("BookmarkRow_Tapped", this, &TestPage::BookmarkRow_Tapped);
        // The macro has to be a string literal, because it is joined to "/TestPage.xaml" by
        // placing the two side by side. The cast gives the loader the page as a pointer to its
        // DependencyObject base.
        MarkupLoader::LoadPage(std::static_pointer_cast<DependencyObject>(shared_from_this()),
                               BRIVEL_MARKUP_TEST_PAGES "/TestPage.xaml", bindings);
    }

    void MainGrid_Loading(FrameworkElement&, RoutedEventArgs&) { calls.push_back("loading"); }
    // The cast is unchecked, so the markup may name this handler only on TextBlock elements.
    void TextBlock_PointerEntered(UIElement& sender, PointerRoutedEventArgs&) {
        calls.push_back("entered " + static_cast<TextBlock&>(sender).Text());
    }
    // Two buttons share this handler, and the sender's name in the entry tells them apart.
    void BackButton_Click(ButtonBase& sender, RoutedEventArgs&) { calls.push_back("click " + sender.Name()); }
    void MenuFlyout_Opened(FlyoutBase&) { calls.push_back("flyout opened"); }
    // The index is read from the sender while the event runs, so the entry is right only if the
    // selection was changed before the event was raised.
    void PivotMain_SelectionChanged(Selector& sender, SelectionChangedEventArgs&) {
        calls.push_back("pivot " + std::to_string(sender.SelectedIndex()));
    }
    void BookmarkRow_Tapped(UIElement&, TappedRoutedEventArgs&) { calls.push_back("row tapped"); }
};

// A missing or non-solid brush gives Color{}, so the comparison fails without a null dereference.
Color ColorOf(const std::shared_ptr<Brush>& brush) {
    const auto solid = std::dynamic_pointer_cast<SolidColorBrush>(brush);
    return solid ? solid->Color() : Color{};
}

class MarkupPageTest : public HeadlessTest {
protected:
    // Bookmark's properties are registered before the page is made, so they are known by the time
    // its template binds to them.
    void SetUp() override {
        HeadlessTest::SetUp();
        // The registration belongs to the whole process, while SetUp runs for each test; the flag
        // keeps it from being repeated.
        static std::once_flag once;
        std::call_once(once, [] {
            // The same name is passed twice: Title is overloaded, and the parameter types of
            // Register pick the getter first and the setter second.
            BindableProperties<Bookmark>::Register("Title", &Bookmark::Title, &Bookmark::Title);
            // SiteURL has a getter only, so a binding can read it but has nothing to write with.
            BindableProperties<Bookmark>::Register("SiteURL", &Bookmark::SiteURL);
        });
        page = Make<TestPage>();
        page->InitializeComponent();
    }
    // Without the reset the page would hold a reference to itself, and its count would never reach
    // zero, even after the fixture lets go of it.
    void TearDown() override {
        // The field of the root's own name holds the page itself.
        page->TestPagePG.reset();
        HeadlessTest::TearDown();
    }
    std::shared_ptr<TestPage> page;
};

}  // namespace

TEST_F(MarkupPageTest, NamedElementsReachTheirFieldsWithStylesResourcesAndStrings) {
    // The later lines dereference these pointers, so a field left null has to stop the test here.
    // Narrow and Wide are visual states, which shows that names are not limited to elements.
    ASSERT_TRUE(page->MainGrid && page->TitleTextBlock && page->BackButton && page->SettingsButton &&
                page->MenuFlyout && page->MenuButton && page->PivotMain && page->BookmarksList && page->Narrow &&
                page->Wide);
    EXPECT_EQ(page->TestPagePG, page) << "the root's name is the page itself";
    // If the page had no content, this compares null with MainGrid, already known to be set, and
    // so fails cleanly.
    EXPECT_EQ(page->Content().has_value() ? page->ContentElement() : nullptr, page->MainGrid);
    EXPECT_EQ(page->MainGrid->RowDefinitions().Size(), 2u);

    EXPECT_EQ(page->BackButton->Width(), 40) << "the style's setter, from a resource";
    EXPECT_EQ(page->BackButton->Height(), 40);
    EXPECT_EQ(ToolTipService::GetToolTipText(*page->BackButton), "Back");
    EXPECT_EQ(page->SettingsButton->Label(), "All tabs") << "x:Uid reads AllTabsButton/Label";
    EXPECT_EQ(ColorOf(page->SettingsButton->Background()), Color::FromArgb(0xFF, 0x00, 0x78, 0xD7));
    EXPECT_EQ(ColorOf(page->TitleTextBlock->Foreground()), Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF))
        << "the Dark theme's brush, as the page asks for";
    // The button and the field must share one flyout object, as this compares pointers.
    EXPECT_EQ(page->MenuButton->Flyout(), page->MenuFlyout);
    EXPECT_EQ(Find<TextBlock>(page->MenuFlyout->Content())->Text(), "In the flyout");
}

TEST_F(MarkupPageTest, EventsNamedInTheMarkupReachThePagesHandlers) {
    // Loading is announced by hand here, and it has to put "loading" first in the log.
    page->NotifyLoaded();
    // Enter on a button counts as a click, and the return value says the key was used.
    EXPECT_TRUE(page->BackButton->RaiseKeyDown(VirtualKey::Enter));
    page->SettingsButton->RaiseKeyDown(VirtualKey::Enter);
    page->TitleTextBlock->RaisePointerEntered();
    page->MenuFlyout->ShowAt(page->MenuButton);
    // Opening the flyout may leave work in the queue; it must be done before the log is read.
    RunUntilIdle();
    // The pivot's own selection of its first item is not what this test is about.
    std::erase_if(page->calls, [](const std::string& call) { return call.starts_with("pivot"); });
    // The whole list is compared, so an extra call, a missing one or a wrong order fails as well.
    EXPECT_EQ(page->calls, (std::vector<std::string>{"loading", "click BackButton", "click SettingsButton",
                                                     "entered Brivel", "flyout opened"}));
}

TEST_F(MarkupPageTest, APivotAndAListWhoseRowsComeFromADataTemplate) {
    page->NotifyLoaded();
    const auto& pivot = page->PivotMain;
    ASSERT_EQ(pivot->Items().Size(), 2u);
    // Index 1 is chosen because the pivot selects its first item by itself; choosing 0 would
    // change nothing.
    pivot->SelectedIndex(1);
    EXPECT_EQ(page->calls.back(), "pivot 1");

    const auto news = std::make_shared<Bookmark>("News", "https://news.example/");
    const auto mail = std::make_shared<Bookmark>("Mail", "https://mail.example/");
    // Boxing the shared pointers lets the list refer to the same Bookmark objects the test holds,
    // which the title change further down depends on.
    page->BookmarksList->ItemsSource(std::vector<Value>{BoxValue(news), BoxValue(mail)});
    // The rows are built in deferred work, so the containers are asked for only once the queue is
    // empty.
    RunUntilIdle();
    const auto first = page->BookmarksList->ContainerFromIndex(0);
    const auto second = page->BookmarksList->ContainerFromIndex(1);
    ASSERT_TRUE(first && second);
    const auto firstTitle = Find<TextBlock>(first);
    const auto secondTitle = Find<TextBlock>(second);
    ASSERT_TRUE(firstTitle && secondTitle);
    EXPECT_NE(firstTitle, secondTitle) << "each row is built anew";
    EXPECT_EQ(firstTitle->Text(), "News");
    EXPECT_EQ(secondTitle->Text(), "Mail");
    EXPECT_EQ(ColorOf(firstTitle->Foreground()), Color::FromArgb(0xFF, 0x00, 0x78, 0xD7))
        << "a template sees the page's resources";
    // The setter raises the change, and the row's text must follow at once: there is no
    // RunUntilIdle before the check.
    news->Title("Headlines");
    EXPECT_EQ(firstTitle->Text(), "Headlines") << "the binding follows its item";

    // The template was turned into rows long after InitializeComponent returned, so the page's
    // handlers must still be within reach at that point.
    firstTitle->RaiseTapped();
    EXPECT_EQ(page->calls.back(), "row tapped") << "handlers inside a template reach the page";
}

TEST_F(MarkupPageTest, VisualStatesSetTheirTargetsAndGiveThemBack) {
    page->NotifyLoaded();
    // Passing false skips transitions, so the new values can be checked right away.
    ASSERT_TRUE(VisualStateManager::GoToState(*page, "Wide", false));
    EXPECT_EQ(page->SettingsButton->Visibility(), Visibility::Collapsed);
    EXPECT_EQ(page->TitleTextBlock->Get<int>(Grid::RowProperty()), 1);
    // Leaving Wide must undo what it set: the button is visible again and the row goes from 1 back
    // to 0.
    ASSERT_TRUE(VisualStateManager::GoToState(*page, "Narrow", false));
    EXPECT_EQ(page->SettingsButton->Visibility(), Visibility::Visible);
    EXPECT_EQ(page->TitleTextBlock->Get<int>(Grid::RowProperty()), 0);
}
