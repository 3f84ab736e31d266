/*
 * Each queue keeps its tasks and counters in a State shared with its worker threads, so a worker
 * that destroys its own queue from inside a job still has what it reads. async appends a task and
 * starts a new worker only when none is idle and the limit allows. workerLoop takes tasks in
 * order, runs them unlocked, and wakes waitIdle when nothing is queued or running. sync is async
 * followed by a wait on a local flag.
 */
#include "platform/core/DispatchQueue.h"

namespace plat {

DispatchQueue& DispatchQueue::global(Priority priority) {
    static DispatchQueue high("global.high", false, 4);
    static DispatchQueue normal("global.default", false, 4);
    static DispatchQueue low("global.low", false, 2);
    static DispatchQueue background("global.background", false, 2);
    switch (priority) {
        case Priority::High:
            return high;
        case Priority::Low:
            return low;
        case Priority::Background:
            return background;
        default:
            return normal;
    }
}

// Serial forces one worker, and concurrent limits below 1 become 1, so serial() also answers true
// for a concurrent queue made with one worker.
DispatchQueue::DispatchQueue(std::string label, bool serial, int maxConcurrent)
    : label_(std::move(label)), maxWorkers_(serial ? 1 : (maxConcurrent < 1 ? 1 : maxConcurrent)) {}

DispatchQueue::~DispatchQueue() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
        workers.swap(workers_);
    }
    state_->cv.notify_all();
    for (auto& t : workers) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();  // this very job ends the queue: the worker ends by itself after it
        } else if (t.joinable()) {
            t.join();
        }
    }
}

void DispatchQueue::async(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->tasks.push_back(std::move(fn));
    // Workers are started lazily, up to the limit, when none is idle (never once stopping: the
    // destructor has taken the list of workers to join).
    if (state_->idleWorkers == 0 && !state_->stopping &&
        static_cast<int>(workers_.size()) < maxWorkers_) {
        workers_.emplace_back([state = state_] { workerLoop(state); });
    } else {
        state_->cv.notify_one();
    }
}

void DispatchQueue::sync(const std::function<void()>& fn) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // The caller blocks on the local condition variable until done is set, which keeps fn and
    // these locals alive for as long as the job uses them.
    async([&] {
        fn();
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
}

void DispatchQueue::waitIdle() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->idleCv.wait(lock, [this] { return state_->tasks.empty() && state_->running == 0; });
}

void DispatchQueue::workerLoop(const std::shared_ptr<State>& state) {
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        ++state->idleWorkers;
        state->cv.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        --state->idleWorkers;
        // A stopping queue still runs every task left before its workers return.
        if (state->tasks.empty()) {
            if (state->stopping) return;
            continue;
        }
        auto fn = std::move(state->tasks.front());
        state->tasks.pop_front();
        ++state->running;
        lock.unlock();
        fn();
        // The job's captures go here, unlocked: letting go of them may destroy this queue.
        fn = nullptr;
        lock.lock();
        --state->running;
        if (state->tasks.empty() && state->running == 0) state->idleCv.notify_all();
    }
}

}  // namespace plat
