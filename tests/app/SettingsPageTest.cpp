// The settings page: opened by the settings button, its controls from the stored settings and
// back, the restart note, what the platform lacks hidden, and going back.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "app/SettingsPage.h"
#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/ui/views/StatusBar.h"
#include "tests/support/ShellTest.h"
#include "webview/WebViewCore.h"

namespace {

namespace ui = platform::ui;
using brivel::SettingsPage;
using platform::core::ApiInformation;

// Each test starts on the main page that SetUp opens. OpenSettings must come before Revisit or any
// use of settingsPage, because it is what fills that pointer. A test that changes the feature
// table and needs the main page built under it resets frame, calls Open and then OpenSettings
// again. After that reset, settingsPage still holds the old page until OpenSettings replaces it.
class SettingsPageTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // main page that did not open.
        ASSERT_TRUE(Open());
        AdvanceTime(std::chrono::milliseconds(500));  // past the arrival's waits
    }

    // The settings button, clicked on the main page: the settings page shows (its grid loads).
    std::shared_ptr<SettingsPage> OpenSettings() {
        page->SettingsButton->RaiseClick();
        // The current page is read only once the pending work has run, so the result is the page
        // the click led to and not the one that was clicked.
        RunUntilIdle();
        // The cast gives null when the frame shows any other page. Callers wrap the call in
        // ASSERT_TRUE for that reason, which ends the test before a null page is used.
        settingsPage = std::dynamic_pointer_cast<SettingsPage>(frame->CurrentPage());
        return settingsPage;
    }
    // Back to the main page by the page's own button, then the settings page again.
    std::shared_ptr<SettingsPage> Revisit() {
        // This needs an open settings page. Leaving and coming back is how the tests make the page
        // read settings that were changed behind its back.
        settingsPage->BackButton->RaiseClick();
        RunUntilIdle();
        EXPECT_EQ(frame->CurrentPage(), page);
        return OpenSettings();
    }
    // Reads the settings store itself and not the control, so a check on it proves that the page
    // wrote the value.
    std::string Stored(std::string_view key) { return brivel::settings::Text(Settings(), key); }
    // Copies the current feature table, adds to the copy and puts it in place of the old one, so
    // what was declared before stays declared. It cannot take a type away, and a contract that is
    // already present gets the new version.
    static void AddFeatures(std::initializer_list<const char*> types,
                            std::initializer_list<std::pair<const char*, int>> contracts = {}) {
        auto table = ApiInformation::CurrentFeatureTable();
        for (const auto* type : types) table.types.emplace(type);
        for (const auto& [name, version] : contracts) table.contracts[name] = version;
        ApiInformation::SetFeatureTable(std::move(table));
    }
    // Assigns the version whether or not the contract is listed, so it can lower one as well as
    // add one. The test for a platform without contract 3 uses it to go down to 2.
    static void SetContract(const char* name, int version) {
        auto table = ApiInformation::CurrentFeatureTable();
        table.contracts[name] = version;
        ApiInformation::SetFeatureTable(std::move(table));
    }

    // The page found by the last OpenSettings, or null before the first one. The shared pointer
    // keeps the page and its controls alive after the frame has moved to another page or has been
    // reset.
    std::shared_ptr<SettingsPage> settingsPage;
};

TEST_F(SettingsPageTest, TheSettingsButtonShowsThePageWithEveryNamedElement) {
    // A desktop with title bars, as the desktop backend declares.
    AddFeatures({"Windows.UI.ViewManagement.ApplicationView"});
    // SetUp opened the main page before the type was declared, so the window is opened again for
    // both pages to be built with it present.
    frame.reset();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(settingsPage->SettingsPG.lock(), settingsPage);
// The element list calls the macro it is given once for each type and name. Here the type goes
// unused, and the name is both the member to check and the text shown on failure. An element added
// to the list is therefore checked without a change here.
#define EXPECT_NAMED(type, name) EXPECT_TRUE(settingsPage->name) << #name;
    BRIVEL_SETTINGSPAGE_ELEMENTS(EXPECT_NAMED)
#undef EXPECT_NAMED
    EXPECT_EQ(Views().TitleBarElement(), settingsPage->MiddleAppTitleBar) << "the page draws its own title bar";
    EXPECT_FALSE(settingsPage->SettingsTextBarBlock->Text().empty()) << "the texts come from the string resources";
    EXPECT_FALSE(settingsPage->CopyrightTextBlock->Text().empty());
    EXPECT_EQ(Revisit(), settingsPage) << "the frame keeps one settings page";
    settingsPage->BackButton->RaiseClick();
    RunUntilIdle();
    EXPECT_EQ(Views().TitleBarElement(), page->MiddleAppTitleBar) << "the main page takes the title bar back";
}

TEST_F(SettingsPageTest, EachControlShowsTheStoredValueAndUnknownValuesLeaveItAsItIs) {
    // The predicate gets the page as an argument when it is run, so it looks at whatever page the
    // latest Revisit returned.
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(SettingsPage&)> shown;
    };
    // The predicates in the table capture this helper by reference, so it has to be declared
    // before the table and live as long as it does.
    const auto selected = [](const std::shared_ptr<ui::ComboBoxItem>& item) { return item->IsSelected(); };
    const std::vector<Case> cases = {
        {"theme", "WD", [](SettingsPage& p) { return p.WindowsDefaultRadioButton->IsChecked(); }},
        {"theme", "Dark", [](SettingsPage& p) { return p.DarkRadioButton->IsChecked(); }},
        {"theme", "Light", [](SettingsPage& p) { return p.LightRadioButton->IsChecked(); }},
        {"WebViewTheme", "Default", [&](SettingsPage& p) { return selected(p.DefaultWebViewThemeComboBoxItem); }},
        {"WebViewTheme", "Light", [&](SettingsPage& p) { return selected(p.LightWebViewThemeComboBoxItem); }},
        {"WebViewTheme", "Dark", [&](SettingsPage& p) { return selected(p.DarkWebViewThemeComboBoxItem); }},
        {"titleBarColor", "0", [](SettingsPage& p) { return p.ThemeColorRadioButton->IsChecked(); }},
        {"titleBarColor", "1", [](SettingsPage& p) { return p.AccentColorRadioButton->IsChecked(); }},
        {"TabBarPosition", "0", [&](SettingsPage& p) { return selected(p.TopTabBarPositionComboBox); }},
        {"TabBarPosition", "1", [&](SettingsPage& p) { return selected(p.BottomTabBarPositionComboBox); }},
        {"homePage", "https://example.com/", [](SettingsPage& p) { return p.HomePageSettingsTextBox->Text() == "https://example.com/"; }},
        {"SearchEngine", "Bing", [](SettingsPage& p) { return p.BingRadioButton->IsChecked(); }},
        {"SearchEngine", "Google", [](SettingsPage& p) { return p.GoogleRadioButton->IsChecked(); }},
        {"SearchEngine", "Yahoo", [](SettingsPage& p) { return p.YahooRadioButton->IsChecked(); }},
        {"DeviceVersion", "Desktop", [&](SettingsPage& p) { return selected(p.DesktopComboBoxItem); }},
        {"DeviceVersion", "Mobile", [&](SettingsPage& p) { return selected(p.MobileComboBoxItem); }},
        {"javaScript", "1", [](SettingsPage& p) { return p.JavaScriptToggleSwitch->IsOn(); }},
        {"javaScript", "0", [](SettingsPage& p) { return !p.JavaScriptToggleSwitch->IsOn(); }},
        {"WebNotificationPermission", "2", [](SettingsPage& p) { return p.AllowWebNotificationsRadioButton->IsChecked(); }},
        {"WebNotificationPermission", "3", [](SettingsPage& p) { return p.BlockWebNotificationsRadioButton->IsChecked(); }},
        {"LocationPermission", "1", [](SettingsPage& p) { return p.AlwaysAskLocationRadioButton->IsChecked(); }},
        {"LocationPermission", "3", [](SettingsPage& p) { return p.BlockLocationRadioButton->IsChecked(); }},
        {"MediaPermission", "2", [](SettingsPage& p) { return p.AllowMediaRadioButton->IsChecked(); }},
        {"MediaPermission", "1", [](SettingsPage& p) { return p.AlwaysAskMediaRadioButton->IsChecked(); }},
    };
    ASSERT_TRUE(OpenSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The value goes straight into the store while the settings page is open, and the next
        // arrival has to pick it up. For "theme" and "Dark", Revisit leaves the page and returns,
        // and then DarkRadioButton must be checked.
        Settings().Insert(c.key, c.value);
        ASSERT_TRUE(Revisit());
        EXPECT_TRUE(c.shown(*settingsPage));
        EXPECT_EQ(Stored(c.key), c.value) << "setting the control wrote the same value back";
        // A value the page does not know leaves the control showing the last one.
        if (std::string_view(c.key) == "homePage" || std::string_view(c.key) == "javaScript" ||
            std::string_view(c.key) == "titleBarColor")
            continue;  // every text is a home page; any other value is "off" or the accent colour
        // The control must keep its state from the step above. After "Dark" was shown, a stored
        // theme of "unknown" still has to leave DarkRadioButton checked. The unknown text stays in
        // the store until a later row for the same key overwrites it.
        Settings().Insert(c.key, "unknown");
        ASSERT_TRUE(Revisit());
        EXPECT_TRUE(c.shown(*settingsPage)) << "an unknown value changed the control";
    }
}

// The store is read straight after each change, with no RunUntilIdle between them, so a handler
// that put off its write would fail here.
TEST_F(SettingsPageTest, EachControlWritesItsKeyAtOnce) {
    struct Case {
        const char* what;
        std::function<void(SettingsPage&)> change;
        const char* key;
        const char* value;
    };
    const auto pick = [](const std::shared_ptr<ui::ComboBox>& box, const std::shared_ptr<ui::ComboBoxItem>& item) {
        box->SelectedItem(item);
    };
    // The rows run in order on one open page, and each starts from the state the last one left.
    // "bottom" comes before "top" and "mobile" before "desktop", so that each pick selects a
    // different item. "no scripts" expects "0" because the switch is on when the toggle comes.
    // Home page text is stored exactly as entered: "example.org" gains no scheme, and an empty
    // text is stored as empty.
    const std::vector<Case> cases = {
        {"dark", [](SettingsPage& p) { p.DarkRadioButton->RaiseClick(); }, "theme", "Dark"},
        {"light", [](SettingsPage& p) { p.LightRadioButton->RaiseClick(); }, "theme", "Light"},
        {"system", [](SettingsPage& p) { p.WindowsDefaultRadioButton->RaiseClick(); }, "theme", "WD"},
        {"page theme", [&](SettingsPage& p) { pick(p.WebViewThemeComboBox, p.DarkWebViewThemeComboBoxItem); }, "WebViewTheme", "Dark"},
        {"accent", [](SettingsPage& p) { p.AccentColorRadioButton->RaiseClick(); }, "titleBarColor", "1"},
        {"theme colours", [](SettingsPage& p) { p.ThemeColorRadioButton->RaiseClick(); }, "titleBarColor", "0"},
        {"bottom", [&](SettingsPage& p) { pick(p.TabBarPositionComboBox, p.BottomTabBarPositionComboBox); }, "TabBarPosition", "1"},
        {"top", [&](SettingsPage& p) { pick(p.TabBarPositionComboBox, p.TopTabBarPositionComboBox); }, "TabBarPosition", "0"},
        {"typed", [](SettingsPage& p) { p.HomePageSettingsTextBox->Text("example.org"); }, "homePage", "example.org"},
        {"emptied", [](SettingsPage& p) { p.HomePageSettingsTextBox->Text(""); }, "homePage", ""},
        {"start page", [](SettingsPage& p) { p.AboutHomeSettingsButton->RaiseClick(); }, "homePage", "about:home"},
        {"blank page", [](SettingsPage& p) { p.AboutBlankSettingsButton->RaiseClick(); }, "homePage", "about:blank"},
        {"google", [](SettingsPage& p) { p.GoogleRadioButton->RaiseClick(); }, "SearchEngine", "Google"},
        {"yahoo", [](SettingsPage& p) { p.YahooRadioButton->RaiseClick(); }, "SearchEngine", "Yahoo"},
        {"bing", [](SettingsPage& p) { p.BingRadioButton->RaiseClick(); }, "SearchEngine", "Bing"},
        {"mobile", [&](SettingsPage& p) { pick(p.DeviceVersionComboBox, p.MobileComboBoxItem); }, "DeviceVersion", "Mobile"},
        {"desktop", [&](SettingsPage& p) { pick(p.DeviceVersionComboBox, p.DesktopComboBoxItem); }, "DeviceVersion", "Desktop"},
        {"no scripts", [](SettingsPage& p) { p.JavaScriptToggleSwitch->Toggle(); }, "javaScript", "0"},
        {"allow notifications", [](SettingsPage& p) { p.AllowWebNotificationsRadioButton->RaiseClick(); }, "WebNotificationPermission", "2"},
        {"block notifications", [](SettingsPage& p) { p.BlockWebNotificationsRadioButton->RaiseClick(); }, "WebNotificationPermission", "3"},
        {"ask notifications", [](SettingsPage& p) { p.AlwaysAskWebNotificationsRadioButton->RaiseClick(); }, "WebNotificationPermission", "1"},
        {"allow location", [](SettingsPage& p) { p.AllowLocationRadioButton->RaiseClick(); }, "LocationPermission", "2"},
        {"block location", [](SettingsPage& p) { p.BlockLocationRadioButton->RaiseClick(); }, "LocationPermission", "3"},
        {"ask location", [](SettingsPage& p) { p.AlwaysAskLocationRadioButton->RaiseClick(); }, "LocationPermission", "1"},
        {"allow media", [](SettingsPage& p) { p.AllowMediaRadioButton->RaiseClick(); }, "MediaPermission", "2"},
        {"block media", [](SettingsPage& p) { p.BlockMediaRadioButton->RaiseClick(); }, "MediaPermission", "3"},
        {"ask media", [](SettingsPage& p) { p.AlwaysAskMediaRadioButton->RaiseClick(); }, "MediaPermission", "1"},
    };
    ASSERT_TRUE(OpenSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*settingsPage);
        EXPECT_EQ(Stored(c.key), c.value);
    }
}

// The note belongs to changes of the theme, the title bar colour and the tab bar position. Changes
// to the search engine, scripts or page theme must leave it hidden. Each row needs a page of its
// own because the note, once shown, stays, and would carry over into the next row.
TEST_F(SettingsPageTest, OnlyAChangeThatShowsAtTheNextStartShowsTheRestartNote) {
    struct Case {
        const char* what;
        const char* key;
        const char* stored;
        std::function<void(SettingsPage&)> change;
        bool note;
    };
    const auto pick = [](const std::shared_ptr<ui::ComboBox>& box, const std::shared_ptr<ui::ComboBoxItem>& item) {
        box->SelectedItem(item);
    };
    // In "dark again" the button is unchecked by code first, so the click really checks it again,
    // yet the stored theme was "Dark" all along. No note may appear, which means that the page has
    // to judge by the value and not by the button's change alone.
    const std::vector<Case> cases = {
        {"dark to light", "theme", "Dark", [](SettingsPage& p) { p.LightRadioButton->RaiseClick(); }, true},
        {"dark to system", "theme", "Dark", [](SettingsPage& p) { p.WindowsDefaultRadioButton->RaiseClick(); }, true},
        {"system to dark", "theme", "WD", [](SettingsPage& p) { p.DarkRadioButton->RaiseClick(); }, true},
        {"dark again", "theme", "Dark", [](SettingsPage& p) { p.DarkRadioButton->IsChecked(false), p.DarkRadioButton->RaiseClick(); }, false},
        {"to accent", "titleBarColor", "0", [](SettingsPage& p) { p.AccentColorRadioButton->RaiseClick(); }, true},
        {"to theme colours", "titleBarColor", "1", [](SettingsPage& p) { p.ThemeColorRadioButton->RaiseClick(); }, true},
        {"to bottom", "TabBarPosition", "0", [&](SettingsPage& p) { pick(p.TabBarPositionComboBox, p.BottomTabBarPositionComboBox); }, true},
        {"to top", "TabBarPosition", "1", [&](SettingsPage& p) { pick(p.TabBarPositionComboBox, p.TopTabBarPositionComboBox); }, true},
        {"search engine", "SearchEngine", "Bing", [](SettingsPage& p) { p.GoogleRadioButton->RaiseClick(); }, false},
        {"scripts", "javaScript", "1", [](SettingsPage& p) { p.JavaScriptToggleSwitch->Toggle(); }, false},
        {"page theme", "WebViewTheme", "Default", [&](SettingsPage& p) { pick(p.WebViewThemeComboBox, p.DarkWebViewThemeComboBoxItem); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page (a new window's) shows no note.
        Settings().Insert(c.key, c.stored);
        // The stored value is in place before the old window's frame goes, so the new page finds
        // it on its first showing and the change that follows starts from it.
        frame.reset();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(OpenSettings());
        EXPECT_EQ(settingsPage->NoteChangeTextBlock->Visibility(), ui::Visibility::Collapsed)
            << "showing the stored value is no change";
        c.change(*settingsPage);
        // Both directions are checked: "to bottom" goes from "0" to "1" and must show the note,
        // while "search engine" goes from "Bing" to "Google" and must not.
        EXPECT_EQ(settingsPage->NoteChangeTextBlock->Visibility() == ui::Visibility::Visible, c.note);
    }
}

TEST_F(SettingsPageTest, TheNoteStaysOnceShownAndTheThemeDecidesTheTransparencySwitch) {
    // Without this type the transparency switch is hidden under every theme, and the steps below
    // could not show what the theme does. Declaring it before the first OpenSettings is early
    // enough, so the main page need not be opened again.
    AddFeatures({"Windows.UI.Xaml.Media.AcrylicBrush"});
    Settings().Insert("theme", "Dark");
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(settingsPage->TransparencyToggleSwitch->Visibility(), ui::Visibility::Collapsed);
    settingsPage->LightRadioButton->RaiseClick();
    EXPECT_EQ(settingsPage->NoteChangeTextBlock->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(settingsPage->TransparencyToggleSwitch->Visibility(), ui::Visibility::Collapsed);
    // The switch shows only while the theme is "WD". It was hidden for "Dark" and "Light" above
    // and must appear at this click, with no new visit to the page.
    settingsPage->WindowsDefaultRadioButton->RaiseClick();
    EXPECT_EQ(settingsPage->TransparencyToggleSwitch->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(Stored("theme"), "WD");
    ASSERT_TRUE(Revisit());
    EXPECT_EQ(settingsPage->NoteChangeTextBlock->Visibility(), ui::Visibility::Visible) << "nothing hides the note";
}

TEST_F(SettingsPageTest, WhatThePlatformLacksIsHidden) {
    // The desktop: no phone, no acrylic brush type, no feedback service, contract 3 present.
    Settings().Insert("WebNotificationPermission", "3");
    // "0" differs from the default of "1", so a hidden switch that wrote its own state or the
    // default back would be noticed below.
    Settings().Insert("vibrate", "0");
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(settingsPage->VibrateToggleSwitch->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(settingsPage->VibrateNotAvailableTextBlock->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(settingsPage->TransparencyToggleSwitch->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(settingsPage->FeedbackButton->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(settingsPage->ColorsSettingsHyperlinkButton->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(settingsPage->AccessWebNotifyStackPanel->Visibility(), ui::Visibility::Visible);
    EXPECT_TRUE(settingsPage->BlockWebNotificationsRadioButton->IsChecked());
    EXPECT_EQ(Stored("vibrate"), "0") << "the hidden switch left its setting alone";

    // A phone with the acrylic brush, without contract 3, in a new window.
    SetContract("Windows.Foundation.UniversalApiContract", 2);
    // The two table changes and the settings below come before the window is opened again, because
    // the page from the first half was built for the desktop.
    AddFeatures({"Windows.Phone.PhoneContract", "Windows.UI.Xaml.Media.AcrylicBrush"});
    // This would check AllowWebNotificationsRadioButton if the panel were shown. With the contract
    // at 2 the panel is hidden, and the page must leave its buttons unset.
    Settings().Insert("WebNotificationPermission", "2");
    // The acrylic brush alone is not enough to show the transparency switch. With "Dark" or
    // "Light" stored it would stay hidden.
    Settings().Insert("theme", "WD");
    Settings().Insert("transparency", "1");
    frame.reset();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(settingsPage->AccessWebNotifyStackPanel->Visibility(), ui::Visibility::Collapsed);
    EXPECT_FALSE(settingsPage->AllowWebNotificationsRadioButton->IsChecked()) << "set though its panel is hidden";
    EXPECT_EQ(settingsPage->VibrateToggleSwitch->Visibility(), ui::Visibility::Visible);
    // The "0" stored for the desktop half is still there, since the hidden switch never wrote, and
    // the phone's visible switch now shows it as off.
    EXPECT_FALSE(settingsPage->VibrateToggleSwitch->IsOn());
    EXPECT_EQ(settingsPage->TransparencyToggleSwitch->Visibility(), ui::Visibility::Visible);
    EXPECT_TRUE(settingsPage->TransparencyToggleSwitch->IsOn());
    // Shown, the switches write their settings.
    settingsPage->TransparencyToggleSwitch->Toggle();
    EXPECT_EQ(Stored("transparency"), "0");
    // Toggling starts from the shown state: transparency went from "1" to "0" above, and vibrate
    // goes from "0" to "1" here.
    settingsPage->VibrateToggleSwitch->Toggle();
    EXPECT_EQ(Stored("vibrate"), "1");
}

TEST_F(SettingsPageTest, TheVersionLineNamesTheProgramItsProcessorAndItsVersion) {
    ASSERT_TRUE(OpenSettings());
    const std::string line = settingsPage->ProgramVersionTextBlock->Text();
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(Brivel [A-Za-z0-9]+ \d+\.\d+\.\d+\.\d+)"))) << line;
    const auto version = platform::app::Package::Current().Id().Version();
    EXPECT_TRUE(line.ends_with(" " + std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
                               std::to_string(version.Build) + "." + std::to_string(version.Revision)))
        << line;
}

TEST_F(SettingsPageTest, TheBackButtonTheBackRequestAndTheMouseBackButtonGoBackOnce) {
    struct Case {
        const char* what;
        std::function<bool()> press;
        bool back;
    };
    // Each press returns true when the window answered as expected. The button has no answer to
    // give and returns true outright, while the forward row negates its result because that press
    // must not be handled. The lambdas capture this, so they use the settings page that is open at
    // the time of the press.
    const std::vector<Case> cases = {
        {"button", [this] { settingsPage->BackButton->RaiseClick(); return true; }, true},
        {"back request", [this] { return Views().PressBack(); }, true},
        {"mouse back", [this] { return Views().PressXButton(1); }, true},
        {"mouse forward", [this] { return !Views().PressXButton(2); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Ten visits: each press still goes back one page only.
        for (int visit = 0; visit < 10; ++visit) {
            // A handler added on each arrival and not removed on leaving would pile up over these
            // visits. One press would then go back several times, and the navigation count or the
            // stack depth below would show it.
            ASSERT_TRUE(OpenSettings());
            settingsPage->BackButton->RaiseClick();
            RunUntilIdle();
        }
        ASSERT_TRUE(OpenSettings());
        const std::size_t depth = frame->BackStackDepth();
        int navigations = 0;
        // Counting starts after the page has arrived, so only navigations caused by the press are
        // counted.
        const auto token = frame->Navigated += [&](ui::Frame&, ui::NavigationEventArgs&) { ++navigations; };
        EXPECT_TRUE(c.press()) << "the press was not handled as it should be";
        RunUntilIdle();
        // The handler refers to navigations, which ends with this pass of the loop, so it has to
        // be removed before then. No ASSERT stands between adding and removing it, so a failed
        // check cannot jump over this line.
        frame->Navigated -= token;
        if (c.back) {
            EXPECT_EQ(frame->CurrentPage(), page);
            EXPECT_EQ(navigations, 1);
            EXPECT_EQ(frame->BackStackDepth(), depth - 1);
            EXPECT_TRUE(page->SettingsButton->IsEnabled()) << "the main page takes its button back";
        } else {
            EXPECT_EQ(frame->CurrentPage(), settingsPage);
            EXPECT_EQ(navigations, 0);
            // The forward button left the settings page open. Going back here restores the main
            // page, whose button the next OpenSettings clicks and which the check after the loop
            // expects.
            settingsPage->BackButton->RaiseClick();
            RunUntilIdle();
        }
    }
    // Left, the page no longer acts on the window's back requests.
    ASSERT_EQ(frame->CurrentPage(), page);
    // Only the page matters here. Whether something else in the window handled the press is left
    // open, so the result is not checked.
    const bool handled = Views().PressBack();
    RunUntilIdle();
    EXPECT_EQ(frame->CurrentPage(), page);
    (void)handled;
}

// A new frame whose first page is the settings page has no earlier page on its stack. Both kinds
// of back press must still report that they were handled, though neither has anywhere to go.
TEST_F(SettingsPageTest, ABackRequestWithNothingToGoBackToIsStillHandled) {
    frame = ui::Make<ui::Frame>();
    ui::Window::Current()->Content(frame);
    ASSERT_TRUE(frame->Navigate(SettingsPage::PageTypeName));
    RunUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<SettingsPage>(frame->CurrentPage()));
    EXPECT_TRUE(Views().PressBack());
    EXPECT_TRUE(Views().PressXButton(1));
}

TEST_F(SettingsPageTest, AnEmptyHomePageIsStoredAsTypedAndOpensABlankPage) {
    ASSERT_TRUE(OpenSettings());
    // The empty text must not be turned into "about:home" in the store. Only the opening of the
    // new window below turns it into "about:blank".
    settingsPage->HomePageSettingsTextBox->Text("");
    EXPECT_EQ(Stored("homePage"), "");
    // A new window with it, started as the application starts one.
    frame.reset();
    ASSERT_TRUE(Open(std::string()));
    AdvanceTime(std::chrono::seconds(1));
    // A fatal check, because the lines below read the selected tab. A single tab also shows that
    // the empty home page opened nothing extra.
    ASSERT_EQ(page->PivotMain->Items().Size(), 1u);
    const auto tab = page->PivotMain->SelectedWebViewItem();
    ASSERT_TRUE(tab);
    // URL can be null. The empty string used then makes the comparison fail with a readable
    // message and avoids a crash.
    EXPECT_EQ(tab->WebViewCore()->URL ? tab->WebViewCore()->URL->AbsoluteUri() : std::string(), "about:blank");
}

}  // namespace
