/*
 * One loop per process, reached through main(); its owner is the thread that first asks for it.
 * Any thread adds work with post() or timers with schedule(). Both go into mutex-guarded
 * containers and wake a waiting loop through the condition variable and the optional wakeup hook.
 * The main thread runs the loop through drain, runUntil, runFor or run. Each of these is built on
 * runOnePass, which empties the posted queue and then fires due timers, and on waitForWork, which
 * sleeps for at most a given wall time. Timer fire times are Clock seconds, while waits and
 * timeouts are wall time.
 */
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Clock.h"

namespace plat {

RunLoop::RunLoop() : owner_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

// The wake-ups happen under the lock: once the main thread can take the work, this thread is
// done with the loop. Else the work could run, the process end and the loop be destroyed while
// the posting thread still signals it (and a window's hook could fire after its window closed).
void RunLoop::post(std::function<void()> fn) {
    // An empty function is never queued, but runOnePass still calls every entry it takes.
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(fn));
    cv_.notify_all();
    if (wakeup_) wakeup_();
}

RunLoop::TimerId RunLoop::schedule(double delaySeconds, std::function<void()> fn,
                                   double repeatSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    const TimerId id = nextId_++;
    // Negative delays and intervals clamp to zero. A delay of -1 fires on the next pass, and a
    // repeat of 0 or less makes a one-shot timer.
    timers_[id] = Timer{std::move(fn), Clock::now() + std::max(0.0, delaySeconds),
                        std::max(0.0, repeatSeconds)};
    cv_.notify_all();  // under the lock, as in post()
    if (wakeup_) wakeup_();
    return id;
}

void RunLoop::cancel(TimerId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.erase(id);
}

bool RunLoop::isScheduled(TimerId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.count(id) != 0;
}

std::optional<double> RunLoop::nextTimerDue() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<double> best;
    for (const auto& [id, t] : timers_) {
        if (!best || t.fireAt < *best) best = t.fireAt;
    }
    return best;
}

bool RunLoop::runOnePass() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping out the whole queue lets the work run without the lock, so a task may post more
        // work. That work lands in posted_ and runs on the next pass, not this one.
        work.swap(posted_);
    }
    bool did = !work.empty();
    for (auto& fn : work) fn();

    // Timers due now, earliest first; each is looked up again before it runs, since an earlier
    // one may have cancelled it.
    const double now = Clock::now();
    std::vector<std::pair<double, TimerId>> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [id, t] : timers_)
            if (t.fireAt <= now) due.emplace_back(t.fireAt, id);
    }
    // The pairs sort by fire time, then by id. Ids only grow, so timers due at the same moment run
    // in the order they were scheduled.
    std::sort(due.begin(), due.end());
    for (const auto& [at, id] : due) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = timers_.find(id);
            if (it == timers_.end()) continue;
            // The function is copied out, so it runs with the lock released and may cancel or
            // reschedule its own timer.
            fn = it->second.fn;
            if (it->second.repeat > 0) {
                it->second.fireAt += it->second.repeat;
                // A repeating timer keeps its phase unless it fell a whole interval behind.
                // Example: with repeat 1, fireAt 10 and now 12.5, the next time would be 11, which
                // is still past, so it becomes 13.5 instead of firing a burst at 11 and 12.
                if (it->second.fireAt <= now) it->second.fireAt = now + it->second.repeat;
            } else {
                timers_.erase(it);
            }
        }
        did = true;
        if (fn) fn();
    }
    return did;
}

void RunLoop::drain() {
    TV_ASSERT(isMainThread(), "RunLoop::drain: not on the main thread");
    // The cap of 1000 passes ensures drain returns even when each task keeps posting another.
    for (int i = 0; i < 1000; ++i) {
        if (!runOnePass()) break;
    }
}

void RunLoop::waitForWork(double maxWallSeconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!posted_.empty()) return;
    double wait = maxWallSeconds;
    // With a manual Clock, timer fire times do not shorten the wait.
    if (!Clock::isManual()) {
        // An overdue timer makes wait negative, so the function returns without sleeping.
        for (const auto& [id, t] : timers_) wait = std::min(wait, t.fireAt - Clock::now());
    }
    if (wait <= 0) return;
    // Only posted work ends the wait early; otherwise it lasts the computed time, at most
    // maxWallSeconds.
    cv_.wait_for(lock, std::chrono::duration<double>(wait), [this] { return !posted_.empty(); });
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    TV_ASSERT(isMainThread(), "RunLoop::runUntil: not on the main thread");
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(timeoutSeconds);
    for (;;) {
        // done is checked before each pass and again after an idle one, so a condition met by the
        // last task returns without sleeping. A pass that did work loops again at once.
        if (done && done()) return true;
        if (runOnePass()) continue;
        if (done && done()) return true;
        const double left = duration<double>(deadline - steady_clock::now()).count();
        // At the deadline done() is asked once more, so false means the time ran out first. With
        // an empty done the result is false.
        if (left <= 0) return done ? done() : false;
        // Each wait is capped at 50 ms, so the deadline and done are rechecked even when nothing
        // wakes the loop.
        waitForWork(std::min(left, 0.05));
    }
}

void RunLoop::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

int RunLoop::run() {
    TV_ASSERT(isMainThread(), "RunLoop::run: not on the main thread");
    // Clearing the flag lets run() be entered again after an earlier quit.
    quit_ = false;
    while (!quit_) {
        if (runOnePass()) continue;
        waitForWork(0.05);
    }
    return quitCode_;
}

void RunLoop::quit(int code) {
    quitCode_ = code;
    quit_ = true;
    cv_.notify_all();
}

void RunLoop::setWakeupHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    wakeup_ = std::move(hook);
}

void RunLoop::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    // nextId_ and the wakeup hook are left as they are, so an id kept from an earlier case never
    // matches a new timer.
    posted_.clear();
    timers_.clear();
    quit_ = false;
}

}  // namespace plat
