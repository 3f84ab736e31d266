#pragma once
// The one base of the test fixtures that put views in a window. It promises every case the same
// start and the same rules:
//  - an empty main run loop bound to the test's thread, the main screen at its default size and
//    no animation records;
//  - the manual clock, standing at `Setup::clockStart`: timers, animations and toasts move only
//    when the case lets time pass (settle(), passTime()), never by waiting on the wall clock;
//  - on request, a fresh data folder with the app's record store open, and a key window;
//  - one tapText / tapView rule: the view is found, the touch lands on it (the hit view is the
//    view, inside it, or the ancestor that takes its touches), and then the loop settles. Either
//    returns a failed assertion result naming what went wrong otherwise, so
//    `ASSERT_TRUE(tapText("..."))` checks the hit.
// Everything is undone in TearDown, so no case sees another's state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace testing_support {

class WindowTest : public ::testing::Test {
  protected:
    // 2026-03-01 12:00 in Asia/Shanghai.
    static constexpr double kDefaultStart = 1772337600.0;

    struct Setup {
        double clockStart = kDefaultStart;  // where the manual clock stands at the start
        bool window = true;                 // a key window made in SetUp
        bool store = false;                 // a new data folder with the record store open
        double settleSeconds = 0.5;         // how far settle() without an argument moves the clock
    };

    WindowTest() = default;
    explicit WindowTest(Setup setup) : setup_(setup) {}

    void SetUp() override;
    void TearDown() override;

    // A new key window the size of the main screen, replacing `window`.
    void makeWindow();
    // A new data folder with the app's record store opened in it; fails the case when it cannot.
    void openStore();

    // Lets pushes, pops, animations and posted work finish: the manual clock moves the given time
    // (Setup::settleSeconds) on in five steps, each after the posted work ran. It waits for no
    // other thread: a case waits for the sample server's answer with runUntil(condition).
    void settle();
    void settle(double seconds);
    // The manual clock moves the given time on, firing the timers that come due (a toast going,
    // a reminder), then the loop settles.
    void passTime(double seconds);

    // The view showing the text in the window, or null.
    std::shared_ptr<plat::View> find(const std::string& text);
    // Found and not hidden by itself or an ancestor.
    bool shows(const std::string& text);
    // Every visible text in the window, for failure messages.
    std::string texts();

    // Taps the centre of the view showing the text, by the tapText rule above.
    ::testing::AssertionResult tapText(const std::string& text);
    // Taps the centre of the view's visible part, by the same rule.
    ::testing::AssertionResult tapView(const plat::View& view);
    // The same tap, returning at once: posted work (a store's answer) has not run yet, for cases
    // about what a screen does while its work is in flight.
    ::testing::AssertionResult tapViewWithoutSettling(const plat::View& view);

    std::shared_ptr<plat::Window> window;

  private:
    ::testing::AssertionResult touch(const plat::View& view, const std::string& name);

    Setup setup_;
    bool storeOpen_ = false;
};

// Whether two rects agree to within eps points on every edge (frames computed in floating point).
inline bool rectNear(const plat::Rect& a, const plat::Rect& b, double eps = 0.01) {
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps &&
           std::abs(a.width() - b.width()) < eps && std::abs(a.height() - b.height()) < eps;
}

}  // namespace testing_support
