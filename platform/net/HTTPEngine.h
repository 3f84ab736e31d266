#pragma once
// The network thread: one libcurl multi handle that runs every transfer of the process, so
// several requests are in flight at once, connections are reused between requests, and one
// cookie jar (a curl share) is read and written by every transfer.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

typedef void CURL;

namespace plat {

class HTTPTask;

class HTTPEngine {
  public:
    static HTTPEngine& shared();
    ~HTTPEngine();

    // Sets up the process-wide state of libcurl and, through it, OpenSSL. Call it on the main
    // thread at start, before any other thread can send a request: that set-up is not safe
    // against other threads, and OpenSSL keeps state on the thread that ran it, which a worker
    // thread still alive at exit never gives back. Later calls do nothing; the engine calls it
    // too, for programs that never did.
    static void setUpLibraries();
    HTTPEngine(const HTTPEngine&) = delete;
    HTTPEngine& operator=(const HTTPEngine&) = delete;

    // Hands a task's request to the network thread. A task that has already ended is ignored.
    void start(std::shared_ptr<HTTPTask> task);
    // Drops the task's transfer and ends it as cancelled (also when it is not on the network).
    void cancel(std::shared_ptr<HTTPTask> task);

    // Runs fn on the network thread, between transfers, with a handle that shares the cookie
    // jar, and waits for it. Never call from fn itself.
    void withCookieHandle(const std::function<void(CURL* handle)>& fn);

  private:
    HTTPEngine();
    struct Impl;
    void post(std::function<void()> command);
    void loop();

    std::unique_ptr<Impl> impl_;
    std::mutex mutex_;
    std::deque<std::function<void()>> commands_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace plat
