/*
 * Clock time comes from the wall clock unless a manual time is set. The two atomics let any thread
 * read it, while advance steps the main run loop through its due timers.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/core/RunLoop.h"

namespace plat {
namespace {
std::atomic<bool> g_manual{false};
std::atomic<double> g_manualNow{0};

double wallNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

double Clock::now() {
    return g_manual.load() ? g_manualNow.load() : wallNow();
}

void Clock::setManual(double secondsSince1970) {
    g_manualNow.store(secondsSince1970);
    g_manual.store(true);
}

void Clock::setReal() {
    g_manual.store(false);
}

bool Clock::isManual() {
    return g_manual.load();
}

void Clock::advance(double seconds) {
    if (!g_manual.load()) return;
    const double target = g_manualNow.load() + (seconds > 0 ? seconds : 0);
    RunLoop& loop = RunLoop::main();
    loop.drain();
    for (;;) {
        auto due = loop.nextTimerDue();
        if (!due || *due > target) break;
        // An overdue timer fires without moving the clock back. Example: at 10, advance(5) with
        // timers due at 12 and 14 stands at 12, then 14, then 15.
        if (*due > g_manualNow.load()) g_manualNow.store(*due);
        loop.drain();
    }
    g_manualNow.store(target);
    loop.drain();
}

}  // namespace plat
