/*
 * Checks TV_ASSERT: a false condition ends the process with a message giving the call's text, the
 * condition and the file, and a true one lets the test go on. Calling RunLoop::drain from a second
 * thread is also caught. Both death tests are skipped when kAssertsEnabled is false.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Assert.h"
#include "platform/core/RunLoop.h"

using plat::kAssertsEnabled;

TEST(Assert, AFalseConditionEndsTheProcessWithTheCallNamed) {
    if (!kAssertsEnabled) GTEST_SKIP() << "TV_ASSERT checks only in Debug and sanitizer builds";
    // The threadsafe style re-runs the test binary for the dying child instead of forking a
    // process that may already have threads, as the last test needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(TV_ASSERT(1 + 1 == 3, "Sum::of: wrong total"),
                 "assertion failed: Sum::of: wrong total \\(1 \\+ 1 == 3\\) at .*AssertTest.cpp");
}

TEST(Assert, ATrueConditionGoesOn) {
    int checked = 0;
    TV_ASSERT(++checked == 1, "Count::once: counted twice");
    // Checked once where asserts are on; not evaluated at all where they are off.
    EXPECT_EQ(checked, kAssertsEnabled ? 1 : 0);
}

TEST(Assert, RunningTheMainLoopFromAnotherThreadIsCaught) {
    if (!kAssertsEnabled) GTEST_SKIP() << "TV_ASSERT checks only in Debug and sanitizer builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    plat::RunLoop::main();  // this thread is the main thread
    EXPECT_DEATH(std::thread([] { plat::RunLoop::main().drain(); }).join(),
                 "RunLoop::drain: not on the main thread");
}
