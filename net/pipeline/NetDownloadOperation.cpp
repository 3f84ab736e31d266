#include "net/pipeline/NetDownloadOperation.h"

#include "net/pipeline/NetDownloader.h"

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
    auto self = shared_from_this();
    const std::string saveURL = saveURL_;
    auto task = sessionManager_->downloadTaskWithRequest(
        std::move(request), [saveURL](const HTTPResponse&) { return saveURL; },
        [self](const std::optional<std::string>& location, const std::optional<HTTPError>& error) {
            if (self->completionHandler_) self->completionHandler_(location, error);
            self->done();
        });
    task->resume();
}

void NetDownloadOperation::done() {
    // A finished operation lets go of its downloader and of the end callback (which holds the
    // downloader too): the downloader owns the queue that holds this operation until the queue
    // frees its place, and neither may keep the other alive after the work is over. Both are
    // released after the announcements, when nothing here touches them any more.
    auto manager = std::move(sessionManager_);
    auto handler = std::move(completionHandler_);
    setExecuting(false);
    setFinished(true);
}
