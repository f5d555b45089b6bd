/*
 * Checks which request header names and values are accepted and how the accepted ones are written
 * out. The first part feeds a table of User-Agent texts to both the call that answers false and
 * the one that throws, so the two must agree on each row. The other tests append headers one by
 * one and compare the whole output, since a refused header must leave no trace in it.
 */
#include <gtest/gtest.h>

#include "platform/core/Errors.h"
#include "platform/net/HttpRequestHeaderCollection.h"

using platform::core::E_InvalidArg;
using platform::core::HResultError;
using platform::net::HttpProductInfoHeaderValueCollection;
using platform::net::HttpRequestHeaderCollection;

struct UserAgentCase {
    const char* text;
    const char* parsed;  // null: refused
};

class UserAgentParse : public ::testing::TestWithParam<UserAgentCase> {};

TEST_P(UserAgentParse, AcceptsProductsAndCommentsOnly) {
    const UserAgentCase& c = GetParam();
    HttpProductInfoHeaderValueCollection agent;
    // A product is already present, so the row shows that an accepted text is added after it with
    // one space and that a refused one leaves it as it was.
    ASSERT_TRUE(agent.TryParseAdd("Before/1"));
    EXPECT_EQ(agent.TryParseAdd(c.text), c.parsed != nullptr);

    HttpProductInfoHeaderValueCollection thrower;
    if (c.parsed) {
        EXPECT_EQ(agent.ToString(), std::string("Before/1 ") + c.parsed);
        EXPECT_NO_THROW(thrower.ParseAdd(c.text));
        EXPECT_EQ(thrower.ToString(), c.parsed);
    } else {
        EXPECT_EQ(agent.ToString(), "Before/1") << "a refused value adds nothing";
        try {
            thrower.ParseAdd(c.text);
            ADD_FAILURE() << "ParseAdd took " << c.text;
        } catch (const HResultError& e) {
            EXPECT_EQ(e.Code(), E_InvalidArg);
        }
        EXPECT_TRUE(thrower.Empty());
    }
}

// Runs of blanks and tabs between products shrink to one space and are trimmed at the ends.
// Comments may nest and hold escaped parentheses, but they must close and must stand apart from
// the product before them.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserAgentParse,
    ::testing::Values(
        UserAgentCase{"ie", "ie"},
        UserAgentCase{"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Brivel/0.1",
                      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Brivel/0.1"},
        UserAgentCase{"  a/1 \t b  ", "a/1 b"},
        UserAgentCase{"a (nested (comment) \\) escaped)", "a (nested (comment) \\) escaped)"},
        UserAgentCase{"a (caf\xC3\xA9)", "a (caf\xC3\xA9)"},
        UserAgentCase{"", nullptr},
        UserAgentCase{"   ", nullptr},
        UserAgentCase{"a/", nullptr},
        UserAgentCase{"/1.0", nullptr},
        UserAgentCase{"a/b/c", nullptr},
        UserAgentCase{"na@me", nullptr},
        UserAgentCase{"a (unclosed", nullptr},
        UserAgentCase{"a)", nullptr},
        UserAgentCase{"a(b)", nullptr},
        UserAgentCase{"ie\r\nX-Injected: 1", nullptr},
        UserAgentCase{"a (b\nc)", nullptr},
        UserAgentCase{"a (b\\", nullptr}));

TEST(HttpRequestHeaderCollection, AppendChecksNamesAndValues) {
    HttpRequestHeaderCollection headers;
    headers.Append("X-One", "  1 ");
    headers.Append("x-one", "2");
    headers.Append("User-Agent", "Brivel/0.1");
    headers.Append("X-Empty", "");
    // Names match without regard to case and keep their first spelling, so X-One and x-one share a
    // line with their values joined by a comma. User-Agent comes first although it was appended
    // third.
    EXPECT_EQ(headers.ToString(), "User-Agent: Brivel/0.1\r\nX-One: 1, 2\r\nX-Empty: \r\n");

    for (const auto& [name, value] : std::initializer_list<std::pair<std::string, std::string>>{
             {"Bad Name", "v"}, {"", "v"}, {"X:Colon", "v"}, {"X", "a\r\nX-Injected: 1"}, {"X", "a\nb"},
             {"X", std::string("a\0b", 3)}, {"X", "bell\a"}, {"User-Agent", "ie\r\n"}}) {
        // A fresh collection for each pair, so the empty output afterwards speaks for that pair
        // alone.
        HttpRequestHeaderCollection refused;
        EXPECT_THROW(refused.Append(name, value), HResultError) << name << ": " << value;
        EXPECT_EQ(refused.ToString(), "");
    }
}

TEST(HttpRequestHeaderCollection, WithoutValidationStillRefusesLineBreaks) {
    HttpRequestHeaderCollection headers;
    EXPECT_TRUE(headers.TryAppendWithoutValidation("X-Loose", "\ttabs and \x01 odd bytes"));
    EXPECT_TRUE(headers.TryAppendWithoutValidation("User-Agent", "Not (a valid/ product"));
    EXPECT_FALSE(headers.TryAppendWithoutValidation("X-Bad", "a\rb"));
    EXPECT_FALSE(headers.TryAppendWithoutValidation("X-Bad", "a\nb"));
    EXPECT_FALSE(headers.TryAppendWithoutValidation("X-Bad", std::string("a\0b", 3)));
    EXPECT_FALSE(headers.TryAppendWithoutValidation("Bad Name", "v"));
    EXPECT_FALSE(headers.TryAppendWithoutValidation("User-Agent", "ie\r\nX-Injected: 1"));
    // Skipping validation lets an unbalanced comment and a control byte through, yet the leading
    // tab is still trimmed and the five refused calls add no line.
    EXPECT_EQ(headers.ToString(), "User-Agent: Not (a valid/ product\r\nX-Loose: tabs and \x01 odd bytes\r\n");
}
