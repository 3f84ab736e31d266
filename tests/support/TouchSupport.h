#pragma once
// A test's tap stands for a person's, who waits for a screen sliding in or out to arrive before
// touching it again: this waits until the window takes touches, on whichever clock the test runs.
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace testing_support {

inline void waitForTouches(plat::Window& window) {
    const double left = window.touchesIgnoredUntil() - plat::Clock::now();
    if (left <= 0) return;
    if (plat::Clock::isManual())
        plat::Clock::advance(left);
    else
        plat::RunLoop::main().runUntil([&] { return !window.isIgnoringTouches(); }, left + 1);
    window.layoutIfNeeded();
}

}  // namespace testing_support
