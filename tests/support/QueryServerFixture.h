#pragma once
// Starts the sample query server (tools/query-server) for a test: on a free port of 127.0.0.1,
// with its request log in the test's temporary folder, the app's server address pointed at it,
// and the process ended when the fixture goes. Tests read what the app sent from the log.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class QueryServerFixture {
  public:
    struct Options {
        long long build = 31;      // build number announced by the update check
        double stallSeconds = 30;  // how long the stall test code waits
        std::string dataDir;       // where feedback is appended; empty: kept in memory
        bool setBaseURL = true;    // point ServerBaseURL and BarcodeServiceHost at it
        std::vector<std::string> extraArgs;
    };

    QueryServerFixture();
    explicit QueryServerFixture(Options options);
    ~QueryServerFixture();
    QueryServerFixture(const QueryServerFixture&) = delete;
    QueryServerFixture& operator=(const QueryServerFixture&) = delete;

    // Starts the server and waits for its "listening on" line; false (and error()) on failure.
    // The server ends with the thread that started it, so start it from the test's own thread.
    // The server deciphers with this process's code-query key and vector settings.
    bool start();
    // Ends the server (SIGTERM, then SIGKILL) and restores the ServerBaseURL setting.
    void stop();
    bool running() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    std::string baseURL() const;  // "http://127.0.0.1:PORT"
    const std::string& logPath() const { return logPath_; }
    const std::string& workDir() const { return workDir_; }

    // Every complete line of the request log so far, parsed; optionally only those of a path
    // ("/drug/query").
    std::vector<nlohmann::json> requests() const;
    std::vector<nlohmann::json> requests(const std::string& path) const;
    std::optional<nlohmann::json> lastRequest(const std::string& path) const;
    // Runs the main run loop until the log holds at least n requests (of the path), or the
    // time passes; returns whether it does.
    bool waitForRequests(std::size_t n, double seconds = 10) const;
    bool waitForRequests(const std::string& path, std::size_t n, double seconds = 10) const;

    // A header of a logged request by name, ignoring case; empty when it was not sent.
    static std::string header(const nlohmann::json& request, const std::string& name);

    // The server program: TARVIO_QUERY_SERVER_BIN from the environment, else the built one.
    static std::string binaryPath();
    // The sample data set that the server answers from, and its parsed content.
    static std::string datasetPath();
    static nlohmann::json dataset();

  private:
    Options options_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
    std::string workDir_;
    std::string logPath_;
    std::string errPath_;
    bool baseURLSet_ = false;
};

// A test case with a running sample server (`server`); the case fails at once when it cannot
// start.
class QueryServerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    QueryServerFixture server;
};

}  // namespace testing_support
