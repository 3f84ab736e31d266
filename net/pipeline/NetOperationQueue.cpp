#include "net/pipeline/NetOperationQueue.h"

#include <algorithm>
#include <cstring>

#include "platform/core/RunLoop.h"

NetOperationQueue::NetOperationQueue() : state_(std::make_shared<State>()) {}

void NetOperationQueue::addOperation(std::shared_ptr<NetDownloadOperation> operation) {
    if (!operation) return;
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<NetDownloadOperation> weakOperation = operation;
    operation->setChangeObserver([weakState, weakOperation](const char* key) {
        auto op = weakOperation.lock();
        if (!op || std::strcmp(key, "isFinished") != 0 || !op->isFinished()) return;
        // Free the place after the operation's own call has returned. The job holds neither
        // the queue nor the operation: either may be gone by the time it runs.
        plat::RunLoop::main().post([weakState, weakOperation] {
            auto state = weakState.lock();
            auto finished = weakOperation.lock();
            if (state && finished) operationFinished(state, finished.get());
        });
    });
    state_->waiting.push_back(std::move(operation));
    startWaiting(state_);
}

void NetOperationQueue::startWaiting(const std::shared_ptr<State>& state) {
    while (!state->waiting.empty() &&
           static_cast<int>(state->running.size()) < state->maxConcurrent) {
        auto op = state->waiting.front();
        state->waiting.pop_front();
        state->running.push_back(op);
        op->start();
    }
}

void NetOperationQueue::operationFinished(const std::shared_ptr<State>& state,
                                          const NetDownloadOperation* operation) {
    auto& running = state->running;
    auto it = std::find_if(running.begin(), running.end(),
                           [operation](const auto& op) { return op.get() == operation; });
    if (it == running.end()) return;
    // Erasing may drop the last owner of the downloader that owns the queue; `state` is held
    // here, so what follows still works on live lists.
    running.erase(it);
    startWaiting(state);
}
