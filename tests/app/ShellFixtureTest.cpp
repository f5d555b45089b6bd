#include "tests/support/ShellTest.h"

namespace {

using ShellFixtureTest = brivel::testing::ShellTest;

TEST_F(ShellFixtureTest, OpensTheMainPageOnceAndReusesIt) {
    const auto first = Open(std::string());
    ASSERT_TRUE(first);
    EXPECT_EQ(Open(std::string("NewWindow")), first) << "the frame keeps one main page";
}

}  // namespace
