#pragma once
// Background queues. Work runs on worker threads; results go back to the main thread through
// RunLoop::main().post().
//
// A queue may be destroyed by one of its own jobs (a job holding the last reference to the
// queue's owner): that worker finishes the queued work and ends by itself, the others are
// joined. A job's captures are let go outside the queue's lock.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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
    // What the workers use: shared with them, so a worker that outlives the queue object (it
    // destroyed the queue from inside a job) still has it.
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        std::condition_variable idleCv;
        std::deque<std::function<void()>> tasks;
        int idleWorkers = 0;
        int running = 0;
        bool stopping = false;
    };
    static void workerLoop(const std::shared_ptr<State>& state);

    std::string label_;
    int maxWorkers_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::vector<std::thread> workers_;  // guarded by state_->mutex
};

}  // namespace plat
