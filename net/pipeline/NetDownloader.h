#pragma once
// Downloads files from addresses to given file paths in the background session, at most 10 at
// once, retrying a failed download of the same file name up to 5 times (6 attempts) before the
// failure is reported. A destination that already exists counts as downloaded.
//
// Main thread only (completions arrive on the main run loop). Destinations are the caller's
// paths; downloadsDirectory() is the app's folder for them.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "net/pipeline/NetDownloadOperation.h"
#include "net/pipeline/NetOperationQueue.h"
#include "platform/net/HTTPProgress.h"
#include "platform/net/URLSessionManager.h"

class NetDownloader : public plat::URLSessionManager {
  public:
    static constexpr const char* kSessionIdentifier = "com.http.downloader.configuration";
    static constexpr int kMaxConcurrentDownloads = 10;
    static constexpr int kMaxRetries = 5;

    using CompletionHandler = NetDownloadOperation::CompletionHandler;
    // Where the downloaded file goes, given the address and the answer.
    using DestinationHandler = std::function<std::string(const plat::HTTPResponse& response)>;

    NetDownloader();
    static NetDownloader& sharedManager();
    static std::shared_ptr<NetDownloader> sharedManagerShared();

    const std::string& sessionIdentifier() const { return sessionIdentifier_; }
    // "<app data>/Downloads", created on demand.
    static std::string downloadsDirectory();

    // progress is handed on to the retries but never filled.
    void download(const std::string& url, const std::string& toSaveURL,
                  std::shared_ptr<plat::HTTPProgress>* progress,
                  CompletionHandler completionHandler);

    NetOperationQueue& downloadQueue() { return downloadQueue_; }
    // File name -> retries so far (the text "0" at first, then numbers).
    nlohmann::json& retryCountDict() { return retryCountDict_; }

    // A download task: the answer's body (status 200-299 only) is written to the destination's
    // path (through a temporary file beside it); completion gets that path or the failure.
    std::shared_ptr<plat::HTTPTask> downloadTaskWithRequest(plat::HTTPRequest request,
                                                            DestinationHandler destination,
                                                            CompletionHandler completion);

    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<plat::HTTPTask>& task,
                                            const std::optional<plat::HTTPError>& error) override;

  private:
    struct PendingDownload {
        DestinationHandler destination;
        CompletionHandler completion;
    };
    std::string sessionIdentifier_ = kSessionIdentifier;
    NetOperationQueue downloadQueue_;
    nlohmann::json retryCountDict_ = nlohmann::json::object();
    std::mutex downloadsMutex_;
    std::map<std::uint64_t, PendingDownload> downloads_;
};
