#pragma once
// One transfer: created suspended, started with resume(), ended by its answer, a failure or
// cancel(). Whoever created it (its owner) hears of the start and of the end.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/net/HTTPProgress.h"
#include "platform/net/HTTPTypes.h"

namespace plat {

class HTTPTask;

// The creator of tasks: admits a resumed task to the network and hears its end (on the
// network thread, or on the thread that cancelled a task that never started).
class HTTPTaskOwner {
  public:
    virtual ~HTTPTaskOwner() = default;
    virtual void taskWantsToStart(const std::shared_ptr<HTTPTask>& task) = 0;
    virtual void taskDidFinish(const std::shared_ptr<HTTPTask>& task) = 0;
};

class HTTPTask : public std::enable_shared_from_this<HTTPTask> {
  public:
    enum class State { Suspended, Running, Canceling, Completed };

    HTTPTask(HTTPRequest request, std::shared_ptr<HTTPTaskOwner> owner);

    std::uint64_t taskIdentifier() const { return identifier_; }
    const HTTPRequest& originalRequest() const { return request_; }
    State state() const;

    // Starts a suspended task; does nothing otherwise.
    void resume();
    // Ends the task with the "cancelled" failure: at once when it has not started, else as soon
    // as the network thread drops the transfer. Does nothing once it has ended.
    void cancel();

    // After the end: the answer (none when nothing came back) and the failure of the transfer
    // itself (none when an answer came, whatever its status).
    std::optional<HTTPResponse> response() const;
    std::optional<HTTPError> error() const;

    const std::shared_ptr<HTTPProgress>& uploadProgress() const { return uploadProgress_; }
    const std::shared_ptr<HTTPProgress>& downloadProgress() const { return downloadProgress_; }

    // Network side: the transfer has ended (only the first call counts).
    void finish(std::optional<HTTPResponse> response, std::optional<HTTPError> error);

  private:
    const std::uint64_t identifier_;
    const HTTPRequest request_;
    mutable std::mutex mutex_;
    State state_ = State::Suspended;
    std::shared_ptr<HTTPTaskOwner> owner_;  // released at the end
    std::optional<HTTPResponse> response_;
    std::optional<HTTPError> error_;
    std::shared_ptr<HTTPProgress> uploadProgress_ = std::make_shared<HTTPProgress>();
    std::shared_ptr<HTTPProgress> downloadProgress_ = std::make_shared<HTTPProgress>();
};

}  // namespace plat
