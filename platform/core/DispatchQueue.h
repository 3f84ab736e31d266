#pragma once
// Background queues. Work runs on worker threads; results go back to the main thread through
// RunLoop::main().post().
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {

class DispatchQueue {
public:
    enum class Priority { High, Default, Low, Background };

    // The shared concurrent queue of a priority.
    static DispatchQueue& global(Priority priority = Priority::Default);

    // A queue with its own workers: serial (one task at a time, in order) or concurrent with up to
    // maxConcurrent tasks at once.
    explicit DispatchQueue(std::string label, bool serial = true, int maxConcurrent = 4);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(std::function<void()> fn);
    // Runs fn on the queue and waits for it (never call on the queue itself).
    void sync(const std::function<void()>& fn);
    // Waits until every task queued so far has run.
    void waitIdle();

    const std::string& label() const { return label_; }
    bool serial() const { return maxWorkers_ == 1; }

private:
    void workerLoop();

    std::string label_;
    int maxWorkers_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idleCv_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> workers_;
    int idleWorkers_ = 0;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace plat
