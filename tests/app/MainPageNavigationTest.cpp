/*
 * Drives a browser main window against a simulated web engine, launcher and network, and checks
 * what typed text, page requests, buttons and network changes do to its tabs. A test opens the
 * window, brings a tab to a known page, notes request counts or tab counts, performs one action,
 * lets pending work settle and compares. Navigation is judged by the tab's source and by the
 * engine's log of requests and scripts, so a reload, a replace script and no action at all can be
 * told apart. Parameterised fixtures run one body over rows of expectations, and the last tests
 * check script string literals without opening a window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Bookmark.h"
#include "app/Item.h"
#include "app/MainPage.h"
#include "app/ScriptLiteral.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/system/NetworkInformation.h"
#include "platform/ui/FocusManager.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ProgressRing.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "tests/support/ShellTest.h"
#include "webview/WebViewCore.h"

using namespace std::chrono_literals;
using brivel::MainPage;
using brivel::WebViewPivotItem;
using platform::core::ApiInformation;
using platform::core::Uri;
using platform::system::ConnectionProfile;
using platform::system::NetworkConnectivityLevel;
using platform::system::NetworkCostType;
namespace ui = platform::ui;
namespace web = platform::web;

namespace {

// Shared by the filter that collects replace scripts and by the function that takes them apart, so
// both agree on what counts as one. It has to match the script text character for character,
// opening parenthesis included.
constexpr std::string_view ReplacePrefix = "window.location.replace(";

// Turns an absent address into visible text, so a comparison with an expected address fails with a
// readable message instead of dereferencing an empty optional.
std::string Text(const std::optional<Uri>& uri) { return uri ? uri->AbsoluteUri() : std::string("(none)"); }

// Reads a single- or double-quoted script string literal back into UTF-8, the way a script
// engine would; none when the text is not exactly one well-formed literal.
std::optional<std::string> ReadScriptLiteral(std::string_view literal) {
    // The size check comes first because front() and back() need a character, and because a lone
    // quote would otherwise match itself as both ends of a literal.
    if (literal.size() < 2 || (literal.front() != '\'' && literal.front() != '"') || literal.back() != literal.front())
        return std::nullopt;
    const char quote = literal.front();
    std::u16string out;
    // Builds the value four bits per digit: "4E2D" goes 0x4, 0x4E, 0x4E2, 0x4E2D. Callers pass two
    // or four digits, so the result fits a char16_t without loss. Any other character yields none,
    // which makes the whole literal unreadable.
    auto hexValue = [](std::string_view digits) -> std::optional<char16_t> {
        unsigned value = 0;
        for (char c : digits) {
            value <<= 4;
            if (c >= '0' && c <= '9') value |= unsigned(c - '0');
            else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
            else return std::nullopt;
        }
        return static_cast<char16_t>(value);
    };
    // Walks the text between the quotes: i starts after the opening one and i + 1 < size stops
    // before the closing one. An escape moves i further inside the body.
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        const char c = literal[i];
        // A quote of the literal's kind, or a raw line break, would end it early.
        if (c == quote || c == '\r' || c == '\n') return std::nullopt;
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;  // ASCII only, so no U+2028 either
        if (c != '\\') {
            out.push_back(static_cast<char16_t>(c));
            continue;
        }
        // Steps from the backslash to the character it escapes. If that is the closing quote, the
        // literal has no real end: for a quote, a backslash and a quote, size is 3, i becomes 2,
        // and 3 > 2 rejects it.
        if (++i + 1 > literal.size() - 1) return std::nullopt;
        const char e = literal[i];
        if (e == 'u' || e == 'x') {
            const std::size_t n = e == 'u' ? 4 : 2;
            if (i + n >= literal.size() - 1) return std::nullopt;
            const auto unit = hexValue(literal.substr(i + 1, n));
            if (!unit) return std::nullopt;
            out.push_back(*unit);
            // Leaves i on the last digit, so the loop's own increment moves to the character after
            // the escape.
            i += n;
        } else if (e == '\\' || e == '\'' || e == '"') {
            out.push_back(static_cast<char16_t>(e));
        } else {
            return std::nullopt;  // the literal never needs another escape
        }
    }
    return platform::core::ToUtf8(out);
}

// The address inside a location-replace script, or none when the script is not one.
std::optional<std::string> ReplacedAddress(const std::string& script) {
    // Both ends are checked before any cutting. The prefix ends in an opening parenthesis and the
    // suffix starts with a closing one, so the two cannot overlap and the length computed below
    // cannot wrap round. With nothing between them the argument is empty, and the literal reader
    // turns that down.
    if (!script.starts_with(ReplacePrefix) || !script.ends_with(");")) return std::nullopt;
    return ReadScriptLiteral(
        std::string_view(script).substr(ReplacePrefix.size(), script.size() - ReplacePrefix.size() - 2));
}

std::shared_ptr<const ConnectionProfile> Profile(NetworkConnectivityLevel level, NetworkCostType cost) {
    return std::make_shared<ConnectionProfile>(level, cost);
}

// Text with characters a literal may not hold as they are, the NUL among them.
std::string WithControls() {
    // A named array rather than a pointer, because its size is needed: a string built from a plain
    // pointer would stop at the embedded NUL, after "nul ".
    static const char raw[] = "nul \0 and bell \a and tab \t and escape \x1B";
    // The - 1 drops the terminator the compiler adds and keeps the NUL inside the text.
    return std::string(raw, sizeof raw - 1);
}

// Common ground for the window tests: a fixed set of pages, and helpers that act as the user would
// or read back what the engine recorded. The helpers use the page member directly, so Window() has
// to succeed first; tests wrap that call in ASSERT_TRUE for this reason.
class NavigationTest : public brivel::testing::ShellTest {
protected:
    // The base is set up before the pages are added to the engine. The titles matter to the tests:
    // the addresses in the loop share "Example", example.org has "Org" so that two tabs can be
    // told apart, and one page has an empty title to exercise the fallback to the host name.
    void SetUp() override {
        ShellTest::SetUp();
        for (const char* address : {"https://example.com/", "http://example.com/", "https://example.com/b",
                                    "http://example.com/docs/a", "https://example.com/path?x=1",
                                    "http://localhost:8080/app", "http://weather.com/"})
            WebEngine().AddPage(address, {200, "Example", "<p>example</p>", false});
        WebEngine().AddPage("https://example.org/", {200, "Org", "<p>org</p>", false});
        WebEngine().AddPage("https://untitled.example/", {200, "", "<p>no title</p>", false});
    }

    // The window with its tabs settled (a new tab's first selection waits 120 ms for its view).
    std::shared_ptr<MainPage> Window() {
        // After opening and settling, a tab is added only if the window came up without one, so
        // tests can count on a selected tab. The result is null when no page was created.
        Open();
        Settle();
        if (page && page->PivotMain->Items().Size() == 0) NewTab();
        return page;
    }
    // Settles after the change, so that work started by the selection is over before a test takes
    // its counts.
    void Select(const std::shared_ptr<WebViewPivotItem>& tab) {
        page->PivotMain->SelectedItem(tab);
        Settle();
    }
    // As the user does: the text in the box, then Enter.
    void Submit(const std::string& text) {
        const auto box = page->AddressAutoSuggestBox->SuggestBox();
        box->Text(text);
        box->SubmitQuery();
        Settle();
    }
    // Requests logged for this tab's web view so far. Tests compare a count taken before an action
    // with one taken after it; the absolute number carries no meaning, since opening the tab may
    // already have added to it.
    std::size_t RequestCount(const std::shared_ptr<WebViewPivotItem>& tab) {
        return WebEngine().Requests(*tab->WebView()).size();
    }
    // Picks out the eval calls whose first argument begins as a location replace. Other scripts
    // run in the same view are ignored, so an empty result means no replace was asked for, not
    // that no script ran.
    std::vector<std::string> ReplaceScripts(const std::shared_ptr<WebViewPivotItem>& tab) {
        std::vector<std::string> scripts;
        for (const auto& run : WebEngine().ScriptsRun(*tab->WebView()))
            if (run.functionName == "eval" && !run.arguments.empty() && run.arguments[0].starts_with(ReplacePrefix))
                scripts.push_back(run.arguments[0]);
        return scripts;
    }
    // Unboxes the list behind the address box in its present order, so comparisons cover order as
    // well as content.
    std::vector<std::string> Suggestions() const {
        std::vector<std::string> texts;
        for (const auto& value : page->AddressAutoSuggestBox->ItemsSource())
            texts.push_back(ui::UnboxValue<std::string>(value));
        return texts;
    }
    // Copies the current table, changes the one contract and installs the copy, so the other
    // entries keep their values. Code that has already asked for the version is not affected; a
    // test that needs load-time behaviour has to run that step again afterwards.
    static void SetContractVersion(std::uint16_t version) {
        auto table = ApiInformation::CurrentFeatureTable();
        table.contracts[std::string(platform::core::UniversalApiContract)] = version;
        ApiInformation::SetFeatureTable(std::move(table));
    }
};

// --- Typed text ---------------------------------------------------------------------------

struct TypedRow {
    // Also becomes part of the generated test name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* typed;
    // Value stored under the search engine setting before the window opens. It has no bearing on
    // rows whose text is an address.
    const char* engine;
    // Exactly one of these: where the selected tab goes, or what the launcher gets.
    const char* opened;
    const char* launched;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// row type. Without it, a failing row would be printed as raw bytes. The other row types have
// theirs for the same reason.
void PrintTo(const TypedRow& row, std::ostream* out) { *out << row.name; }

class TypedTextTest : public NavigationTest, public ::testing::WithParamInterface<TypedRow> {};

// Runs one row: the text is submitted in the selected tab, then either that tab's address has
// changed and the launcher got nothing, or the launcher got the address and the tab made no
// request. The tab count and the selection must hold in both cases.
TEST_P(TypedTextTest, GoesWhereTheTextSays) {
    const TypedRow& row = GetParam();
    // Gives the engine a page for the expected address, as the search result addresses are not
    // among those added in SetUp. Rows for the launcher have no such address and skip this.
    if (row.opened) WebEngine().AddPage(row.opened, {200, "Found", "", false});
    // Stored before the window opens, so the setting is in place however early it is read.
    Settings().Insert(std::string(brivel::settings::keys::SearchEngine), row.engine);
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    ASSERT_TRUE(tab);
    const std::size_t tabs = page->PivotMain->Items().Size();
    const std::size_t requests = RequestCount(tab);

    Submit(row.typed);

    EXPECT_EQ(page->PivotMain->Items().Size(), tabs) << "typing never opens a tab";
    EXPECT_EQ(Selected(), tab);
    if (row.opened) {
        EXPECT_EQ(Text(tab->WebView()->Source()), row.opened);
        EXPECT_TRUE(System().LaunchedUris().empty());
    } else {
        EXPECT_EQ(RequestCount(tab), requests) << "nothing navigates";
        // The expected text goes through Uri too, so both sides are compared in the same
        // normalised spelling. Comparing the whole list also proves that the launcher was called
        // exactly once.
        EXPECT_EQ(System().LaunchedUris(), std::vector<std::string>{Uri(row.launched).AbsoluteUri()});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, TypedTextTest,
    ::testing::Values(
        TypedRow{"Address", "https://example.com/path?x=1", "Bing", "https://example.com/path?x=1", nullptr},
        TypedRow{"HostLike", "  example.com  ", "Bing", "http://example.com/", nullptr},
        TypedRow{"Backslashes", "example.com\\docs\\a", "Bing", "http://example.com/docs/a", nullptr},
        TypedRow{"LocalhostWithPort", "localhost:8080/app", "Bing", "http://localhost:8080/app", nullptr},
        TypedRow{"Mail", "mailto:someone@example.com", "Bing", nullptr, "mailto:someone@example.com"},
        TypedRow{"Telephone", "tel:+441234567", "Bing", nullptr, "tel:+441234567"},
        TypedRow{"Magnet", "magnet:?xt=urn:btih:abc", "Bing", nullptr, "magnet:?xt=urn:btih:abc"},
        TypedRow{"OwnNewTabAddress", "brivel:Go=https://example.org/", "Bing", nullptr,
                 "brivel:Go=https://example.org/"},
        TypedRow{"SearchBing", "hello world", "Bing", "https://www.bing.com/search?q=hello%20world", nullptr},
        TypedRow{"SearchGoogle", "hello world", "Google", "https://www.google.co.uk/search?q=hello%20world", nullptr},
        TypedRow{"SearchYahoo", "hello world", "Yahoo", "https://search.yahoo.com/search?p=hello%20world", nullptr},
        TypedRow{"WordThatBeginsLikeAScheme", "television", "Bing", "https://www.bing.com/search?q=television",
                 nullptr},
        TypedRow{"SearchKeepsItsAmpersandAndHash", "fish & chips #1", "Bing",
                 "https://www.bing.com/search?q=fish%20%26%20chips%20%231", nullptr}),
    [](const ::testing::TestParamInfo<TypedRow>& info) { return std::string(info.param.name); });

// An unrecognised setting falls back to the same Bing address a "Bing" setting gives. The three
// submissions share one tab, so the last also shows that ordinary addresses still open after
// searches.
TEST_F(NavigationTest, WithAnUnknownSearchEngineTheDefaultOneSearches) {
    Settings().Insert(std::string(brivel::settings::keys::SearchEngine), "Other");
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Submit("hello world");
    EXPECT_EQ(Text(tab->WebView()->Source()), "https://www.bing.com/search?q=hello%20world");
    // Text that spells another scheme's address is searched, never opened.
    Submit("file:///etc/passwd");
    EXPECT_EQ(Text(tab->WebView()->Source()), "https://www.bing.com/search?q=file%3A%2F%2F%2Fetc%2Fpasswd");
    EXPECT_TRUE(System().LaunchedUris().empty());
    Submit("https://example.org/");
    EXPECT_EQ(Text(tab->WebView()->Source()), "https://example.org/");
}

// Submitting an address that another tab already shows moves the selection there and loads
// nothing. The counts are taken after both pages have loaded, so any later request in either tab
// would show up as a difference.
TEST_F(NavigationTest, AnAddressShownByAnotherTabSelectsThatTab) {
    ASSERT_TRUE(Window());
    const auto first = Selected();
    Go(first, "https://example.com/");
    const auto second = NewTab();
    Go(second, "https://example.org/");
    const std::size_t firstRequests = RequestCount(first);
    const std::size_t secondRequests = RequestCount(second);

    Submit("https://example.com/");
    EXPECT_EQ(Selected(), first);
    // The window keeps its own pointer to the current web view beside the selection, and the two
    // must move together.
    EXPECT_EQ(page->currentWebView, first->WebView());
    EXPECT_EQ(RequestCount(first), firstRequests) << "the tab is shown, not reloaded";
    EXPECT_EQ(RequestCount(second), secondRequests);

    Submit("https://example.com/");
    EXPECT_EQ(RequestCount(first), firstRequests) << "submitting the shown address again does not reload";
    EXPECT_EQ(page->PivotMain->Items().Size(), 2u);
}

// --- New tabs asked for by a page ---------------------------------------------------------

TEST_F(NavigationTest, ANewWindowOpensANewTabWhenNoTabIsFree) {
    // The one tab is navigated first so that it is no longer free; a blank tab would take the new
    // page itself, and the count would not grow.
    ASSERT_TRUE(Window());
    const auto first = Selected();
    Go(first, "https://example.com/");
    const std::size_t tabs = page->PivotMain->Items().Size();

    // Finish yields the answer given to the engine: true means the application has dealt with the
    // request. The source checks further down show that the page went to the new tab and the
    // asking tab stayed where it was.
    const auto handled = WebEngine().RaiseNewWindowRequested(*first->WebView(), Uri("https://example.org/"));
    EXPECT_TRUE(Finish(handled)) << "the platform opens no window of its own";
    Settle();

    ASSERT_EQ(page->PivotMain->Items().Size(), tabs + 1);
    const auto opened = Selected();
    EXPECT_NE(opened, first);
    EXPECT_EQ(Text(opened->WebView()->Source()), "https://example.org/");
    EXPECT_EQ(Text(first->WebView()->Source()), "https://example.com/");
}

TEST_F(NavigationTest, ANewWindowUsesTheFirstFreeTabWhenTheSelectedTabIsInUse) {
    ASSERT_TRUE(Window());
    const auto first = Selected();
    Go(first, "https://example.com/");
    const auto free = NewTab();
    // A new tab becomes the selected one, so the used tab is selected again. Otherwise the free
    // tab would be chosen for being selected, not for being the first free one.
    Select(first);
    const std::size_t tabs = page->PivotMain->Items().Size();

    EXPECT_TRUE(Finish(WebEngine().RaiseNewWindowRequested(*first->WebView(), Uri("https://example.org/"))));
    Settle();

    EXPECT_EQ(page->PivotMain->Items().Size(), tabs);
    EXPECT_EQ(Selected(), free);
    EXPECT_EQ(Text(free->WebView()->Source()), "https://example.org/");
    EXPECT_EQ(Text(first->WebView()->Source()), "https://example.com/");
}

// A blank selected tab takes precedence over an earlier blank one. Two blank tabs are needed,
// since with one both rules would pick the same tab.
TEST_F(NavigationTest, ANewWindowUsesTheSelectedTabWhenItIsBlank) {
    ASSERT_TRUE(Window());
    const auto first = Selected();
    Go(first, "https://example.com/");
    const auto firstFree = NewTab();
    const auto selectedFree = NewTab();
    // Makes sure the two rules disagree here: the search for a free tab would return the first
    // one, while the tab expected below is the selected one.
    ASSERT_EQ(page->PivotMain->GetFreeItem(), firstFree);
    const std::size_t tabs = page->PivotMain->Items().Size();

    EXPECT_TRUE(Finish(WebEngine().RaiseNewWindowRequested(*first->WebView(), Uri("https://example.org/"))));
    Settle();

    EXPECT_EQ(page->PivotMain->Items().Size(), tabs);
    EXPECT_EQ(Selected(), selectedFree);
    EXPECT_EQ(Text(selectedFree->WebView()->Source()), "https://example.org/");
    EXPECT_EQ(Text(firstFree->WebView()->Source()), "about:blank");
}

// An address meant for another application is handed over without opening a tab, yet the request
// still counts as handled.
TEST_F(NavigationTest, ANewWindowForAnotherApplicationGoesToTheLauncher) {
    ASSERT_TRUE(Window());
    const auto first = Selected();
    const std::size_t tabs = page->PivotMain->Items().Size();
    EXPECT_TRUE(Finish(WebEngine().RaiseNewWindowRequested(*first->WebView(), Uri("mailto:someone@example.com"))));
    Settle();
    EXPECT_EQ(page->PivotMain->Items().Size(), tabs);
    EXPECT_EQ(System().LaunchedUris(), std::vector<std::string>{"mailto:someone@example.com"});
}

// --- What the window shows ----------------------------------------------------------------

TEST_F(NavigationTest, TheSelectedTabsNavigationShowsItsHostThenItsTitleAndIcon) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    // These locals are captured by reference and outlive each navigation below. They carry what
    // the handler saw out to the checks at the end, and show that it ran at all.
    bool sawStart = false;
    std::shared_ptr<ui::ProgressRing> firstRing;
    std::vector<bool> sameRing;
    // The checks for the loading state have to run inside the event, because Go returns only after
    // the page has settled and the host name and ring have been replaced by then.
    tab->WebView()->NavigationStarting += [&](web::WebView&, web::WebViewNavigationStartingEventArgs&) {
        // The window's handler ran before this one. Only the first navigation is looked at in
        // full; later ones show the same ring, active again.
        if (sawStart) {
            const auto ring = page->SiteInfoPresenter->ContentElement();
            sameRing.push_back(ring && ring == firstRing && firstRing->IsActive());
            return;
        }
        sawStart = true;
        EXPECT_EQ(page->appView->Title(), "example.com");
        EXPECT_EQ(page->TitleTextBlock->Text(), "example.com \u2013 Brivel");
        EXPECT_EQ(ui::UnboxValue<std::string>(tab->Header()), "example.com");
        EXPECT_EQ(tab->ListViewItem()->FullTitle(), "example.com");
        const auto ring = std::dynamic_pointer_cast<ui::ProgressRing>(page->SiteInfoPresenter->ContentElement());
        // ASSERT here leaves only the lambda, not the test. firstRing then stays null, and the
        // assertion on it after the navigation is what stops the test before it is dereferenced.
        ASSERT_TRUE(ring);
        firstRing = ring;
        EXPECT_TRUE(ring->IsActive());
        EXPECT_EQ(ring->Width(), 32);
        EXPECT_EQ(ring->Height(), 32);
        EXPECT_EQ(page->StopAppBarButton->Visibility(), ui::Visibility::Visible);
        EXPECT_EQ(page->RefreshAppBarButton->Visibility(), ui::Visibility::Collapsed);
        // The timer stands still while a page loads; after completion it is expected to run again.
        EXPECT_FALSE(page->timer->IsEnabled());
    };
    Go(tab, "https://example.com/");
    ASSERT_TRUE(sawStart);

    EXPECT_EQ(page->appView->Title(), "Example");
    EXPECT_EQ(page->TitleTextBlock->Text(), "Example \u2013 Brivel");
    EXPECT_EQ(ui::UnboxValue<std::string>(tab->Header()), "Example");
    EXPECT_EQ(tab->ListViewItem()->FullTitle(), "Example");
    EXPECT_EQ(page->AddressAutoSuggestBox->Text(), "https://example.com/");
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Image>(page->SiteInfoPresenter->ContentElement()))
        << "the site icon replaces the ring";
    ASSERT_TRUE(firstRing);
    EXPECT_FALSE(firstRing->IsActive()) << "the ring turns on where nobody sees it";
    EXPECT_EQ(page->StopAppBarButton->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(page->RefreshAppBarButton->Visibility(), ui::Visibility::Visible);
    EXPECT_TRUE(page->timer->IsEnabled());
    EXPECT_TRUE(page->isTopBarShown);
    EXPECT_EQ(ui::FocusManager::GetFocusedElement(), tab->WebView());

    Go(tab, "https://untitled.example/");
    EXPECT_EQ(ui::UnboxValue<std::string>(tab->Header()), "untitled.example") << "a page without a title";
    // Exactly one entry: the second navigation started once and found the first ring back in place
    // and active. A freshly made ring would have recorded false.
    EXPECT_EQ(sameRing, std::vector<bool>{true});
}

// Completion of a frame moves the focus to the web view unless the user is in the address box.
// Both halves raise the same event and differ only in where the focus was beforehand.
TEST_F(NavigationTest, ACompletedFrameLeavesTheFocusInTheAddressBox) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Go(tab, "https://example.com/");
    const auto textBox = page->AddressAutoSuggestBox->TextBox;
    ASSERT_TRUE(textBox);

    ASSERT_TRUE(textBox->Focus(ui::FocusState::Pointer));
    WebEngine().RaiseFrameNavigationCompleted(*tab->WebView(), Uri("https://example.com/frame"));
    Settle();
    EXPECT_EQ(ui::FocusManager::GetFocusedElement(), textBox) << "the user is typing there";

    // Asserted, because if the button did not take the focus, it would still be in the text box
    // and the expectation below would be testing the first case again.
    ASSERT_TRUE(page->BackButton->Focus(ui::FocusState::Pointer));
    WebEngine().RaiseFrameNavigationCompleted(*tab->WebView(), Uri("https://example.com/frame"));
    Settle();
    EXPECT_EQ(ui::FocusManager::GetFocusedElement(), tab->WebView());
}

// The window's handlers work on the selected tab, whichever tab raised the event. While the
// background tab loads, the selected tab's header drops from "Org" to its host "example.org", and
// on completion it returns to "Org"; the background header keeps "Example".
TEST_F(NavigationTest, ABackgroundTabsNavigationShowsTheSelectedTab) {
    ASSERT_TRUE(Window());
    const auto background = Selected();
    Go(background, "https://example.com/");
    const auto selected = NewTab();
    Go(selected, "https://example.org/");
    ASSERT_EQ(Selected(), selected);

    bool sawStart = false;
    background->WebView()->NavigationStarting += [&](web::WebView&, web::WebViewNavigationStartingEventArgs&) {
        if (sawStart) return;
        sawStart = true;
        EXPECT_EQ(page->TitleTextBlock->Text(), "example.org \u2013 Brivel");
        EXPECT_EQ(ui::UnboxValue<std::string>(selected->Header()), "example.org");
        EXPECT_EQ(page->AddressAutoSuggestBox->Text(), "https://example.org/");
    };
    Go(background, "https://example.com/b");
    ASSERT_TRUE(sawStart);

    EXPECT_EQ(page->TitleTextBlock->Text(), "Org \u2013 Brivel");
    EXPECT_EQ(ui::UnboxValue<std::string>(selected->Header()), "Org");
    EXPECT_EQ(ui::UnboxValue<std::string>(background->Header()), "Example") << "the navigating tab is not touched";
    EXPECT_EQ(page->AddressAutoSuggestBox->Text(), "https://example.org/");
    EXPECT_EQ(page->RefreshAppBarButton->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(page->StopAppBarButton->Visibility(), ui::Visibility::Collapsed);
    // Compared with the selected view's own state instead of a fixed value, so the check says
    // whose history the button follows.
    EXPECT_EQ(page->BackButton->IsEnabled(), selected->WebView()->CanGoBack());
    EXPECT_FALSE(page->ForwardButton->IsEnabled());

    // The window's bridge went to the selected web view, not to the page that started.
    const auto backgroundObjects = WebEngine().ExposedObjectNames(*background->WebView());
    EXPECT_EQ(std::count(backgroundObjects.begin(), backgroundObjects.end(), "HandlerUI"), 0);
    EXPECT_EQ(std::count(backgroundObjects.begin(), backgroundObjects.end(), "TaskHandler"), 1);
    // Loads a page in the selected tab itself to show that the bridge is there during its own
    // navigation, and once only, even though the background tab's events were also answered on
    // this view.
    Go(selected, "https://example.com/");
    const auto selectedObjects = WebEngine().ExposedObjectNames(*selected->WebView());
    EXPECT_EQ(std::count(selectedObjects.begin(), selectedObjects.end(), "HandlerUI"), 1);
}

// Three cases of what the address box displays: the start page gives empty text, the error page
// gives the address after its #, and an error page with nothing after the # gives its own address.
TEST_F(NavigationTest, TheAddressTextHidesTheStartPageAndShowsAFailedAddress) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Go(tab, "about:home");
    EXPECT_EQ(Text(tab->WebView()->Source()), "ms-appx-web://brivel.browser/PagesHTML/Home.html");
    EXPECT_EQ(page->AddressAutoSuggestBox->Text(), "");

    Go(tab, "https://example.com/missing");
    EXPECT_EQ(Text(tab->WebView()->Source()),
              "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#https://example.com/missing");
    EXPECT_EQ(page->AddressAutoSuggestBox->Text(), "https://example.com/missing");

    // Written without a host; the text expected below has the package name filled in, as it is in
    // the resolved address.
    Go(tab, "ms-appx-web:///PagesHTML/NotFound.html#");
    EXPECT_EQ(page->AddressAutoSuggestBox->Text(), "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#")
        << "an error page without a failed address shows itself";
}

TEST_F(NavigationTest, BookmarkControlsFollowTheSelectedPage) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    // Expected texts come from the same resources the window uses, so the test does not depend on
    // the display language.
    const auto resources = ui::ResourceLoader::GetForCurrentView();

    Go(tab, "https://example.com/");
    EXPECT_EQ(page->BookmarkButton->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(page->BookmarkHyperlinkButton->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(page->BookamrkState->Glyph(), "\uE734;");
    EXPECT_EQ(ui::UnboxValue<std::string>(page->BookmarkHyperlinkButton->Content()),
              resources->GetString("BookmarkHyperlinkText"));

    // Added before the navigation, because the controls are brought up to date as the page loads.
    // The address is what ties the bookmark to the page; the title "Example" is shared by several
    // test pages.
    page->favs->Append(std::make_shared<brivel::Bookmark>(brivel::Bookmark{"Example", "https://example.com/b"}));
    Go(tab, "https://example.com/b");
    EXPECT_EQ(page->BookamrkState->Glyph(), "\uE735;");
    EXPECT_EQ(ui::UnboxValue<std::string>(page->BookmarkHyperlinkButton->Content()),
              resources->GetString("UnBookmarkHyperlinkText"));

    Go(tab, "about:home");
    EXPECT_EQ(page->BookmarkButton->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(page->BookmarkHyperlinkButton->Visibility(), ui::Visibility::Collapsed);
}

// Two visits give a history with something behind and nothing ahead. Going back must enable
// Forward, and going forward again must disable it, since the end of the history is reached.
TEST_F(NavigationTest, BackAndForwardFollowTheSelectedTabsHistory) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Go(tab, "https://example.com/");
    Go(tab, "https://example.com/b");
    EXPECT_TRUE(page->BackButton->IsEnabled());
    EXPECT_FALSE(page->ForwardButton->IsEnabled());

    page->BackButton->RaiseClick();
    Settle();
    EXPECT_EQ(Text(tab->WebView()->Source()), "https://example.com/");
    EXPECT_TRUE(page->ForwardButton->IsEnabled());

    page->ForwardButton->RaiseClick();
    Settle();
    EXPECT_EQ(Text(tab->WebView()->Source()), "https://example.com/b");
    EXPECT_FALSE(page->ForwardButton->IsEnabled());
}

// --- Reloading ----------------------------------------------------------------------------

class RefreshTest : public NavigationTest, public ::testing::WithParamInterface<const char*> {};

// On the error page, Refresh tries the failed address again through a location replace script
// instead of reloading the error page. The script is read back as an engine would read it, so the
// test accepts any correct escaping and compares only the resulting address.
TEST_P(RefreshTest, AnErrorPageReopensItsFailedAddress) {
    const std::string failed = GetParam();
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Go(tab, failed);
    // Confirms the starting point: the failed address follows the # unchanged, quotes included,
    // and that is where Refresh has to get it from.
    ASSERT_EQ(Text(tab->WebView()->Source()), "ms-appx-web://brivel.browser/PagesHTML/NotFound.html#" + failed);
    const std::size_t requests = RequestCount(tab);

    page->RefreshAppBarButton->RaiseClick();
    Settle();

    const auto scripts = ReplaceScripts(tab);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(ReplacedAddress(scripts[0]), failed) << scripts[0];
    EXPECT_EQ(RequestCount(tab), requests) << "the page is replaced, not reloaded";
}

// Apart from the first, these addresses hold single quotes, which would close a single-quoted
// literal early if they were written as they are. The third also holds the characters that would
// end the call itself.
INSTANTIATE_TEST_SUITE_P(Navigation, RefreshTest,
                         ::testing::Values("https://example.com/missing", "https://example.com/it's",
                                           "https://example.com/a');alert('x", "https://example.com/x?q='a'&b=2"));

// The counterpart of the error page case: one more request for the same address, and no replace
// script.
TEST_F(NavigationTest, RefreshReloadsAnyOtherPage) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Go(tab, "https://example.com/");
    const std::size_t requests = RequestCount(tab);
    page->Refresh();
    Settle();
    EXPECT_EQ(RequestCount(tab), requests + 1);
    EXPECT_EQ(WebEngine().Requests(*tab->WebView()).back().address, "https://example.com/");
    EXPECT_TRUE(ReplaceScripts(tab).empty());
}

// The row menu acts on the tab of its row, not on the selected one, and reloads even an error
// page, where the toolbar's Refresh would run a replace script. The second tab is there so that
// the row's tab is not selected.
TEST_F(NavigationTest, TheRowMenusRefreshReloadsThatRowsTabEvenOnAnErrorPage) {
    ASSERT_TRUE(Window());
    const auto row = Selected();
    Go(row, "https://example.com/missing");
    const auto other = NewTab();
    const std::size_t rowRequests = RequestCount(row);
    const std::size_t otherRequests = RequestCount(other);

    auto item = ui::Make<ui::MenuFlyoutItem>();
    // The row travels in the menu item's data context, which is how the handler learns which tab
    // was meant.
    item->DataContext(ui::BoxValue(row->ListViewItem()));
    ui::RoutedEventArgs args;
    page->RefreshSiteMenuFlyoutItem_Click(*item, args);
    Settle();
    EXPECT_EQ(RequestCount(row), rowRequests + 1);
    EXPECT_TRUE(ReplaceScripts(row).empty());
    EXPECT_EQ(RequestCount(other), otherRequests);

    // Without a row of its own, the item acts on the row last held.
    page->senderItem = row->ListViewItem();
    auto bare = ui::Make<ui::MenuFlyoutItem>();
    page->RefreshSiteMenuFlyoutItem_Click(*bare, args);
    Settle();
    // Two more than at the start, as the count was taken before the first click: one reload for
    // each of the two clicks.
    EXPECT_EQ(RequestCount(row), rowRequests + 2);
}

struct NetworkRow {
    const char* name;
    // When false, there is no connection profile at all, and the level and cost of the row are not
    // used.
    bool hasProfile;
    NetworkConnectivityLevel level;
    NetworkCostType cost;
    bool refreshes;
};
void PrintTo(const NetworkRow& row, std::ostream* out) { *out << row.name; }

class NetworkChangeTest : public NavigationTest, public ::testing::WithParamInterface<NetworkRow> {};

// The error page is retried only when there is internet access and the cost is unrestricted or
// unknown. The second tab holds an ordinary page and must not be touched whatever the connection.
TEST_P(NetworkChangeTest, RefreshesAnErrorPageOnlyOnAFreeInternetConnection) {
    const NetworkRow& row = GetParam();
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Go(tab, "https://example.com/missing");
    const auto other = NewTab();
    Go(other, "https://example.com/");
    const std::size_t otherRequests = RequestCount(other);

    // The error page in the selected tab, another page behind it.
    Select(tab);
    System().SetInternetConnectionProfile(row.hasProfile ? Profile(row.level, row.cost) : nullptr);
    Settle();
    page->NetworkInformation_NetworkStatusChanged();
    Settle();

    // Asks whether a replace script ran, not how many did; the rows describe only if a refresh
    // happens.
    EXPECT_EQ(!ReplaceScripts(tab).empty(), row.refreshes);
    EXPECT_EQ(RequestCount(other), otherRequests) << "only the selected tab is looked at";
}

// Each refusing row fails one condition: a metered cost with full access, local access at no cost,
// or no profile. Unknown cost sits with the accepted ones, so a missing cost report does not block
// the retry.
INSTANTIATE_TEST_SUITE_P(
    Navigation, NetworkChangeTest,
    ::testing::Values(
        NetworkRow{"Unrestricted", true, NetworkConnectivityLevel::InternetAccess, NetworkCostType::Unrestricted, true},
        NetworkRow{"UnknownCost", true, NetworkConnectivityLevel::InternetAccess, NetworkCostType::Unknown, true},
        NetworkRow{"Fixed", true, NetworkConnectivityLevel::InternetAccess, NetworkCostType::Fixed, false},
        NetworkRow{"Variable", true, NetworkConnectivityLevel::InternetAccess, NetworkCostType::Variable, false},
        NetworkRow{"LocalOnly", true, NetworkConnectivityLevel::LocalAccess, NetworkCostType::Unrestricted, false},
        NetworkRow{"Offline", false, NetworkConnectivityLevel::None, NetworkCostType::Unknown, false}),
    [](const ::testing::TestParamInfo<NetworkRow>& info) { return std::string(info.param.name); });

// The connection used here is one that would refresh an error page, as the UnknownCost row shows,
// so the ordinary page is the sole reason that nothing happens.
TEST_F(NavigationTest, ANetworkChangeLeavesAnOrdinaryPageAlone) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    Go(tab, "https://example.com/");
    const std::size_t requests = RequestCount(tab);
    System().SetInternetConnectionProfile(Profile(NetworkConnectivityLevel::InternetAccess, NetworkCostType::Unknown));
    page->NetworkInformation_NetworkStatusChanged();
    Settle();
    EXPECT_EQ(RequestCount(tab), requests);
    EXPECT_TRUE(ReplaceScripts(tab).empty());
}

// --- The address box ----------------------------------------------------------------------

TEST_F(NavigationTest, TypingSuggestsTheSitesThatBeginWithTheText) {
    ASSERT_TRUE(Window());
    const auto textBox = page->AddressAutoSuggestBox->TextBox;
    ASSERT_TRUE(textBox);

    // The expected lists are derived from the window's own sites, so changes to that list do not
    // break the test.
    const std::vector<std::string> all(page->CommonSites.begin(), page->CommonSites.end());
    std::vector<std::string> w;
    for (const auto& site : all)
        if (site.starts_with("w")) w.push_back(site);
    // Without a site beginning with "w", the first comparison would pass on two empty lists and
    // prove nothing.
    ASSERT_FALSE(w.empty());

    // Enters text as user input, which is what triggers suggestions. Assigning Text counts as a
    // change by the program, and the last step relies on that difference.
    textBox->ReplaceTextFromUser("w");
    EXPECT_EQ(Suggestions(), w) << "in their stored order";
    textBox->ReplaceTextFromUser("W");
    EXPECT_TRUE(Suggestions().empty()) << "the comparison is case-sensitive";
    textBox->ReplaceTextFromUser("");
    EXPECT_EQ(Suggestions(), all);

    textBox->ReplaceTextFromUser("w");
    page->AddressAutoSuggestBox->Text("youtube");
    EXPECT_EQ(Suggestions(), w) << "a change by the program suggests nothing new";
}

TEST_F(NavigationTest, SubmittingAChosenSuggestionOpensItInTheCurrentTab) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    const std::size_t tabs = page->PivotMain->Items().Size();
    page->AddressAutoSuggestBox->TextBox->ReplaceTextFromUser("weather");
    ASSERT_EQ(Suggestions(), std::vector<std::string>{"weather.com"});

    ASSERT_TRUE(page->AddressAutoSuggestBox->SuggestBox()->SubmitSuggestion(0));
    Settle();
    EXPECT_EQ(Selected(), tab);
    EXPECT_EQ(page->PivotMain->Items().Size(), tabs);
    EXPECT_EQ(Text(tab->WebView()->Source()), "http://weather.com/");
    EXPECT_FALSE(page->AddressAutoSuggestBox->IsSuggestionListOpen());
    EXPECT_TRUE(Suggestions().empty());
}

// The "w" first fills the list. Submit then clears the box from the program's side, which leaves
// the suggestions alone, so a list found empty at the end could only come from the submission.
TEST_F(NavigationTest, AnEmptySubmitDoesNothing) {
    ASSERT_TRUE(Window());
    const auto tab = Selected();
    const std::size_t requests = RequestCount(tab);
    page->AddressAutoSuggestBox->TextBox->ReplaceTextFromUser("w");
    Submit("");
    EXPECT_EQ(RequestCount(tab), requests);
    EXPECT_FALSE(Suggestions().empty()) << "the suggestions stay";
}

// Calls the focus handler directly, once with the list closed and once with it open. The list is
// emptied beforehand so that the first call would be noticed if it filled it.
TEST_F(NavigationTest, FocusWithTheListOpenSuggestsEverySite) {
    ASSERT_TRUE(Window());
    ui::RoutedEventArgs args;
    page->AddressAutoSuggestBox->ItemsSource({});
    page->AddressAutoSuggestBox_GotFocus(*page->AddressAutoSuggestBox, args);
    EXPECT_TRUE(Suggestions().empty()) << "a closed list is left as it is";

    page->AddressAutoSuggestBox->IsSuggestionListOpen(true);
    page->AddressAutoSuggestBox_GotFocus(*page->AddressAutoSuggestBox, args);
    EXPECT_EQ(Suggestions(), std::vector<std::string>(page->CommonSites.begin(), page->CommonSites.end()));
}

struct MenuRow {
    std::uint16_t contract;
    // Whether the event is expected to come back marked as handled, which keeps the platform from
    // showing its own menu. It can be true without the window showing one, as for contracts 3 and
    // 6.
    bool handled;
    bool shownByTheWindow;
};
void PrintTo(const MenuRow& row, std::ostream* out) { *out << "contract " << row.contract; }

class AddressMenuTest : public NavigationTest, public ::testing::WithParamInterface<MenuRow> {};

// The window opens on the current platform, so the text box already has the menu attached; the
// contract is changed afterwards and influences just the decision made when the event is raised.
TEST_P(AddressMenuTest, TheTextBoxMenuIsTheWindowsMenu) {
    const MenuRow& row = GetParam();
    ASSERT_TRUE(Window());
    const auto textBox = page->AddressAutoSuggestBox->TextBox;
    ASSERT_TRUE(textBox);
    const auto menu = page->EditMenu->ContextFlyout();
    EXPECT_EQ(textBox->ContextFlyout(), menu) << "set when the text box loaded, on a current platform";
    Views().SetTitleBarHeight(32);

    SetContractVersion(row.contract);
    ui::ContextMenuEventArgs args;
    args.CursorLeft = 100;
    args.CursorTop = 200;
    page->AddressAutoSuggestBox->ContextMenuOpening().Raise(*textBox, args);
    // Runs what is ready without waiting on, so the menu is examined as it was opened.
    RunUntilIdle();

    EXPECT_EQ(args.Handled, row.handled);
    EXPECT_EQ(page->EditMenu->Core(), page->AddressAutoSuggestBox);
    EXPECT_EQ(menu->IsOpen(), row.shownByTheWindow);
    if (row.shownByTheWindow) {
        EXPECT_EQ(menu->Target(), textBox);
        ASSERT_TRUE(menu->ShownOptions().Position);
        EXPECT_EQ(menu->ShownOptions().Position->X, 100);
        // The vertical position is moved up by the title bar and a further 48, while the
        // horizontal one is kept. With a title bar of 32, as set above, 200 becomes 200 - 32 - 48
        // = 120.
        EXPECT_EQ(menu->ShownOptions().Position->Y, 200 - page->coreTitleBar->Height() - 48);
    }
    // The open menu reads the box's selection and waits a moment; let it finish.
    Settle();
}

// The values surround the two points where behaviour changes: between 7 and 6 the event starts to
// be handled, and between 3 and 2 the window starts to show the menu itself.
INSTANTIATE_TEST_SUITE_P(Navigation, AddressMenuTest,
                         ::testing::Values(MenuRow{7, false, false}, MenuRow{6, true, false}, MenuRow{3, true, false},
                                           MenuRow{2, true, true}),
                         [](const ::testing::TestParamInfo<MenuRow>& info) {
                             // The printed form "contract 7" has a space, which a test name may
                             // not contain, so the name is built separately.
                             return "Contract" + std::to_string(info.param.contract);
                         });

TEST_F(NavigationTest, OnAnOlderPlatformHoldingTheAddressBoxOpensTheMenu) {
    ASSERT_TRUE(Window());
    SetContractVersion(2);
    const auto textBox = page->AddressAutoSuggestBox->TextBox;
    ASSERT_TRUE(textBox);
    // The text box was loaded before the contract was lowered, so its load handler is run again to
    // take the path for the older platform.
    page->AddressAutoSuggestBox_TextBoxLoaded(*textBox, nullptr);
    const auto menu = page->EditMenu->ContextFlyout();

    // The end of a hold is raised first, while the menu is still closed; after the start has
    // opened it, this check could no longer tell.
    page->AddressAutoSuggestBox->RaiseHolding({5, 6}, ui::HoldingState::Completed);
    RunUntilIdle();
    EXPECT_FALSE(menu->IsOpen()) << "only the start of a hold opens it";

    page->AddressAutoSuggestBox->RaiseHolding({5, 6}, ui::HoldingState::Started);
    RunUntilIdle();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(page->EditMenu->Core(), page->AddressAutoSuggestBox);
    // Unlike the context menu event, a hold places the menu relative to the whole address box, and
    // its position is used as it is, with no allowance for the title bar.
    EXPECT_EQ(menu->Target(), page->AddressAutoSuggestBox);
    ASSERT_TRUE(menu->ShownOptions().Position);
    EXPECT_EQ(menu->ShownOptions().Position->X, 5);
    EXPECT_EQ(menu->ShownOptions().Position->Y, 6);
    Settle();
}

// --- Without a tab ------------------------------------------------------------------------

TEST_F(NavigationTest, WithoutASelectedTabTheHandlersDoNothing) {
    ASSERT_TRUE(Window());
    // Both the tabs and the window's pointer to the current view are removed, so no handler can
    // reach a view by either way. Pending work is run before the title is noted, so that later
    // changes come from the calls below.
    page->PivotMain->Items().Clear();
    page->currentWebView = nullptr;
    RunUntilIdle();
    const std::string title = page->TitleTextBlock->Text();

    // A web view that belongs to no tab, passed as the sender of the events. It must come out of
    // this without a single request.
    auto stray = ui::Make<web::WebView>();
    web::WebViewNavigationStartingEventArgs starting;
    web::WebViewContentLoadingEventArgs loading;
    web::WebViewNavigationCompletedEventArgs completed;
    ui::RoutedEventArgs click;
    // Calls the handlers one after another without checks between them: the test is that none of
    // them fails for lack of a tab, and that together they leave the tabs, the title and the stray
    // view as they were.
    page->currentWebView_NavigationStarting(*stray, starting);
    page->currentWebView_ContentLoading(*stray, loading);
    page->currentWebView_FrameNavigationCompleted(*stray, completed);
    page->currentWebView_NavigationCompleted(*stray, completed);
    page->CheckNavHistory();
    page->Navigate("https://example.com/", false);
    page->Refresh();
    page->BackButton_Click(*page->BackButton, click);
    page->ForwardButton_Click(*page->ForwardButton, click);
    page->StopAppBarButton_Click(*page->StopAppBarButton, click);
    page->RefreshAppBarButton_Click(*page->RefreshAppBarButton, click);
    page->NetworkInformation_NetworkStatusChanged();
    Settle();

    EXPECT_EQ(page->PivotMain->Items().Size(), 0u);
    EXPECT_EQ(page->TitleTextBlock->Text(), title);
    EXPECT_TRUE(WebEngine().Requests(*stray).empty());
}

// --- Addresses inside page scripts --------------------------------------------------------

TEST(ScriptStringLiteral, NoCharacterEndsTheLiteral) {
    // Texts that could end a literal early, or end the script element around it: both kinds of
    // quote, trailing backslashes, line breaks, U+2028 and U+2029, control characters, and markup.
    // The empty text must still give a well-formed pair of quotes.
    const std::vector<std::string> texts = {
        "",
        "plain https://example.com/a?b=1&c=2#d",
        "it's",
        "say \"hi\"",
        "back\\slash\\",
        "ends with a backslash \\",
        "line\r\nbreak\nand\rreturn",
        "</script><script>alert(1)</script>",
        "<!-- comment",
        "separators \u2028 and \u2029",
        WithControls(),
        "\x7F delete",
        "non-ASCII: caf\u00E9, \u4E2D\u6587, \U0001F600",
        "');alert(1);('",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const std::string literal = brivel::ScriptStringLiteral(text);
        for (const char c : literal) {
            // The literal may hold printable ASCII only, 0x20 to 0x7E. The cast matters where char
            // is signed, as bytes from 0x80 up would otherwise compare as negative numbers.
            EXPECT_GE(static_cast<unsigned char>(c), 0x20);
            EXPECT_LT(static_cast<unsigned char>(c), 0x7F);
        }
        // Reading the literal back must return the exact text, so an escape that drops or alters a
        // character is caught as well as one that ends the literal.
        EXPECT_EQ(ReadScriptLiteral(literal), text);
        // With no raw < in the output, neither a closing script tag nor the start of a comment can
        // appear to an HTML parser that scans the script.
        EXPECT_EQ(literal.find('<'), std::string::npos);
    }
}

TEST(ScriptStringLiteral, InvalidTextReadsAsReplacementCharacters) {
    // The string is written in two pieces because a hex escape takes as many digits as follow, and
    // the b would become part of it. The byte 0xFF never occurs in valid UTF-8, so it stands for
    // broken input between two good letters, and both of those must survive.
    const std::string literal = brivel::ScriptStringLiteral("a\xFF" "b");
    EXPECT_EQ(literal, "'a\\uFFFDb'");
}

}  // namespace
