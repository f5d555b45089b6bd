#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MemoryManager.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/services/InputPane.h"
#include "tests/webview/MenuFixture.h"
#include "tests/support/MenuEntries.h"

using namespace platform::ui;
using namespace std::chrono_literals;
using platform::headless::InputPaneCall;
using webview::WebViewMenu;
using webview::WebViewSelection;

namespace {

using ContextFlyout = WebViewMenu::WebViewContextFlyout;

// The menu as the user sees it: the entries by name, a visible separator as "|" (collapsed
// ones are left out).
std::string Entries(const ContextFlyout& flyout) { return brivel::testing::MenuEntries(flyout); }

bool OnlyFixedEntries(const ContextFlyout& flyout) {
    const std::vector<std::shared_ptr<MenuFlyoutItemBase>> fixed = {
        flyout.LinkSeparator, flyout.CutCopyPasteSeparator, flyout.SelectAllButton, flyout.SearchSeparator};
    return flyout.Items().Items() == fixed;
}

std::string Repeat(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

enum class Clip { Empty, Text, Image };

class WebViewMenuTest : public brivel::testing::MenuFixture {
protected:
    ContextFlyout& MakeMenu() {
        menu = std::make_unique<WebViewMenu>();
        return *menu->ContextFlyout();
    }
    void Put(Clip clip) {
        if (clip == Clip::Text) ClipboardHolds("clipped");
        if (clip == Clip::Image) ClipboardHoldsImage();
    }
    // The shell's page request: a record in the Tag, the core, the menu at a point.
    ContextFlyout& OpenOnPage(const WebViewSelection& record) {
        ContextFlyout& flyout = menu ? *menu->ContextFlyout() : MakeMenu();
        WebViewSelection::StoreIn(*view, std::make_shared<WebViewSelection>(record));
        menu->Core(view);
        flyout.ShowAt(view, Point{20, 30});
        RunUntilIdle();
        return flyout;
    }
    ContextFlyout& OpenOnBox(const std::shared_ptr<webview::AddressTextBox>& box) {
        ContextFlyout& flyout = menu ? *menu->ContextFlyout() : MakeMenu();
        menu->Core(box);
        flyout.ShowAt(box->TextBox, Point{5, 5});
        RunUntilIdle();
        return flyout;
    }
};

}  // namespace

TEST_F(WebViewMenuTest, ConstructionHoldsTheFixedEntriesAndMakesTheOthers) {
    const auto resources = ResourceLoader::GetForCurrentView();
    ContextFlyout& flyout = MakeMenu();
    EXPECT_TRUE(OnlyFixedEntries(flyout));
    const std::vector<std::pair<std::shared_ptr<MenuFlyoutItem>, const char*>> texts = {
        {flyout.OpenLinkNewTabButton, "OpenLinkNewTabButton/Text"}, {flyout.CutButton, "CutButton/Text"},
        {flyout.CopyButton, "CopyButton/Text"},                     {flyout.PasteButton, "PasteButton/Text"},
        {flyout.PastenGoButton, "PastenGoButton/Text"},             {flyout.SelectAllButton, "SelectAllButton/Text"}};
    for (const auto& [item, key] : texts) {
        EXPECT_FALSE(resources->GetString(key).empty()) << key;
        EXPECT_EQ(item->Text(), resources->GetString(key)) << key;
    }
    EXPECT_EQ(flyout.SearchButton->Text(), "[search]");
    EXPECT_EQ(menu->Core(), nullptr);
}

TEST_F(WebViewMenuTest, IconsComeWithContract4AndDisabledAcceleratorsWithTheirType) {
    struct Case {
        std::uint16_t contract;
        bool acceleratorType;
    };
    const std::vector<std::pair<const char*, std::string>> glyphs = {
        {"Cut", "\uE8C6"}, {"Copy", "\uE8C8"}, {"Paste", "\uE77F"}};
    for (const Case c : {Case{4, true}, Case{3, false}, Case{7, false}, Case{3, true}}) {
        SCOPED_TRACE(testing::Message() << "contract " << c.contract << " accelerators " << c.acceleratorType);
        UseContract(c.contract, c.acceleratorType);
        ContextFlyout& flyout = MakeMenu();
        const std::vector<std::shared_ptr<MenuFlyoutItem>> iconed = {flyout.CutButton, flyout.CopyButton,
                                                                     flyout.PasteButton};
        for (std::size_t i = 0; i < iconed.size(); ++i) {
            const auto icon = std::dynamic_pointer_cast<FontIcon>(iconed[i]->Icon());
            if (c.contract >= 4) {
                ASSERT_NE(icon, nullptr) << glyphs[i].first;
                EXPECT_EQ(icon->Glyph(), glyphs[i].second);
            } else {
                EXPECT_EQ(iconed[i]->Icon(), nullptr) << glyphs[i].first;
            }
        }
        EXPECT_EQ(flyout.SelectAllButton->Icon(), nullptr);

        const std::vector<std::tuple<std::shared_ptr<MenuFlyoutItem>, VirtualKey, const char*>> keys = {
            {flyout.CutButton, VirtualKey::X, "X"},
            {flyout.CopyButton, VirtualKey::C, "C"},
            {flyout.PasteButton, VirtualKey::V, "V"},
            {flyout.SelectAllButton, VirtualKey::A, "A"}};
        for (const auto& [item, key, access] : keys) {
            if (!c.acceleratorType) {
                EXPECT_TRUE(item->KeyboardAccelerators().empty());
                EXPECT_EQ(item->AccessKey(), "");
                continue;
            }
            ASSERT_EQ(item->KeyboardAccelerators().size(), 1u) << access;
            const auto& accelerator = *item->KeyboardAccelerators().front();
            EXPECT_EQ(accelerator.Key, key);
            EXPECT_EQ(accelerator.Modifiers, VirtualKeyModifiers::Control);
            EXPECT_FALSE(accelerator.IsEnabled) << "shown only, never triggered";
            EXPECT_EQ(item->AccessKey(), access);
        }
        EXPECT_TRUE(flyout.PastenGoButton->KeyboardAccelerators().empty());
        EXPECT_TRUE(flyout.OpenLinkNewTabButton->KeyboardAccelerators().empty());
    }
}

TEST_F(WebViewMenuTest, PageEntriesFollowTheRecordAndTheClipboard) {
    struct Case {
        const char* name;
        WebViewSelection record;
        Clip clip;
        const char* entries;
    };
    const std::vector<Case> cases = {
        {"nothing selected", {}, Clip::Text, "SelectAll"},
        {"selection in a field, text clipped", {true, "abc", std::nullopt}, Clip::Text,
         "Cut Copy Paste | SelectAll | Search"},
        {"selection in a field, image clipped", {true, "abc", std::nullopt}, Clip::Image, "Cut Copy | SelectAll | Search"},
        {"field without selection, text clipped", {true, "", std::nullopt}, Clip::Text, "Paste | SelectAll"},
        {"field without selection, nothing clipped", {true, std::nullopt, std::nullopt}, Clip::Empty, "SelectAll"},
        {"selection in page text, text clipped", {false, "abc", std::nullopt}, Clip::Text, "Copy | SelectAll | Search"},
        {"focused link", {false, std::nullopt, "https://example.com/next"}, Clip::Text, "OpenLink | SelectAll"},
        {"empty link", {false, std::nullopt, ""}, Clip::Empty, "SelectAll"},
        {"link and selection", {false, "abc", "https://example.com/next"}, Clip::Empty,
         "OpenLink | Copy | SelectAll | Search"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.clip);
        ContextFlyout& flyout = OpenOnPage(c.record);
        EXPECT_TRUE(flyout.IsOpen());
        EXPECT_EQ(Entries(flyout), c.entries);
        flyout.Hide();
        RunUntilIdle();
        EXPECT_TRUE(OnlyFixedEntries(flyout)) << "the inserted entries go at closing";
        UiServices().SetClipboardContent(std::nullopt);
    }
}

TEST_F(WebViewMenuTest, APageWithoutARecordOffersSelectAllOnly) {
    ClipboardHolds("clipped");
    ContextFlyout& flyout = MakeMenu();
    menu->Core(view);
    for (const Value& tag : {Value(), Value(std::string("not a record"))}) {
        view->Tag(tag);
        flyout.ShowAt(view, Point{1, 1});
        RunUntilIdle();
        EXPECT_EQ(Entries(flyout), "SelectAll");
        flyout.Hide();
        RunUntilIdle();
    }
}

TEST_F(WebViewMenuTest, AddressBoxEntriesFollowItsSelectionAndTheClipboard) {
    struct Case {
        const char* name;
        bool selected;
        Clip clip;
        const char* entries;
    };
    const std::vector<Case> cases = {
        {"selection, text clipped", true, Clip::Text, "Cut Copy Paste PasteGo | SelectAll"},
        {"selection, image clipped", true, Clip::Image, "Cut Copy | SelectAll"},
        {"no selection, text clipped", false, Clip::Text, "Paste PasteGo | SelectAll"},
        {"no selection, nothing clipped", false, Clip::Empty, "SelectAll"},
    };
    const auto box = AddressBox("example.com");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.clip);
        box->TextSelect(0, c.selected ? 7 : 0);
        box->ItemsSource({Value(std::string("example.com/a"))});
        box->IsSuggestionListOpen(true);
        ContextFlyout& flyout = OpenOnBox(box);
        EXPECT_EQ(Entries(flyout), c.entries);
        EXPECT_TRUE(flyout.IsMenuOpened);
        EXPECT_FALSE(box->IsSuggestionListOpen());
        EXPECT_TRUE(box->ItemsSource().empty());
        flyout.Hide();
        RunUntilIdle();
        EXPECT_TRUE(OnlyFixedEntries(flyout));
        EXPECT_FALSE(flyout.IsMenuOpened);
        AdvanceTime(200ms);
        UiServices().SetClipboardContent(std::nullopt);
    }
}

TEST_F(WebViewMenuTest, AnotherCoreInsertsNothing) {
    ClipboardHolds("clipped");
    ContextFlyout& flyout = MakeMenu();
    for (const std::shared_ptr<FrameworkElement>& core : {std::shared_ptr<FrameworkElement>(elsewhere),
                                                           std::shared_ptr<FrameworkElement>()}) {
        menu->Core(core);
        flyout.ShowAt(elsewhere, Point{1, 1});
        RunUntilIdle();
        EXPECT_EQ(Entries(flyout), "SelectAll");
        elsewhere->RaiseKeyDown(VirtualKey::A);
        flyout.Hide();
        RunUntilIdle();
    }
}

TEST_F(WebViewMenuTest, AnOpeningHiddenByAnotherHandlerLeavesNothingBehind) {
    ContextFlyout& flyout = MakeMenu();
    const auto token = flyout.Opening += [&](FlyoutBase&) { flyout.Hide(); };
    OpenOnPage({true, "abc", std::nullopt});
    EXPECT_FALSE(flyout.IsOpen());
    flyout.Opening -= token;
    OpenOnPage({true, "abc", std::nullopt});
    EXPECT_EQ(Entries(flyout), "Cut Copy | SelectAll | Search");
    const std::size_t handlers = view->KeyDown.Count();
    flyout.Hide();
    RunUntilIdle();
    EXPECT_EQ(view->KeyDown.Count(), handlers - 1);
}

TEST_F(WebViewMenuTest, OpeningClearsTheCoresToolTip) {
    ToolTipService::SetToolTip(*view, std::string("Example"));
    OpenOnPage({});
    EXPECT_FALSE(ToolTipService::GetToolTip(*view).has_value());
}

TEST(WebViewMenuSearchLabel, AddressesAndTextsCutAt20Characters) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12345678901234567890", "Search \"12345678901234567890\" in The Web"},
        {"123456789012345678901", "Search \"12345678901234567890...\" in The Web"},
        {"two\r\nlines", "Search \"two \nlines\" in The Web"},
        {"line one\r\nline two is long", "Search \"line one \nline two i...\" in The Web"},
        {"lone\nfeed", "Search \"lone\nfeed\" in The Web"},
        {std::string(19, 'a') + emoji, "Search \"" + std::string(19, 'a') + "...\" in The Web"},
        {std::string(18, 'a') + emoji, "Search \"" + std::string(18, 'a') + emoji + "\" in The Web"},
        {Repeat("\xC3\xA9", 21), "Search \"" + Repeat("\xC3\xA9", 20) + "...\" in The Web"},
        {"", "Search \"\" in The Web"},
        {"example.com", "Search \"example.com\" in The Web"},
        {"https://localhost/", "Search \"https://localhost/\" in The Web"},
        {"http://a b.com/", "Search \"http://a b.com/\" in The Web"},
        {"https://example.com/", "Go to \"example.com\""},
        {"https://example.com///", "Go to \"example.com\""},
        {"http://user:secret@example.com:8080/a/", "Go to \"example.com/a\""},
        {"https://example.com/?q=1#top", "Go to \"example.com/?q=1#top\""},
        {"https://www.example.com/ab//x", "Go to \"www.example.com/ab//...\""},
        {"https://www.example.com/path/to/page?x=1", "Go to \"www.example.com/path...\""},
    };
    for (const auto& [selection, label] : cases) EXPECT_EQ(WebViewMenu::SearchLabel(selection), label) << selection;
}

TEST_F(WebViewMenuTest, OpenedLabelsTheSearchEntryFromThePageNotTheRecord) {
    PageSelects("https://example.org/");
    ContextFlyout& flyout = OpenOnPage({false, "what the record says", std::nullopt});
    EXPECT_EQ(flyout.SearchButton->Text(), "Go to \"example.org\"");
    flyout.Hide();
    RunUntilIdle();
    EXPECT_EQ(flyout.SearchButton->Text(), "Go to \"example.org\"") << "the label stays between openings";
}

TEST_F(WebViewMenuTest, AnyKeyOnTheCoreClosesTheMenu) {
    const auto box = AddressBox("example.com");
    const std::size_t viewHandlers = view->KeyDown.Count();
    const std::size_t boxHandlers = box->KeyDown.Count();

    ContextFlyout& flyout = OpenOnPage({false, "abc", std::nullopt});
    EXPECT_EQ(view->KeyDown.Count(), viewHandlers + 1);
    view->RaiseKeyDown(VirtualKey::Down);
    EXPECT_FALSE(flyout.IsOpen());
    RunUntilIdle();
    EXPECT_EQ(view->KeyDown.Count(), viewHandlers);

    box->TextSelect(0, 3);
    OpenOnBox(box);
    ASSERT_TRUE(flyout.IsOpen());
    box->TextBox->RaiseKeyDown(VirtualKey::Shift, VirtualKeyModifiers::None);
    EXPECT_FALSE(flyout.IsOpen()) << "a key in the inner text box reaches the box";
    RunUntilIdle();
    EXPECT_EQ(box->KeyDown.Count(), boxHandlers);

    // The core changes while the menu is open: the handler leaves the element it was added to.
    OpenOnPage({});
    menu->Core(box);
    flyout.Hide();
    RunUntilIdle();
    EXPECT_EQ(view->KeyDown.Count(), viewHandlers);
    EXPECT_EQ(box->KeyDown.Count(), boxHandlers);
}

TEST_F(WebViewMenuTest, OnAPageOpenedHidesTheKeyboardAndFocusesThePageLater) {
    UiServices().ShowInputPane();
    RunUntilIdle();
    elsewhere->Focus(FocusState::Pointer);
    ContextFlyout& flyout = OpenOnPage({false, "abc", std::nullopt});
    EXPECT_FALSE(InputPane::GetForCurrentView()->Visible());
    EXPECT_NE(FocusManager::GetFocusedElement(), view);
    AdvanceTime(99ms);
    EXPECT_NE(FocusManager::GetFocusedElement(), view);
    AdvanceTime(1ms);
    EXPECT_EQ(FocusManager::GetFocusedElement(), view);
    EXPECT_EQ(view->FocusState(), FocusState::Keyboard);
    EXPECT_TRUE(flyout.IsOpen());
}

TEST_F(WebViewMenuTest, OnAPageClosedFocusesThePageProgrammaticallyAfter100msAndGivesMemoryBack) {
    ContextFlyout& flyout = OpenOnPage({false, "abc", std::nullopt});
    AdvanceTime(200ms);
    elsewhere->Focus(FocusState::Pointer);
    const auto givenBack = platform::core::MemoryManager::GiveBackCount();
    flyout.Hide();
    RunUntilIdle();
    EXPECT_TRUE(OnlyFixedEntries(flyout));
    EXPECT_EQ(view->FocusState(), FocusState::Keyboard) << "the base menu focuses its target at once";
    AdvanceTime(99ms);
    EXPECT_EQ(view->FocusState(), FocusState::Keyboard);
    EXPECT_EQ(platform::core::MemoryManager::GiveBackCount(), givenBack);
    AdvanceTime(1ms);
    EXPECT_EQ(FocusManager::GetFocusedElement(), view);
    EXPECT_EQ(view->FocusState(), FocusState::Programmatic);
    EXPECT_GT(platform::core::MemoryManager::GiveBackCount(), givenBack);
}

TEST_F(WebViewMenuTest, OnTheAddressBoxFocusAndSuggestionsFollowTheContract) {
    for (const std::uint16_t contract : {7, 2}) {
        SCOPED_TRACE(testing::Message() << "contract " << contract);
        UseContract(contract);
        menu.reset();
        const auto box = AddressBox("example.com");
        UiServices().SetSoftKeyboardAvailable(true);
        UiServices().ShowInputPane();
        RunUntilIdle();
        elsewhere->Focus(FocusState::Pointer);
        box->TextSelect(0, 3);

        ContextFlyout& flyout = OpenOnBox(box);
        EXPECT_EQ(box->TextBox->PreventKeyboardDisplayOnProgrammaticFocus(), true);
        EXPECT_FALSE(InputPane::GetForCurrentView()->Visible());
        AdvanceTime(100ms);
        EXPECT_EQ(FocusManager::GetFocusedElement(), box->TextBox);
        EXPECT_EQ(box->TextBox->FocusState(), FocusState::Programmatic);
        // Suggestions that arrive meanwhile go too.
        box->ItemsSource({Value(std::string("late"))});
        box->IsSuggestionListOpen(true);
        AdvanceTime(50ms);
        EXPECT_FALSE(box->IsSuggestionListOpen());
        EXPECT_TRUE(box->ItemsSource().empty());

        EXPECT_TRUE(elsewhere->Focus(FocusState::Pointer));
        EXPECT_EQ(FocusManager::GetFocusedElement(), elsewhere);
        const auto calls = UiServices().InputPaneCalls().size();
        flyout.Hide();
        RunUntilIdle();
        if (contract >= 3) {
            EXPECT_EQ(FocusManager::GetFocusedElement(), box->TextBox) << "at once";
            EXPECT_EQ(box->TextBox->FocusState(), FocusState::Programmatic);
        } else {
            EXPECT_FALSE(box->TextBox->PreventKeyboardDisplayOnProgrammaticFocus());
            EXPECT_NE(FocusManager::GetFocusedElement(), box->TextBox);
            AdvanceTime(20ms);
            EXPECT_EQ(FocusManager::GetFocusedElement(), box->TextBox);
            EXPECT_EQ(box->TextBox->FocusState(), FocusState::Keyboard);
            const auto after = UiServices().InputPaneCalls();
            ASSERT_GT(after.size(), calls);
            EXPECT_EQ(after.back(), InputPaneCall::TryShow) << "the keyboard is asked for";
        }
        AdvanceTime(200ms);
        page->RemoveChild(box);
    }
}

TEST_F(WebViewMenuTest, EntriesActOnTheCurrentCore) {
    platform::storage::ApplicationData::Current().LocalSettings().Insert("SearchEngine", "Bing");
    PageSelects("cats");
    PageFocusesLink("https://example.com/next");
    ContextFlyout& flyout = OpenOnPage({false, "cats", "https://example.com/next"});
    flyout.SearchButton->Invoke();
    RunUntilIdle();
    EXPECT_FALSE(flyout.IsOpen());
    OpenOnPage({false, "cats", "https://example.com/next"});
    flyout.OpenLinkNewTabButton->Invoke();
    RunUntilIdle();
    OpenOnPage({false, "cats", std::nullopt});
    flyout.CopyButton->Invoke();
    RunUntilIdle();
    OpenOnPage({});
    flyout.SelectAllButton->Invoke();
    RunUntilIdle();
    EXPECT_EQ(System().LaunchedUris(),
              (std::vector<std::string>{"brivel:Go=https://www.bing.com/search?q=cats",
                                        "brivel:Go=https://example.com/next"}));
    EXPECT_EQ(ClipboardText(), "cats");
    EXPECT_EQ(Scripts().back(), WebViewMenu::WebViewMenuEvents::SelectAllScript());
}

TEST_F(WebViewMenuTest, CoreReachesBothMenus) {
    MakeMenu();
    ASSERT_NE(menu->SelectionFlyout(), nullptr) << "the desktop has contract 7";
    menu->Core(view);
    EXPECT_EQ(menu->Core(), view);
    EXPECT_EQ(menu->ContextFlyout()->Core(), view);
    EXPECT_EQ(menu->SelectionFlyout()->Core(), view);
    const auto box = AddressBox();
    menu->Core(box);
    EXPECT_EQ(menu->ContextFlyout()->Core(), box);
    EXPECT_EQ(menu->SelectionFlyout()->Core(), nullptr) << "only a web view";

    UseContract(6);
    auto given = Make<ContextFlyout>();
    WebViewMenu older(given);
    EXPECT_EQ(older.ContextFlyout(), given);
    EXPECT_EQ(older.SelectionFlyout(), nullptr);
    older.Core(view);
    EXPECT_EQ(given->Core(), view);
    EXPECT_EQ(brivel::testing::CodeOfCall([] { WebViewMenu none(nullptr); }), platform::core::E_InvalidArg);
}

TEST_F(WebViewMenuTest, TheMenuDoesNotKeepItsCoreAlive) {
    MakeMenu();
    auto other = Make<WebView>();
    other->ContextFlyout(menu->ContextFlyout());
    menu->Core(other);
    std::weak_ptr<WebView> weak = other;
    other.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(menu->Core(), nullptr);
}

TEST_F(WebViewMenuTest, SelectionRecordLivesInTheTag) {
    auto record = std::make_shared<WebViewSelection>();
    EXPECT_FALSE(record->isFocusedElementEditiable);
    EXPECT_FALSE(record->SelectionText.has_value());
    EXPECT_FALSE(record->ActiveElementLink.has_value());
    EXPECT_EQ(WebViewSelection::ReadFrom(*view), nullptr);
    WebViewSelection::StoreIn(*view, record);
    EXPECT_EQ(WebViewSelection::ReadFrom(*view), record);
    EXPECT_EQ(std::any_cast<std::shared_ptr<WebViewSelection>>(view->Tag()), record);
}
