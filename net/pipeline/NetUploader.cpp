/*
 * Sends POST uploads to paths under a base address, with at most two running at once. Each
 * upload's task is made on the global queue and then admitted: it either joins the running list or
 * waits in the prepare list. A single serial queue shared by the whole process makes every list
 * change. Starts are posted to a concurrent queue, and each finished task frees its place and
 * promotes the next waiting task before the base class handles the end.
 */
#include "net/pipeline/NetUploader.h"

#include <algorithm>

#include "net/NetAddress.h"
#include "platform/core/DispatchQueue.h"
#include "platform/net/URLUtils.h"

namespace {

// Every change of the two lists, for the whole process.
plat::DispatchQueue& taskQueue() {
    // Serial, so each check of a list and the change that follows it in one block happen without
    // interleaving; every uploader shares it.
    static plat::DispatchQueue queue(NetUploader::kTaskQueueLabel, /*serial=*/true);
    return queue;
}

// Starting (resuming) tasks, for the whole process.
plat::DispatchQueue& startQueue() {
    // Concurrent with a width of 4; resume is posted here asynchronously, so the serial list queue
    // never waits on a start.
    static plat::DispatchQueue queue(NetUploader::kStartQueueLabel, /*serial=*/false, 4);
    return queue;
}

plat::URLSessionConfiguration uploadConfiguration() {
    plat::URLSessionConfiguration configuration;
    configuration.timeoutIntervalForRequest = NetUploader::kTimeoutSeconds;
    configuration.timeoutIntervalForResource = NetUploader::kTimeoutSeconds;
    return configuration;
}

std::string withTrailingSlash(const std::string& address) {
    auto parts = plat::url::parse(address);
    if (!parts || parts->path == "/" || address.empty() || address.back() == '/') return address;
    // "http://host/api" -> "http://host/api/"; the query (if any) stays behind the path.
    auto query = address.find('?');
    if (query == std::string::npos) return address + "/";
    if (query > 0 && address[query - 1] == '/') return address;
    return address.substr(0, query) + "/" + address.substr(query);
}

void erase(NetUploader::TaskList& list, const std::shared_ptr<plat::HTTPTask>& task) {
    // Removes every entry holding this task, so a task listed twice leaves the list completely.
    list.erase(std::remove(list.begin(), list.end(), task), list.end());
}

}  // namespace

NetUploader::NetUploader(const std::string& baseURL)
    : plat::URLSessionManager(uploadConfiguration()), baseURL_(withTrailingSlash(baseURL)) {
    setCallbackQueueMaxConcurrent(kCallbackConcurrency);
}

std::shared_ptr<plat::HTTPTask> NetUploader::upload(const std::string& path,
                                                    const std::string& body,
                                                    std::shared_ptr<plat::HTTPProgress>* progress,
                                                    CompletionHandler completionHandler) {
    const std::string address = net_address::join(baseURL_, path);
    plat::HTTPRequest request =
        requestSerializer()->requestWithMethod("POST", address, nlohmann::json());
    std::shared_ptr<plat::HTTPTask> task;
    // The task is made off the caller's thread, as the session makes its tasks; the caller waits.
    plat::DispatchQueue::global().sync([&] {
        task =
            uploadTaskWithRequest(std::move(request), body, progress, std::move(completionHandler));
    });
    // A null task is ignored here but still returned to the caller.
    addTaskToQueue(task);
    return task;
}

void NetUploader::addTaskToQueue(const std::shared_ptr<plat::HTTPTask>& task) {
    if (!task) return;
    taskQueue().sync([&] {
        // With two tasks already running, a new one waits; a third upload while two run goes to
        // upPrepareQueue_.
        if (upProcessingQueue_.size() > 1) {
            upPrepareQueue_.push_back(task);
            return;
        }
        upProcessingQueue_.push_back(task);
        startQueue().async([task] { task->resume(); });
    });
}

void NetUploader::processTask(const std::shared_ptr<plat::HTTPTask>& task) {
    taskQueue().sync([&] {
        erase(upProcessingQueue_, task);
        // A task may end before its turn (cancelled while waiting): left in the waiting list it
        // would later take a running place that no end ever frees.
        erase(upPrepareQueue_, task);
        // A waiting task starts only when fewer than two are left running after the finished task
        // is removed.
        if (upPrepareQueue_.empty() || upProcessingQueue_.size() > 1) return;
        auto next = upPrepareQueue_.front();
        upPrepareQueue_.erase(upPrepareQueue_.begin());
        upProcessingQueue_.push_back(next);
        startQueue().async([next] { next->resume(); });
    });
}

void NetUploader::URLSessionTaskDidCompleteWithError(const std::shared_ptr<plat::HTTPTask>& task,
                                                     const std::optional<plat::HTTPError>& error) {
    // The next waiting task is already posted to start by the time the base class handles this
    // end.
    processTask(task);
    plat::URLSessionManager::URLSessionTaskDidCompleteWithError(task, error);
}

NetUploader::TaskList NetUploader::upPrepareQueue() const {
    TaskList copy;
    // The copy is taken on the serial queue, so the caller gets a consistent snapshot that later
    // changes do not touch.
    taskQueue().sync([&] { copy = upPrepareQueue_; });
    return copy;
}

NetUploader::TaskList NetUploader::upProcessingQueue() const {
    TaskList copy;
    taskQueue().sync([&] { copy = upProcessingQueue_; });
    return copy;
}

void NetUploader::setUpPrepareQueue(TaskList tasks) {
    // Replacing a list neither starts nor stops any task; tasks placed in the waiting list start
    // only as running ones end.
    taskQueue().sync([&] { upPrepareQueue_ = std::move(tasks); });
}

void NetUploader::setUpProcessingQueue(TaskList tasks) {
    taskQueue().sync([&] { upProcessingQueue_ = std::move(tasks); });
}
