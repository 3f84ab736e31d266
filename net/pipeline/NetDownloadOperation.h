#pragma once
// One download run by the downloader's queue: starts one download task of the session and ends
// when the task ends (successfully or not). An operation cancelled or finished before it starts
// goes straight to finished; cancelling a running one does not stop its task. It holds its
// downloader and its completion only while it is not finished.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HTTPTypes.h"

class NetDownloader;

class NetDownloadOperation : public std::enable_shared_from_this<NetDownloadOperation> {
  public:
    // (file location or none, failure or none), on the main run loop.
    using CompletionHandler = std::function<void(const std::optional<std::string>& location,
                                                 const std::optional<plat::HTTPError>& error)>;

    NetDownloadOperation(std::string downloadURL, std::string saveURL,
                         std::shared_ptr<NetDownloader> sessionManager,
                         CompletionHandler completionHandler);

    bool isConcurrent() const { return true; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }
    void cancel() { cancelled_ = true; }

    // Observers of "isExecuting" / "isFinished" (the queue): told after each change.
    void setChangeObserver(std::function<void(const char* key)> observer) {
        observer_ = std::move(observer);
    }
    void setExecuting(bool executing);
    void setFinished(bool finished);

    void start();
    void main();
    void done();

    const std::shared_ptr<NetDownloader>& sessionManager() const { return sessionManager_; }
    const CompletionHandler& completionHandler() const { return completionHandler_; }
    const std::string& downloadURL() const { return downloadURL_; }
    const std::string& saveURL() const { return saveURL_; }

  private:
    bool executing_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    std::shared_ptr<NetDownloader> sessionManager_;
    CompletionHandler completionHandler_;
    std::string downloadURL_;
    std::string saveURL_;
    std::function<void(const char*)> observer_;
};
