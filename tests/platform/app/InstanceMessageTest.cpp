/*
 * These tests take argument lists through the byte format in which one start of the program passes
 * them to another, and through the replies that come back. Encode and Decode must be exact
 * inverses, MessageSize must tell the full length from the header alone, and refusals must carry a
 * reason. WhyNotSendable covers the limits on the sender's side.
 */
#include "platform/app/InstanceMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace message = platform::app::InstanceMessage;

TEST(InstanceMessageTest, ArgumentsSurviveTheWire) {
    // The explicit length 3 keeps the zero byte inside the second-last argument; a plain literal
    // would end at "a".
    const std::vector<std::string> arguments{"", "brivel:x", std::string("a\0b", 3), "\xC3\xBC"};
    const auto bytes = message::Encode(arguments);
    EXPECT_EQ(message::MessageSize(bytes.substr(0, message::HeaderSize)), bytes.size());
    EXPECT_EQ(message::Decode(bytes), arguments);
    // An empty list must decode to an empty vector, which differs from the empty result that
    // stands for a failed decode.
    EXPECT_EQ(message::Decode(message::Encode({})), std::vector<std::string>{});
}

TEST(InstanceMessageTest, MalformedMessagesAreRefusedWithAReason) {
    const auto bytes = message::Encode({"brivel:x", "y"});
    std::string tooLong = bytes;
    tooLong[8] = '\x7f';  // a length far beyond the limit
    std::string tooMany = bytes;
    tooMany[12] = '\x10';  // 4096 * 256 arguments
    // The cases are one byte short, one byte over, foreign text, nothing at all, a partial header,
    // two inflated fields, and 4097 arguments where 4096 is the most.
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string("garbage"),
                                   std::string(), bytes.substr(0, 5), tooLong, tooMany,
                                   message::Encode(std::vector<std::string>(4097, "x"))}) {
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
        std::string problem;
        EXPECT_FALSE(message::Decode(bad, &problem)) << bad.size();
        EXPECT_FALSE(problem.empty()) << bad.size();
    }
    // A start that is not ours is told so from its first bytes on.
    std::string problem;
    EXPECT_FALSE(message::MessageSize("GET ", &problem));
    EXPECT_FALSE(problem.empty());
    // A header still coming is no problem yet.
    problem.clear();
    EXPECT_FALSE(message::MessageSize(bytes.substr(0, 10), &problem));
    EXPECT_TRUE(problem.empty());
}

TEST(InstanceMessageTest, WhatCannotBeSentIsSaidBeforeSending) {
    EXPECT_TRUE(message::WhyNotSendable(std::vector<std::string>(4096, "x")).empty());
    EXPECT_NE(message::WhyNotSendable(std::vector<std::string>(4097, "x")).find("4097"), std::string::npos);
    EXPECT_FALSE(message::WhyNotSendable({std::string(message::MaximumPayload, 'x')}).empty());
}

TEST(InstanceMessageTest, RepliesSayTakenOrWhyNot) {
    EXPECT_FALSE(message::RefusalOf(message::AcceptedReply()));
    EXPECT_EQ(message::RefusalOf(message::RefusedReply("busy")), "busy");
    // A refusal without a reason is still a refusal: the result holds an empty string, whereas an
    // accepted reply gives no value.
    EXPECT_EQ(message::RefusalOf(message::RefusedReply("")), "");
    EXPECT_FALSE(message::RefusalOf(""));
    // A reason is text of a sentence's length, whatever was asked to go in it.
    EXPECT_EQ(message::RefusalOf(message::RefusedReply("\xff")), "\xEF\xBF\xBD");
    EXPECT_LE(message::RefusedReply(std::string(100000, 'x')).size(), 1025u);
}

}  // namespace
