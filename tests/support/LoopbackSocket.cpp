/*
 * Loopback sockets on ports the kernel picks, and a small HTTP server built on one.
 * CannedAnswerServer owns a listening LoopbackSocket, and its own thread runs serve(). That thread
 * takes one connection at a time: it reads the request head and any body, writes the answer
 * function's text for that connection's number, and closes the connection. The destructor sets
 * stop_ and shuts the socket down so a blocked accept() returns, then joins the thread.
 */
#include "tests/support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace testing_support {
namespace {

// The Content-Length of a request head, 0 when it has none.
std::size_t bodyLength(std::string head) {
    for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto at = head.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of "\r\ncontent-length:", so the number is parsed just after the colon, and
    // strtoull skips the spaces before it. The leading "\r\n" keeps a match to a header line
    // rather than the request line.
    return static_cast<std::size_t>(std::strtoull(head.c_str() + at + 17, nullptr, 10));
}

}  // namespace

std::string httpAnswer(const std::string& body, const std::string& contentType, int status) {
    return "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

LoopbackSocket::LoopbackSocket(bool listening, int backlog) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the kernel picks a free port; getsockname reads that
    // port back.
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (listening) listen(fd_, backlog);
}

LoopbackSocket::~LoopbackSocket() {
    if (fd_ >= 0) close(fd_);
}

std::string LoopbackSocket::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

CannedAnswerServer::CannedAnswerServer(Answer answer, int connections)
    : answer_(std::move(answer)), connections_(connections), socket_(true, 16) {
    // The thread starts in the body, after every member it uses has been initialised.
    thread_ = std::thread([this] { serve(); });
}

CannedAnswerServer::~CannedAnswerServer() {
    stop_ = true;
    shutdown(socket_.fd(), SHUT_RDWR);  // ends a wait in accept()
    thread_.join();
}

void CannedAnswerServer::serve() {
    // A connections_ of 0 puts no cap on the count.
    while (!stop_ && (connections_ == 0 || served_ < connections_)) {
        const int c = accept(socket_.fd(), nullptr, nullptr);
        // accept() fails once the destructor has shut the socket down, and this ends the thread.
        if (c < 0) return;
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // A POST's body is read too: closing with it unread would reset the connection, and
        // the client might lose the answer.
        const std::size_t head = request.find("\r\n\r\n");
        if (head != std::string::npos) {
            const std::size_t body = bodyLength(request.substr(0, head));
            // head + 4 skips the blank line. For example, a head ending at 100 with Content-Length
            // 20 is read until the request holds 124 bytes.
            while (request.size() < head + 4 + body) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
        }
        // The count goes up before the write, so the first connection gets 0, and served()
        // includes a connection whose write failed.
        const std::string reply = answer_(served_++);
        (void)!write(c, reply.data(), reply.size());
        close(c);
    }
}

}  // namespace testing_support
