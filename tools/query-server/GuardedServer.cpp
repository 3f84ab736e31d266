#include "tools/query-server/GuardedServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace query_server {
namespace {

using Clock = std::chrono::steady_clock;

int millisecondsOf(time_t seconds, time_t microseconds) {
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
}

// Waits until the socket is ready for the given events; false on time-out or error.
bool waitFor(int sock, short events, int milliseconds) {
    pollfd p{sock, events, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, std::max(0, milliseconds));
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    if (rc != 0) return;
    char host[NI_MAXHOST] = {0};
    char service[NI_MAXSERV] = {0};
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, service,
                      sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// A connection's socket as the library reads and writes it, with reads bound by the current
// request's deadline. Reads are buffered: the library reads the request line and headers one
// byte at a time.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(int sock, int readMs, int writeMs)
        : sock_(sock), readMs_(readMs), writeMs_(writeMs) {}

    // Waits for the next request to begin, in short steps so that a stopping server is seen.
    template <class Stopping>
    bool waitForRequest(int idleMs, Stopping stopping) {
        if (begin_ < end_) return true;
        for (int waited = 0; waited < idleMs && !stopping(); waited += kStepMs) {
            if (waitFor(sock_, POLLIN, std::min(kStepMs, idleMs - waited))) return true;
        }
        return false;
    }
    void startRequest(std::chrono::milliseconds limit) { deadline_ = Clock::now() + limit; }
    // Whether a read of the request hit its deadline: the connection is then closed (the
    // library answers the cut-off request with 400 and would read on).
    bool overran() const { return overran_; }

    bool is_readable() const override {
        return !pastDeadline() && (begin_ < end_ || waitFor(sock_, POLLIN, readWaitMs()));
    }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (pastDeadline()) return -1;
        if (begin_ == end_) {
            const int wait = readWaitMs();
            if (!waitFor(sock_, POLLIN, wait)) {
                // A wait shortened by the deadline that ends without data is the deadline.
                if (wait < readMs_) overran_ = true;
                return -1;
            }
            ssize_t n;
            do {
                n = ::recv(sock_, buffer_, sizeof buffer_, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            begin_ = 0;
            end_ = static_cast<size_t>(n);
        }
        const size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock_, false, ip, port);
    }
    socket_t socket() const override { return sock_; }

  private:
    static constexpr int kStepMs = 50;

    bool pastDeadline() const {
        if (Clock::now() >= deadline_) overran_ = true;
        return overran_;
    }

    // The read time-out, shortened to what is left before the request's deadline.
    int readWaitMs() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        return static_cast<int>(std::min<long long>(readMs_, std::max<long long>(0, left.count())));
    }

    int sock_;
    int readMs_;
    int writeMs_;
    Clock::time_point deadline_ = Clock::now();
    mutable bool overran_ = false;
    char buffer_[4096];
    size_t begin_ = 0;
    size_t end_ = 0;
};

void emptyBodyWithoutLength(httplib::Request& req) {
    if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
        req.set_header("Content-Length", "0");
    }
}

}  // namespace

GuardedServer::GuardedServer(std::chrono::milliseconds requestLimit)
    : requestLimit_(requestLimit) {}

void GuardedServer::widenBacklog(int connections) {
    // listen() again on a listening socket only changes its queue length.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, connections);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, millisecondsOf(read_timeout_sec_, read_timeout_usec_),
                          millisecondsOf(write_timeout_sec_, write_timeout_usec_));
    auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0 && !stopping(); --left) {
        if (!stream.waitForRequest(millisecondsOf(keep_alive_timeout_sec_, 0), stopping)) break;
        stream.startRequest(requestLimit_);
        bool closed = false;
        ok = process_request(stream, left == 1, closed, emptyBodyWithoutLength);
        if (!ok || closed || stream.overran()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace query_server
