#pragma once
// Runs download operations, at most a given number at once, in the order they were added.
// Main thread only: an operation's place is freed when it announces "isFinished".
//
// The lists live in a block of their own that the queue shares with the jobs it posts: the
// queue usually belongs to the downloader that the operations serve, and freeing a finished
// operation can end that downloader (and this queue) while the job still runs. The job then
// finishes on the shared block, and a job that runs after the queue has gone does nothing.
#include <deque>
#include <memory>
#include <vector>

#include "net/pipeline/NetDownloadOperation.h"

class NetOperationQueue {
  public:
    NetOperationQueue();

    int maxConcurrentOperationCount() const { return state_->maxConcurrent; }
    void setMaxConcurrentOperationCount(int count) {
        state_->maxConcurrent = count < 1 ? 1 : count;
    }

    void addOperation(std::shared_ptr<NetDownloadOperation> operation);
    std::size_t operationCount() const { return state_->waiting.size() + state_->running.size(); }
    std::size_t runningCount() const { return state_->running.size(); }

  private:
    struct State {
        int maxConcurrent = 1;
        std::deque<std::shared_ptr<NetDownloadOperation>> waiting;
        std::vector<std::shared_ptr<NetDownloadOperation>> running;
    };
    static void startWaiting(const std::shared_ptr<State>& state);
    static void operationFinished(const std::shared_ptr<State>& state,
                                  const NetDownloadOperation* operation);

    std::shared_ptr<State> state_;
};
