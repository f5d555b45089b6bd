/*
 * Checks text helpers that store UTF-8 but count in UTF-16 units, along with repair of invalid
 * bytes, trimming, case mapping and formatting with numbered placeholders.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Text.h"

using namespace platform::core;

// "a", U+1F600 (a surrogate pair in UTF-16), "b", U+00E9
static const std::string Mixed = "a\xF0\x9F\x98\x80" "b\xC3\xA9";

TEST(Text, CountsAndCutsInUtf16UnitsWithoutSplittingPairs) {
    // One unit each for the three plain characters and two for the pair make 5.
    EXPECT_EQ(Utf16Length(Mixed), 5u);
    EXPECT_EQ(Utf16Prefix(Mixed, 1), "a");
    EXPECT_EQ(Utf16Prefix(Mixed, 2), "a") << "half a pair is left out";
    EXPECT_EQ(Utf16Prefix(Mixed, 3), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16Prefix(Mixed, 99), Mixed);
    // Units 2 and 3 are the pair's second half and the b. The skipped half still uses up one of
    // the two units, so the last letter is not reached.
    EXPECT_EQ(Utf16Slice(Mixed, 2, 2), "b") << "a slice starting inside a pair skips it";
    EXPECT_EQ(Utf16Slice(Mixed, 3, 99), "b\xC3\xA9");
    EXPECT_EQ(Utf16Slice(Mixed, 10, 2), "");
    EXPECT_EQ(ToUtf8(ToUtf16(Mixed)), Mixed);
}

TEST(Text, InvalidUtf8BecomesReplacementCharacters) {
    const std::string broken = "ok\xFF\xC3";
    EXPECT_FALSE(IsValidUtf8(broken));
    EXPECT_EQ(SanitizeUtf8(broken), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(broken)));
    // Two letters plus one replacement for each bad byte.
    EXPECT_EQ(Utf16Length(broken), 4u);
}

TEST(Text, TrimAndCase) {
    // The trailing bytes are a no-break space, which is trimmed like ordinary white space.
    EXPECT_EQ(Trim(" \t\r\n rm-1104_1001 \xC2\xA0"), "rm-1104_1001");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("a b"), "a b");
    EXPECT_EQ(ToUpper("htc mozart \xC3\xA9"), "HTC MOZART \xC3\x89");
    EXPECT_EQ(ToLower("SURFACE BOOK"), "surface book");
    EXPECT_TRUE(EqualsIgnoreCase("Desktop", "DESKTOP"));
}

TEST(Text, CompositeFormat) {
    EXPECT_EQ(Format("{0} \xE2\x80\x93 {1}", {"Title", "Brivel"}), "Title \xE2\x80\x93 Brivel");
    // Placeholders may repeat and come in any order, and doubled braces stand for single ones.
    EXPECT_EQ(Format("{1}{0}{1} {{x}}", {"a", "b"}), "bab {x}");
    EXPECT_THROW(Format("{2}", {"a"}), std::invalid_argument);
    EXPECT_THROW(Format("{0", {"a"}), std::invalid_argument);
    EXPECT_EQ(ReplaceAll("a b c", " ", "_"), "a_b_c");
}
