// A screen's callbacks run only while the screen lives, whoever calls them later.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

using namespace plat;

namespace {

// Holds only counters the wrapped callbacks write, so a test can tell whether the callback ran.
class CountingScreen : public ViewController {
  public:
    int taps = 0;
    std::string lastAnswer;
};

}  // namespace

TEST(WeakAction, ButtonActionReachesTheLivingScreen) {
    auto screen = std::make_shared<CountingScreen>();
    Control::Action action =
        ViewController::weakAction(screen.get(), [](CountingScreen& s) { ++s.taps; });
    Button button;
    // The action receives the Control that fired it; the lambda is given the screen instead.
    action(button);
    action(button);
    EXPECT_EQ(screen->taps, 2);
}

TEST(WeakAction, CallbackAfterTheScreenIsGoneDoesNothing) {
    auto screen = std::make_shared<CountingScreen>();
    bool ran = false;
    std::function<void(const std::string&, bool)> answer = ViewController::weakAction(
        screen.get(), [&ran](CountingScreen& s, const std::string& text, bool) {
            ran = true;
            s.lastAnswer = text;
        });
    // This drops the only owner, so the wrapper finds the screen gone and skips the callback.
    screen.reset();  // the user left: the store's answer comes later
    answer("删除成功", true);
    EXPECT_FALSE(ran);
}

TEST(WeakAction, PassesTheCallersArgumentsAndGivesBackTheResult) {
    auto screen = std::make_shared<CountingScreen>();
    std::function<int(int, int)> add = ViewController::weakAction(
        screen.get(), [](CountingScreen& s, int a, int b) { return a + b + s.taps; });
    screen->taps = 1;
    EXPECT_EQ(add(2, 3), 6);
    screen.reset();
    // While the screen is alive: 2 + 3 + 1 = 6. Once it is gone the callback is skipped and an int
    // 0 is returned.
    EXPECT_EQ(add(2, 3), 0);  // gone: a default value
}

TEST(WeakAction, TheCallHoldsTheScreenUntilItReturns) {
    auto screen = std::make_shared<CountingScreen>();
    std::weak_ptr<CountingScreen> watch = screen;
    std::function<void()> closeAndCount;
    // The callback resets the only outside owner while it runs. watch stays unexpired inside the
    // call, so the call holds the screen until it returns, and the screen goes only after that.
    closeAndCount = ViewController::weakAction(screen.get(), [&screen, &watch](CountingScreen& s) {
        screen.reset();  // the callback drops the last outside owner
        EXPECT_FALSE(watch.expired());
        ++s.taps;  // still safe to touch
    });
    closeAndCount();
    EXPECT_TRUE(watch.expired());
}
