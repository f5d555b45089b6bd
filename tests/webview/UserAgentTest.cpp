/*
 * Checks how the process-wide user agent text is read, replaced and extended, and how the
 * DeviceVersion setting decides which of the desktop, phone and iOS agents is put in place. The
 * tests call UserAgent and UserAgentManager directly and read the result back through
 * UserAgent::GetUserAgent. The agent is kept in UrlMonikerSession, which outlives a test, so the
 * fixture resets it on both sides. Because setting the same text twice leaves nothing to see in
 * the string, the tests also count sets through the memory given back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "Tessaline/helpers/DeviceDetails.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryManager.h"
#include "platform/core/Text.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/DeviceInformation.h"
#include "platform/web/UrlMonikerSession.h"
#include "tests/support/HeadlessTest.h"
#include "webview/UserAgent.h"
#include "webview/UserAgentManager.h"

using platform::core::HResultError;
using platform::core::MemoryManager;
using platform::web::UrlMonikerSession;
using webview::UserAgent;
using webview::UserAgentManager;
using DeviceMode = UserAgentManager::DeviceMode;
using MobileOSMode = UserAgentManager::MobileOSMode;

namespace {

class UserAgentTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        UrlMonikerSession::Reset();
        // The agents are built from these at the class's first use in the process, so every
        // test installs the same phone.
        platform::system::SetDeviceFacts({" rm-1104_1001 ", "MicrosoftMDG", "Windows.Mobile", "WINDOWS"});
        // DeviceVersion() writes to the local settings configured here, so this has to come before
        // its first call.
        platform::storage::ApplicationData::Configure(
            {DataRoot() / "local", DataRoot() / "temp", DataRoot() / "local" / "settings.json"});
    }
    void TearDown() override {
        // Undone so that a later test in the same process does not start with this agent or this
        // phone.
        UrlMonikerSession::Reset();
        platform::system::ResetDeviceFacts();
        HeadlessTest::TearDown();
    }

    // No value removes the key, which is a different case from storing some other text.
    static void DeviceVersion(std::optional<std::string> value) {
        auto& settings = platform::storage::ApplicationData::Current().LocalSettings();
        if (value) settings.Insert("DeviceVersion", *value);
        else settings.Remove("DeviceVersion");
    }

    // Each successful set gives memory back once, so the count tells how many sets happened.
    static std::uint64_t Sets() { return MemoryManager::GiveBackCount(); }
};

}  // namespace

TEST_F(UserAgentTest, SetGetAndAppendKeepTheWholeAgent) {
    // More than 400 characters with one letter outside ASCII, so a cut text and a lossy conversion
    // would both show in the comparison.
    const std::string longAgent = "Mozilla/5.0 (" + std::string(400, 'L') + "; Zürich)";
    const auto before = Sets();
    UserAgent::SetUserAgent(longAgent);
    EXPECT_EQ(UserAgent::GetUserAgent(), longAgent) << "no 255-character buffer";
    EXPECT_EQ(Sets(), before + 1);

    UserAgent::AppendUserAgent(" Extra/1.0");
    EXPECT_EQ(UserAgent::GetUserAgent(), longAgent + " Extra/1.0");
    // Appending counts as one set of the joined text, not as a set for each part.
    EXPECT_EQ(Sets(), before + 2);
}

TEST_F(UserAgentTest, AFailedSetRaisesItsCodeAndGivesNoMemoryBack) {
    UserAgent::SetUserAgent("Kept/1.0");
    const auto before = Sets();

    const struct {
        const char* operation;
        std::function<void()> call;
    } operations[] = {
        {"set", [] { UserAgent::SetUserAgent("New/1.0"); }},
        {"append", [] { UserAgent::AppendUserAgent(" More"); }},
        {"desktop", [] { UserAgentManager::ChangeUserAgent(DeviceMode::Desktop); }},
    };
    for (const auto& [operation, call] : operations) {
        // The armed failure is used up by one set, so it is armed again for each operation.
        UrlMonikerSession::FailNextSet(platform::core::E_AccessDenied);
        try {
            call();
            ADD_FAILURE() << operation << " did not fail";
        } catch (const HResultError& error) {
            EXPECT_EQ(error.Code(), platform::core::E_AccessDenied) << operation;
        }
        // A failed append must not leave part of its text behind either: the agent is still
        // exactly the one set before the loop.
        EXPECT_EQ(UserAgent::GetUserAgent(), "Kept/1.0") << operation;
        EXPECT_EQ(Sets(), before) << operation;
    }
}

TEST_F(UserAgentTest, TheAgentsAreBuiltOnceFromTheDeviceDetails) {
    // Taken from the running process, because the architecture differs between the machines the
    // test runs on.
    const std::string architecture = Tessaline::Classes::DeviceDetails::ProcessorArchitecture();
    EXPECT_EQ(UserAgentManager::DesktopUserAgent(),
              "Mozilla/5.0 (Windows NT 10.0; " + architecture +
                  ";) AppleWebKit/605.1.15 (KHTML, like Gecko) Chrome/87.0.4280.88 Safari/605.1.15 Edge/18.19042");
    EXPECT_TRUE(UserAgentManager::DesktopUserAgent().ends_with("Edge/18.19042"));
    // The raw facts " rm-1104_1001 " and "MicrosoftMDG" come out as "Microsoft; Lumia 950", so the
    // model code is cleaned up and translated before it enters the agent.
    EXPECT_EQ(UserAgentManager::MobileUserAgent(),
              "Mozilla/5.0 (Windows Phone 10.0; Android 8.0.0; Microsoft; Lumia 950) AppleWebKit/605.1.15 "
              "(KHTML, like Gecko) Chrome/87.0.4280.141 Mobile Safari/605.1.15 Edge/18.19042");
    EXPECT_EQ(UserAgentManager::iOSUserAgent(),
              "Mozilla/5.0 (iPhone; CPU iPhone OS 10_3_4 like Mac OS X) AppleWebKit/601.1.56 (KHTML, like Gecko) "
              "Version/10.0 EdgiOS/45.2.16 Mobile/14G61 Safari/601.1.56");

    const std::string mobile = UserAgentManager::MobileUserAgent();
    // A different phone is installed after the agents were first used; the text must still be the
    // earlier one.
    platform::system::SetDeviceFacts({"RM-1085", "NOKIA", "Windows.Mobile", "WINDOWS"});
    EXPECT_EQ(UserAgentManager::MobileUserAgent(), mobile) << "the agents do not change while the process runs";
}

TEST_F(UserAgentTest, BadDisplayingSitesAreBareTwoLabelLowerCaseDomains) {
    const auto& sites = UserAgentManager::BadDisplayingSites();
    // Asserted rather than expected, because the entries are indexed at the end of the test.
    ASSERT_EQ(sites.size(), 2u);
    for (const auto& site : sites) {
        EXPECT_EQ(std::count(site.begin(), site.end(), '.'), 1) << site;
        EXPECT_FALSE(site.starts_with('.') || site.ends_with('.')) << site;
        EXPECT_EQ(platform::core::ToLower(site), site);
    }
    EXPECT_NE(sites[0], sites[1]);
}

TEST_F(UserAgentTest, DesktopSettingKeepsMobileAgentsOut) {
    DeviceVersion("Desktop");
    EXPECT_EQ(UserAgentManager::GetDeviceMode(), DeviceMode::Desktop);

    const auto before = Sets();
    for (const auto mode : {MobileOSMode::WindowsPhone, MobileOSMode::iOS, MobileOSMode::None})
        UserAgentManager::ChangeMobileOSUserAgent(mode);
    // The count shows that no set took place, which the unchanged agent alone could not prove.
    EXPECT_EQ(Sets(), before);
    EXPECT_EQ(UserAgent::GetUserAgent(), UrlMonikerSession::DefaultUserAgent());

    // Set past the manager, so the phone agent really is in place; the mode is still None because
    // the setting says Desktop.
    UserAgent::SetUserAgent(UserAgentManager::MobileUserAgent());
    EXPECT_EQ(UserAgentManager::GetMobileOSMode(), MobileOSMode::None);

    UserAgentManager::ChangeUserAgent(DeviceMode::Desktop);
    UserAgentManager::ChangeUserAgent(DeviceMode::Desktop);
    // One direct set of the phone agent and two calls for the desktop agent make three.
    EXPECT_EQ(Sets(), before + 3) << "the desktop agent is set at every call";
    EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::DesktopUserAgent());
}

TEST_F(UserAgentTest, AnyOtherSettingIsMobileMode) {
    // Only the exact text "Desktop" selects desktop mode; a missing value and the lower-case
    // spelling both count as mobile.
    const std::optional<std::string> settings[] = {"Mobile", std::nullopt, "desktop"};
    for (const auto& setting : settings) {
        DeviceVersion(setting);
        const std::string shown = setting.value_or("(none)");
        EXPECT_EQ(UserAgentManager::GetDeviceMode(), DeviceMode::Mobile) << shown;

        UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::iOS);
        EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::iOSUserAgent()) << shown;
        UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::WindowsPhone);
        EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::MobileUserAgent()) << shown;
        // Moves away from the phone agent first, so that None bringing it back is a visible
        // change.
        UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::iOS);
        UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::None);
        EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::MobileUserAgent()) << shown;

        const auto before = Sets();
        UserAgentManager::ChangeUserAgent(DeviceMode::Mobile);
        // Asking for mobile mode sets nothing; the phone agents are put in place through
        // ChangeMobileOSUserAgent.
        EXPECT_EQ(Sets(), before) << shown;
        UserAgentManager::ChangeUserAgent(DeviceMode::Desktop);
        EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::DesktopUserAgent())
            << shown << ": the desktop agent does not read the setting";
    }
}

// The mode is found by comparing the whole agent, so the phone agent with " Extra" behind it is no
// longer recognised.
TEST_F(UserAgentTest, MobileOSModeNamesOnlyTheTwoMobileAgents) {
    DeviceVersion("Mobile");
    EXPECT_EQ(UserAgentManager::GetMobileOSMode(), MobileOSMode::None) << "the engine's default agent";

    const struct {
        std::string agent;
        MobileOSMode expected;
    } cases[] = {
        {UserAgentManager::MobileUserAgent(), MobileOSMode::WindowsPhone},
        {UserAgentManager::iOSUserAgent(), MobileOSMode::iOS},
        {UserAgentManager::DesktopUserAgent(), MobileOSMode::None},
        {UserAgentManager::MobileUserAgent() + " Extra", MobileOSMode::None},
    };
    for (const auto& [agent, expected] : cases) {
        UserAgent::SetUserAgent(agent);
        EXPECT_EQ(UserAgentManager::GetMobileOSMode(), expected) << agent;
    }
}

TEST_F(UserAgentTest, TheSettingIsReadAtEveryCall) {
    DeviceVersion("Mobile");
    UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::iOS);
    EXPECT_EQ(UserAgentManager::GetMobileOSMode(), MobileOSMode::iOS);

    DeviceVersion("Desktop");
    EXPECT_EQ(UserAgentManager::GetDeviceMode(), DeviceMode::Desktop);
    // The iOS agent is still in place here; the changed setting alone turns the answer into None.
    EXPECT_EQ(UserAgentManager::GetMobileOSMode(), MobileOSMode::None);
    UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::WindowsPhone);
    // The request for the phone agent was ignored under Desktop, so the iOS agent from the first
    // step remains.
    EXPECT_EQ(UserAgent::GetUserAgent(), UserAgentManager::iOSUserAgent());

    DeviceVersion("Mobile");
    UserAgentManager::ChangeMobileOSUserAgent(MobileOSMode::WindowsPhone);
    EXPECT_EQ(UserAgentManager::GetMobileOSMode(), MobileOSMode::WindowsPhone);
}
