#pragma once
// The upload queue: at most two uploads run at a time, the others wait in the order they came.
// Both lists change only on one serial queue; tasks are started on a concurrent one.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/URLSessionManager.h"

class NetUploader : public plat::URLSessionManager {
  public:
    using TaskList = std::vector<std::shared_ptr<plat::HTTPTask>>;

    // An address with a path gets a trailing "/", so upload paths resolve below it. Create with
    // std::make_shared.
    explicit NetUploader(const std::string& baseURL);

    // POSTs the body to the path (resolved against baseURL) and queues the task, which is
    // returned (it may still be waiting). *progress, when given, receives the upload progress.
    // completionHandler runs on the main run loop with (answer, parsed answer, failure).
    std::shared_ptr<plat::HTTPTask> upload(const std::string& path, const std::string& body,
                                           std::shared_ptr<plat::HTTPProgress>* progress,
                                           CompletionHandler completionHandler);

    // Starts the task now when fewer than two run, else appends it to the waiting list.
    void addTaskToQueue(const std::shared_ptr<plat::HTTPTask>& task);
    // Books the end of a task and starts the next waiting one. A task that ends while still
    // waiting (cancelled before its turn) leaves the waiting list, so it never takes a place.
    void processTask(const std::shared_ptr<plat::HTTPTask>& task);

    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<plat::HTTPTask>& task,
                                            const std::optional<plat::HTTPError>& error) override;

    const std::string& baseURL() const { return baseURL_; }
    void setBaseURL(const std::string& url) { baseURL_ = url; }
    // Copies, taken on the serial queue.
    TaskList upPrepareQueue() const;
    TaskList upProcessingQueue() const;
    void setUpPrepareQueue(TaskList tasks);
    void setUpProcessingQueue(TaskList tasks);

    static constexpr int kMaxRunning = 2;
    static constexpr double kTimeoutSeconds = 120;
    static constexpr int kCallbackConcurrency = 5;

    static constexpr const char* kTaskQueueLabel = "com.httpclient.uploader.processing.task";
    static constexpr const char* kStartQueueLabel = "com.httpclient.uploader.processing.queue";

  private:
    std::string baseURL_;
    TaskList upPrepareQueue_;
    TaskList upProcessingQueue_;
};
