#pragma once
// A TCP socket on a free port of 127.0.0.1 for tests that want no sample server: the kernel
// picks the port, and the socket holds it for its whole life, so no other test process (the
// tests run side by side) can take it meanwhile. Listening, it accepts connections through the
// kernel's backlog and never answers by itself; not listening, it refuses every connection.
#include <string>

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

}  // namespace testing_support
