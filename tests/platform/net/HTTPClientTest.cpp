// The HTTP client against what is always at hand on loopback: a closed port (refused), a port
// that accepts connections but never answers (stalled), and the shared cookie jar.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPCookieStorage.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace {

using testing_support::RefusingPort;
using testing_support::SilentPort;

// Answers one connection on 127.0.0.1 with a fixed HTTP answer, then closes.
class OneShotServer : public testing_support::CannedAnswerServer {
  public:
    // Every connection gets the same canned text; the int argument the lambda receives is ignored.
    explicit OneShotServer(std::string answer)
        : CannedAnswerServer([answer = std::move(answer)](int) { return answer; }, 1) {}
};

// onMainThread records where the callback ran. error is left default-built when the call succeeds.
struct Outcome {
    bool done = false;
    bool success = false;
    bool onMainThread = false;
    HTTPError error;
};

// POSTs a one-field form and writes the result into out. out is captured by reference, so it must
// outlive the task until done is set. The task is returned so callers can cancel it or read its
// state.
std::shared_ptr<HTTPTask> post(const std::shared_ptr<HTTPClient>& client, const std::string& url,
                               Outcome& out) {
    return client->POST(
        url, nlohmann::json{{"requestdata", "x"}},
        [&out](const std::shared_ptr<HTTPTask>&, const nlohmann::json&) {
            out = Outcome{true, true, RunLoop::main().isMainThread(), {}};
        },
        [&out](const std::shared_ptr<HTTPTask>&, const HTTPError& error) {
            out = Outcome{true, false, RunLoop::main().isMainThread(), error};
        });
}

}  // namespace

// A refused connect fails with kCannotConnectToHost and no response, and the failure callback
// still runs on the main thread.
TEST(HTTPClient, RefusedConnectionFailsOnTheMainThread) {
    RefusingPort refusing;
    auto client = std::make_shared<HTTPClient>();
    Outcome out;
    post(client, refusing.url() + "/drug/query", out);
    ASSERT_TRUE(testing_support::runUntil([&] { return out.done; }, 10));
    EXPECT_FALSE(out.success);
    EXPECT_TRUE(out.onMainThread);
    EXPECT_EQ(out.error.code, http_error::kCannotConnectToHost);
    EXPECT_FALSE(out.error.response);
}

TEST(HTTPClient, StalledServerHitsTheTimeOutOfTheSetting) {
    // The timeout setting is read when the client is built. It is set to 0.5 before construction
    // and cleared right after, and the client keeps 0.5 anyway. Clearing it puts the tests that
    // follow back on the default.
    Settings::shared().set(setting::kHTTPTimeoutSeconds, "0.5");
    SilentPort silent;
    auto client = std::make_shared<HTTPClient>();
    Settings::shared().set(setting::kHTTPTimeoutSeconds, "");
    EXPECT_DOUBLE_EQ(client->requestSerializer()->timeoutInterval(), 0.5);
    Outcome out;
    // The silent port accepts the connection but never answers, so only the timeout can end this
    // request.
    post(client, silent.url() + "/drug/query", out);
    ASSERT_TRUE(testing_support::runUntil([&] { return out.done; }, 10));
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.error.code, http_error::kTimedOut);
}

// With no setting the timeout is 20, and "0" is ignored in favour of that default. The setting is
// cleared afterwards so no other test sees it.
TEST(HTTPClient, TimeOutDefaultsToTwentySecondsAndIgnoresNonsense) {
    EXPECT_DOUBLE_EQ(HTTPRequestSerializer().timeoutInterval(), 20);
    Settings::shared().set(setting::kHTTPTimeoutSeconds, "0");
    EXPECT_DOUBLE_EQ(HTTPRequestSerializer().timeoutInterval(), 20);
    Settings::shared().set(setting::kHTTPTimeoutSeconds, "");
}

TEST(HTTPClient, SeveralRequestsAreInFlightAndEachCanBeCancelled) {
    SilentPort silent;
    auto client = std::make_shared<HTTPClient>(silent.url());
    std::vector<Outcome> outs(6);
    std::vector<std::shared_ptr<HTTPTask>> tasks;
    // The tasks are kept in their own vector, so they stay reachable after the client is gone.
    for (auto& out : outs) tasks.push_back(post(client, "/x", out));
    client.reset();  // requests outlive their client
    // No limit on a plain client: all six are handed to the network at once.
    for (auto& t : tasks) EXPECT_EQ(t->state(), HTTPTask::State::Running);
    // Each cancel must end its own task with kCancelled and leave it Completed, even though the
    // silent server never answered any of them.
    for (auto& t : tasks) t->cancel();
    ASSERT_TRUE(testing_support::runUntil(
        [&] {
            for (auto& o : outs)
                if (!o.done) return false;
            return true;
        },
        10));
    for (auto& o : outs) EXPECT_EQ(o.error.code, http_error::kCancelled);
    for (auto& t : tasks) EXPECT_EQ(t->state(), HTTPTask::State::Completed);
}

// With a limit of one, a runs and b queues behind it. Cancelling the queued b ends it with
// kCancelled while a is still unfinished. a is then cancelled too, so no task is left waiting on
// the silent port.
TEST(HTTPClient, SessionLimitHoldsFurtherTasksBackUntilOneEnds) {
    SilentPort silent;
    auto client = std::make_shared<HTTPClient>(silent.url());
    client->setMaxConcurrentTasks(1);
    Outcome first, second;
    auto a = post(client, "/a", first);
    auto b = post(client, "/b", second);
    // b waits for a's place; cancelling b while it waits ends it without touching a.
    b->cancel();
    ASSERT_TRUE(testing_support::runUntil([&] { return second.done; }, 10));
    EXPECT_EQ(second.error.code, http_error::kCancelled);
    EXPECT_FALSE(first.done);
    a->cancel();
    ASSERT_TRUE(testing_support::runUntil([&] { return first.done; }, 10));
}

// A session whose first task is cancelled while it is being handed over: resume() has begun
// and the cancel ends the task before the session books it, as a cancel on the main thread can
// overtake a resume on a background queue.
class OvertakenSession : public URLSessionManager {
  public:
    using URLSessionManager::URLSessionManager;
    // On the first call only, this cancels the task and runs the loop until it is Completed, and
    // only then hands it to the base class. The base class therefore receives a task that has
    // already ended. overtaken_ lets every later task start normally.
    void taskWantsToStart(const std::shared_ptr<HTTPTask>& task) override {
        if (!overtaken_) {
            overtaken_ = true;
            task->cancel();
            EXPECT_TRUE(testing_support::runUntil(
                [&] { return task->state() == HTTPTask::State::Completed; }, 10));
        }
        URLSessionManager::taskWantsToStart(task);
    }

  private:
    bool overtaken_ = false;
};

// The session allows a single task at a time. If the cancelled first task still took that place,
// the second would never start and its wait would run out. The one-shot server answers only the
// second request, because the first never reaches the network.
TEST(HTTPClient, TaskEndedWhileBeingResumedTakesNoPlaceOnTheNetwork) {
    OneShotServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
        "Connection: close\r\n\r\n{}");
    URLSessionConfiguration configuration;
    configuration.maxConcurrentTasks = 1;
    auto session = std::make_shared<OvertakenSession>(configuration);
    struct End {
        bool done = false;
        std::optional<HTTPError> error;
    } first, second;
    // Returns a callback that writes into the End it is given. The generic parameters take the
    // response and the object without naming their types.
    auto recorder = [](End& end) {
        return [&end](const auto&, const auto&, const std::optional<HTTPError>& error) {
            end = End{true, error};
        };
    };
    HTTPRequest request;
    request.url = server.url() + "/a";
    session->dataTaskWithRequest(request, recorder(first))->resume();
    ASSERT_TRUE(testing_support::runUntil([&] { return first.done; }, 10));
    ASSERT_TRUE(first.error);
    EXPECT_EQ(first.error->code, http_error::kCancelled);

    // The only place on the network is free for the next task.
    request.url = server.url() + "/b";
    session->dataTaskWithRequest(request, recorder(second))->resume();
    ASSERT_TRUE(testing_support::runUntil([&] { return second.done; }, 10));
    EXPECT_FALSE(second.error) << second.error->description();
}

TEST(HTTPCookieStorage, SetListMatchAndDeleteOneCookie) {
    auto& jar = HTTPCookieStorage::sharedHTTPCookieStorage();
    jar.deleteAllCookies();
    // Fields go in order: name, value, domain, path, then three flags and a number. The secure
    // cookie is the one that differs from base only in its second flag.
    HTTPCookie base{"JSESSIONID", "abc", "127.0.0.1", "/", false, false, true, 0};
    HTTPCookie scoped{"scoped", "1", "127.0.0.1", "/drug", false, false, false, 0};
    HTTPCookie other{"JSESSIONID", "zzz", "other.example", "/", true, false, false, 0};
    HTTPCookie secure{"s", "1", "127.0.0.1", "/", false, true, false, 0};
    for (const auto& c : {base, scoped, other, secure}) jar.setCookie(c);
    EXPECT_EQ(jar.cookies().size(), 4u);

    auto names = [&](const std::string& url) {
        std::vector<std::string> out;
        for (const auto& c : jar.cookiesForURL(url)) out.push_back(c.name + "@" + c.domain);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names("http://127.0.0.1:8080"), std::vector<std::string>{"JSESSIONID@127.0.0.1"});
    EXPECT_EQ(names("http://127.0.0.1/drug/query"),
              (std::vector<std::string>{"JSESSIONID@127.0.0.1", "scoped@127.0.0.1"}));
    EXPECT_EQ(names("http://127.0.0.1/drugs"), std::vector<std::string>{"JSESSIONID@127.0.0.1"});
    EXPECT_EQ(names("https://127.0.0.1/"),
              (std::vector<std::string>{"JSESSIONID@127.0.0.1", "s@127.0.0.1"}));
    EXPECT_EQ(names("http://www.other.example/"),
              std::vector<std::string>{"JSESSIONID@other.example"});

    // Deleting removes only the cookie with base's identity and leaves the other three.
    jar.deleteCookie(base);
    auto left = jar.cookies();
    EXPECT_EQ(left.size(), 3u);
    for (const auto& c : left) EXPECT_FALSE(c.sameIdentity(base));
    bool httpOnlyKept = false;
    // The cookie scoped to /drug must survive the deletion of base.
    for (const auto& c : left) httpOnlyKept |= c.name == "scoped" && c.path == "/drug";
    EXPECT_TRUE(httpOnlyKept);
    jar.deleteAllCookies();
    EXPECT_TRUE(jar.cookies().empty());
}

// A TLS server on loopback whose certificate nobody signed: with verification on (always), the
// client refuses it.
TEST(HTTPClient, HttpsRefusesAnUnverifiedCertificate) {
    // Makes a self-signed certificate valid for one day. The test is skipped, not failed, when
    // openssl cannot run.
    const std::string dir = testing_support::makeTempDir("tls");
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-keyout " +
        dir + "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl is not available";
    // The server picks a free port itself and names it once it listens ("ACCEPT host:port"):
    // no port is chosen beforehand that another process could take meanwhile.
    const std::string serve = "openssl s_server -www -accept 127.0.0.1:0 -cert " + dir +
                              "/cert.pem -key " + dir + "/key.pem >" + dir +
                              "/out.txt 2>/dev/null & echo $! > " + dir + "/pid";
    ASSERT_EQ(std::system(serve.c_str()), 0);
    std::string port;
    const bool listening = testing_support::runUntil(
        [&] {
            std::ifstream in(dir + "/out.txt");
            const std::string said((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const std::string prefix = "ACCEPT 127.0.0.1:";
            const auto at = said.find(prefix);
            // A port is taken only once its line ends in a newline, so a line still being written
            // is never read as a shorter port number.
            const auto end = at == std::string::npos ? at : said.find('\n', at);
            if (end != std::string::npos)
                port = said.substr(at + prefix.size(), end - at - prefix.size());
            return !port.empty();
        },
        30);
    auto client = std::make_shared<HTTPClient>();
    Outcome out;
    // The request is sent only when the server is listening, but the server is killed in every
    // case before the asserts. A failed start therefore leaves no openssl process running.
    if (listening) {
        client->GET(
            "https://127.0.0.1:" + port + "/", nullptr,
            [&out](auto&, auto&) {
                // These callbacks set onMainThread to true without checking it, because this test
                // only looks at success and the error code.
                out = Outcome{true, true, true, {}};
            },
            [&out](auto&, const HTTPError& e) {
                out = Outcome{true, false, true, e};
            });
        EXPECT_TRUE(testing_support::runUntil([&] { return out.done; }, 10));
    }
    std::system(("kill $(cat " + dir + "/pid) 2>/dev/null").c_str());
    ASSERT_TRUE(listening) << "openssl s_server did not start listening";
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.error.code, http_error::kServerCertificateUntrusted) << out.error.description();
}

// The jar is emptied before and after, so only the cookie from this server's Set-Cookie header is
// counted.
TEST(HTTPCookieStorage, CookiesThatAServerSetsLandInTheSharedJar) {
    auto& jar = HTTPCookieStorage::sharedHTTPCookieStorage();
    jar.deleteAllCookies();
    OneShotServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nSet-Cookie: JSESSIONID=s1; "
        "Path=/; HttpOnly\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    auto client = std::make_shared<HTTPClient>();
    Outcome out;
    post(client, server.url() + "/feedback", out);
    ASSERT_TRUE(testing_support::runUntil([&] { return out.done; }, 10));
    EXPECT_TRUE(out.success) << out.error.description();
    // cookiesForURL with the server's address must return exactly the one cookie, with its value
    // and its HttpOnly flag taken from the header.
    auto cookies = jar.cookiesForURL(server.url());
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, "JSESSIONID");
    EXPECT_EQ(cookies[0].value, "s1");
    EXPECT_TRUE(cookies[0].httpOnly);
    jar.deleteAllCookies();
}
