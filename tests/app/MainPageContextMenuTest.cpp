/*
 * Drives the window's context menu from request to flyout: a page asks through the bridge object
 * "HandlerUI", the window gathers the page's selection and focus, leaves them as a record on the
 * selected web view and opens the flyout there. The fixture scripts the page's answers, the
 * clipboard, the device family and the contract version, which have to be in place before the
 * request that is to see them. The tests then read the flyout's state and the record with
 * WebViewSelection::ReadFrom. Two tests install a factory that holds script answers, so that a tab
 * switch or a closing window can fall between the request and its answer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/MainPage.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Uri.h"
#include "platform/system/DeviceInformation.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/web/WebEngine.h"
#include "tests/support/HeldScripts.h"
#include "tests/support/MenuEntries.h"
#include "tests/support/ShellTest.h"
#include "webview/WebViewExtensions.h"
#include "webview/WebViewMenu.h"

using namespace std::chrono_literals;
using brivel::MainPage;
using platform::core::Uri;
using webview::WebViewExtensions;
using webview::WebViewMenu;
using webview::WebViewSelection;
namespace core = platform::core;
namespace ui = platform::ui;
namespace web = platform::web;

namespace {

using ContextFlyout = WebViewMenu::WebViewContextFlyout;
using ViewPtr = std::shared_ptr<web::WebView>;
using brivel::testing::HeldScripts;

constexpr const char* PageAddress = "https://example.com/";

// The menu as the user sees it: entries by name, a visible separator as "|".
std::string Entries(const ContextFlyout& flyout) { return brivel::testing::MenuEntries(flyout); }

class MainPageContextMenuTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The page is registered before any test navigates to it, and the 600 by 400 size is what
        // the fallback point of the position test is computed from.
        WebEngine().AddPage(PageAddress, {200, "Example", "<p>example</p>", false});
        Views().Resize({600, 400});
        RunUntilIdle();
    }
    void TearDown() override {
        // A test that has already uninstalled its factory clears held, so the factory is not
        // uninstalled a second time here.
        if (held) web::UninstallWebEngineFactory(held);
        platform::system::ResetDeviceFacts();
        ShellTest::TearDown();
    }

    // The window with a selected tab that shows a page; the page has the window's bridge.
    std::shared_ptr<MainPage> Window() {
        Open();
        Settle();
        // The tests need a current web view to send requests from, so a window that opened without
        // tabs gets one here.
        if (page && page->PivotMain->Items().Size() == 0) NewTab();
        if (page) Show(page->currentWebView);
        return page;
    }
    // The first pass lets queued work start its delays, the step of 250 ms makes those up to that
    // length due, and the second pass runs what they queued.
    void Settle() {
        RunUntilIdle();
        AdvanceTime(250ms);
        RunUntilIdle();
    }
    ViewPtr NewTab() {
        page->AddTab();
        Settle();
        return page->currentWebView;
    }
    void Show(const ViewPtr& view) {
        view->Navigate(Uri(PageAddress));
        Settle();
    }
    // Tests keep views rather than tabs, so the tab is looked up by its view. A view that belongs
    // to no tab leaves the selection as it was.
    void Select(const ViewPtr& view) {
        for (const auto& tab : page->PivotMain->Tabs())
            if (tab->WebView() == view) page->PivotMain->SelectedItem(tab);
        Settle();
    }
    // What the page script of `view` does: ask the window for the menu at (x, y). The headless
    // engine does not reach the pages of held web views; their bridge is called as pages do.
    void Request(const ViewPtr& view, std::int32_t x, std::int32_t y) {
        // The ASSERT in the other branch returns from this helper only: the calling test goes on,
        // without the idle run below, and fails at its own next check.
        if (held)
            page->murrelHandlerUI->showContextMenu(x, y);
        else
            ASSERT_TRUE(WebEngine().CallExposedObject(*view, "HandlerUI", "showContextMenu",
                                                      {web::ScriptValue{double(x)}, web::ScriptValue{double(y)}}));
        RunUntilIdle();
    }
    ContextFlyout& Menu() { return *page->EditMenu->ContextFlyout(); }
    void CloseMenu() {
        Menu().Hide();
        Settle();
    }

    void Answer(const std::string& script, std::string answer) {
        WebEngine().AddScriptRule({script, false, std::move(answer)});
    }
    // A page with text selected in a focused text field and a focused link.
    void PageSelectsInField(std::string text) {
        // The script's answer is text, so the flag is the word "true" and not a boolean.
        Answer(WebViewExtensions::EditableTestScript(), "true");
        Answer(WebViewExtensions::FieldSelectionScript(), std::move(text));
    }
    void PageFocusesLink(std::string address) {
        // Both answers are needed: the tag name says that the focused element is a link, the
        // second script supplies its address.
        Answer(std::string(WebViewExtensions::TagNameScript), "A");
        Answer(std::string(WebViewExtensions::LinkScript), std::move(address));
    }
    void ClipboardHolds(std::string text) {
        ui::DataPackage package;
        package.SetText(std::move(text));
        UiServices().SetClipboardContent(package.GetView());
    }
    static void UseContract(std::uint16_t version) {
        // The current table is copied and put back with one contract changed, so its other entries
        // keep their values.
        core::FeatureTable table = core::ApiInformation::CurrentFeatureTable();
        table.contracts[std::string(core::UniversalApiContract)] = version;
        core::ApiInformation::SetFeatureTable(std::move(table));
    }
    static void UseDeviceFamily(const char* family) {
        platform::system::SetDeviceFacts({"Device", "Maker", family, "WINDOWS"});
    }
    // Scripts are held from now on for the web views made from now on.
    void HoldScripts() {
        // The new factory wraps the one installed at this moment, so that one has to be read
        // before the install. Call this before Window(), or the first tab's view is made by the
        // plain factory and its scripts are not held.
        held = std::make_shared<HeldScripts>(web::InstalledWebEngineFactory());
        web::InstallWebEngineFactory(held);
    }

    // Null until HoldScripts() runs. Being set also switches Request() from the engine to a direct
    // call on the window's bridge.
    std::shared_ptr<HeldScripts> held;
};

}  // namespace

TEST_F(MainPageContextMenuTest, OpensOnTheCurrentWebViewAtThePointOrTheFallback) {
    // The window is 600 by 400.
    const ui::Point fallback{600 / 1.13, 400 / 1.88};
    struct Case {
        std::int32_t x, y;
        ui::Point expected;
    };
    // A coordinate at or past the window's size sends both to the fallback: x = 600 does so, 599
    // is kept. Negative values are kept, so in the last case it is y alone that causes the
    // fallback. The lowest 32-bit value is written as a subtraction because 2147483648 does not
    // fit an int literal.
    const Case cases[] = {
        {100, 200, {100, 200}}, {0, 0, {0, 0}},          {599, 399, {599, 399}},
        {600, 200, fallback},   {100, 400, fallback},    {700, 900, fallback},
        {-5, 30, {-5, 30}},     {40, -1000, {40, -1000}}, {-2147483647 - 1, 2147483647, fallback},
    };
    ASSERT_TRUE(Window());
    const auto view = page->currentWebView;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        Request(view, c.x, c.y);
        ASSERT_TRUE(Menu().IsOpen());
        EXPECT_EQ(Menu().Target(), view);
        EXPECT_EQ(page->EditMenu->Core(), view);
        ASSERT_TRUE(Menu().ShownOptions().Position);
        EXPECT_DOUBLE_EQ(Menu().ShownOptions().Position->X, c.expected.X);
        EXPECT_DOUBLE_EQ(Menu().ShownOptions().Position->Y, c.expected.Y);
        EXPECT_TRUE(WebViewSelection::ReadFrom(*view)) << "a record is in place before the menu opens";
        // The menu is closed between cases so that IsOpen() in the next round speaks for that
        // round's request.
        CloseMenu();
    }
}

TEST_F(MainPageContextMenuTest, TheRecordComesFromThePageExceptOnAnOlderPhone) {
    struct Case {
        const char* family;
        std::uint16_t contract;
        bool gathered;
    };
    // Contract 3 is the boundary and it counts on the mobile family only: the desktop at contract
    // 2 still gathers, the phone at 2 does not.
    const Case cases[] = {
        {platform::system::DesktopDeviceFamily, 7, true},
        {platform::system::DesktopDeviceFamily, 2, true},
        {platform::system::MobileDeviceFamily, 3, true},
        {platform::system::MobileDeviceFamily, 2, false},
    };
    ASSERT_TRUE(Window());
    const auto view = page->currentWebView;
    // The same answers and clipboard stand for the whole table, so the empty record of the last
    // case comes from the window not using the page's answers, not from a page with nothing to
    // say.
    PageSelectsInField("selected words");
    PageFocusesLink("https://example.org/next");
    ClipboardHolds("clipped");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " contract " << c.contract);
        UseDeviceFamily(c.family);
        UseContract(c.contract);
        Request(view, 10, 10);
        // The view is shared by the cases, so the last one also shows that the full record of the
        // case before it is replaced rather than left in place.
        const auto record = WebViewSelection::ReadFrom(*view);
        ASSERT_TRUE(record);
        ASSERT_TRUE(Menu().IsOpen());
        if (c.gathered) {
            EXPECT_TRUE(record->isFocusedElementEditiable);
            EXPECT_EQ(record->SelectionText.value_or("(none)"), "selected words");
            EXPECT_EQ(record->ActiveElementLink.value_or("(none)"), "https://example.org/next");
            EXPECT_EQ(Entries(Menu()), "OpenLink | Cut Copy Paste | SelectAll | Search");
        } else {
            EXPECT_FALSE(record->isFocusedElementEditiable);
            EXPECT_FALSE(record->SelectionText);
            EXPECT_FALSE(record->ActiveElementLink);
            // The clipboard still holds text here, but without an editable element there is no
            // Paste.
            EXPECT_EQ(Entries(Menu()), "SelectAll");
        }
        CloseMenu();
    }
}

TEST_F(MainPageContextMenuTest, EachRequestLeavesANewRecordThatOutlivesTheMenu) {
    ASSERT_TRUE(Window());
    const auto view = page->currentWebView;
    Request(view, 10, 10);
    const auto first = WebViewSelection::ReadFrom(*view);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isFocusedElementEditiable);
    EXPECT_EQ(Entries(Menu()), "SelectAll");
    CloseMenu();
    EXPECT_EQ(WebViewSelection::ReadFrom(*view), first) << "the record stays after the menu closed";

    Answer(WebViewExtensions::PageSelectionScript(), "page text");
    // Same view and same point as before, so the new script answer is the only difference between
    // the two requests.
    Request(view, 10, 10);
    const auto second = WebViewSelection::ReadFrom(*view);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->isFocusedElementEditiable);
    EXPECT_EQ(second->SelectionText.value_or("(none)"), "page text");
    EXPECT_FALSE(second->ActiveElementLink);
    // Selected text outside a field can be copied and searched for, while Cut and Paste need an
    // editable element.
    EXPECT_EQ(Entries(Menu()), "Copy | SelectAll | Search");
}

TEST_F(MainPageContextMenuTest, AnyTabsRequestIsHandledOnceAndOnTheSelectedTab) {
    ASSERT_TRUE(Window());
    const auto first = page->currentWebView;
    const auto second = NewTab();
    // A third tab makes repeated handling visible: if each tab passed the request on, the count
    // below would be 3 instead of 1.
    NewTab();
    ASSERT_EQ(page->PivotMain->Items().Size(), 3u);
    Show(second);
    Select(second);
    ASSERT_EQ(page->currentWebView, second);

    // Gathering runs the tag name script once, with the script as its first argument, so the
    // number of such runs on a view is the number of gatherings there.
    const auto tagNameRuns = [&](const ViewPtr& view) {
        std::size_t runs = 0;
        for (const auto& run : WebEngine().ScriptsRun(*view))
            if (!run.arguments.empty() && run.arguments.front() == WebViewExtensions::TagNameScript) ++runs;
        return runs;
    };
    // The first tab's page asks while the second tab is selected.
    Request(first, 10, 10);
    EXPECT_EQ(tagNameRuns(second), 1u) << "one request, one gathering, however many tabs there are";
    EXPECT_EQ(tagNameRuns(first), 0u);
    EXPECT_EQ(Menu().Target(), second);
    EXPECT_TRUE(WebViewSelection::ReadFrom(*second));
    EXPECT_FALSE(WebViewSelection::ReadFrom(*first));
}

TEST_F(MainPageContextMenuTest, ATabSwitchWhileThePageAnswersMovesTheMenuToTheNewTab) {
    HoldScripts();
    ASSERT_TRUE(Window());
    const auto before = page->currentWebView;
    const auto after = NewTab();
    Show(after);
    Select(before);
    ASSERT_EQ(page->currentWebView, before);

    // Holding starts only after both tabs are loaded, so the scripts of the setup get their
    // answers and the single held one belongs to the request.
    held->holding = true;
    Request(before, 50, 60);
    ASSERT_EQ(held->Held(), 1u) << "the window awaits the page's first answer";
    EXPECT_FALSE(Menu().IsOpen());

    Select(after);
    ASSERT_EQ(page->currentWebView, after);
    held->Release("true");
    RunUntilIdle();

    ASSERT_TRUE(Menu().IsOpen());
    EXPECT_EQ(Menu().Target(), after);
    ASSERT_TRUE(Menu().ShownOptions().Position);
    // The point was fixed when the request came in, while the view is chosen after the wait.
    EXPECT_EQ(*Menu().ShownOptions().Position, (ui::Point{50, 60}));
    const auto record = WebViewSelection::ReadFrom(*after);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isFocusedElementEditiable) << "the answer that was awaited";
    EXPECT_FALSE(WebViewSelection::ReadFrom(*before));
}

TEST_F(MainPageContextMenuTest, AClosedWindowDoesNothing) {
    struct Case {
        const char* name;
        bool closeWhileThePageAnswers;
    };
    // The cases stop the request at different places: in the window's queue before its handler
    // runs, and inside the handler while it awaits a script.
    for (const Case c : {Case{"before the request reaches the window", false}, Case{"while the page answers", true}}) {
        SCOPED_TRACE(c.name);
        if (c.closeWhileThePageAnswers) HoldScripts();
        ASSERT_TRUE(Window());
        const auto view = page->currentWebView;
        // The flyout and the view are held here on purpose, so both can still be examined once the
        // window is gone.
        const auto menu = page->EditMenu->ContextFlyout();
        const std::weak_ptr<MainPage> weak = page;
        if (c.closeWhileThePageAnswers) {
            held->holding = true;
            Request(view, 10, 10);
            ASSERT_EQ(held->Held(), 1u);
        } else {
            // Request() would end with an idle run and so handle the message at once. The direct
            // call leaves it queued until after the window is closed.
            ASSERT_TRUE(WebEngine().CallExposedObject(*view, "HandlerUI", "showContextMenu",
                                                      {web::ScriptValue{10.0}, web::ScriptValue{10.0}}));
            // The request has left the pool and waits in the window's queue.
            while (core::ThreadPool::OutstandingWork() != 0) std::this_thread::yield();
        }
        // The window's content, the frame and the page pointer are the references dropped here. If
        // the page lives on after them, the pending request is keeping it.
        ui::Window::Current()->Content(nullptr);
        frame.reset();
        page.reset();
        RunUntilIdle();
        EXPECT_TRUE(weak.expired()) << "a pending request keeps no window open";
        // The answer arrives after the page has gone, and the resumed work must neither open the
        // menu nor leave a record.
        if (held) held->Release("true");
        RunUntilIdle();
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_FALSE(WebViewSelection::ReadFrom(*view));
        if (held) {
            web::UninstallWebEngineFactory(held);
            held.reset();
        }
    }
}
