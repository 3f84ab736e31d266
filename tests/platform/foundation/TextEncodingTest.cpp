#include <gtest/gtest.h>

#include "platform/foundation/TextEncoding.h"

using namespace plat::text_encoding;

TEST(TextEncoding, GBKBothWays) {
    const std::string gbk("\xD2\xA9\xC6\xB7 ok", 7);  // "药品 ok"
    EXPECT_EQ(fromUTF8("药品 ok", "GBK"), gbk);
    EXPECT_EQ(toUTF8(gbk, "GBK"), "药品 ok");
    EXPECT_EQ(fromUTF8("", "GBK"), "");
}

TEST(TextEncoding, WhatDoesNotConvertGivesNothing) {
    EXPECT_FALSE(fromUTF8("\xff\xfe", "GBK"));            // not UTF-8
    EXPECT_FALSE(fromUTF8("药 😀", "GBK"));                // no such character in GBK
    EXPECT_FALSE(toUTF8(std::string("\xD2", 1), "GBK"));  // cut off inside a character
    EXPECT_FALSE(fromUTF8("药", "no-such-charset"));
}
