#pragma once
// A session of transfers on the shared network thread: makes tasks from requests, admits at
// most a given number at once, and at each task's end reads the answer with its answer reader
// and hands the outcome to the task's completion callback on the main run loop.
//
// Managers are shared objects: create them with std::make_shared. A task keeps its manager
// alive until the task has ended.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/core/DispatchQueue.h"
#include "platform/net/HTTPRequestSerializer.h"
#include "platform/net/HTTPTask.h"
#include "platform/net/JSONResponseSerializer.h"

namespace plat {

struct URLSessionConfiguration {
    // Upper limits for every request of the session, in seconds; 0 keeps the request's own.
    double timeoutIntervalForRequest = 0;
    double timeoutIntervalForResource = 0;
    // Tasks on the network at once; 0 = no limit. Further resumed tasks wait their turn.
    int maxConcurrentTasks = 0;
};

class URLSessionManager : public HTTPTaskOwner,
                          public std::enable_shared_from_this<URLSessionManager> {
  public:
    // (answer or none, parsed answer or none, failure or none); runs on the main run loop.
    using CompletionHandler =
        std::function<void(const std::optional<HTTPResponse>& response,
                           const std::optional<nlohmann::json>& responseObject,
                           const std::optional<HTTPError>& error)>;

    explicit URLSessionManager(URLSessionConfiguration configuration = {});
    ~URLSessionManager() override = default;

    const URLSessionConfiguration& configuration() const { return configuration_; }
    void setMaxConcurrentTasks(int count);

    const std::shared_ptr<HTTPRequestSerializer>& requestSerializer() const {
        return requestSerializer_;
    }
    void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer);
    const std::shared_ptr<JSONResponseSerializer>& responseSerializer() const {
        return responseSerializer_;
    }
    void setResponseSerializer(std::shared_ptr<JSONResponseSerializer> serializer);

    // End-of-task handling runs on a queue of its own with at most this many jobs at once
    // (instead of on the network thread).
    void setCallbackQueueMaxConcurrent(int count);

    // New suspended tasks; call resume() to start them.
    std::shared_ptr<HTTPTask> dataTaskWithRequest(HTTPRequest request,
                                                  CompletionHandler completion);
    // The body replaces the request's; *progress (when given) receives the upload progress.
    std::shared_ptr<HTTPTask> uploadTaskWithRequest(HTTPRequest request, std::string body,
                                                    std::shared_ptr<HTTPProgress>* progress,
                                                    CompletionHandler completion);

    // The session's end-of-task callback. The base reads the answer and delivers the task's
    // completion on the main run loop; an override that keeps its own books does so first and
    // then calls the base.
    virtual void URLSessionTaskDidCompleteWithError(const std::shared_ptr<HTTPTask>& task,
                                                    const std::optional<HTTPError>& error);

    // HTTPTaskOwner
    void taskWantsToStart(const std::shared_ptr<HTTPTask>& task) override;
    void taskDidFinish(const std::shared_ptr<HTTPTask>& task) override;

  protected:
    std::shared_ptr<HTTPTask> makeTask(HTTPRequest request, CompletionHandler completion);

  private:
    URLSessionConfiguration configuration_;
    std::shared_ptr<HTTPRequestSerializer> requestSerializer_;
    std::shared_ptr<JSONResponseSerializer> responseSerializer_;
    std::shared_ptr<DispatchQueue> callbackQueue_;

    std::mutex mutex_;
    std::map<std::uint64_t, CompletionHandler> handlers_;
    std::deque<std::shared_ptr<HTTPTask>> admission_;
    std::set<std::uint64_t> onNetwork_;  // identifiers of the tasks handed to the network
};

}  // namespace plat
