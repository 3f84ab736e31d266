// HTTPEngine: the one network thread of the process, running every HTTP transfer on one
// libcurl multi handle; what it is told arrives as commands, what it finishes leaves through
// each task's finish (which posts to the caller's run loop).
//
// [SECTION] Map of this file
//   Transfer .......... one transfer's state; onBody / onHeader (the answer limit ends a
//                       transfer at once), trim, errorCodeFor (curl codes as HTTPError codes)
//   Impl .............. the multi, share and cookie handles; add (an easy handle set up from
//                       the task: method, headers, body, time-outs, TLS checks), remove
//                       (cancel), complete (the response or error handed to the task)
//   Engine ............ shared, setUpLibraries, the constructor (thread started) and destructor
//                       (thread joined, transfers cleaned up), post / start / cancel,
//                       withCookieHandle, loop
//
// [SECTION] Call flow
//   HTTPClient::POST / GET (any thread) -> URLSessionManager -> HTTPTask -> start(task)
//     -> post(command): queued under the mutex, curl_multi_wakeup
//   loop (the network thread): run the queued commands (Impl::add / Impl::remove)
//     -> curl_multi_perform -> curl_multi_info_read: each CURLMSG_DONE -> Impl::complete
//          -> HTTPTask::finish(response or error) -> the session checks and parses the answer
//             off the main thread, then posts the callback to the caller's run loop
//     -> curl_multi_poll (until a transfer moves, a command arrives, or a second passes)
//   cancel(task) -> post -> Impl::remove -> complete(CURLE_ABORTED_BY_CALLBACK), or finish
//     at once for a task not on the network yet
//
#include "platform/net/HTTPEngine.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/net/HTTPTask.h"

namespace plat {
namespace {

constexpr double kDefaultTimeout = 20;  // seconds

// One transfer on the network thread.
struct Transfer {
    std::shared_ptr<HTTPTask> task;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HTTPResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    // The request's limit on the answer, applied to the body and, separately, to the headers.
    std::size_t limit = 0;
    std::size_t headerBytes = 0;
    bool tooLarge = false;
};

// Returning less than was handed over makes curl end the transfer at once.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes > t->limit - t->response.body.size()) {
        t->tooLarge = true;
        return 0;
    }
    t->response.body.append(data, bytes);
    return bytes;
}

std::string trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->headerBytes += size * count;
    if (t->headerBytes > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after "100 Continue" or a redirect): only the last answer counts.
        t->response.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        t->response.headers[trim(line.substr(0, colon))] = trim(line.substr(colon + 1));
    }
    return size * count;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
               curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(user);
    t->task->uploadProgress()->update(ulNow, ulTotal);
    t->task->downloadProgress()->update(dlNow, dlTotal);
    return 0;
}

long errorCodeFor(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return http_error::kTimedOut;
        case CURLE_COULDNT_CONNECT:
            return http_error::kCannotConnectToHost;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return http_error::kCannotFindHost;
        case CURLE_URL_MALFORMAT:
            return http_error::kBadURL;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return http_error::kUnsupportedURL;
        case CURLE_PEER_FAILED_VERIFICATION:
            return http_error::kServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return http_error::kSecureConnectionFailed;
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return http_error::kNetworkConnectionLost;
        default:
            return http_error::kUnknown;
    }
}

}  // namespace

struct HTTPEngine::Impl {
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    CURL* cookieHandle = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;

    void add(std::shared_ptr<HTTPTask> task);
    void remove(const std::shared_ptr<HTTPTask>& task, CURLcode code);
    void complete(CURL* easy, CURLcode code);
};

HTTPEngine& HTTPEngine::shared() {
    static HTTPEngine engine;
    return engine;
}

void HTTPEngine::setUpLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HTTPEngine::HTTPEngine() : impl_(std::make_unique<Impl>()) {
    setUpLibraries();
    impl_->multi = curl_multi_init();
    impl_->share = curl_share_init();
    // Every transfer runs on the one network thread, so the share needs no lock functions.
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    impl_->cookieHandle = curl_easy_init();
    curl_easy_setopt(impl_->cookieHandle, CURLOPT_SHARE, impl_->share);
    curl_easy_setopt(impl_->cookieHandle, CURLOPT_COOKIEFILE, "");
    // Finished connections stay open for the next request to the same host.
    curl_multi_setopt(impl_->multi, CURLMOPT_MAXCONNECTS, 16L);
    thread_ = std::thread([this] { loop(); });
}

HTTPEngine::~HTTPEngine() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(impl_->multi);
    if (thread_.joinable()) thread_.join();
    for (auto& [easy, transfer] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
    }
    impl_->transfers.clear();
    curl_easy_cleanup(impl_->cookieHandle);
    curl_multi_cleanup(impl_->multi);
    curl_share_cleanup(impl_->share);
}

void HTTPEngine::post(std::function<void()> command) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(impl_->multi);
}

void HTTPEngine::start(std::shared_ptr<HTTPTask> task) {
    post([this, task = std::move(task)]() mutable { impl_->add(std::move(task)); });
}

void HTTPEngine::cancel(std::shared_ptr<HTTPTask> task) {
    post([this, task = std::move(task)] { impl_->remove(task, CURLE_ABORTED_BY_CALLBACK); });
}

void HTTPEngine::withCookieHandle(const std::function<void(CURL*)>& fn) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    post([&] {
        fn(impl_->cookieHandle);
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
}

void HTTPEngine::loop() {
    for (;;) {
        std::deque<std::function<void()>> commands;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            commands.swap(commands_);
        }
        for (auto& command : commands) command();

        int running = 0;
        curl_multi_perform(impl_->multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
            if (msg->msg == CURLMSG_DONE) impl_->complete(msg->easy_handle, msg->data.result);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            if (!commands_.empty()) continue;
        }
        curl_multi_poll(impl_->multi, nullptr, 0, 1000, nullptr);
    }
}

void HTTPEngine::Impl::add(std::shared_ptr<HTTPTask> task) {
    if (task->state() == HTTPTask::State::Completed) return;
    const HTTPRequest& request = task->originalRequest();
    auto transfer = std::make_unique<Transfer>();
    transfer->task = std::move(task);
    transfer->limit = request.maxResponseBytes;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Certificates and host names are always checked for https (curl's defaults, kept explicit).
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Every transfer ends in finite time: a missing or zero limit takes the default.
    const double seconds = request.timeoutInterval > 0 ? request.timeoutInterval : kDefaultTimeout;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(seconds * 1000)));
    // A declared length over the limit ends the transfer before the body comes; the body
    // callback holds the limit for answers without one.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::size_t>(
                         transfer->limit, std::numeric_limits<curl_off_t>::max())));
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    for (const auto& [name, value] : request.headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        auto t = std::move(transfer);
        curl_slist_free_all(t->headers);
        curl_easy_cleanup(easy);
        t->task->finish(std::nullopt, HTTPError{http_error::kURLDomain, http_error::kUnknown,
                                                "could not start the transfer", std::nullopt});
        return;
    }
    transfers.emplace(easy, std::move(transfer));
}

void HTTPEngine::Impl::remove(const std::shared_ptr<HTTPTask>& task, CURLcode) {
    for (auto& [easy, transfer] : transfers) {
        if (transfer->task == task) {
            complete(easy, CURLE_ABORTED_BY_CALLBACK);
            return;
        }
    }
    // Not on the network (yet): end it now; a later start() sees it has ended.
    task->finish(std::nullopt,
                 HTTPError{http_error::kURLDomain, http_error::kCancelled, "cancelled", {}});
}

void HTTPEngine::Impl::complete(CURL* easy, CURLcode code) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers.erase(it);
    curl_multi_remove_handle(multi, easy);

    std::optional<HTTPResponse> response;
    std::optional<HTTPError> error;
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        error = HTTPError{http_error::kURLDomain, http_error::kCancelled, "cancelled", {}};
    } else if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        error = HTTPError{http_error::kURLDomain,
                          http_error::kDataLengthExceedsMaximum,
                          "the answer is larger than " + std::to_string(transfer->limit) + " bytes",
                          {}};
    } else if (code != CURLE_OK) {
        std::string why =
            transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
        error = HTTPError{http_error::kURLDomain, errorCodeFor(code), why, {}};
    } else {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->response.statusCode);
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective) transfer->response.url = effective;
        long connects = 0;
        curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
        transfer->response.reusedConnection = connects == 0;
        response = std::move(transfer->response);
    }
    curl_slist_free_all(transfer->headers);
    curl_easy_cleanup(easy);
    transfer->task->finish(std::move(response), std::move(error));
}

}  // namespace plat
