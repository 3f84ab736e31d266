/*
 * Tests the main run loop and dispatch queues under a manual clock. Work posted from other threads
 * runs on the main thread while runUntil spins the loop. Timers fire in due order as
 * Clock::advance moves time, each timer seeing its own fire time, and cancelled timers never fire.
 * A serial queue keeps submission order. It also checks that the log masks registered secrets in
 * every line.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

using plat::Clock;
using plat::RunLoop;

class RunLoopTest : public ::testing::Test {
  protected:
    // Each test starts from an empty main loop and a manual clock at a fixed time; TearDown
    // empties the loop again and restores the real clock so later tests see neither.
    void SetUp() override {
        RunLoop::main().reset();
        Clock::setManual(1'700'000'000);
    }
    void TearDown() override {
        RunLoop::main().reset();
        Clock::setReal();
    }
};

TEST_F(RunLoopTest, WorkPostedFromAnotherThreadRunsOnTheMainThread) {
    std::atomic<bool> ranOnMain{false};
    bool done = false;
    std::thread t([&] {
        RunLoop::main().post([&] {
            ranOnMain = RunLoop::main().isMainThread();
            done = true;
        });
    });
    // done is only touched on the main thread inside runUntil, so a plain bool is enough; the 5 is
    // the timeout after which runUntil gives up and returns false.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 5));
    t.join();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(RunLoopTest, TimersFireInOrderAsTheManualClockAdvances) {
    std::vector<int> fired;
    RunLoop::main().schedule(2.0, [&] { fired.push_back(2); });
    RunLoop::main().schedule(1.0, [&] { fired.push_back(1); });
    auto repeating = RunLoop::main().schedule(
        1.5, [&] { fired.push_back(15); }, 1.5);
    // No time has passed, so draining finds no timer due and nothing fires.
    RunLoop::main().drain();
    EXPECT_TRUE(fired.empty());
    Clock::advance(3.0);
    // Timers are due at 1, 1.5 (repeating every 1.5) and 2; advancing by 3 fires 1 at t=1, 15 at
    // 1.5, 2 at 2 and 15 again at 3.0, giving {1, 15, 2, 15}.
    EXPECT_EQ(fired, (std::vector<int>{1, 15, 2, 15}));
    // The repeating timer's next firing, at 4.5, is cancelled before the clock moves on by 10, so
    // the count stays at 4.
    RunLoop::main().cancel(repeating);
    Clock::advance(10);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(RunLoopTest, TimerSeesTheClockAtItsOwnFireTime) {
    const double start = Clock::now();
    double seen = 0;
    RunLoop::main().schedule(86400, [&] { seen = Clock::now(); });
    Clock::advance(3 * 86400);
    // One advance over three days still runs the timer with the clock set to its own due time, not
    // to the end of the advance.
    EXPECT_DOUBLE_EQ(seen, start + 86400);
    EXPECT_DOUBLE_EQ(Clock::now(), start + 3 * 86400);
}

TEST_F(RunLoopTest, CancelledTimerNeverFires) {
    bool fired = false;
    auto id = RunLoop::main().schedule(1, [&] { fired = true; });
    EXPECT_TRUE(RunLoop::main().isScheduled(id));
    RunLoop::main().cancel(id);
    Clock::advance(5);
    EXPECT_FALSE(fired);
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsTimeout) {
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
}

TEST(DispatchQueueTest, SerialQueueKeepsOrderAndPostsBack) {
    plat::DispatchQueue q("test.serial");
    std::vector<int> order;
    std::mutex m;
    for (int i = 0; i < 50; ++i) {
        q.async([&, i] {
            std::lock_guard<std::mutex> lock(m);
            order.push_back(i);
        });
    }
    // waitIdle returns only after all 50 jobs ran, so order is read complete; the mutex guards it
    // against the queue's thread.
    q.waitIdle();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);

    bool back = false;
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Low).async([&] {
        RunLoop::main().post([&] { back = RunLoop::main().isMainThread(); });
    });
    // The job runs on a low-priority global queue and posts back to the main loop; the flag is set
    // only when the posted block runs on the main thread during runUntil.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return back; }, 5));
}

TEST(LogTest, SecretsAreMaskedInEveryLine) {
    std::vector<std::string> lines;
    plat::log::setSink([&](plat::log::Level, const std::string& l) { lines.push_back(l); });
    plat::log::addSecret("ABCDEF0123456789");
    plat::log::debug("设备唯一号:ABCDEF0123456789");
    plat::log::error("key=ABCDEF0123456789 and again ABCDEF0123456789");
    plat::log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    // Each occurrence of the registered secret is replaced by four asterisks, including repeats
    // within one line and text around it in other scripts.
    EXPECT_EQ(lines[0], "设备唯一号:****");
    EXPECT_EQ(lines[1], "key=**** and again ****");
}
