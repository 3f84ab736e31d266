// The sample server against clients that misbehave: numbers out of every range, requests that
// trickle in, a POST without a length, nesting past any honest depth; and its own hostile
// answers, which must arrive as documented without the server holding them whole.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/foundation/Settings.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/tools/QueryServerTestClient.h"

using nlohmann::json;
using namespace query_server_test;
using testing_support::QueryServerFixture;
using testing_support::QueryServerTest;
using Clock = std::chrono::steady_clock;

namespace {

// A raw connection to the server, for requests no HTTP client would send.
class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    bool connected() const { return connected_; }
    bool send(const std::string& text) {
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(text.size());
    }
    // What arrives within the time: the text, and whether the server closed the connection.
    std::string receive(double seconds, bool* closed = nullptr) {
        std::string got;
        const auto until = Clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        while (Clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (::poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) break;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            got.append(buf, static_cast<std::size_t>(n));
            if (!closed && got.find("\r\n\r\n") != std::string::npos) break;
        }
        return got;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST_F(QueryServerTest, NumbersOutsideEveryRangeAreClampedNotMisread) {
    const std::string base = "/geo/around?lat=39.915&lon=116.404&keyword=%E8%8D%AF%E5%BA%97";
    struct Case {
        std::string extra;
        long long page, pageSize;
    } cases[] = {
        {"&page=1e300", 1000000, 10},
        {"&page=-1e300", 1, 10},
        {"&page=1.7e308&pageSize=1e308", 1000000, 50},
        {"&page=9223372036854775808", 1000000, 10},
        {"&page=nan&pageSize=inf", 1, 10},
        {"&page=2.9&pageSize=0.5", 2, 1},
        {"&radius=1e300", 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        const Reply r = get(server.port(), base + c.extra);
        ASSERT_TRUE(r.ok);
        const json a = r.json();
        EXPECT_EQ(a["retCode"], 0);
        EXPECT_EQ(a["page"], c.page);
        EXPECT_EQ(a["pageSize"], c.pageSize);
    }
}

TEST_F(QueryServerTest, PostWithoutALengthIsAnsweredAtOnce) {
    RawConnection c(server.port());
    ASSERT_TRUE(c.connected());
    const auto start = Clock::now();
    ASSERT_TRUE(
        c.send("POST /feedback HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\n\r\n"));
    const std::string answer = c.receive(4);
    // The library's read time-out is 5 seconds: anything sooner was not waiting for a body.
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    // No body: the feedback has no detail.
    const std::string whole =
        answer.find("retCode") == std::string::npos ? answer + c.receive(2) : answer;
    EXPECT_NE(whole.find("\"retCode\":1"), std::string::npos) << whole;
}

TEST(QueryServerSlowClients, TricklingClientsAreCutOffAndOthersAreServed) {
    QueryServerFixture::Options options;
    options.extraArgs = {"--request-seconds", "1"};
    QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();

    // As many slow clients as the server has threads, each sending a header line every 0.3 s
    // until the server hangs up on it.
    std::atomic<int> started{0};
    std::vector<double> heldFor(16, -1);
    std::vector<std::thread> slow;
    for (int i = 0; i < 16; ++i) {
        slow.emplace_back([&, i] {
            RawConnection c(server.port());
            const auto start = Clock::now();
            c.send("GET /geo/regeo?lat=39.9&lon=116.4 HTTP/1.1\r\n");
            ++started;
            for (int line = 0; line < 40; ++line) {
                bool closed = false;
                c.receive(0.3, &closed);
                if (closed || !c.send("X-Slow: " + std::to_string(line) + "\r\n")) {
                    heldFor[i] = secondsSince(start);
                    return;
                }
            }
        });
    }
    // The slow connections come first in the server's queue.
    while (started < 16) std::this_thread::yield();

    const auto start = Clock::now();
    const Reply r = get(server.port(), "/geo/regeo?lat=39.915&lon=116.404", 8);
    const double waited = secondsSince(start);
    for (auto& t : slow) t.join();
    ASSERT_TRUE(r.ok) << waited;
    EXPECT_EQ(r.json()["province"], "北京市");
    EXPECT_LT(waited, 3.0);
    for (double held : heldFor) {
        EXPECT_GE(held, 0.9);
        EXPECT_LT(held, 3.0);
    }
}
