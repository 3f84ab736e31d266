#pragma once
// A TCP socket on a free port of 127.0.0.1 for tests that want no sample server: the kernel
// picks the port, and the socket holds it for its whole life, so no other test process (the
// tests run side by side) can take it meanwhile. Listening, it accepts connections through the
// kernel's backlog and never answers by itself; not listening, it refuses every connection.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

class LoopbackSocket {
  public:
    explicit LoopbackSocket(bool listening, int backlog = 64);
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string url(const std::string& path = "") const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A server that takes requests and never answers (until the transfer times out or is cancelled).
class SilentPort : public LoopbackSocket {
  public:
    SilentPort() : LoopbackSocket(true) {}
};

// A port where nothing listens: every connection is refused.
class RefusingPort : public LoopbackSocket {
  public:
    RefusingPort() : LoopbackSocket(false) {}
};

// A whole HTTP answer (status line, headers, body) for a CannedAnswerServer.
std::string httpAnswer(const std::string& body, const std::string& contentType = "application/json",
                       int status = 200);

// A small HTTP server on its own port for a case that needs answers the sample server does not
// give: each connection's request head is read, the answer for that connection (counted from 0)
// is written as it stands (status line, headers and body), and the connection is closed. It
// serves `connections` connections (forever when zero) on a thread of its own, until it goes.
class CannedAnswerServer {
  public:
    using Answer = std::function<std::string(int connection)>;
    explicit CannedAnswerServer(Answer answer, int connections = 0);
    ~CannedAnswerServer();
    CannedAnswerServer(const CannedAnswerServer&) = delete;
    CannedAnswerServer& operator=(const CannedAnswerServer&) = delete;

    std::string url(const std::string& path = "") const { return socket_.url(path); }
    // The connections answered so far.
    int served() const { return served_; }

  private:
    void serve();

    Answer answer_;
    int connections_;
    LoopbackSocket socket_;
    std::atomic<int> served_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testing_support
