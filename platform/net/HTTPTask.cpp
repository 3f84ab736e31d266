/*
 * Tracks one request from Suspended through Running or Canceling to Completed, with one mutex
 * guarding its state, result and owner. resume hands the task to its owner for admission, or
 * straight to the engine when there is no owner. cancel ends an unstarted task here, or asks the
 * engine to drop a running one. finish records the single result and tells the owner. Owner and
 * engine calls happen after the lock is released, so they may call back into the task.
 */
#include "platform/net/HTTPTask.h"

#include "platform/net/HTTPEngine.h"

namespace plat {
namespace {
// Starts at 1 and is shared by every task, so tasks of the process get distinct identifiers.
std::atomic<std::uint64_t> nextIdentifier{1};
}

HTTPTask::HTTPTask(HTTPRequest request, std::shared_ptr<HTTPTaskOwner> owner)
    : identifier_(nextIdentifier++), request_(std::move(request)), owner_(std::move(owner)) {}

HTTPTask::State HTTPTask::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

void HTTPTask::resume() {
    std::shared_ptr<HTTPTaskOwner> owner;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Suspended) return;
        state_ = State::Running;
        owner = owner_;
    }
    if (owner) {
        owner->taskWantsToStart(shared_from_this());
    } else {
        HTTPEngine::shared().start(shared_from_this());
    }
}

void HTTPTask::cancel() {
    bool started;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == State::Completed || state_ == State::Canceling) return;
        started = state_ == State::Running;
        state_ = State::Canceling;
    }
    HTTPError error{http_error::kURLDomain, http_error::kCancelled, "cancelled", std::nullopt};
    // A running transfer may sit in an owner's admission line rather than on the network: the
    // engine ends it either way (or ends it when it is handed over later).
    if (started) {
        HTTPEngine::shared().cancel(shared_from_this());
    } else {
        finish(std::nullopt, std::move(error));
    }
}

std::optional<HTTPResponse> HTTPTask::response() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return response_;
}

std::optional<HTTPError> HTTPTask::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void HTTPTask::finish(std::optional<HTTPResponse> response, std::optional<HTTPError> error) {
    std::shared_ptr<HTTPTaskOwner> owner;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == State::Completed) return;
        state_ = State::Completed;
        response_ = std::move(response);
        error_ = std::move(error);
        // Moving the owner out drops the task's hold on it at the end. Any later finish returns at
        // the Completed check, so the first result stays.
        owner = std::move(owner_);
    }
    if (owner) owner->taskDidFinish(shared_from_this());
}

}  // namespace plat
