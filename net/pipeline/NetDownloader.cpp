/*
 * Downloads files through a bounded operation queue with per-file retries and writes finished
 * downloads to disk. download skips files already present and queues a NetDownloadOperation. That
 * operation's end callback retries failed attempts, counting per file name in retryCountDict_.
 * downloadTaskWithRequest records a destination and completion under each task's identifier. When
 * the session reports the task done, that entry is taken out under downloadsMutex_, the response
 * is checked, the body is written, and the completion is posted to the main run loop.
 */
#include "net/pipeline/NetDownloader.h"

#include <filesystem>

#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Settings.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {
// download seeds the count as the text "0" and the retry path stores an integer, so both forms are
// read here; text that does not parse counts as 0.
std::int64_t countOf(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

// The download becomes the file whole or not at all (a full disk leaves no half picture).
bool writeFile(const std::string& path, const std::string& bytes, std::string* why) {
    auto written = file::writeAtomically(path, bytes);
    if (!written) *why = written.error;
    return written.ok;
}
}  // namespace

NetDownloader::NetDownloader() : URLSessionManager(URLSessionConfiguration{}) {
    downloadQueue_.setMaxConcurrentOperationCount(kMaxConcurrentDownloads);
}

std::shared_ptr<NetDownloader> NetDownloader::sharedManagerShared() {
    // Created once on first call and shared by every caller; download depends on this because it
    // calls shared_from_this, which needs an owning shared_ptr.
    static std::shared_ptr<NetDownloader> shared = std::make_shared<NetDownloader>();
    return shared;
}

NetDownloader& NetDownloader::sharedManager() {
    return *sharedManagerShared();
}

std::string NetDownloader::downloadsDirectory() {
    fs::path dir = fs::path(Settings::shared().appDataDir()) / "Downloads";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Both calls report failure only through ec, so a folder that already exists or cannot be
    // created does not throw.
    fs::permissions(dir, fs::perms::owner_all, ec);  // private, as the whole data folder
    return dir.string();
}

void NetDownloader::download(const std::string& url, const std::string& toSaveURL,
                             std::shared_ptr<HTTPProgress>* progress,
                             CompletionHandler completionHandler) {
    std::error_code ec;
    // A file already at the target counts as done: the completion gets its path at once and
    // nothing is downloaded.
    if (fs::exists(toSaveURL, ec)) {
        if (completionHandler) completionHandler(toSaveURL, std::nullopt);
        return;
    }
    // Counts are keyed by the target's file name alone, so /a/x.png and /b/x.png both use the key
    // x.png.
    const std::string key = fs::path(toSaveURL).filename().string();
    if (!retryCountDict_.contains(key)) retryCountDict_[key] = "0";

    auto self = std::static_pointer_cast<NetDownloader>(shared_from_this());
    auto end = [self, url, toSaveURL, progress, completionHandler, key](
                   const std::optional<std::string>& location,
                   const std::optional<HTTPError>& error) {
        if (error) {
            const std::int64_t count =
                self->retryCountDict_.contains(key) ? countOf(self->retryCountDict_[key]) : 0;
            // A failed attempt calls download again, which keeps the existing count, so a file
            // gets at most kMaxRetries + 1 attempts before the error reaches the caller.
            if (count < kMaxRetries) {
                self->retryCountDict_[key] = count + 1;
                self->download(url, toSaveURL, progress, completionHandler);
                return;
            }
        }
        // The count is dropped after success and after the final failure, so a later download of
        // the same name starts again from zero.
        self->retryCountDict_.erase(key);
        if (completionHandler) completionHandler(location, error);
    };
    downloadQueue_.addOperation(
        std::make_shared<NetDownloadOperation>(url, toSaveURL, self, std::move(end)));
}

std::shared_ptr<HTTPTask> NetDownloader::downloadTaskWithRequest(HTTPRequest request,
                                                                 DestinationHandler destination,
                                                                 CompletionHandler completion) {
    // Files are larger than the answers that the default limit is made for.
    request.maxResponseBytes = http_limit::kDownload;
    // The task is an ordinary data task; the entry stored below is what makes its completion be
    // handled as a download.
    auto task = dataTaskWithRequest(std::move(request), {});
    std::lock_guard<std::mutex> lock(downloadsMutex_);
    downloads_[task->taskIdentifier()] = {std::move(destination), std::move(completion)};
    return task;
}

void NetDownloader::URLSessionTaskDidCompleteWithError(const std::shared_ptr<HTTPTask>& task,
                                                       const std::optional<HTTPError>& error) {
    PendingDownload pending;
    bool isDownload = false;
    {
        std::lock_guard<std::mutex> lock(downloadsMutex_);
        auto it = downloads_.find(task->taskIdentifier());
        if (it != downloads_.end()) {
            pending = std::move(it->second);
            downloads_.erase(it);
            isDownload = true;
        }
    }
    if (!isDownload) {
        URLSessionManager::URLSessionTaskDidCompleteWithError(task, error);
        return;
    }
    std::optional<std::string> location;
    std::optional<HTTPError> failure = error;
    const auto response = task->response();
    // No error and no response still counts as failure; the checks below read response only while
    // failure is unset.
    if (!failure && !response) failure = HTTPError{};
    if (!failure && (response->statusCode < 200 || response->statusCode > 299)) {
        HTTPError bad;
        bad.code = http_error::kBadServerResponse;
        bad.message = "status " + std::to_string(response->statusCode);
        bad.response = response;
        failure = bad;
    }
    if (!failure) {
        // A missing destination handler or an empty path fails with the message "no destination";
        // a failed write carries the writer's error text instead.
        const std::string path = pending.destination ? pending.destination(*response) : "";
        std::string why = "no destination";
        if (!path.empty() && writeFile(path, response->body, &why)) {
            location = path;
        } else {
            HTTPError bad;
            bad.domain = "NSCocoaErrorDomain";
            bad.message = why;
            failure = bad;
        }
    }
    if (!pending.completion) return;
    // The completion runs on the main run loop, as the operation's handler type states.
    RunLoop::main().post([completion = std::move(pending.completion), location, failure] {
        completion(location, failure);
    });
}
