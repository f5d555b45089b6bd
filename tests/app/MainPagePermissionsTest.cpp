#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainPage.h"
#include "app/ToastArguments.h"
#include "platform/app/ActivatedEventArgs.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Uri.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/ui/items/ValueBox.h"
#include "tests/support/ShellTest.h"

using namespace std::chrono_literals;
using brivel::WebViewPivotItem;
using platform::core::Uri;
using platform::system::GeolocationAccessStatus;
using platform::web::WebViewPermissionState;
using platform::web::WebViewPermissionType;
namespace app = platform::app;
namespace ui = platform::ui;

namespace {

constexpr const char* Example = "https://example.com/page";

class PermissionsTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WebEngine().AddPage(Example, {.title = "Example", .body = "<p>page</p>"});
        Open();
        Settle();
        if (page->PivotMain->Items().Size() == 0) NewTab();
    }
    // The selected tab shows `address` (added as a page of that title).
    std::shared_ptr<WebViewPivotItem> Show(const std::string& address, const std::string& title = "Example") {
        WebEngine().AddPage(address, {.title = title, .body = "<p>page</p>"});
        const auto tab = Selected();
        tab->WebView()->Navigate(Uri(address));
        Settle();
        return tab;
    }
    std::shared_ptr<platform::web::WebViewPermissionRequest> Ask(WebViewPermissionType type) {
        auto request = WebEngine().RaisePermissionRequested(*Selected()->WebView(), type);
        RunUntilIdle();
        return request;
    }
    std::vector<platform::headless::ShownContentDialog> Shown() { return Dialogs().ShownContentDialogs(); }
};

struct SettingRow {
    WebViewPermissionType type;
    const char* key;
    const char* text;
};

const SettingRow SettingRows[] = {
    {WebViewPermissionType::Geolocation, "LocationPermission",
     "\"example.com\" wants to access your location. Do you want to allow?"},
    {WebViewPermissionType::Media, "MediaPermission",
     "\"example.com\" wants to access your camera or microphone. Do you want to allow?"},
    {WebViewPermissionType::WebNotifications, "WebNotificationPermission",
     "\"example.com\" wants to send notification. Do you want to allow?"},
};

enum class UserAnswer { Yes, No, Closed };

}  // namespace

TEST_F(PermissionsTest, EachKindIsAnsweredByItsSettingOrTheDialogAndNeverLeftOpen) {
    Show(Example);
    for (const auto& row : SettingRows) {
        SCOPED_TRACE(row.key);
        // Allowed, denied and an unknown value: no dialog.
        for (const auto& [value, expected] : std::vector<std::pair<std::string, WebViewPermissionState>>{
                 {"2", WebViewPermissionState::Allow},
                 {"3", WebViewPermissionState::Deny},
                 {"7", WebViewPermissionState::Deny},
                 {"", WebViewPermissionState::Deny}}) {
            SCOPED_TRACE("setting " + value);
            Settings().Insert(row.key, value);
            const auto before = Shown().size();
            const auto request = Ask(row.type);
            EXPECT_EQ(request->State(), expected);
            EXPECT_EQ(Shown().size(), before);
        }
        // Asked: the dialog decides, and closing it refuses.
        Settings().Insert(row.key, "1");
        for (const auto& [answer, expected] : {std::pair{UserAnswer::Yes, WebViewPermissionState::Allow},
                                              std::pair{UserAnswer::No, WebViewPermissionState::Deny},
                                              std::pair{UserAnswer::Closed, WebViewPermissionState::Deny}}) {
            const auto request = Ask(row.type);
            EXPECT_EQ(request->State(), WebViewPermissionState::Defer);
            ASSERT_TRUE(Dialogs().OpenContentDialog());
            const auto shown = Shown().back();
            EXPECT_EQ(shown.Title, "Permissions");
            EXPECT_EQ(shown.Content, row.text);
            EXPECT_EQ(shown.PrimaryButtonText, "Yes");
            EXPECT_EQ(shown.SecondaryButtonText, "No");
            EXPECT_EQ(shown.CloseButtonText, "");
            if (answer == UserAnswer::Yes) Dialogs().PressPrimary();
            else if (answer == UserAnswer::No) Dialogs().PressSecondary();
            else Dialogs().OpenContentDialog()->Hide();
            RunUntilIdle();
            EXPECT_EQ(request->State(), expected);
        }
    }
}

TEST_F(PermissionsTest, RequestsTheWindowDoesNotGrantAreDeniedAtOnce) {
    Show(Example);
    for (const auto type : {WebViewPermissionType::PointerLock, WebViewPermissionType::Screen,
                            WebViewPermissionType::ImmersiveView}) {
        EXPECT_EQ(Ask(type)->State(), WebViewPermissionState::Deny);
    }
    // Notifications on a platform whose web views cannot ask for them.
    auto table = platform::core::ApiInformation::CurrentFeatureTable();
    table.contracts[std::string(platform::core::UniversalApiContract)] = 2;
    platform::core::ApiInformation::SetFeatureTable(std::move(table));
    Settings().Insert("WebNotificationPermission", "1");
    EXPECT_EQ(Ask(WebViewPermissionType::WebNotifications)->State(), WebViewPermissionState::Deny);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PermissionsTest, TwoRequestsAtOnceGetTheirDialogsOneAfterTheOther) {
    Show(Example);
    Settings().Insert("MediaPermission", "1");
    Settings().Insert("LocationPermission", "1");
    const auto media = Ask(WebViewPermissionType::Media);
    const auto location = Ask(WebViewPermissionType::Geolocation);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Content, SettingRows[1].text);
    Dialogs().PressSecondary();
    RunUntilIdle();
    EXPECT_EQ(media->State(), WebViewPermissionState::Deny);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1].Content, SettingRows[0].text);
    EXPECT_EQ(location->State(), WebViewPermissionState::Defer);
    Dialogs().PressPrimary();
    RunUntilIdle();
    EXPECT_EQ(location->State(), WebViewPermissionState::Allow);
}

TEST_F(PermissionsTest, LocationTheSystemRefusesShowsItsToastAndDenies) {
    const auto tab = Show(Example, "Trail notes");
    struct Row {
        GeolocationAccessStatus status;
        const char* title;
        const char* text;
        std::optional<std::string> button;
    };
    const Row rows[] = {
        {GeolocationAccessStatus::Denied, "Location is disabled",
         "Geolocation is disabled on Windows privacy settings. Do you want to enable?", "Open settings"},
        {GeolocationAccessStatus::Unspecified, "Error",
         "Unspecified error. Make sure that geolocation is enabled on Windows privacy settings.", std::nullopt},
    };
    // Whatever the setting says.
    Settings().Insert("LocationPermission", "2");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        System().SetGeolocationAccess(row.status);
        const auto before = System().ShownToasts().size();
        const auto request = Ask(WebViewPermissionType::Geolocation);
        EXPECT_EQ(request->State(), WebViewPermissionState::Deny);
        EXPECT_TRUE(Shown().empty());
        const auto toasts = System().ShownToasts();
        ASSERT_EQ(toasts.size(), before + 1);
        const auto& toast = toasts.back().View;
        EXPECT_EQ(toast.Texts, (std::vector<std::string>{row.title, row.text}));
        EXPECT_EQ(toast.Launch, "action=selecttab&tab=Trail_notes");
        if (row.button) {
            ASSERT_EQ(toast.Buttons.size(), 1u);
            EXPECT_EQ(toast.Buttons[0].Content, *row.button);
            EXPECT_EQ(toast.Buttons[0].Arguments, "action=opensettings&section=privacy-location");
        } else {
            EXPECT_TRUE(toast.Buttons.empty());
        }
    }
    // Allowed by the system: the setting answers, without a toast.
    System().SetGeolocationAccess(GeolocationAccessStatus::Allowed);
    const auto before = System().ShownToasts().size();
    EXPECT_EQ(Ask(WebViewPermissionType::Geolocation)->State(), WebViewPermissionState::Allow);
    EXPECT_EQ(System().ShownToasts().size(), before);
}

TEST_F(PermissionsTest, UnlimitedStorageGoesToTheBuiltInSitesByThePageThatAsks) {
    struct Row {
        const char* address;
        WebViewPermissionState expected;
    };
    for (const auto& row : {Row{"https://github.com/a", WebViewPermissionState::Allow},
                            Row{"https://www.github.com/a", WebViewPermissionState::Deny},
                            Row{"https://github.com.evil.example/", WebViewPermissionState::Deny},
                            Row{"https://example.com/page", WebViewPermissionState::Deny}}) {
        SCOPED_TRACE(row.address);
        Show(row.address);
        EXPECT_EQ(Ask(WebViewPermissionType::UnlimitedIndexedDBQuota)->State(), row.expected);
    }
    // A tab in the background asks while a built-in site is selected: its own host decides.
    const auto background = Selected();
    NewTab();
    Show("https://github.com/");
    const auto asked = WebEngine().RaisePermissionRequested(*background->WebView(), WebViewPermissionType::UnlimitedIndexedDBQuota);
    RunUntilIdle();
    EXPECT_EQ(asked->State(), WebViewPermissionState::Deny);
}

TEST_F(PermissionsTest, TheToastSelectsTheTabThatAskedWhateverItsTitleHolds) {
    System().SetGeolocationAccess(GeolocationAccessStatus::Unspecified);
    const std::vector<std::string> titles = {"a b", "a_b", "Q&A=yes", "100% & more", "x&action=opensettings",
                                             "tab", "%41 not an A", "trail_notes & tab=2"};
    std::vector<std::shared_ptr<WebViewPivotItem>> tabs;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i > 0) NewTab();
        tabs.push_back(Show("https://site" + std::to_string(i) + ".example/", titles[i]));
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        // The tab asks in the background: the toast names it, not the selected tab.
        page->PivotMain->SelectedItem(ui::BoxValue(tabs[(i + 1) % tabs.size()]));
        Settle();
        WebEngine().RaisePermissionRequested(*tabs[i]->WebView(), WebViewPermissionType::Geolocation);
        RunUntilIdle();
        const auto launch = System().ShownToasts().back().View.Launch.value_or("");
        EXPECT_TRUE(launch.starts_with(brivel::toastarguments::SelectTabPrefix)) << launch;
        EXPECT_EQ(launch.find("action=", 1), std::string::npos) << launch;
        // The arrival reads it back.
        Open(ui::BoxValue(std::make_shared<app::ToastNotificationActivatedEventArgs>(launch)));
        AdvanceTime(1s);
        EXPECT_EQ(page->PivotMain->SelectedWebViewItem(), tabs[i]);
    }
}

TEST_F(PermissionsTest, AnAllowedPagesNotificationsAreToastsWhoseClickSelectsItsTab) {
    const auto asking = Show(Example);
    Settings().Insert("WebNotificationPermission", "3");
    EXPECT_EQ(Ask(WebViewPermissionType::WebNotifications)->State(), WebViewPermissionState::Deny);
    EXPECT_FALSE(WebEngine().ShowWebNotification(*asking->WebView(), "Refused", "never shown"));
    Settings().Insert("WebNotificationPermission", "2");
    EXPECT_EQ(Ask(WebViewPermissionType::WebNotifications)->State(), WebViewPermissionState::Allow);

    NewTab();
    const auto other = Show("https://other.example/", "Other");
    // Another site was never allowed.
    EXPECT_FALSE(WebEngine().ShowWebNotification(*other->WebView(), "Other", "not allowed"));
    const auto before = System().ShownToasts().size();
    EXPECT_TRUE(WebEngine().ShowWebNotification(*asking->WebView(), "Trail news", "The bridge is open"));
    RunUntilIdle();
    const auto toasts = System().ShownToasts();
    ASSERT_EQ(toasts.size(), before + 1);
    EXPECT_EQ(toasts.back().View.Texts, (std::vector<std::string>{"Trail news", "The bridge is open"}));
    EXPECT_EQ(Selected(), other);
    System().ActivateToast(toasts.size() - 1);
    RunUntilIdle();
    EXPECT_EQ(Selected(), asking);
}

TEST_F(PermissionsTest, LongRunningScriptsStopFromSevenSeconds) {
    Show(Example);
    for (const auto& [time, stopped] : {std::pair{6999ms, false}, std::pair{7000ms, true}, std::pair{8000ms, true},
                                        std::pair{0ms, false}}) {
        SCOPED_TRACE(time.count());
        EXPECT_EQ(Finish(WebEngine().RaiseLongRunningScriptDetected(*Selected()->WebView(), time)), stopped);
    }
}

TEST(ToastArgumentsTest, PlainTitlesKeepTheirFormAndAnyTitleReadsBackAsItself) {
    using namespace brivel::toastarguments;
    EXPECT_EQ(EncodeTabTitle("Trail notes"), "Trail_notes");
    EXPECT_EQ(SelectTab("a b"), "action=selecttab&tab=a_b");
    for (const std::string title : {"a_b", "a&b=c", "100%", "%2", "line\nbreak", "", "tab", "  ", "ünïcode"}) {
        SCOPED_TRACE(title);
        const auto value = EncodeTabTitle(title);
        EXPECT_EQ(value.find_first_of("&= \n"), std::string::npos) << value;
        EXPECT_EQ(DecodeTabTitle(value), title);
    }
}
