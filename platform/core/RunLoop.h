#pragma once
// The main run loop: the one thread that owns views, the record store and app state. Other threads
// hand work to it with post(); timers and animations run on it against the Clock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {

class RunLoop {
  public:
    using TimerId = std::uint64_t;

    // The main run loop. The first thread that asks for it becomes the main thread.
    static RunLoop& main();

    // Queues work for the main thread. Safe from any thread.
    void post(std::function<void()> fn);

    // Runs fn once the Clock has moved delaySeconds on; with a repeat interval it runs again every
    // interval until cancelled. Safe from any thread; timers fire on the main thread.
    TimerId schedule(double delaySeconds, std::function<void()> fn, double repeatSeconds = 0);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;
    // The fire time (Clock seconds) of the earliest timer, if any.
    std::optional<double> nextTimerDue() const;

    // The three below run the loop and belong to the main thread: called from another thread
    // they stop a Debug or sanitizer build (TV_ASSERT).
    // Runs posted work and due timers, once each, without waiting.
    void drain();
    // Runs the loop until done() holds or timeoutSeconds of wall time passed; returns done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // Runs the loop for the given wall time.
    void runFor(double seconds);
    // Runs until quit(); returns quit's code.
    int run();
    void quit(int code = 0);
    bool quitRequested() const { return quit_; }

    bool isMainThread() const { return std::this_thread::get_id() == owner_; }
    // Makes the calling thread the main thread (used once by tests that start their own thread).
    void bindToCurrentThread() { owner_ = std::this_thread::get_id(); }

    // Called (from the posting thread) whenever work is posted, so a window's event wait can
    // wake up. Set once, from the main thread.
    void setWakeupHook(std::function<void()> hook);

    // Drops every posted task and timer (tests between cases).
    void reset();

  private:
    RunLoop();
    struct Timer {
        std::function<void()> fn;
        double fireAt;
        double repeat;
    };
    bool runOnePass();
    void waitForWork(double maxWallSeconds);

    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> posted_;
    std::map<TimerId, Timer> timers_;
    TimerId nextId_ = 1;
    std::atomic<bool> quit_{false};
    int quitCode_ = 0;
    std::function<void()> wakeup_;
};

}  // namespace plat
