#pragma once
// A headless test on a desktop unless the test turns the device into a phone.
#include <memory>
#include <string>

#include "platform/core/ApiInformation.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/storage/ApplicationData.h"
#include "tests/support/HeadlessTest.h"

namespace brivel::testing {

class LibraryTest : public HeadlessTest {
protected:
    // A phone: its contracts and types (the universal contract up to `contractVersion`; 0 for
    // none), a vibration motor, and the "vibrate" setting.
    void UsePhone(std::uint16_t contractVersion, const char* vibrate = "1") {
        platform::core::FeatureTable table;
        if (contractVersion)
            table.contracts.emplace(std::string(platform::core::UniversalApiContract), contractVersion);
        table.types.emplace("Windows.Phone.PhoneContract");
        table.types.emplace("Windows.Phone.UI.Input.HardwareButtons");
        platform::core::ApiInformation::SetFeatureTable(table);
        UiServices().SetVibrationDevicePresent(true);
        if (vibrate) platform::storage::ApplicationData::Current().LocalSettings().Insert("vibrate", vibrate);
    }
};

}  // namespace brivel::testing
