/*
 * Builds toasts from TsNotification fields and reads them back through ToastView, so the checks
 * see what the toast content says and not what the fields held. Toast() composes a new toast from
 * the current fields on each call, and ShowNotification sends one to the system, where the
 * headless services record it. The tests cover optional parts that are left out, buttons, escaping
 * of markup, expiry times and failures while showing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Tessaline/helpers/TsNotification.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/system/ToastView.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::system;
using platform::core::DateTime;
using platform::core::Uri;
using platform::core::UtcNow;
using platform::headless::HeadlessSystem;
using Tessaline::Classes::TsNotification;

namespace {

using TsNotificationTest = brivel::testing::HeadlessTest;

// A notification with nothing optional set, so whatever else appears in the toast comes from
// fields a test sets afterwards.
TsNotification Plain() {
    return TsNotification("New version", "Brivel 2.0 is ready", std::nullopt, std::nullopt, std::nullopt);
}

// Goes through the finished content on purpose: a value that was dropped or badly escaped while
// building shows up here.
ToastView Read(const TsNotification& notification) { return ToastView::Read(notification.Toast()->Content()); }

// Holds the two texts of a button; the defaulted comparison lets EXPECT_EQ compare whole vectors,
// which checks number and order at once.
struct Caption {
    std::string content;
    std::string arguments;
    friend bool operator==(const Caption&, const Caption&) = default;
};

std::vector<Caption> Buttons(const ToastView& view) {
    std::vector<Caption> buttons;
    for (const ToastButton& button : view.Buttons) {
        // The activation type is checked for each button here, so tests that compare captions need
        // not repeat it. It has to be EXPECT, since the ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(button.ActivationType, ToastActivationType::Foreground);
        buttons.push_back({button.Content, button.Arguments});
    }
    return buttons;
}

}  // namespace

TEST_F(TsNotificationTest, OnlyTheConstructorValuesGiveTwoLinesAndWhatWasGiven) {
    const DateTime expiry = UtcNow() + std::chrono::hours(2);
    // The two flags are loop, then silent, as the checks on the view below show. They differ so
    // that swapping them while building would be noticed.
    const ToastAudio audio{Uri("ms-winsoundevent:Notification.Reminder"), false, true};
    struct Case {
        const char* name;
        std::optional<DateTime> time;
        std::optional<ToastAudio> audio;
        std::optional<ToastDuration> duration;
    };
    for (const Case& c : {Case{"nothing optional", std::nullopt, std::nullopt, std::nullopt},
                          Case{"everything", expiry, audio, ToastDuration::Long},
                          Case{"short duration only", std::nullopt, std::nullopt, ToastDuration::Short}}) {
        SCOPED_TRACE(c.name);
        const TsNotification notification("Title", "Text", c.time, c.audio, c.duration);
        const auto toast = notification.Toast();
        const ToastView view = ToastView::Read(toast->Content());

        EXPECT_EQ(view.Texts, (std::vector<std::string>{"Title", "Text"}));
        EXPECT_TRUE(view.HasActions) << "the actions element is always there";
        EXPECT_TRUE(view.Buttons.empty());
        EXPECT_FALSE(view.Launch);
        EXPECT_EQ(view.Duration, c.duration);
        // Presence is compared first. The block below reads the audio only if both sides have it,
        // so a missing element fails here and does not lead to reading an empty optional.
        EXPECT_EQ(view.Audio.has_value(), c.audio.has_value());
        if (c.audio && view.Audio) {
            EXPECT_EQ(view.Audio->Src->AbsoluteUri(), "ms-winsoundevent:Notification.Reminder");
            EXPECT_TRUE(view.Audio->Silent);
            EXPECT_FALSE(view.Audio->Loop);
        }
        // Both sides are optional: without a given time the toast must have no expiry at all, not
        // one set to some default.
        EXPECT_EQ(toast->ExpirationTime(), c.time);
    }
}

TEST_F(TsNotificationTest, AButtonNeedsBothItsCaptionAndItsArguments) {
    using Text = std::optional<std::string>;
    struct Case {
        const char* name;
        // An unset text and an empty text are different here. A button appears when both of its
        // texts are set, so "" with "" gives a button while a caption with nullopt gives none.
        Text content1, arguments1, content2, arguments2;
        std::vector<Caption> expected;
    };
    const std::vector<Case> cases = {
        {"caption without arguments", "Open settings", std::nullopt, std::nullopt, std::nullopt, {}},
        {"arguments without caption", std::nullopt, "action=opensettings", std::nullopt, std::nullopt, {}},
        {"the second alone", std::nullopt, std::nullopt, "Later", "action=later", {{"Later", "action=later"}}},
        {"both, in order", "Open settings", "action=opensettings", "Later", "action=later",
         {{"Open settings", "action=opensettings"}, {"Later", "action=later"}}},
        {"the first with half a second", "Open settings", "action=opensettings", "Later", std::nullopt,
         {{"Open settings", "action=opensettings"}}},
        {"empty texts are set texts", "", "", std::nullopt, std::nullopt, {{"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TsNotification notification = Plain();
        // The button fields are set after construction and still count, because Read calls Toast()
        // only afterwards. The two buttons are independent, so the second can appear without the
        // first.
        notification.ToastButtonContent = c.content1;
        notification.ToastButtonArguments = c.arguments1;
        notification.ToastButton2Content = c.content2;
        notification.ToastButton2Arguments = c.arguments2;
        EXPECT_EQ(Buttons(Read(notification)), c.expected);
    }
}

TEST_F(TsNotificationTest, EveryReadBuildsANewToastFromTheCurrentFields) {
    TsNotification notification = Plain();
    const auto first = notification.Toast();
    const auto second = notification.Toast();
    // Compares the toast objects, not their content; the next check shows that the two separate
    // objects carry the same XML.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Content().GetXml(), second->Content().GetXml());

    // The ampersand separates two arguments and must come back as it is, although XML needs it
    // escaped inside the content.
    notification.ToastLaunchArguments = "action=opensettings&section=privacy-location";
    notification.Title = "Location";
    const ToastView changed = Read(notification);
    EXPECT_EQ(changed.Launch, "action=opensettings&section=privacy-location");
    EXPECT_EQ(changed.Title(), "Location");
    EXPECT_EQ(ToastView::Read(first->Content()).Title(), "New version") << "an earlier toast keeps its content";
}

TEST_F(TsNotificationTest, APastTimeIsKeptAsAPastExpiry) {
    // 24 * 400 hours is 400 days back. The time is passed on as given, neither dropped nor moved
    // up to now.
    const DateTime past = UtcNow() - std::chrono::hours(24 * 400);
    const TsNotification notification("Title", "Text", past, std::nullopt, std::nullopt);
    EXPECT_EQ(notification.Toast()->ExpirationTime(), past);
}

TEST_F(TsNotificationTest, MarkupInTheFieldsStaysText) {
    // Inserted without escaping, the second text would close its element and open another, and the
    // view would have three texts instead of two.
    TsNotification notification("<b>&\"", "</text><text>extra", std::nullopt, std::nullopt, std::nullopt);
    notification.ToastLaunchArguments = "a=\"1\"&b=<2>";
    notification.ToastButtonContent = "<Open>";
    // The literal "&amp;" must itself be escaped again; otherwise reading the content back would
    // turn it into a single "&".
    notification.ToastButtonArguments = "x='&amp;'";
    const ToastView view = Read(notification);
    EXPECT_EQ(view.Texts, (std::vector<std::string>{"<b>&\"", "</text><text>extra"}));
    EXPECT_EQ(view.Launch, "a=\"1\"&b=<2>");
    EXPECT_EQ(Buttons(view), (std::vector<Caption>{{"<Open>", "x='&amp;'"}}));
}

TEST_F(TsNotificationTest, ShowingBuildsAndShowsANewToastEachTime) {
    TsNotification notification("Download failed", "report.pdf", UtcNow() + std::chrono::minutes(5), std::nullopt,
                                std::nullopt);
    notification.ShowNotification();
    // Changed between the two shows: the first toast keeps "report.pdf" and the second has
    // "other.pdf", so each call builds from the fields as they are at that moment.
    notification.Content = "other.pdf";
    notification.ShowNotification();

    const auto shown = System().ShownToasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].View.Texts, (std::vector<std::string>{"Download failed", "report.pdf"}));
    EXPECT_EQ(shown[1].View.Texts, (std::vector<std::string>{"Download failed", "other.pdf"}));
    EXPECT_EQ(shown[0].ExpirationTime, notification.Time);

    // Comes last because showing has no system service to go to afterwards. ShowNotification lets
    // the error through and does not swallow it.
    UninstallSystemServices();
    EXPECT_THROW(notification.ShowNotification(), platform::core::HResultError) << "failures reach the caller";
}
