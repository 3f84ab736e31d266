// The download manager against the sample server: files land under the app's downloads folder,
// an existing destination is not fetched again, and a failing source is tried six times.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "net/pipeline/NetDownloader.h"
#include "platform/core/RunLoop.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

using plat::HTTPError;
using testing_support::QueryServerTest;
namespace fs = std::filesystem;

namespace {
struct Outcome {
    bool called = false;
    std::optional<std::string> location;
    std::optional<HTTPError> error;
};
NetDownloader::CompletionHandler recorder(Outcome& out) {
    return
        [&out](const std::optional<std::string>& location, const std::optional<HTTPError>& error) {
            out.called = true;
            out.location = location;
            out.error = error;
        };
}
}  // namespace

TEST(NetDownloaderTest, UsesTheBackgroundSessionAndTenPlaces) {
    auto& d = NetDownloader::sharedManager();
    EXPECT_EQ(&d, &NetDownloader::sharedManager());
    EXPECT_EQ(d.sessionIdentifier(), "com.http.downloader.configuration");
    EXPECT_EQ(d.downloadQueue().maxConcurrentOperationCount(), 10);
    EXPECT_TRUE(d.retryCountDict().empty());
}

TEST(NetDownloaderTest, AnExistingDestinationCountsAsDownloaded) {
    auto d = std::make_shared<NetDownloader>();
    const std::string path = NetDownloader::downloadsDirectory() + "/have.png";
    std::ofstream(path) << "x";
    Outcome out;
    d->download("http://127.0.0.1:1/images/D01.png", path, nullptr, recorder(out));
    EXPECT_TRUE(out.called);
    EXPECT_EQ(out.location, path);
    EXPECT_FALSE(out.error);
    EXPECT_TRUE(d->retryCountDict().empty());
    EXPECT_EQ(d->downloadQueue().operationCount(), 0u);
}

TEST_F(QueryServerTest, DownloaderSavesThePictureAndForgetsTheKey) {
    auto d = std::make_shared<NetDownloader>();
    const std::string path = NetDownloader::downloadsDirectory() + "/D01.png";
    Outcome out;
    d->download(server.baseURL() + "/images/D01.png", path, nullptr, recorder(out));
    EXPECT_EQ(d->retryCountDict()["D01.png"], "0");
    ASSERT_TRUE(testing_support::runUntil([&] { return out.called; }));
    EXPECT_FALSE(out.error) << (out.error ? out.error->description() : "");
    EXPECT_EQ(out.location, path);
    std::ifstream in(path, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(fs::exists(path + ".part"));
    EXPECT_FALSE(d->retryCountDict().contains("D01.png"));
    EXPECT_EQ(server.requests("/images/D01.png").size(), 1u);
}

TEST_F(QueryServerTest, DownloaderTriesAFailingSourceSixTimes) {
    auto d = std::make_shared<NetDownloader>();
    const std::string path = NetDownloader::downloadsDirectory() + "/NOPE.png";
    Outcome out;
    d->download(server.baseURL() + "/images/NOPE.png", path, nullptr, recorder(out));
    ASSERT_TRUE(testing_support::runUntil([&] { return out.called; }, 30));
    ASSERT_TRUE(out.error);
    EXPECT_FALSE(out.location);
    EXPECT_FALSE(fs::exists(path));  // an error page is not saved as the picture
    EXPECT_FALSE(d->retryCountDict().contains("NOPE.png"));
    EXPECT_EQ(server.requests("/images/NOPE.png").size(), 6u);
}

TEST_F(QueryServerTest, DownloaderRunsAtMostTenAtOnce) {
    auto d = std::make_shared<NetDownloader>();
    const std::string dir = NetDownloader::downloadsDirectory();
    int finished = 0;
    const int total = 14;
    for (int i = 0; i < total; ++i) {
        d->download(
            server.baseURL() + "/images/D01.png", dir + "/copy" + std::to_string(i) + ".png",
            nullptr,
            [&finished](const std::optional<std::string>&, const std::optional<HTTPError>& error) {
                EXPECT_FALSE(error);
                ++finished;
            });
    }
    EXPECT_EQ(d->downloadQueue().runningCount(), 10u);
    EXPECT_EQ(d->downloadQueue().operationCount(), static_cast<std::size_t>(total));
    std::size_t most = 0;
    ASSERT_TRUE(testing_support::runUntil([&] {
        most = std::max(most, d->downloadQueue().runningCount());
        return finished == total;
    }));
    EXPECT_LE(most, 10u);
    EXPECT_TRUE(d->retryCountDict().empty());
    plat::RunLoop::main().drain();
}

// A downloader that its user drops from inside a completion ends once its work is over: no
// ownership cycle keeps it, and the queue's bookkeeping after the drop touches nothing freed
// (run under valgrind or ASan to see the second half).
TEST_F(QueryServerTest, ADownloaderDroppedInItsCompletionEndsWhenItsWorkIsDone) {
    auto d = std::make_shared<NetDownloader>();
    std::weak_ptr<NetDownloader> weak = d;
    d->downloadQueue().setMaxConcurrentOperationCount(1);
    const std::string dir = NetDownloader::downloadsDirectory();
    int finished = 0;
    auto dropOnFirst = [&](const std::optional<std::string>& location,
                           const std::optional<HTTPError>& error) {
        EXPECT_TRUE(location);
        EXPECT_FALSE(error);
        ++finished;
        d.reset();  // the caller lets go while the second download still waits
    };
    d->download(server.baseURL() + "/images/D01.png", dir + "/drop1.png", nullptr, dropOnFirst);
    d->download(server.baseURL() + "/images/D02.png", dir + "/drop2.png", nullptr,
                [&](const std::optional<std::string>& location, const std::optional<HTTPError>&) {
                    EXPECT_TRUE(location);
                    ++finished;
                });
    ASSERT_TRUE(testing_support::runUntil([&] { return finished == 2; }));
    // The network thread lets go of the last task's session just after it hands the end over.
    EXPECT_TRUE(testing_support::runUntil([&] { return weak.expired(); }, 5));
    EXPECT_TRUE(fs::exists(dir + "/drop2.png"));
}

// Once its download has ended, a downloader is held by its user alone: its queue may still keep
// the finished operation for a moment, but that operation no longer holds the downloader. The
// job that frees the operation's place then runs after the downloader (and its queue) are gone.
TEST_F(QueryServerTest, AFinishedDownloadKeepsNoHoldOnItsDownloader) {
    auto d = std::make_shared<NetDownloader>();
    std::weak_ptr<NetDownloader> weak = d;
    Outcome out;
    d->download(server.baseURL() + "/images/D03.png",
                NetDownloader::downloadsDirectory() + "/only.png", nullptr, recorder(out));
    ASSERT_TRUE(testing_support::runUntil([&] { return out.called; }));
    EXPECT_TRUE(out.location);
    ASSERT_EQ(d->downloadQueue().runningCount(), 1u);  // its place is freed by a job to come
    // The network thread lets go of the finished task's session just after handing the end
    // over; wait for that without running the main loop, so the job stays queued.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (weak.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(weak.use_count(), 1);
    d.reset();
    EXPECT_TRUE(weak.expired());
    plat::RunLoop::main().drain();
}

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/support/LoopbackSocket.h"

namespace {
// Answers its first `failures` requests with HTTP 500 and the rest with a small body.
class FlakyServer : public testing_support::CannedAnswerServer {
  public:
    explicit FlakyServer(int failures)
        : CannedAnswerServer([failures](int n) -> std::string {
              return n < failures
                         ? "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                         : "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
          }) {}
    std::string url() const { return CannedAnswerServer::url("/f.bin"); }
};
}  // namespace

TEST(NetDownloaderTest, ADownloadThatFailsTwiceThenSucceedsIsReportedAsSuccess) {
    FlakyServer flaky(2);
    auto d = std::make_shared<NetDownloader>();
    const std::string path = NetDownloader::downloadsDirectory() + "/f.bin";
    Outcome out;
    d->download(flaky.url(), path, nullptr, recorder(out));
    ASSERT_TRUE(testing_support::runUntil([&] { return out.called; }));
    EXPECT_FALSE(out.error);
    EXPECT_EQ(out.location, path);
    EXPECT_EQ(flaky.served(), 3);
    EXPECT_FALSE(d->retryCountDict().contains("f.bin"));
    std::ifstream in(path);
    std::string body;
    std::getline(in, body);
    EXPECT_EQ(body, "hello");
}

TEST(NetDownloaderTest, SameFileNameInTwoFoldersSharesOneCount) {
    FlakyServer flaky(100);
    auto d = std::make_shared<NetDownloader>();
    const std::string a = NetDownloader::downloadsDirectory() + "/a/f.bin";
    const std::string b = NetDownloader::downloadsDirectory() + "/b/f.bin";
    Outcome first, second;
    int servedWhenOneEnded = -1;
    auto note = [&](Outcome& out) {
        return
            [&](const std::optional<std::string>& location, const std::optional<HTTPError>& error) {
                if (servedWhenOneEnded < 0) servedWhenOneEnded = flaky.served();
                recorder(out)(location, error);
            };
    };
    d->download(flaky.url(), a, nullptr, note(first));
    d->download(flaky.url(), b, nullptr, note(second));
    EXPECT_EQ(d->retryCountDict().size(), 1u);
    ASSERT_TRUE(testing_support::runUntil([&] { return first.called && second.called; }));
    EXPECT_TRUE(first.error);
    EXPECT_TRUE(second.error);
    // The first to run out did so before twelve tries in all: the two shared one count.
    EXPECT_LT(servedWhenOneEnded, 12);
    EXPECT_TRUE(d->retryCountDict().empty());
    plat::RunLoop::main().drain();
}
