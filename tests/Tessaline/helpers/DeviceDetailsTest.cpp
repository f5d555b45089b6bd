/*
 * Feeds made-up device facts to DeviceDetails and checks the readable phone name, manufacturer and
 * architecture that come out. The facts are process-wide: Device() replaces them, the next
 * DeviceDetails call reads them afresh, and TearDown puts them back. The last two tests go past
 * the public calls to the lookup tables themselves and check the rules the lookup depends on, such
 * as unique upper-case keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Tessaline/helpers/DeviceDetails.h"
#include "platform/app/Package.h"
#include "platform/core/Text.h"
#include "platform/system/DeviceInformation.h"

using Tessaline::Classes::DeviceDetails;
namespace detail = Tessaline::Classes::detail;

namespace {

class DeviceDetailsTest : public ::testing::Test {
protected:
    // The facts outlive a test, so without this reset the last fake device would leak into
    // whatever runs next in the process.
    void TearDown() override { platform::system::ResetDeviceFacts(); }

    // The manufacturer defaults to NOKIA even for other makers' models. "sgh-i937" still gives
    // "Focus S", which is no Nokia row, so the name lookup goes by product name and not by the
    // reported manufacturer.
    static void Device(std::string productName, std::string manufacturer = "NOKIA") {
        platform::system::SetDeviceFacts(
            {std::move(productName), std::move(manufacturer), "Windows.Mobile", "WINDOWS"});
    }
};

struct Case {
    const char* given;
    const char* expected;
};

}  // namespace

TEST_F(DeviceDetailsTest, PhoneNameLooksUpModelsAndFallsBackToAReadableName) {
    // Rows either hit a table or fall back. For " rm-1104_1001 " the key becomes RM-1104, which is
    // found; "SURFACE BOOK" is in no table, so its first letter stays upper case and the rest is
    // lowered.
    const Case cases[] = {
        {" rm-1104_1001 ", "Lumia 950"},   // trimmed, upper-cased, model code taken by the pattern
        {"RM-1116", "Lumia 950 XL Dual SIM"},
        {"RM-ABC", "Rm-abc"},              // no model code: the whole name falls back
        {"SURFACE BOOK", "Surface book"},
        {"", ""},
        {"   ", ""},
        {"htc mozart", "Mozart"},
        {"0P6B140", "One (M8) Dual SIM?"},
        {"Lumia 920", "Lumia 920"},
        {"h883g", "Ascend W1"},
        {"sgh-i937", "Focus S"},
        {"LG-E906", "Jil Sander"},
        {"éclair", "Éclair"},              // the first character is upper-cased whole, not its first byte
    };
    for (const auto& [given, expected] : cases) {
        Device(given);
        EXPECT_EQ(DeviceDetails::PhoneName(), expected) << "product name \"" << given << '"';
    }
}

TEST_F(DeviceDetailsTest, ManufacturerIsUpperCaseExceptForMicrosoft) {
    // Only the exact names Microsoft and MicrosoftMDG, after trimming and without regard to case,
    // give the mixed-case form. "Microsoft Corporation" is not shortened and is upper-cased like
    // other makers.
    const Case cases[] = {
        {"Microsoft", "Microsoft"},
        {"MicrosoftMDG", "Microsoft"},
        {" microsoft ", "Microsoft"},
        {"Microsoft Corporation", "MICROSOFT CORPORATION"},
        {"Samsung", "SAMSUNG"},
        {"Nokia", "NOKIA"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases) {
        Device("RM-1104", given);
        EXPECT_EQ(DeviceDetails::Manufacturer(), expected) << "maker \"" << given << '"';
    }
}

TEST_F(DeviceDetailsTest, ReadsAreNeverCached) {
    Device("RM-1104", "Microsoft");
    EXPECT_EQ(DeviceDetails::PhoneName(), "Lumia 950");
    // Both facts change between two reads in the same process, so a value kept in a static after
    // the first read would still say "Lumia 950" here.
    Device("RM-1085", "HTC");
    EXPECT_EQ(DeviceDetails::PhoneName(), "Lumia 950 XL");
    EXPECT_EQ(DeviceDetails::Manufacturer(), "HTC");
}

TEST(DeviceDetailsArchitecture, NamesStartingWithAAreUpperCaseOthersLowerCase) {
    using platform::app::ProcessorArchitecture;
    const std::pair<ProcessorArchitecture, std::string_view> cases[] = {
        {ProcessorArchitecture::X86, "x86"},         {ProcessorArchitecture::Arm, "ARM"},
        {ProcessorArchitecture::X64, "x64"},         {ProcessorArchitecture::Neutral, "neutral"},
        {ProcessorArchitecture::Arm64, "ARM64"},     {ProcessorArchitecture::Unknown, "unknown"},
    };
    for (const auto& [architecture, expected] : cases) {
        const auto name = platform::app::ProcessorArchitectureName(architecture);
        EXPECT_EQ(detail::ArchitectureName(name), expected) << name;
    }
}

TEST(DeviceDetailsArchitecture, IsThePackagesArchitecture) {
#if defined(__x86_64__)
    EXPECT_EQ(DeviceDetails::ProcessorArchitecture(), "x64");
#elif defined(__aarch64__)
    EXPECT_EQ(DeviceDetails::ProcessorArchitecture(), "ARM64");
#else
    GTEST_SKIP() << "no expectation for this build's architecture";
#endif
}

TEST(DeviceDetailsTables, HaveTheirSizesInLookupOrderAndNoKeyTwice) {
    const auto tables = detail::PhoneTables();
    ASSERT_EQ(tables.size(), 5u);
    // The order is part of the expectation, because index i is compared with table i. A row added
    // to or removed from a table has to be matched by its count here.
    const std::pair<std::string_view, std::size_t> expected[] = {
        {"Nokia", 104}, {"Huawei", 3}, {"Samsung", 20}, {"HTC", 60}, {"LG", 4}};
    std::map<std::string, std::string_view> owner;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].maker, expected[i].first);
        EXPECT_EQ(tables[i].rows->size(), expected[i].second) << tables[i].maker;
        for (const auto& [key, value] : *tables[i].rows) {
            EXPECT_FALSE(value.empty()) << key;
            // emplace leaves an existing entry alone, so for a duplicate key "at" still names the
            // table that had it first and the message can give both makers. A key in two tables
            // would make the result depend on lookup order.
            const auto [at, added] = owner.emplace(key, tables[i].maker);
            EXPECT_TRUE(added) << key << " is in " << at->second << " and " << tables[i].maker;
        }
    }
}

TEST(DeviceDetailsTables, KeysAreUpperCaseAndModelNamesAsManyAsThereAreModels) {
    std::map<std::string_view, std::set<std::string>> models;
    for (const auto& table : detail::PhoneTables()) {
        for (const auto& [key, value] : *table.rows) {
            EXPECT_EQ(platform::core::ToUpper(key), key) << "lookups are upper-cased, so this row is unreachable";
            // The set folds rows that share a model name: the 104 Nokia rows come down to 41 names
            // and the 60 HTC rows to 16. A misspelt name in one row would raise the count.
            models[table.maker].insert(value);
        }
    }
    EXPECT_EQ(models["HTC"].size(), 16u);
    EXPECT_EQ(models["Nokia"].size(), 41u);
    for (const auto& name : models["Nokia"]) EXPECT_TRUE(name.starts_with("Lumia ")) << name;
}
