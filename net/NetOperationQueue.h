#pragma once
// Runs download operations, at most a given number at once, in the order they were added.
// Main thread only: an operation's place is freed when it announces "isFinished".
#include <deque>
#include <memory>
#include <vector>

#include "net/NetDownloadOperation.h"

class NetOperationQueue {
  public:
    int maxConcurrentOperationCount() const { return maxConcurrent_; }
    void setMaxConcurrentOperationCount(int count) { maxConcurrent_ = count < 1 ? 1 : count; }

    void addOperation(std::shared_ptr<NetDownloadOperation> operation);
    std::size_t operationCount() const { return waiting_.size() + running_.size(); }
    std::size_t runningCount() const { return running_.size(); }

  private:
    void startWaiting();
    void operationFinished(NetDownloadOperation* operation);

    int maxConcurrent_ = 1;
    std::deque<std::shared_ptr<NetDownloadOperation>> waiting_;
    std::vector<std::shared_ptr<NetDownloadOperation>> running_;
};
