/*
 * Exercises the two access lists and the jump list through their public calls, on the headless
 * backend. The list tests add one file several times under different metadata and read the
 * metadata back, which shows order, eviction and sharing without comparing files. The jump list
 * tests install a HeadlessApplication, seed its jump list or switch support off, and then look at
 * what JumpList loaded from it or saved to it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/headless/HeadlessApplication.h"
#include "platform/storage/AccessCache.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/JumpList.h"
#include "platform/storage/StorageFile.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::storage;
using platform::core::AsyncStatus;
using platform::headless::HeadlessApplication;
namespace core = platform::core;

namespace {

// Keeps the order of Entries(), so one vector comparison checks order, count and content together.
std::vector<std::string> Metadata(const StorageItemAccessList& list) {
    std::vector<std::string> metadata;
    for (const auto& entry : list.Entries()) metadata.push_back(entry.Metadata);
    return metadata;
}

class AccessListTest : public brivel::testing::HeadlessTest {};

class JumpListTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Installed after the base SetUp and released before the base TearDown, so the application
        // lives entirely within the base fixture's setup.
        application_ = HeadlessApplication::Install();
    }
    void TearDown() override {
        application_.reset();
        HeadlessTest::TearDown();
    }
    // A test may reset this early to take the backend away; the reset in TearDown then finds an
    // empty pointer and does nothing.
    std::shared_ptr<HeadlessApplication> application_;
};

}  // namespace

TEST_F(AccessListTest, ListsRememberItemsUntilClearedEachInItsOwnOrder) {
    const StorageFile file(DataRoot() / "page.html");
    auto future = StorageApplicationPermissions::FutureAccessList();
    auto recent = StorageApplicationPermissions::MostRecentlyUsedList();
    EXPECT_TRUE(future.Entries().empty());
    EXPECT_TRUE(recent.Entries().empty());

    std::set<std::string> tokens;
    // The same file goes in three times per list. Duplicates stay separate entries, so 2 lists
    // with 3 adds each give the 6 distinct tokens expected below.
    for (const char* name : {"a", "b", "c"}) {
        tokens.insert(future.Add(file, name));
        tokens.insert(recent.Add(file, name));
    }
    EXPECT_EQ(tokens.size(), 6u) << "every entry has a token of its own";
    EXPECT_EQ(Metadata(future), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Metadata(recent), (std::vector<std::string>{"c", "b", "a"})) << "newest first";
    EXPECT_EQ(Metadata(StorageApplicationPermissions::FutureAccessList()), Metadata(future)) << "one list per application";

    future.Clear();
    EXPECT_TRUE(StorageApplicationPermissions::FutureAccessList().Entries().empty());
    EXPECT_EQ(recent.Entries().size(), 3u) << "clearing one leaves the other";
    // Cleared through a newly fetched handle and checked through the old one; the clear of the
    // other list was checked the opposite way round.
    StorageApplicationPermissions::MostRecentlyUsedList().Clear();
    EXPECT_TRUE(recent.Entries().empty());
    future.Clear();  // an empty list clears quietly
}

TEST_F(AccessListTest, AFullListDropsItsOldestOrRefusesMore) {
    const StorageFile file(DataRoot() / "page.html");
    auto recent = StorageApplicationPermissions::MostRecentlyUsedList();
    ASSERT_EQ(recent.MaximumItemsAllowed(), 25u);
    // Adds 0 to 29 to a list that holds 25: the five oldest, 0 to 4, drop out, which leaves 29 in
    // front and 5 at the back.
    for (int i = 0; i < 30; ++i) recent.Add(file, std::to_string(i));
    const auto metadata = Metadata(recent);
    ASSERT_EQ(metadata.size(), 25u);
    EXPECT_EQ(metadata.front(), "29");
    EXPECT_EQ(metadata.back(), "5");

    auto future = StorageApplicationPermissions::FutureAccessList();
    // Filled to the limit the list itself reports, so the next Add is the first one too many. It
    // has to fail without evicting an entry.
    for (std::uint32_t i = 0; i < future.MaximumItemsAllowed(); ++i) future.Add(file);
    EXPECT_EQ(brivel::testing::CodeOfCall([&] { future.Add(file, "one more"); }), core::E_Fail);
    EXPECT_EQ(future.Entries().size(), future.MaximumItemsAllowed());
}

TEST_F(AccessListTest, EachPlaceOfApplicationDataHasListsOfItsOwn) {
    const StorageFile file(DataRoot() / "page.html");
    // A copy, not a reference: the paths are needed again after Configure has replaced the current
    // data.
    const auto first = ApplicationData::Current().Paths();
    StorageApplicationPermissions::FutureAccessList().Add(file, "first");

    ApplicationData::Configure({DataRoot() / "other", DataRoot() / "other-temp", DataRoot() / "other" / "settings.json"});
    EXPECT_TRUE(StorageApplicationPermissions::FutureAccessList().Entries().empty());

    // The entry is back once the first places are, so a list belongs to its places and outlives a
    // switch to others.
    ApplicationData::Configure(first);
    EXPECT_EQ(Metadata(StorageApplicationPermissions::FutureAccessList()), std::vector<std::string>{"first"});
}

TEST_F(JumpListTest, TheDesktopsJumpListLoadsWhatWasSavedAndRecordsEverySave) {
    EXPECT_TRUE(JumpList::IsSupported());
    application_->SetJumpList({JumpListSystemGroupKind::Recent,
                               {JumpListItem::CreateWithArguments("https://example.com/", "Example"),
                                JumpListItem::CreateSeparator()}});

    // What the shell does at every launch: no system group, no items.
    const auto list = Finish(JumpList::LoadCurrentAsync());
    // Stops the test on an empty result, which the lines below would dereference.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->SystemGroupKind(), JumpListSystemGroupKind::Recent);
    ASSERT_EQ(list->Items().size(), 2u);
    EXPECT_EQ(list->Items()[0].DisplayName, "Example");
    EXPECT_EQ(list->Items()[1].Kind, JumpListItemKind::Separator);
    list->SystemGroupKind(JumpListSystemGroupKind::None);
    list->Items().clear();
    EXPECT_EQ(application_->CurrentJumpList().Items.size(), 2u) << "nothing changes before the save";
    Finish(list->SaveAsync());

    const JumpListContent cleared{JumpListSystemGroupKind::None, {}};
    // Exactly one recorded save: seeding through SetJumpList does not count as one.
    EXPECT_EQ(application_->JumpListSaves(), std::vector<JumpListContent>{cleared});
    EXPECT_EQ(Finish(JumpList::LoadCurrentAsync())->Items().size(), 0u);
    EXPECT_EQ(application_->CurrentJumpList(), cleared);
}

TEST_F(JumpListTest, WithoutSupportOrABackendNothingLoadsOrSaves) {
    application_->SetJumpListSupported(false);
    EXPECT_FALSE(JumpList::IsSupported());
    EXPECT_EQ(FailureOf(JumpList::LoadCurrentAsync()), core::E_NotImpl);
    EXPECT_EQ(FailureOf(JumpList().SaveAsync()), core::E_NotImpl);
    EXPECT_TRUE(application_->JumpListSaves().empty());

    // Without an application the code changes from E_NotImpl to E_IllegalMethodCall, so a caller
    // can tell an unsupported desktop from an absent backend.
    application_.reset();
    EXPECT_FALSE(JumpList::IsSupported());
    EXPECT_EQ(FailureOf(JumpList::LoadCurrentAsync()), core::E_IllegalMethodCall);
    EXPECT_EQ(FailureOf(JumpList().SaveAsync()), core::E_IllegalMethodCall);
}
