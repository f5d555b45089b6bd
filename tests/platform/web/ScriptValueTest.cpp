/*
 * Fixes how script values turn into strings and 32-bit integers, by the rules of JavaScript.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/web/WebAllowedObject.h"

using platform::web::ScriptToInt32;
using platform::web::ScriptToString;
using platform::web::ScriptValue;

TEST(ScriptValue, ConvertsArgumentsAsPageScriptWould) {
    EXPECT_EQ(ScriptToString(ScriptValue{}), "");
    EXPECT_EQ(ScriptToString(ScriptValue{true}), "true");
    EXPECT_EQ(ScriptToString(ScriptValue{42.0}), "42");
    EXPECT_EQ(ScriptToString(ScriptValue{-0.5}), "-0.5");
    EXPECT_EQ(ScriptToString(ScriptValue{0.1}), "0.1");
    EXPECT_EQ(ScriptToString(ScriptValue{std::string("PageHaveMedia")}), "PageHaveMedia");

    // Fractions are cut off toward zero, so -12.9 gives -12 and not -13.
    EXPECT_EQ(ScriptToInt32(ScriptValue{12.9}), 12);
    EXPECT_EQ(ScriptToInt32(ScriptValue{-12.9}), -12);
    EXPECT_EQ(ScriptToInt32(ScriptValue{4294967297.0}), 1) << "wraps modulo 2^32";
    // 2^31 is one past the largest value and wraps to the smallest, written as a subtraction
    // because 2147483648 does not fit an int.
    EXPECT_EQ(ScriptToInt32(ScriptValue{2147483648.0}), -2147483647 - 1);
    EXPECT_EQ(ScriptToInt32(ScriptValue{std::numeric_limits<double>::quiet_NaN()}), 0);
    EXPECT_EQ(ScriptToInt32(ScriptValue{std::string(" 17 ")}), 17);
    // Trailing letters spoil the whole text; the leading 12 is not kept.
    EXPECT_EQ(ScriptToInt32(ScriptValue{std::string("12px")}), 0);
    EXPECT_EQ(ScriptToInt32(ScriptValue{}), 0);
}
