/*
 * Checks how the stored settings are prepared when the program starts: missing keys get defaults,
 * present ones are left alone, and a theme is chosen or left to the platform. PrepareAtStart is
 * tested as the whole sequence, while WriteMissingDefaults and StartupTheme are also run on their
 * own. The theme must come from what was stored before the defaults were written, so a first start
 * returns none and the second one follows the "WD" that the first stored. The tests write through
 * the live container and check the start's results by reading the settings file afresh.
 */
#include "app/Settings.h"

#include <map>
#include <string>
#include <vector>

#include "platform/storage/ApplicationData.h"
#include "platform/system/DeviceInformation.h"
#include "platform/system/UISettings.h"
#include "tests/support/HeadlessTest.h"

namespace brivel {
namespace {

using platform::storage::ApplicationData;
using platform::storage::ApplicationDataContainer;
using platform::ui::Color;
using platform::ui::ElementTheme;

// All 13 values are text, numbers included. Tests compare the whole map with the file, so an extra
// key fails just as a missing one does. DeviceVersion is the entry that changes with the device
// family.
const std::map<std::string, std::string> kDesktopDefaults{
    {"theme", "WD"},
    {"transparency", "1"},
    {"WebViewTheme", "Default"},
    {"titleBarColor", "0"},
    {"TabBarPosition", "0"},
    {"homePage", "about:home"},
    {"SearchEngine", "Bing"},
    {"vibrate", "1"},
    {"DeviceVersion", "Desktop"},
    {"javaScript", "1"},
    {"WebNotificationPermission", "1"},
    {"LocationPermission", "1"},
    {"MediaPermission", "1"},
};

class SettingsTest : public testing::HeadlessTest {
protected:
    ApplicationDataContainer& Local() { return ApplicationData::Current().LocalSettings(); }

    // Replaces all the device facts at once; the family is the one that the tests vary.
    void UseDeviceFamily(std::string family) {
        platform::system::SetDeviceFacts({.productName = "Test Device",
                                          .manufacturer = "Test Maker",
                                          .deviceFamily = std::move(family),
                                          .operatingSystem = "Linux"});
    }
    void UseBackground(Color color) { System().SetColorValue(platform::system::UIColorType::Background, color); }
    // What the next start of the program finds on disk.
    std::map<std::string, std::string> StoredOnDisk() {
        // A second container is opened on the same file, so values that were only in the live
        // container's memory would be missing here.
        return ApplicationDataContainer(ApplicationData::Current().Paths().settingsFile).Values();
    }
};

TEST_F(SettingsTest, FirstStartStoresEveryDefaultAndKeepsThePlatformTheme) {
    UseBackground(Color::FromArgb(0xFF, 0, 0, 0));

    // The background is already black, yet no theme comes back, because none was stored when this
    // start began.
    EXPECT_EQ(settings::PrepareAtStart(Local()), std::nullopt);

    EXPECT_EQ(StoredOnDisk(), kDesktopDefaults);
    // The next start follows the black background.
    EXPECT_EQ(settings::PrepareAtStart(Local()), ElementTheme::Dark);
    EXPECT_EQ(StoredOnDisk(), kDesktopDefaults);
}

// The family must match exactly: "windows.mobile" in lower case and "Windows.Mobile " with a
// trailing space both give "Desktop".
TEST_F(SettingsTest, DeviceVersionDefaultFollowsTheDeviceFamily) {
    const struct {
        std::string family;
        std::string expected;
    } cases[] = {
        {"Windows.Mobile", "Mobile"},
        {"Windows.Desktop", "Desktop"},
        {"windows.mobile", "Desktop"},
        {"Windows.Mobile ", "Desktop"},
        {"", "Desktop"},
    };
    for (const auto& c : cases) {
        // Without this, the DeviceVersion from the row before would count as stored and be kept.
        Local().Clear();
        UseDeviceFamily(c.family);
        settings::WriteMissingDefaults(Local());
        EXPECT_EQ(Local().Lookup("DeviceVersion"), c.expected) << "family \"" << c.family << "\"";
        EXPECT_EQ(Local().Size(), 13u);
    }
}

TEST_F(SettingsTest, StoredValuesAreNeverReplaced) {
    UseDeviceFamily("Windows.Mobile");
    // What counts is that a key is present, not that its value makes sense, so "top" and an empty
    // home page are kept. "Desktop" is stored on a mobile family, where the default would have
    // been "Mobile". The lower-case "dark" is no known theme, so both starts return none.
    const std::map<std::string, std::string> stored{
        {"theme", "dark"},
        {"SearchEngine", "bing"},
        {"DeviceVersion", "Desktop"},
        {"homePage", ""},
        {"MediaPermission", "3"},
        {"TabBarPosition", "top"},
    };
    for (const auto& [key, value] : stored) Local().Insert(key, value);
    Local().Insert("someOtherKey", "kept");

    EXPECT_EQ(settings::PrepareAtStart(Local()), std::nullopt);
    EXPECT_EQ(settings::PrepareAtStart(Local()), std::nullopt);

    auto expected = kDesktopDefaults;
    for (const auto& [key, value] : stored) expected[key] = value;
    expected["someOtherKey"] = "kept";
    EXPECT_EQ(StoredOnDisk(), expected);
}

// Under "WD" just two backgrounds decide, opaque black and opaque white, with all four channels
// compared: one step of blue or an alpha of 0xFE gives none. "Dark" and "Light" ignore the
// background.
TEST_F(SettingsTest, StartupThemeFollowsTheStoredThemeAndTheSystemBackground) {
    const Color black = Color::FromArgb(0xFF, 0, 0, 0);
    const Color white = Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF);
    const struct {
        std::optional<std::string> theme;
        Color background;
        std::optional<ElementTheme> expected;
    } cases[] = {
        {"WD", black, ElementTheme::Dark},
        {"WD", white, ElementTheme::Light},
        {"WD", Color::FromArgb(0xFF, 0, 0, 1), std::nullopt},
        {"WD", Color::FromArgb(0, 0, 0, 0), std::nullopt},
        {"WD", Color::FromArgb(0xFE, 0xFF, 0xFF, 0xFF), std::nullopt},
        {"WD", Color::FromArgb(0xFF, 0x20, 0x20, 0x20), std::nullopt},
        {"Dark", white, ElementTheme::Dark},
        {"Light", black, ElementTheme::Light},
        {"dark", black, std::nullopt},
        {"LIGHT", white, std::nullopt},
        {"wd", black, std::nullopt},
        {"", black, std::nullopt},
        {std::nullopt, black, std::nullopt},
    };
    for (const auto& c : cases) {
        Local().Clear();
        if (c.theme) Local().Insert("theme", *c.theme);
        UseBackground(c.background);
        EXPECT_EQ(settings::StartupTheme(Local()), c.expected)
            << "theme " << c.theme.value_or("(missing)") << ", background " << settings::ColorText(c.background);
    }
}

TEST(SettingsColorTextTest, IsNumberSignAndUpperCaseHexOfAlphaRedGreenBlue) {
    EXPECT_EQ(settings::ColorText(Color::FromArgb(0xFF, 0, 0, 0)), "#FF000000");
    // Each channel takes two digits, so an alpha of 0x0A keeps its leading zero and becomes "0A".
    EXPECT_EQ(settings::ColorText(Color::FromArgb(0x0A, 0xBC, 0xDE, 0xF1)), "#0ABCDEF1");
}

}  // namespace
}  // namespace brivel
