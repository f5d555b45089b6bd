/*
 * Checks where device facts come from: those installed through SetDeviceFacts, or the machine's
 * own files when none are installed. Installed facts are shared by the whole process, so the
 * fixture resets them after each test. Reader objects keep the facts they were built with, which
 * the tests show by installing new facts while older readers are still alive. The last test
 * repeats that exchange with concurrent readers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/system/DeviceInformation.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::system;

namespace {

using brivel::testing::ReadBytes;
using brivel::testing::WriteBytes;

class DeviceInformation : public ::testing::Test {
protected:
    void TearDown() override { ResetDeviceFacts(); }
};

}  // namespace

TEST_F(DeviceInformation, LinuxFactsAreReadTrimmedAndMissingFilesGiveEmptyText) {
    brivel::testing::TempFolder dmi;
    WriteBytes(dmi.Path() / "product_name", "  ThinkPad X1 Carbon\n");
    WriteBytes(dmi.Path() / "sys_vendor", "LENOVO\n");

    const DeviceFacts facts = ReadLinuxDeviceFacts(dmi.Path());
    EXPECT_EQ(facts.productName, "ThinkPad X1 Carbon");
    EXPECT_EQ(facts.manufacturer, "LENOVO");
    EXPECT_EQ(facts.deviceFamily, "Windows.Desktop");
    EXPECT_FALSE(facts.operatingSystem.empty());

    const DeviceFacts none = ReadLinuxDeviceFacts(dmi.Path() / "absent");
    EXPECT_EQ(none.productName, "");
    EXPECT_EQ(none.manufacturer, "");
    EXPECT_EQ(none.deviceFamily, "Windows.Desktop");
}

TEST_F(DeviceInformation, WithoutInstalledFactsTheMachineAnswers) {
    // The expected values are read from the machine itself, so the test does not depend on the
    // hardware it runs on.
    const DeviceFacts machine = ReadLinuxDeviceFacts();
    EasClientDeviceInformation info;
    EXPECT_EQ(info.SystemProductName(), machine.productName);
    EXPECT_EQ(info.SystemManufacturer(), machine.manufacturer);
    EXPECT_EQ(AnalyticsInfo::VersionInfo().DeviceFamily(), "Windows.Desktop");
}

TEST_F(DeviceInformation, InstalledFactsReachNewReadersAndOldReadersKeepTheirs) {
    SetDeviceFacts({"RM-1104_1001", "Microsoft", "Windows.Mobile", "WINDOWS"});
    EasClientDeviceInformation phone;
    const AnalyticsVersionInfo phoneFamily = AnalyticsInfo::VersionInfo();

    // Replaces the facts after phone and phoneFamily were built; both must still answer with the
    // first set below.
    SetDeviceFacts({"Surface Book", "Microsoft Corporation", "Windows.Desktop", "WINDOWS"});
    EasClientDeviceInformation desktop;

    EXPECT_EQ(phone.SystemProductName(), "RM-1104_1001");
    EXPECT_EQ(phone.SystemManufacturer(), "Microsoft");
    EXPECT_EQ(phone.OperatingSystem(), "WINDOWS");
    EXPECT_EQ(phoneFamily.DeviceFamily(), "Windows.Mobile");
    EXPECT_EQ(desktop.SystemProductName(), "Surface Book");
    EXPECT_EQ(desktop.SystemManufacturer(), "Microsoft Corporation");
    EXPECT_EQ(AnalyticsInfo::VersionInfo().DeviceFamily(), "Windows.Desktop");

    ResetDeviceFacts();
    EXPECT_EQ(EasClientDeviceInformation().SystemProductName(), ReadLinuxDeviceFacts().productName);
}

TEST_F(DeviceInformation, ConcurrentReadersSeeWholeFactsOnly) {
    const DeviceFacts a{"PHONE A", "MAKER A", "Windows.Mobile", "WINDOWS"};
    const DeviceFacts b{"DESKTOP B", "MAKER B", "Windows.Desktop", "WINDOWS"};
    // Installed before the threads start, so no reader can meet the machine's own facts, which
    // would match neither a nor b.
    SetDeviceFacts(a);

    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Thread 0 is the writer, installing b on even rounds and a on odd ones; the other
                // three threads read.
                if (t == 0) {
                    SetDeviceFacts(i % 2 ? a : b);
                    continue;
                }
                EasClientDeviceInformation info;
                const auto is = [&](const DeviceFacts& facts) {
                    return info.SystemProductName() == facts.productName &&
                           info.SystemManufacturer() == facts.manufacturer;
                };
                // The product name of one set with the maker of the other, such as PHONE A with
                // MAKER B, matches neither and counts as torn.
                if (!is(a) && !is(b)) torn = true;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(torn);
}
