#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/IconElement.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "tests/webview/MenuFixture.h"

using namespace platform::ui;
using webview::WebViewMenu;
using SelectionFlyout = webview::WebViewMenu::WebViewSelectionFlyout;

namespace {

class WebViewSelectionFlyoutTest : public brivel::testing::MenuFixture {
protected:
    SelectionFlyout& Make() {
        menu = std::make_unique<WebViewMenu>();
        menu->Core(view);
        return *menu->SelectionFlyout();
    }
    // The commands shown, by name.
    static std::string Shown(const SelectionFlyout& flyout) {
        const std::vector<std::pair<std::shared_ptr<UIElement>, const char*>> names = {
            {flyout.CutButton, "Cut"},         {flyout.CopyButton, "Copy"},
            {flyout.PasteButton, "Paste"},     {flyout.SelectAllButton, "SelectAll"},
            {flyout.SearchSeparator, "|"},     {flyout.SearchButton, "Search"}};
        std::string shown;
        for (const auto& [element, name] : names)
            if (element->Visibility() == Visibility::Visible) shown += (shown.empty() ? "" : " ") + std::string(name);
        return shown;
    }
};

}  // namespace

TEST_F(WebViewSelectionFlyoutTest, ConstructionLaysOutTheCommands) {
    UseContract(7, true);
    SelectionFlyout& flyout = Make();
    const auto resources = ResourceLoader::GetForCurrentView();
    EXPECT_EQ(flyout.PrimaryCommands().Size(), 3u);
    EXPECT_EQ(flyout.PrimaryCommands().GetAt(0), flyout.CutButton);
    EXPECT_EQ(flyout.PrimaryCommands().GetAt(1), flyout.CopyButton);
    EXPECT_EQ(flyout.PrimaryCommands().GetAt(2), flyout.PasteButton);
    EXPECT_EQ(flyout.SecondaryCommands().Size(), 3u);
    EXPECT_EQ(flyout.SecondaryCommands().GetAt(0), flyout.SelectAllButton);
    EXPECT_EQ(flyout.SecondaryCommands().GetAt(1), flyout.SearchSeparator);
    EXPECT_EQ(flyout.SecondaryCommands().GetAt(2), flyout.SearchButton);
    EXPECT_EQ(flyout.CutButton->Label(), resources->GetString("CutButton/Text"));
    EXPECT_EQ(flyout.SelectAllButton->Label(), resources->GetString("SelectAllButton/Text"));
    EXPECT_EQ(flyout.SearchButton->Label(), "[search]");
    EXPECT_EQ(std::dynamic_pointer_cast<FontIcon>(flyout.PasteButton->Icon())->Glyph(), "\uE77F");
    ASSERT_EQ(flyout.SelectAllButton->KeyboardAccelerators().size(), 1u);
    EXPECT_FALSE(flyout.SelectAllButton->KeyboardAccelerators().front()->IsEnabled);
    EXPECT_EQ(flyout.SelectAllButton->AccessKey(), "A");
    EXPECT_TRUE(flyout.SearchButton->KeyboardAccelerators().empty());
}

TEST_F(WebViewSelectionFlyoutTest, OpenedShowsWhatTheSelectionAllows) {
    struct Case {
        const char* name;
        std::string selection;
        bool inField;
        bool textClipped;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"field with selection, text clipped", "abc", true, true, "Cut Copy Paste SelectAll | Search"},
        {"field with selection, nothing clipped", "abc", true, false, "Cut Copy SelectAll | Search"},
        {"field without selection, text clipped", "", true, true, "Paste SelectAll"},
        {"page text selected, text clipped", "abc", false, true, "Copy SelectAll | Search"},
        {"nothing", "", false, true, "SelectAll"},
    };
    SelectionFlyout& flyout = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebEngine().ClearScriptRules();
        PageSelects(c.selection, c.inField);
        if (c.textClipped)
            ClipboardHolds("clipped");
        else
            UiServices().SetClipboardContent(std::nullopt);
        flyout.ShowAt(view);
        RunUntilIdle();
        EXPECT_EQ(Shown(flyout), c.shown);
        flyout.Hide();
        RunUntilIdle();
    }
    EXPECT_EQ(flyout.SearchButton->Label(), "Search \"abc\" in The Web") << "an empty selection keeps the last label";
}

TEST_F(WebViewSelectionFlyoutTest, EditingCommandsHideTheFlyoutTheOthersKeepIt) {
    SelectionFlyout& flyout = Make();
    PageSelects("words", true);
    platform::storage::ApplicationData::Current().LocalSettings().Insert("SearchEngine", "Yahoo");
    flyout.ShowAt(view);
    RunUntilIdle();

    flyout.SearchButton->RaiseClick();
    RunUntilIdle();
    EXPECT_TRUE(flyout.IsOpen());
    EXPECT_EQ(System().LaunchedUris(), std::vector<std::string>{"brivel:Go=https://search.yahoo.com/search?p=words"});
    flyout.SelectAllButton->RaiseClick();
    RunUntilIdle();
    EXPECT_TRUE(flyout.IsOpen());
    EXPECT_EQ(WebEngine().LastScript(*view), WebViewMenu::WebViewMenuEvents::SelectAllScript());

    flyout.CopyButton->RaiseClick();
    RunUntilIdle();
    EXPECT_FALSE(flyout.IsOpen());
    EXPECT_EQ(ClipboardText(), "words");
}

TEST_F(WebViewSelectionFlyoutTest, WithoutAWebViewOnlySelectAllShows) {
    SelectionFlyout& flyout = Make();
    menu->Core(AddressBox());
    flyout.ShowAt(elsewhere);
    RunUntilIdle();
    EXPECT_EQ(Shown(flyout), "SelectAll");
    flyout.CutButton->RaiseClick();
    RunUntilIdle();
    EXPECT_FALSE(flyout.IsOpen());
}
