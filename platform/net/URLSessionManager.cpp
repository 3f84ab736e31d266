/*
 * Turns requests into tasks, admits resumed tasks to the shared HTTP engine up to the configured
 * limit, and delivers each task's outcome. Each task's completion callback is kept by task
 * identifier until the task ends. A resumed task calls taskWantsToStart. A finished task calls
 * taskDidFinish, which frees its place, starts the oldest waiting task and passes the end to
 * URLSessionTaskDidCompleteWithError, either directly or on the callback queue. That method takes
 * the handler out of the map, reads the answer with the response serializer and posts the handler
 * to the main run loop. The mutex guards the handler map, the waiting line and the set of tasks on
 * the network.
 */
#include "platform/net/URLSessionManager.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/net/HTTPEngine.h"

namespace plat {

URLSessionManager::URLSessionManager(URLSessionConfiguration configuration)
    : configuration_(configuration),
      requestSerializer_(std::make_shared<HTTPRequestSerializer>()),
      responseSerializer_(std::make_shared<JSONResponseSerializer>()) {}

void URLSessionManager::setMaxConcurrentTasks(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Negative counts become 0, which means no limit. The new value only affects later admission
    // checks; tasks already on the network keep their place.
    configuration_.maxConcurrentTasks = std::max(0, count);
}

void URLSessionManager::setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer) {
    // A null serializer is ignored, so the member keeps the one made in the constructor or the
    // last non-null one set.
    if (serializer) requestSerializer_ = std::move(serializer);
}

void URLSessionManager::setResponseSerializer(std::shared_ptr<JSONResponseSerializer> serializer) {
    if (serializer) responseSerializer_ = std::move(serializer);
}

void URLSessionManager::setCallbackQueueMaxConcurrent(int count) {
    // The second argument is true for counts of 1 or less, and the width is never below 1: -3
    // gives (true, 1) and 4 gives (false, 4).
    callbackQueue_ =
        std::make_shared<DispatchQueue>("plat.session.callbacks", count <= 1, std::max(1, count));
}

std::shared_ptr<HTTPTask> URLSessionManager::makeTask(HTTPRequest request,
                                                      CompletionHandler completion) {
    // Each session limit above 0 caps the request's own timeout, and a request with none (0 or
    // less) takes the limit. For example, a request of 60 with limits 30 and 10 becomes 30, then
    // 10; a request of 0 with limits 0 and 20 becomes 20.
    for (double limit :
         {configuration_.timeoutIntervalForRequest, configuration_.timeoutIntervalForResource}) {
        if (limit > 0 && (request.timeoutInterval <= 0 || limit < request.timeoutInterval)) {
            request.timeoutInterval = limit;
        }
    }
    // The task holds the manager through shared_from_this, so the manager must already be owned by
    // a shared_ptr when this runs.
    auto task = std::make_shared<HTTPTask>(std::move(request), shared_from_this());
    std::lock_guard<std::mutex> lock(mutex_);
    // The handler is stored before the task is returned, so it is in place before the caller can
    // resume the task. A second task with the same identifier would replace the earlier handler.
    handlers_[task->taskIdentifier()] = std::move(completion);
    return task;
}

std::shared_ptr<HTTPTask> URLSessionManager::dataTaskWithRequest(HTTPRequest request,
                                                                 CompletionHandler completion) {
    return makeTask(std::move(request), std::move(completion));
}

std::shared_ptr<HTTPTask> URLSessionManager::uploadTaskWithRequest(
    HTTPRequest request, std::string body, std::shared_ptr<HTTPProgress>* progress,
    CompletionHandler completion) {
    request.body = std::move(body);
    auto task = makeTask(std::move(request), std::move(completion));
    // Progress is handed out only when the caller passed somewhere to put it.
    if (progress) *progress = task->uploadProgress();
    return task;
}

void URLSessionManager::taskWantsToStart(const std::shared_ptr<HTTPTask>& task) {
    // The hand-over happens under the lock that taskDidFinish takes, so a task's end is never
    // reported while its start is still being handed to the network. A task cancelled while
    // it was being resumed may already have ended: booked now, it would hold a place on the
    // network (or in the line) for good.
    std::lock_guard<std::mutex> lock(mutex_);
    if (task->state() == HTTPTask::State::Completed) return;
    // With a limit set and every place taken, the task joins the back of the waiting line, and
    // taskDidFinish admits it later in arrival order.
    if (configuration_.maxConcurrentTasks > 0 &&
        static_cast<int>(onNetwork_.size()) >= configuration_.maxConcurrentTasks) {
        admission_.push_back(task);
        return;
    }
    onNetwork_.insert(task->taskIdentifier());
    HTTPEngine::shared().start(task);
}

void URLSessionManager::taskDidFinish(const std::shared_ptr<HTTPTask>& task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A task is either waiting or on the network, so only one of the two is cleaned up.
        // Erasing an identifier that is not in the set does nothing.
        auto waiting = std::find(admission_.begin(), admission_.end(), task);
        if (waiting != admission_.end()) {
            admission_.erase(waiting);  // ended before it got a place on the network
        } else {
            onNetwork_.erase(task->taskIdentifier());
        }
        // One finish frees at most one place, so at most one waiting task is admitted here. A
        // limit lowered to 0 while tasks wait lets them out one per finished task.
        if (!admission_.empty() &&
            (configuration_.maxConcurrentTasks <= 0 ||
             static_cast<int>(onNetwork_.size()) < configuration_.maxConcurrentTasks)) {
            auto next = admission_.front();
            admission_.pop_front();
            onNetwork_.insert(next->taskIdentifier());
            HTTPEngine::shared().start(next);  // under the lock, as in taskWantsToStart
        }
    }

    // The captured self and task keep both objects alive until the queued job has run.
    auto self = shared_from_this();
    // The error is read now, on the finishing thread, and travels with the job.
    auto error = task->error();
    if (callbackQueue_) {
        callbackQueue_->async(
            [self, task, error] { self->URLSessionTaskDidCompleteWithError(task, error); });
    } else {
        URLSessionTaskDidCompleteWithError(task, error);
    }
}

void URLSessionManager::URLSessionTaskDidCompleteWithError(const std::shared_ptr<HTTPTask>& task,
                                                           const std::optional<HTTPError>& error) {
    CompletionHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = handlers_.find(task->taskIdentifier());
        // With no stored handler the end was already delivered or the task is unknown, so a second
        // call does nothing.
        if (it == handlers_.end()) return;
        handler = std::move(it->second);
        handlers_.erase(it);
    }
    std::optional<HTTPResponse> response = task->response();
    std::optional<nlohmann::json> object;
    std::optional<HTTPError> failure = error;
    // The serializer runs only for a transfer without error that has an answer. When it returns
    // nothing, its reason becomes the failure.
    if (!failure && response) {
        HTTPError why;
        object = responseSerializer_->responseObjectForResponse(*response, &why);
        if (!object) failure = std::move(why);
    }
    // An entry holding an empty function is dropped here, after the answer has still been read.
    if (!handler) return;
    // Answer, parsed object and failure are moved into the posted job, so the handler runs on the
    // main run loop with its own values.
    RunLoop::main().post([handler = std::move(handler), response = std::move(response),
                          object = std::move(object),
                          failure = std::move(failure)] { handler(response, object, failure); });
}

}  // namespace plat
