#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MainPage.h"
#include "app/WebViewPivot.h"
#include "tests/support/ShellTest.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class TabLogTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        log = std::make_unique<brivel::testing::LogCapture>();
    }
    void TearDown() override {
        ShellTest::TearDown();
        log.reset();
    }
    // Past every wait of the tab handlers.
    void Settle() { AdvanceTime(250ms); }
    // The tab events as "added count@index" and "closed count".
    std::vector<std::string> TabEvents() const {
        std::vector<std::string> events;
        for (const auto& line : log->Lines()) {
            const auto event = json::parse(line);
            if (event["event"] == "tab-added")
                events.push_back("added " + event["count"].dump() + "@" + event["index"].dump());
            else if (event["event"] == "tab-closed")
                events.push_back("closed " + event["count"].dump());
        }
        return events;
    }

    std::unique_ptr<brivel::testing::LogCapture> log;
};

}  // namespace

TEST_F(TabLogTest, EveryTabAddedAndClosedIsCountedWhicheverWayItWent) {
    ASSERT_TRUE(Open());
    Settle();
    ASSERT_TRUE(page->PivotMain->Tabs().empty()) << "a window opened without an address starts with no tab";
    page->AddTab();
    Settle();
    EXPECT_EQ(TabEvents(), std::vector<std::string>{"added 1@0"});

    log->Clear();
    page->AddTab();
    page->AddTab();
    Settle();
    page->CloseOneTab(page->PivotMain->Tabs()[1]);
    Settle();
    EXPECT_EQ(TabEvents(), (std::vector<std::string>{"added 2@1", "added 3@2", "closed 2"}));

    log->Clear();
    page->ClearTabs();
    Settle();
    ASSERT_EQ(page->PivotMain->Items().Size(), 1u);
    // The window adds a tab before it clears the strip, then the one it keeps.
    EXPECT_EQ(TabEvents(), (std::vector<std::string>{"added 3@2", "closed 2", "closed 1", "closed 0", "added 1@0"}));
    EXPECT_TRUE(log->Events("warning").empty());
}

TEST_F(TabLogTest, ANewTabRetitlesTheWindow) {
    ASSERT_TRUE(Open());
    Settle();
    log->Clear();
    page->AddTab();
    page->AddTab();
    Settle();
    std::vector<std::string> titles;
    for (const auto& event : log->Events("title-changed")) titles.push_back(event["title"]);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "New tab 2"), titles.end());
    EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end()) << "only changes are logged";
}
