/*
 * Checks vibration, key injection and limited-access features against a headless backend whose
 * abilities a test switches on. The first three tests share one pattern: set a switch through
 * Services(), obtain the object from its static factory, use it, then read back what the backend
 * recorded. The switch has to be set before the factory call, because the factory answers null
 * while the ability is off. The last test uses no fixture and expects the same refusal for each
 * request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/system/LimitedAccessFeatures.h"
#include "platform/system/VibrationDevice.h"
#include "platform/ui/services/InputInjector.h"
#include "tests/support/UiServicesTest.h"

using namespace platform::core;
using namespace std::chrono_literals;
using brivel::testing::CodeOfCall;
using platform::system::LimitedAccessFeatures;
using platform::system::LimitedAccessFeatureStatus;
using platform::system::VibrationDevice;
using platform::ui::InjectedInputKeyboardInfo;
using platform::ui::InjectedInputKeyOptions;
using platform::ui::InputInjector;

namespace {
class DeviceServicesTest : public brivel::testing::UiServicesTest {};
}  // namespace

TEST_F(DeviceServicesTest, ADesktopHasNoVibrationDeviceAndNoInjector) {
    EXPECT_EQ(VibrationDevice::GetDefault(), nullptr);
    EXPECT_EQ(InputInjector::TryCreate(), nullptr);
    // With the services gone the factories have nothing to ask, and they must still answer null
    // and not throw.
    UninstallUiServices();
    EXPECT_EQ(VibrationDevice::GetDefault(), nullptr) << "no backend: no device, and no failure";
    EXPECT_EQ(InputInjector::TryCreate(), nullptr);
}

TEST_F(DeviceServicesTest, VibrationsUpToFiveSecondsReachTheMotor) {
    Services().SetVibrationDevicePresent(true);
    const auto device = VibrationDevice::GetDefault();
    ASSERT_TRUE(device);
    struct Case {
        TimeSpan duration;
        bool accepted;
    };
    // The limit is inclusive: 5s passes, and one tick more is refused. Zero counts as a valid
    // length and is recorded like the others, while negative lengths are refused.
    const Case cases[] = {
        {50ms, true}, {0ms, true}, {5s, true}, {5s + TimeSpan(1), false}, {-1ms, false}, {TimeSpan::max(), false},
    };
    // Collects the accepted lengths in call order: 50ms, 0ms, 5s. Comparing the whole list with
    // the backend's record also shows that no refused length got through to it.
    std::vector<TimeSpan> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration.count());
        EXPECT_EQ(CodeOfCall([&] { device->Vibrate(c.duration); }), c.accepted ? S_Ok : E_InvalidArg);
        if (c.accepted) expected.push_back(c.duration);
    }
    EXPECT_EQ(Services().Vibrations(), expected);
    device->Cancel();
    EXPECT_EQ(Services().VibrationCancelCount(), 1u);
}

TEST_F(DeviceServicesTest, AnInjectorExistsOnlyWhenGrantedAndPassesKeysOnInOrder) {
    Services().SetInputInjectionAllowed(true);
    const auto injector = InputInjector::TryCreate();
    ASSERT_TRUE(injector);
    const InjectedInputKeyboardInfo press{static_cast<std::uint16_t>(platform::ui::VirtualKey::Tab)};
    const InjectedInputKeyboardInfo release{static_cast<std::uint16_t>(platform::ui::VirtualKey::Tab), 0x0F,
                                            InjectedInputKeyOptions::KeyUp};
    injector->InjectKeyboardInput({press, release});
    // An empty batch is accepted and adds nothing, so the record below still holds just the press
    // and the release.
    injector->InjectKeyboardInput({});
    EXPECT_EQ(Services().InjectedKeys(), (std::vector<InjectedInputKeyboardInfo>{press, release}));
    EXPECT_EQ(press.KeyOptions, InjectedInputKeyOptions::None) << "a default key is a press without release";

    Services().SetInputInjectionAllowed(false);
    EXPECT_EQ(InputInjector::TryCreate(), nullptr);
}

TEST(LimitedAccessFeatures, NoFeatureUnlocksOnThisPlatform) {
    // The answer must not depend on what is asked: a named feature and a token with a line break
    // and quotes both end as Unavailable, with the feature name handed back.
    const std::pair<const char*, const char*> requests[] = {{"", ""}, {"SecondaryTileManagement", "token"},
                                                            {"any.feature", "\n\"'"}};
    for (const auto& [feature, token] : requests) {
        SCOPED_TRACE(feature);
        const auto result = LimitedAccessFeatures::TryUnlockFeature(feature, token, "attestation");
        EXPECT_EQ(result.Status(), LimitedAccessFeatureStatus::Unavailable);
        EXPECT_EQ(result.FeatureId(), feature);
        EXPECT_FALSE(result.EstimatedRemovalDate());
    }
}
