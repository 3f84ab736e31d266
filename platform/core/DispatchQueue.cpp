#include "platform/core/DispatchQueue.h"

namespace plat {

DispatchQueue& DispatchQueue::global(Priority priority) {
    static DispatchQueue high("global.high", false, 4);
    static DispatchQueue normal("global.default", false, 4);
    static DispatchQueue low("global.low", false, 2);
    static DispatchQueue background("global.background", false, 2);
    switch (priority) {
        case Priority::High: return high;
        case Priority::Low: return low;
        case Priority::Background: return background;
        default: return normal;
    }
}

DispatchQueue::DispatchQueue(std::string label, bool serial, int maxConcurrent)
    : label_(std::move(label)), maxWorkers_(serial ? 1 : (maxConcurrent < 1 ? 1 : maxConcurrent)) {}

DispatchQueue::~DispatchQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_) {
        if (t.joinable()) t.join();
    }
}

void DispatchQueue::async(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(fn));
    // Workers are started lazily, up to the limit, when none is idle.
    if (idleWorkers_ == 0 && static_cast<int>(workers_.size()) < maxWorkers_) {
        workers_.emplace_back([this] { workerLoop(); });
    } else {
        cv_.notify_one();
    }
}

void DispatchQueue::sync(const std::function<void()>& fn) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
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
    std::unique_lock<std::mutex> lock(mutex_);
    idleCv_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void DispatchQueue::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        cv_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        --idleWorkers_;
        if (tasks_.empty()) {
            if (stopping_) return;
            continue;
        }
        auto fn = std::move(tasks_.front());
        tasks_.pop_front();
        ++running_;
        lock.unlock();
        fn();
        lock.lock();
        --running_;
        if (tasks_.empty() && running_ == 0) idleCv_.notify_all();
    }
}

}  // namespace plat
