/*
 * Runs operations first in, first out. addOperation queues at the back, and startWaiting starts
 * from the front while fewer than the limit run. A finished operation, announced through its
 * observer, leaves running_ and lets the next one start. running_ owns started operations; the
 * observer holds only this and a raw pointer.
 */
#include "net/NetOperationQueue.h"

#include <algorithm>
#include <cstring>

#include "platform/core/RunLoop.h"

void NetOperationQueue::addOperation(std::shared_ptr<NetDownloadOperation> operation) {
    if (!operation) return;
    operation->setChangeObserver([this, op = operation.get()](const char* key) {
        if (std::strcmp(key, "isFinished") == 0 && op->isFinished()) {
            // Free the place after the operation's own call has returned.
            plat::RunLoop::main().post([this, op] { operationFinished(op); });
        }
    });
    waiting_.push_back(std::move(operation));
    startWaiting();
}

void NetOperationQueue::startWaiting() {
    while (!waiting_.empty() && static_cast<int>(running_.size()) < maxConcurrent_) {
        auto op = waiting_.front();
        waiting_.pop_front();
        running_.push_back(op);
        op->start();
    }
}

void NetOperationQueue::operationFinished(NetDownloadOperation* operation) {
    auto it = std::find_if(running_.begin(), running_.end(),
                           [operation](const auto& op) { return op.get() == operation; });
    // An unknown or already removed operation changes nothing.
    if (it == running_.end()) return;
    running_.erase(it);
    startWaiting();
}
