// Costly debug texts are made only when the line goes somewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

TEST(Log, CostlyDebugTextIsMadeOnlyWhenTheLineGoesSomewhere) {
    // Whether debug is on is process-wide, so it is saved here and restored at the end for the
    // tests that run later.
    const bool wasOn = plat::log::debugEnabled();
    int made = 0;
    auto line = [&] {
        ++made;
        return std::string("JSON: {}");
    };

    // With no sink and debug off the line goes nowhere, so the lambda must never be called.
    plat::log::setSink(nullptr);
    plat::log::setDebugEnabled(false);
    plat::log::debug(line);
    EXPECT_EQ(made, 0);

    std::vector<std::string> lines;
    // A sink alone makes the line go somewhere even with debug off, so the text is built exactly
    // once.
    plat::log::setSink([&](plat::log::Level, const std::string& text) { lines.push_back(text); });
    plat::log::debug(line);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "JSON: {}");

    plat::log::setSink(nullptr);
    // With no sink but debug on, the line goes to standard error, which is captured to check it.
    plat::log::setDebugEnabled(true);
    testing::internal::CaptureStderr();
    plat::log::debug(line);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("JSON: {}"), std::string::npos);
    EXPECT_EQ(made, 2);
    plat::log::setDebugEnabled(wasOn);
}
