/*
 * Drives the browser's main page through its arrivals: launch text, boxed activations for
 * protocol, file and toast, and the return from the settings page. A test sends one in through
 * Open or Arrive, moves the test clock past the waits, then reads tabs, dialogs, settings and
 * hooks through the shared page and frame. The waits are part of what is checked: a file or shared
 * item opens after 360 ms, a toast selects its tab after 100 ms. An open page takes later arrivals
 * too and keeps its tabs, so tables that need a clean page call TearDown and SetUp for each row.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainPage.h"
#include "platform/app/ActivatedEventArgs.h"
#include "platform/core/Uri.h"
#include "platform/core/ValueSet.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/NetworkInformation.h"
#include "platform/system/UISettings.h"
#include "platform/ui/items/Frame.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Files.h"
#include "webview/UserAgent.h"
#include "webview/UserAgentManager.h"
#include "webview/WebViewCore.h"

namespace {

using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;

namespace app = platform::app;
namespace ui = platform::ui;
using namespace std::chrono_literals;
using platform::core::Uri;
using platform::core::ValueSet;
using Theme = webview::WebViewCore::WebViewTheme;

// The home page in the form a tab reports it, with the host written out. Addresses() returns
// absolute addresses, so the comparison is made on the whole text.
constexpr const char* StartPage = "ms-appx-web://brivel.browser/PagesHTML/Home.html";
constexpr const char* Example = "https://example.com/";
constexpr const char* Other = "https://other.example/";

// Stands for the settings page, which the frame leaves the main page for and comes back from.
class StandInSettingsPage : public ui::Page {
public:
    // Has to be the same text as the name given to RegisterPageType and to Navigate, because the
    // frame knows pages by name.
    std::string_view TypeName() const override { return "SettingsPage"; }
};

class MainPageArrivalTest : public brivel::testing::ShellTest {
protected:
    // The base set-up runs first and the additions are laid on top of it. Row loops call this
    // again in the middle of a test, so everything here has to bear being repeated after a
    // TearDown.
    void SetUp() override {
        ShellTest::SetUp();
        ui::Frame::RegisterPageType("SettingsPage", [] { return ui::Make<StandInSettingsPage>(); });
        WebEngine().AddPage(Example, {.title = "Example", .body = "<p>page</p>"});
        WebEngine().AddPage(Other, {.title = "Other", .body = "<p>page</p>"});
    }

    // The parameter has the interface type, so the box holds a pointer to IActivatedEventArgs
    // whichever concrete activation was built. The receiver can then unbox one type and ask it for
    // its kind.
    std::shared_ptr<brivel::MainPage> Arrive(std::shared_ptr<app::IActivatedEventArgs> activation) {
        return Open(ui::BoxValue(std::move(activation)));
    }
    std::shared_ptr<brivel::MainPage> ArriveByProtocol(const std::string& address,
                                                       std::optional<ValueSet> data = std::nullopt) {
        // Stays null when no data is given. A null set and a set without a known key are different
        // inputs, and each has its own test below.
        std::shared_ptr<const ValueSet> set;
        if (data) set = std::make_shared<const ValueSet>(std::move(*data));
        return Arrive(std::make_shared<app::ProtocolActivatedEventArgs>(Uri(address), std::move(set)));
    }
    std::shared_ptr<brivel::MainPage> ArriveByToast(std::string argument) {
        return Arrive(std::make_shared<app::ToastNotificationActivatedEventArgs>(std::move(argument)));
    }

    // Every tab's address, in tab order ("" for a tab that shows nothing).
    std::vector<std::string> Addresses() const {
        // A tab without a source still adds an empty string, so index i of the result belongs to
        // tab i and the size equals the number of tabs.
        std::vector<std::string> addresses;
        for (const auto& tab : page->PivotMain->Tabs()) {
            const auto source = tab->WebView()->Source();
            addresses.push_back(source ? source->AbsoluteUri() : std::string());
        }
        return addresses;
    }

    std::filesystem::path WriteInputFile(const std::string& name, const std::string& content) {
        const auto folder = DataRoot() / "input";
        std::filesystem::create_directories(folder);
        // The stream is a temporary that is closed at the end of this statement, so the content is
        // on disk before the path is handed to an activation. Binary mode keeps the bytes as given
        // for the later comparison.
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    }
    std::filesystem::path LocalFiles() const { return DataRoot() / "temp" / "LocalFiles"; }

    // The list holds storage items rather than files because a file activation may carry folders
    // as well; one of the tests below builds such a mixed list by hand.
    static std::shared_ptr<app::FileActivatedEventArgs> FilesOf(const std::vector<std::filesystem::path>& paths) {
        std::vector<std::shared_ptr<platform::storage::IStorageItem>> files;
        for (const auto& path : paths) files.push_back(std::make_shared<platform::storage::StorageFile>(path));
        return std::make_shared<app::FileActivatedEventArgs>(std::move(files));
    }

    // The scripts that sent the page elsewhere.
    std::vector<std::string> LocationReplacements(const platform::web::WebView& view) {
        // Looks through the arguments of the scripts run in this view and keeps the ones that
        // begin with the replace call. The engine records these scripts, so a test can read where
        // a page was sent without the view having moved.
        std::vector<std::string> scripts;
        for (const auto& run : WebEngine().ScriptsRun(view))
            for (const auto& argument : run.arguments)
                if (argument.starts_with("window.location.replace(")) scripts.push_back(argument);
        return scripts;
    }

    // The event is static and outlives a single page. Tests therefore take the count before the
    // page opens and compare against that number plus one, not against a fixed number.
    static std::size_t NetworkHooks() {
        return platform::system::NetworkInformation::NetworkStatusChanged.Count();
    }
};

// The address parameter of a launch.

TEST_F(MainPageArrivalTest, APlainLaunchOpensExactlyOneTabWithTheHomePage) {
    Open(std::string());
    // Comparing the whole list catches a missing home page and a surplus tab at the same time.
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
}

TEST_F(MainPageArrivalTest, TheHomePageSettingIsWhatTheFirstTabOpens) {
    // Has to be stored before Open, because the arrival itself reads the setting and opens the
    // tab.
    Settings().Insert("homePage", Other);
    Open(std::string());
    EXPECT_EQ(Addresses(), std::vector<std::string>{Other});
}

// An address in the launch text takes the place of the home page. With both opened, the list would
// have two entries and the comparison would fail.
TEST_F(MainPageArrivalTest, AWellFormedAbsoluteAddressOpensInItsOwnTabAndNoHomePageBesides) {
    Open(std::string(Example));
    EXPECT_EQ(Addresses(), std::vector<std::string>{Example});
}

TEST_F(MainPageArrivalTest, TextThatIsNoWellFormedAbsoluteAddressOnlyGivesTheHomePage) {
    // The texts fail for different reasons: a bare word, words with spaces, an address without a
    // scheme, a space inside the host, and a relative path. None of them may reach a tab, not even
    // as a search.
    for (const std::string text :
         {"NewWindow", "not an address", "example.com/page", "https://exa mple.com/", "/relative"}) {
        SCOPED_TRACE(text);
        // Starts each row with a new page. A later launch goes to the page that is already open,
        // so without this the tabs of one text would be counted with the next. The last SetUp is
        // matched by the TearDown the test framework runs after the body.
        TearDown();
        SetUp();
        Open(text);
        EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
    }
}

TEST_F(MainPageArrivalTest, ANotFoundPageWithAnAddressOpensAndIsRefreshed) {
    const std::string errorPage = std::string("ms-appx-web://brivel.browser/PagesHTML/NotFound.html#") + Example;
    Open(errorPage);
    ASSERT_EQ(page->PivotMain->Tabs().size(), 1u);
    const auto view = page->PivotMain->Tabs().front()->WebView();
    // The tab still reports the error page although the replace script has run, because the
    // headless engine records that script without following it.
    EXPECT_EQ(Addresses(), std::vector<std::string>{errorPage});
    // The refresh of an error page goes to the address that failed.
    EXPECT_EQ(LocationReplacements(*view),
              std::vector<std::string>{"window.location.replace('https://example.com/');"});
}

TEST_F(MainPageArrivalTest, AnErrorPageWithNothingAfterItsNumberSignIsOnlyOpened) {
    const std::string errorPage = "ms-appx-web://brivel.browser/PagesHTML/NoInternet.html#";
    Open(errorPage);
    ASSERT_EQ(page->PivotMain->Tabs().size(), 1u);
    const auto view = page->PivotMain->Tabs().front()->WebView();
    // One request is the opening itself. A refresh made by navigating again would bring a second
    // one, and a refresh by script would show up in the next check.
    EXPECT_EQ(WebEngine().Requests(*view).size(), 1u);
    EXPECT_TRUE(LocationReplacements(*view).empty());
}

TEST_F(MainPageArrivalTest, ALaterLaunchWithAnAddressOpensItInANewTabOfTheSamePage) {
    const auto first = Open(std::string());
    // Compares the two pointers, so the second launch must be handled by the same page object and
    // not by a new page with equal content.
    EXPECT_EQ(Open(std::string(Example)), first);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, Example}));
}

// The return from the settings page.

TEST_F(MainPageArrivalTest, ComingBackFromTheSettingsPageHandlesNothingAgain) {
    const std::vector<std::filesystem::path> files = {WriteInputFile("a.html", "<p>a</p>")};
    Open(std::string(Example));
    // The page is already open with one tab, so this activation adds the file's tab and no home
    // page, which makes two tabs in all.
    Arrive(FilesOf(files));
    // The file opens 360 ms after the arrival, so one second is enough for its tab to be there
    // before the list is taken.
    AdvanceTime(1s);
    const auto before = Addresses();
    ASSERT_EQ(before.size(), 2u);

    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    // Going back is an arrival as well, and the frame still holds the parameter of the earlier
    // navigation. Handling it again would open the address or the file a second time.
    frame->GoBack();
    RunUntilIdle();
    // A repeated file activation would show only after its 360 ms wait, so the clock has to move
    // on before the absence of new tabs means anything.
    AdvanceTime(2s);
    EXPECT_EQ(frame->CurrentPage(), page);
    EXPECT_EQ(Addresses(), before);
}

TEST_F(MainPageArrivalTest, ANewActivationWhileTheSettingsPageShowsIsHandled) {
    Open(std::string());
    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    RunUntilIdle();
    // The page was left but not destroyed, so this activation comes back to it with its home tab
    // still there. Unlike a plain return it carries something new and must be handled.
    ArriveByProtocol(std::string("brivel:Go=") + Example);
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, Example}));

    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    RunUntilIdle();
    // Repeats the case with launch text instead of an activation, since the two take different
    // forms as a navigation parameter.
    Open(std::string(Other));
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, Example, Other}));
}

// Activations: a first start opens the home page first.

TEST_F(MainPageArrivalTest, AFirstStartByAnActivationOpensTheHomePageFirst) {
    // The rows hold functions instead of finished activations, so that an activation, and the
    // input file of the file row, is made after the SetUp of its own row.
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<app::IActivatedEventArgs>()>>> rows = {
        {"protocol",
         [] { return std::make_shared<app::ProtocolActivatedEventArgs>(Uri(std::string("brivel:Go=") + Example)); }},
        {"file", [this] { return FilesOf({WriteInputFile("page.html", "<p>page</p>")}); }},
        {"toast",
         [] { return std::make_shared<app::ToastNotificationActivatedEventArgs>("action=selecttab&tab=nothing"); }},
        {"launch", [] { return std::make_shared<app::LaunchActivatedEventArgs>(Example); }},
    };
    // Matched to the rows by index, so both lists have to keep the same order. The toast row keeps
    // only the home page because no tab has the title it asks for.
    const std::vector<std::vector<std::string>> expected = {
        {StartPage, Example},
        {StartPage, "ms-appdata:///temp/LocalFiles/page.html"},
        {StartPage},
        // Launch arguments arrive as text; an arguments object is never taken for one.
        {StartPage},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        TearDown();
        SetUp();
        Arrive(rows[i].second());
        // No time has passed yet. The home tab must exist before the wait begins, so that the
        // window is not empty while a file is copied or an address is due.
        EXPECT_EQ(Addresses().size(), 1u) << "the home page opens before the activation's waits";
        AdvanceTime(1s);
        EXPECT_EQ(Addresses(), expected[i]);
    }
}

// Files.

TEST_F(MainPageArrivalTest, EachFileIsCopiedAndOpenedInItsOwnTabWithTheWaitsBetween) {
    const auto first = WriteInputFile("first.html", "<p>first</p>");
    const auto second = WriteInputFile("second.html", "<p>second</p>");
    Arrive(FilesOf({first, second}));
    EXPECT_EQ(Addresses().size(), 1u);
    // Stops one millisecond short of the 360 ms wait and then steps over it. The pair of checks
    // pins the delay from both sides: a shorter wait fails here, a longer one fails after the next
    // step.
    AdvanceTime(359ms);
    EXPECT_EQ(Addresses().size(), 1u);
    AdvanceTime(1ms);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, "ms-appdata:///temp/LocalFiles/first.html"}));
    // The second file is due 200 + 360 = 560 ms after the first one opened, so 559 ms must still
    // show two tabs and one more millisecond the third.
    AdvanceTime(559ms);
    EXPECT_EQ(Addresses().size(), 2u) << "the next file follows 200 ms and 360 ms later";
    AdvanceTime(1ms);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, "ms-appdata:///temp/LocalFiles/first.html",
                                                     "ms-appdata:///temp/LocalFiles/second.html"}));
    EXPECT_EQ(ReadBytes(LocalFiles() / "second.html"), "<p>second</p>");
    // Reads the body through the tab, which shows that the address leads to the copied file and
    // that the copy was complete when the tab opened it.
    EXPECT_EQ(WebEngine().PageBody(*page->PivotMain->Tabs().back()->WebView()), "<p>second</p>");
    // Lets a wait that may still follow the last file run out while the page exists, before the
    // shell is taken down.
    AdvanceTime(1s);
}

TEST_F(MainPageArrivalTest, AFileNameIsOnePathSegmentOfItsAddress) {
    // Each name has a character with a meaning inside an address. Left as it is, the number sign
    // would start a fragment, the question mark a query and the percent sign an escape, so the tab
    // would ask for another file. Escaped, 100%.html becomes 100%25.html and stays one segment.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"my page.html", "ms-appdata:///temp/LocalFiles/my%20page.html"},
        {"notes#1.html", "ms-appdata:///temp/LocalFiles/notes%231.html"},
        {"what?.html", "ms-appdata:///temp/LocalFiles/what%3F.html"},
        {"100%.html", "ms-appdata:///temp/LocalFiles/100%25.html"},
    };
    for (const auto& [name, address] : rows) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        Arrive(FilesOf({WriteInputFile(name, "<p>" + name + "</p>")}));
        AdvanceTime(1s);
        EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, address}));
        // The escaped address must also be decoded back to the real file name when it is loaded,
        // which the address comparison alone would not show.
        EXPECT_EQ(WebEngine().PageBody(*page->PivotMain->Tabs().back()->WebView()), "<p>" + name + "</p>");
    }
}

TEST_F(MainPageArrivalTest, AFileOfTheSameNameReplacesTheEarlierCopy) {
    const auto earlier = WriteInputFile("same.html", "earlier");
    Arrive(FilesOf({earlier}));
    AdvanceTime(1s);
    // The second file needs a folder of its own, because written to the input folder it would
    // overwrite the first source and not test the copy.
    std::filesystem::create_directories(DataRoot() / "other");
    std::ofstream(DataRoot() / "other" / "same.html") << "later";
    Arrive(FilesOf({DataRoot() / "other" / "same.html"}));
    AdvanceTime(1s);
    // The new content is shorter than the old one. Bytes written over the earlier copy without
    // cutting it would leave "laterer", so the exact comparison also proves that the file was
    // replaced as a whole.
    EXPECT_EQ(ReadBytes(LocalFiles() / "same.html"), "later");
}

TEST_F(MainPageArrivalTest, AFileThatCannotBeCopiedIsSkippedAndTheNextOneFollows) {
    // This path is never written, so copying it fails at run time just as with a file deleted
    // between the activation and its handling.
    const auto gone = DataRoot() / "input" / "gone.html";
    const auto present = WriteInputFile("present.html", "here");
    // The two items that cannot be copied come first, so the last one opens only if neither a
    // missing file nor a folder ends the loop.
    std::vector<std::shared_ptr<platform::storage::IStorageItem>> items = {
        std::make_shared<platform::storage::StorageFile>(gone),
        std::make_shared<platform::storage::StorageFolder>(DataRoot() / "input"),
        std::make_shared<platform::storage::StorageFile>(present)};
    Arrive(std::make_shared<app::FileActivatedEventArgs>(std::move(items)));
    // If all three items took their full waits, the last would be due after 360 + 560 + 560 = 1480
    // ms, which two seconds cover.
    AdvanceTime(2s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, "ms-appdata:///temp/LocalFiles/present.html"}));
    // A failed file of an activation is passed over silently, whereas a shared filePath that
    // cannot be opened shows a dialog in a later test.
    EXPECT_TRUE(Dialogs().ShownContentDialogs().empty());
}

// The program's own address.

TEST_F(MainPageArrivalTest, ASharedItemOpensByTheFirstKeyPresent) {
    // One shared value set with the tabs it should lead to. The items are pairs in a list, so a
    // row can fix the order in which the keys are inserted.
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> items;
        std::vector<std::string> expected;
    };
    // The order of preference belongs to the page and not to the set: html is inserted before link
    // and link still wins. The row with filePath names a file that does not exist, so trying it at
    // all would bring up a dialog.
    const std::vector<Row> rows = {
        {"link", {{"link", Example}}, {StartPage, Example}},
        {"html", {{"html", Other}}, {StartPage, Other}},
        {"link before html", {{"html", Other}, {"link", Example}}, {StartPage, Example}},
        {"link before filePath", {{"filePath", "/nowhere/file.html"}, {"link", Example}}, {StartPage, Example}},
        {"none of the keys", {{"text", Example}}, {StartPage}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ValueSet data;
        for (const auto& [key, value] : row.items) data.Insert(key, value);
        ArriveByProtocol("brivel:", data);
        // The same 360 ms as for files, checked from both sides. In the row without a known key
        // the count simply stays at one.
        AdvanceTime(359ms);
        EXPECT_EQ(Addresses().size(), 1u);
        AdvanceTime(1ms);
        EXPECT_EQ(Addresses(), row.expected);
        EXPECT_TRUE(Dialogs().ShownContentDialogs().empty());
    }
}

TEST_F(MainPageArrivalTest, TheOwnAddressWithoutAValueSetDoesNothing) {
    // No value set is passed, so the handler receives a null pointer and has to test it before
    // looking for a key.
    ArriveByProtocol("brivel:");
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
}

TEST_F(MainPageArrivalTest, GoOpensEverythingAfterTheFirstEqualsSignInANewTab) {
    const std::string search = "https://www.bing.com/search?q=cats";
    WebEngine().AddPage(search, {.title = "cats", .body = "<p>page</p>"});
    ValueSet data;
    // A link is given along with the Go address to show that the set is not consulted there;
    // otherwise Example would open instead of the search or next to it.
    data.Insert("link", Example);
    // The text has two equals signs. Cut at the first, the rest is the full search address; cut at
    // the last, only "cats" would be left.
    ArriveByProtocol("brivel:Go=" + search, data);
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, search})) << "a Go address is no shared item";
}

TEST_F(MainPageArrivalTest, GoReadsItsTextDecodedOnce) {
    // The text is decoded exactly once. In the fourth row %2520 becomes %20 and %2526 becomes %26;
    // a second decoding would turn them into a space and an ampersand, and the ampersand would
    // split the query. In the third row the percent sign is followed by no hex digits, so it stays
    // a character and is escaped as %25 in the search.
    const struct {
        std::string activation;
        std::string opened;
    } rows[] = {
        // Spaces as written or escaped: the same search, escaped once in the search address.
        {"brivel:Go=trail maps", "https://www.bing.com/search?q=trail%20maps"},
        {"brivel:Go=trail%20maps", "https://www.bing.com/search?q=trail%20maps"},
        {"brivel:Go=100% sure", "https://www.bing.com/search?q=100%25%20sure"},
        // An address whose own escapes were escaped once more, as the menus write it, keeps them.
        {"brivel:Go=https://elsewhere.example/a%2520b?q=x%2526y", "https://elsewhere.example/a%20b?q=x%26y"},
        {"brivel:Go=https://elsewhere.example/?q=trail maps", "https://elsewhere.example/?q=trail%20maps"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.activation);
        TearDown();
        SetUp();
        ArriveByProtocol(row.activation);
        AdvanceTime(1s);
        EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, row.opened}));
    }
}

TEST_F(MainPageArrivalTest, GoWithoutAnEqualsSignOpensNothing) {
    ArriveByProtocol("brivel:Go");
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
}

TEST_F(MainPageArrivalTest, ASharedFilePathIsCopiedAndOpened) {
    const auto file = WriteInputFile("shared.html", "<p>shared</p>");
    ValueSet data;
    data.Insert("filePath", file.string());
    ArriveByProtocol("brivel:", data);
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), (std::vector<std::string>{StartPage, "ms-appdata:///temp/LocalFiles/shared.html"}));
}

TEST_F(MainPageArrivalTest, ASharedFilePathThatCannotBeOpenedShowsItsDialog) {
    const std::string path = (DataRoot() / "missing.html").string();
    ValueSet data;
    // The file was never made, so opening it fails. The path is kept in a variable because the
    // dialog has to quote it exactly.
    data.Insert("filePath", path);
    ArriveByProtocol("brivel:", data);
    AdvanceTime(1s);
    const auto shown = Dialogs().ShownContentDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, "Can't access to file");
    EXPECT_EQ(shown[0].Content, "\r\nBrivel can't access the file at \"" + path + "\".");
    EXPECT_EQ(shown[0].PrimaryButtonText, "OK");
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage});
    // Presses the button and lets the loop run, so that the waiting handler finishes and the check
    // for an open dialog sees the state after it.
    Dialogs().PressPrimary();
    RunUntilIdle();
    EXPECT_FALSE(Dialogs().OpenContentDialog());
}

// Toasts.

TEST_F(MainPageArrivalTest, SelectTabSelectsTheFirstTabOfThatTitleAfterAMoment) {
    Open(std::string());
    page->PivotMain->AddTab();
    page->PivotMain->AddTab();
    page->PivotMain->AddTab();
    RunUntilIdle();
    const auto tabs = page->PivotMain->Tabs();
    // Two tabs share the title with spaces and the last one carries the underscores literally. The
    // toast writes My_long_page, its underscores stand for spaces, and so tabs[1] is the first
    // match while tabs[3] matches nothing.
    tabs[0]->Header(std::string("Start"));
    tabs[1]->Header(std::string("My long page"));
    tabs[2]->Header(std::string("My long page"));
    tabs[3]->Header(std::string("My_long_page"));
    // Selects the first tab explicitly, because the tabs added above may have taken the selection
    // and the change would then go unnoticed.
    page->PivotMain->SelectedItem(tabs[0]);
    RunUntilIdle();

    ArriveByToast("action=selecttab&tab=My_long_page");
    // The selection is due after 100 ms: at 99 ms the old tab is still selected, one millisecond
    // later the match is.
    AdvanceTime(99ms);
    EXPECT_EQ(page->PivotMain->SelectedWebViewItem(), tabs[0]);
    AdvanceTime(1ms);
    EXPECT_EQ(page->PivotMain->SelectedWebViewItem(), tabs[1]);
}

TEST_F(MainPageArrivalTest, SelectTabNeverMatchesAHeaderWithAnUnderscoreAndWithoutAMatchSelectsNothing) {
    Open(std::string());
    page->PivotMain->AddTab();
    RunUntilIdle();
    const auto tabs = page->PivotMain->Tabs();
    tabs[0]->Header(std::string("first"));
    tabs[1]->Header(std::string("a_b"));
    page->PivotMain->SelectedItem(tabs[0]);
    RunUntilIdle();
    // The text a_b is looked up as "a b", which no header has. The second argument names no tab at
    // all and the third has another action. The shell is not reset between them, since none of
    // them may change the selection.
    for (const std::string argument :
         {"action=selecttab&tab=a_b", "action=selecttab&tab=nothing", "action=other&tab=a_b"}) {
        SCOPED_TRACE(argument);
        ArriveByToast(argument);
        AdvanceTime(1s);
        EXPECT_EQ(page->PivotMain->SelectedWebViewItem(), tabs[0]);
    }
}

TEST_F(MainPageArrivalTest, OpenSettingsLaunchesTheSystemSettingsSection) {
    ArriveByToast("action=opensettings&section=privacy-location");
    AdvanceTime(1s);
    // The section is appended to the ms-settings: scheme, so the toast chooses a section but never
    // the scheme that is launched.
    EXPECT_EQ(System().LaunchedUris(), std::vector<std::string>{"ms-settings:privacy-location"});
}

TEST_F(MainPageArrivalTest, OpenSettingsLaunchesNothingButASectionName) {
    // The section name becomes part of a launched address, so characters that could change its
    // meaning are refused: separators, dots, colons, spaces, and slashes that appear only after
    // decoding. An empty name is refused too, while privacy-location in the test above passes with
    // its hyphen.
    for (const std::string section : {"", "privacy location", "..%2F..%2Fx", "a:b", "x/y", "privacy.location", "a;b"}) {
        SCOPED_TRACE(section);
        ArriveByToast("action=opensettings&section=" + section);
        AdvanceTime(1s);
        // The record of launches is not cleared between sections, so one that slips through fails
        // this row and those after it.
        EXPECT_TRUE(System().LaunchedUris().empty());
    }
}

// What every arrival applies.

TEST_F(MainPageArrivalTest, TheDesktopAgentIsSetAtEveryArrivalUnlessTheDeviceIsMobile) {
    using webview::UserAgentManager;
    // The agent is global state. The mobile case comes first because after a desktop arrival the
    // desktop agent would already be in place and nothing could be told from it.
    Settings().Insert("DeviceVersion", "Mobile");
    Open(std::string());
    EXPECT_NE(webview::UserAgent::GetUserAgent(), UserAgentManager::DesktopUserAgent());

    Settings().Insert("DeviceVersion", "Desktop");
    Open(std::string());
    EXPECT_EQ(webview::UserAgent::GetUserAgent(), UserAgentManager::DesktopUserAgent());
    // Replaces the agent behind the page's back, so the last check proves that an arrival sets it
    // again and does not rely on having done it once.
    webview::UserAgent::SetUserAgent("something else");
    Open(std::string());
    EXPECT_EQ(webview::UserAgent::GetUserAgent(), UserAgentManager::DesktopUserAgent());
}

TEST_F(MainPageArrivalTest, TheScriptSettingAppliesToEveryTabPresentIncludingTheHomeTab) {
    Settings().Insert("javaScript", "0");
    Open(std::string(Example));
    // This tab is added after the first arrival, so the next arrival has to go over all tabs and
    // not only the one it opens itself.
    page->PivotMain->AddTab();
    ASSERT_EQ(page->PivotMain->Tabs().size(), 2u);
    Open(std::string());
    for (const auto& tab : page->PivotMain->Tabs()) EXPECT_FALSE(tab->WebView()->Settings().IsJavaScriptEnabled());

    Settings().Insert("javaScript", "1");
    Open(std::string());
    for (const auto& tab : page->PivotMain->Tabs()) EXPECT_TRUE(tab->WebView()->Settings().IsJavaScriptEnabled());
}

TEST_F(MainPageArrivalTest, ThePageThemeFollowsTheSettingAndTheSystemBackground) {
    struct Row {
        const char* setting;
        ui::Color background;
        std::optional<Theme> expected;
    };
    // Dark and Light win over a contradicting background. Default follows the background, but just
    // for pure black and pure white; the dark grey gives no theme. The setting is compared with
    // its case, so "dark" counts as none of the three.
    const std::vector<Row> rows = {
        {"Dark", ui::Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF), Theme::Dark},
        {"Light", ui::Color::FromArgb(0xFF, 0, 0, 0), Theme::Light},
        {"Default", ui::Color::FromArgb(0xFF, 0, 0, 0), Theme::Dark},
        {"Default", ui::Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF), Theme::Light},
        {"Default", ui::Color::FromArgb(0xFF, 0x20, 0x20, 0x20), std::nullopt},
        {"dark", ui::Color::FromArgb(0xFF, 0, 0, 0), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.setting) + " " + brivel::settings::ColorText(row.background));
        TearDown();
        SetUp();
        Settings().Insert("WebViewTheme", row.setting);
        // Both inputs are set before Open, because the theme is worked out during the arrival.
        System().SetColorValue(platform::system::UIColorType::Background, row.background);
        Open(std::string());
        ASSERT_EQ(page->PivotMain->Tabs().size(), 1u);
        // The theme sits in an atomic, hence the load. Rows without an expected theme are compared
        // with NotSupported, the value left when no theme applies.
        EXPECT_EQ(page->PivotMain->Tabs()[0]->WebViewCore()->_theme.load(), row.expected.value_or(Theme::NotSupported));
    }
}

TEST_F(MainPageArrivalTest, TheArrivalStartsTheTimerEnablesSettingsAndHooksTheNetworkOnce) {
    const std::size_t before = NetworkHooks();
    Open(std::string());
    EXPECT_TRUE(page->timer->IsEnabled());
    EXPECT_TRUE(page->SettingsButton->IsEnabled());
    EXPECT_EQ(NetworkHooks(), before + 1);

    Open(std::string(Example));
    ArriveByToast("action=none");
    // Three arrivals have happened by now. Navigating to a page that is already shown leaves it
    // first, which takes the old hook away; without that the count would be before + 3.
    EXPECT_EQ(NetworkHooks(), before + 1) << "every arrival follows a departure";

    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    RunUntilIdle();
    // Leaving the page undoes what the arrival set up, so a page in the background neither ticks
    // nor hears of network changes.
    EXPECT_FALSE(page->timer->IsEnabled());
    EXPECT_EQ(NetworkHooks(), before);

    // Disabled by hand, so that the check after the return can succeed only if the arrival enables
    // the button again.
    page->SettingsButton->IsEnabled(false);
    frame->GoBack();
    RunUntilIdle();
    EXPECT_TRUE(page->SettingsButton->IsEnabled());
    EXPECT_TRUE(page->timer->IsEnabled());
    EXPECT_EQ(NetworkHooks(), before + 1);
}

TEST_F(MainPageArrivalTest, ANetworkChangeReachesThePageOnItsThreadAndNotAfterItWent) {
    Open(std::string());
    // A first change while the page is alive lets its handler run once before the page is dropped.
    System().SetInternetConnectionProfile(nullptr);
    RunUntilIdle();
    std::weak_ptr<brivel::MainPage> weak = page;
    // The window content, page and frame are the owners held here. All of them have to let go
    // before the page can be destroyed.
    ui::Window::Current()->Content(nullptr);
    page.reset();
    frame.reset();
    RunUntilIdle();
    // An assertion, because the change below tests nothing if the page is still alive.
    ASSERT_TRUE(weak.expired());
    // The change comes after the page is gone. There is no check behind it: the test passes when
    // no handler touches the destroyed page.
    System().SetInternetConnectionProfile(std::make_shared<platform::system::ConnectionProfile>(
        platform::system::NetworkConnectivityLevel::InternetAccess, platform::system::NetworkCostType::Unrestricted));
    RunUntilIdle();
}

TEST_F(MainPageArrivalTest, AnArrivalOvertakenByADepartureLeavesTheHooksToTheNextArrival) {
    const std::size_t before = NetworkHooks();
    Open(std::string());
    // The activation waits; meanwhile the frame leaves the page.
    ArriveByProtocol(std::string("brivel:Go=") + Example);
    // The arrival is still waiting when the page is left, so the departure finds the protocol
    // arrival's hook not yet made. When the wait ends, the arrival must notice that it was
    // overtaken; a hook added then would have no departure to remove it.
    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    AdvanceTime(1s);
    EXPECT_EQ(NetworkHooks(), before);
}

TEST_F(MainPageArrivalTest, TheLocalFilesFolderAndTheBookmarksFileAreMadeWhenMissing) {
    Open(std::string());
    EXPECT_TRUE(std::filesystem::is_directory(LocalFiles()));
    // A new bookmarks file holds an empty JSON array, so a later load can parse it like a file
    // with entries.
    EXPECT_EQ(ReadBytes(DataRoot() / "local" / "favorites.json"), "[]");
    EXPECT_EQ(page->favs->Size(), 0u);
}

TEST_F(MainPageArrivalTest, AFailedLocalFilesFolderStopsNoLaterStep) {
    // A plain file under the folder's name makes creating the folder fail. The stream creates no
    // directories itself, so the temp folder has to exist after SetUp.
    std::ofstream(DataRoot() / "temp" / "LocalFiles") << "a file where the folder belongs";
    // Announces the one failure that the arrival reports, so that the fixture accepts it. The
    // number is exact: the step for the folder fails, and the skipped file must not report
    // another.
    ExpectUnhandledFailures(1);
    Settings().Insert("DeviceVersion", "Desktop");
    Settings().Insert("javaScript", "0");
    const std::size_t before = NetworkHooks();
    Arrive(FilesOf({WriteInputFile("f.html", "f")}));
    AdvanceTime(1s);
    EXPECT_EQ(Addresses(), std::vector<std::string>{StartPage}) << "the file has nowhere to go";
    // From here on the checks cover the steps that come after the folder: agent, script setting,
    // timer and network hook. Each must be done although the folder could not be made.
    EXPECT_EQ(webview::UserAgent::GetUserAgent(), webview::UserAgentManager::DesktopUserAgent());
    EXPECT_FALSE(page->PivotMain->Tabs()[0]->WebView()->Settings().IsJavaScriptEnabled());
    EXPECT_TRUE(page->timer->IsEnabled());
    EXPECT_EQ(NetworkHooks(), before + 1);
}

TEST_F(MainPageArrivalTest, AWindowThatGoesWhileTheArrivalWaitsIsLeftAlone) {
    Arrive(FilesOf({WriteInputFile("late.html", "late")}));
    std::weak_ptr<brivel::MainPage> weak = page;
    ui::Window::Current()->Content(nullptr);
    page.reset();
    frame.reset();
    RunUntilIdle();
    // The arrival is still in its wait here, so the page can be gone only if the waiting code does
    // not keep it alive.
    EXPECT_TRUE(weak.expired());
    // Moves past the 360 ms at which the arrival wakes up. It then has to see that its page no
    // longer exists and stop; the test passes by getting through this call.
    AdvanceTime(2s);
}

}  // namespace
