/*
 * Checks how the bytes of an HTTP body turn into text. Each row pairs a content type and raw bytes
 * with the UTF-8 the string read has to give, and one parameterised test runs the rows. The same
 * content is then read as a buffer, which has to return the raw bytes whatever the charset.
 */
#include <gtest/gtest.h>

#include "platform/net/HttpContent.h"

using platform::net::HttpContent;

struct DecodeCase {
    const char* contentType;
    std::string bytes;
    std::string text;
};

class HttpContentDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(HttpContentDecode, GivesValidUtf8) {
    const DecodeCase& c = GetParam();
    const HttpContent content(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()), c.contentType);
    EXPECT_EQ(content.ReadAsStringAsync().GetResults(), c.text);
    const auto buffer = content.ReadAsBufferAsync().GetResults();
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.bytes) << "the buffer is the bytes as they came";
}

// Rows whose bytes include a zero give a length, since the literal alone would end at the first
// zero. The big-endian row passes 00 68 00: the pair gives h and the odd last byte U+FFFD.
// Literals are split after a hex escape where the next letter would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpContentDecode,
    ::testing::Values(
        DecodeCase{"text/plain", "caf\xC3\xA9", "caf\xC3\xA9"},
        DecodeCase{"", "", ""},
        // Each byte of invalid UTF-8 (a stray lead, a lone continuation, a cut sequence) becomes U+FFFD.
        DecodeCase{"text/plain", "a\xFF" "b\x80" "c\xE2\x82",
                   "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD"},
        DecodeCase{"text/html; charset=ISO-8859-1", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        DecodeCase{"text/html;Charset=\"windows-1252\"", "\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
        DecodeCase{"text/plain; charset=utf-16le", std::string("h\0i\0", 4), "hi"},
        DecodeCase{"text/plain; charset=utf-16be", std::string("\0h\0", 3), "h\xEF\xBF\xBD"},
        DecodeCase{"text/plain; charset=x-unknown", "caf\xC3\xA9", "caf\xC3\xA9"},
        // A byte order mark wins over the charset and is not part of the text.
        DecodeCase{"text/plain; charset=iso-8859-1", "\xEF\xBB\xBFok", "ok"},
        DecodeCase{"text/plain", std::string("\xFF\xFEo\0k\0", 6), "ok"},
        DecodeCase{"text/plain", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
        DecodeCase{"text/plain", std::string("\xFE\xFF\xD8\x3D", 4), "\xEF\xBF\xBD"}));
