/*
 * Runs one file download as an operation. start() goes straight to done() when the operation is
 * already finished or cancelled. Otherwise it marks itself executing and starts a task on the
 * downloader. The task saves to the given destination and passes location and error to the
 * completion handler, then marks the operation finished. Each state change notifies the observer
 * with the key that changed.
 */
#include "net/NetDownloadOperation.h"

#include "net/NetDownloader.h"

using namespace plat;

NetDownloadOperation::NetDownloadOperation(std::string downloadURL, std::string saveURL,
                                           std::shared_ptr<NetDownloader> sessionManager,
                                           CompletionHandler completionHandler)
    : sessionManager_(std::move(sessionManager)),
      completionHandler_(std::move(completionHandler)),
      downloadURL_(std::move(downloadURL)),
      saveURL_(std::move(saveURL)) {}

void NetDownloadOperation::setExecuting(bool executing) {
    executing_ = executing;
    if (observer_) observer_("isExecuting");
}

void NetDownloadOperation::setFinished(bool finished) {
    finished_ = finished;
    if (observer_) observer_("isFinished");
}

void NetDownloadOperation::start() {
    if (isFinished() || isCancelled()) {
        done();
        return;
    }
    setExecuting(true);
    main();
}

void NetDownloadOperation::main() {
    HTTPRequest request;
    request.url = downloadURL_;
    // Capturing self keeps the operation alive until the task's callback has run, even if nothing
    // else holds it.
    auto self = shared_from_this();
    const std::string saveURL = saveURL_;
    // The destination callback ignores the response and returns the save address, which is
    // captured by value.
    auto task = sessionManager_->downloadTaskWithRequest(
        std::move(request), [saveURL](const HTTPResponse&) { return saveURL; },
        [self](const std::optional<std::string>& location, const std::optional<HTTPError>& error) {
            if (self->completionHandler_) self->completionHandler_(location, error);
            // The handler runs before done(), so observers see "isFinished" only after the handler
            // has returned.
            self->done();
        });
    task->resume();
}

void NetDownloadOperation::done() {
    setExecuting(false);
    setFinished(true);
}
