/*
 * Runs the sample query server as a child process for a test and reads what it logged. start()
 * builds the arguments and an environment carrying this process's key settings, then forks and
 * execs the server with stdout on a pipe and stderr in a file. It reads the "listening on" line to
 * learn the port and then, if asked, points the app's server settings at it; stop() clears those
 * settings and ends the child. requests() and its filters reparse the JSON-lines log on every
 * call, and the wait methods poll them through runUntil. QueryServerTest ties start and stop to
 * gtest's SetUp and TearDown.
 */
#include "tests/support/QueryServerFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace testing_support {

using nlohmann::json;

namespace {}  // namespace

QueryServerFixture::QueryServerFixture() : QueryServerFixture(Options{}) {}

QueryServerFixture::QueryServerFixture(Options options) : options_(std::move(options)) {}

// stop() returns early when nothing was started, so destroying an unstarted fixture does nothing.
QueryServerFixture::~QueryServerFixture() {
    stop();
}

std::string QueryServerFixture::binaryPath() {
    // An empty environment variable counts as unset and falls through to the built-in path.
    if (const char* env = std::getenv("TARVIO_QUERY_SERVER_BIN"); env && *env) return env;
#ifdef TARVIO_QUERY_SERVER_BIN
    return TARVIO_QUERY_SERVER_BIN;
#else
    return {};
#endif
}

std::string QueryServerFixture::datasetPath() {
    return std::string(TARVIO_SOURCE_DIR) + "/tools/query-server/data/drugs.json";
}

json QueryServerFixture::dataset() {
    // An unreadable or invalid file yields a null json instead of an exception.
    json j = json::parse(readFile(datasetPath()), nullptr, false);
    return j.is_discarded() ? json() : j;
}

// Before a successful start, port_ is 0 and this gives ":0".
std::string QueryServerFixture::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

bool QueryServerFixture::start() {
    // A second start while running keeps the same child and port.
    if (running()) return true;
    error_.clear();
    const std::string bin = binaryPath();
    if (bin.empty() || access(bin.c_str(), X_OK) != 0) {
        error_ = "the sample server program is missing: '" + bin + "'";
        return false;
    }
    // Each start gets a new folder, so a restarted server's log begins empty.
    workDir_ = makeTempDir("query-server");
    logPath_ = workDir_ + "/requests.jsonl";
    errPath_ = workDir_ + "/server.err";

    // Everything the child needs is prepared before fork: after it only exec-safe calls run.
    std::vector<std::string> args = {bin,
                                     "--port",
                                     "0",
                                     "--build",
                                     std::to_string(options_.build),
                                     "--log",
                                     logPath_,
                                     "--stall-seconds",
                                     std::to_string(static_cast<long long>(options_.stallSeconds))};
    if (!options_.dataDir.empty()) {
        args.push_back("--data");
        args.push_back(options_.dataDir);
    }
    // Extra arguments go last, after the fixed options.
    for (const auto& a : options_.extraArgs) args.push_back(a);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The server deciphers with the key and vector this process would encipher with, even
    // when a test has overridden them, and masks this process's other secrets in its log (the
    // analytics key travels in the User-Agent, the map key with the place search).
    auto& settings = plat::Settings::shared();
    // Each of the four settings goes to the child as TARVIO_SETTING_<key>=<current value>. An
    // inherited variable with the same prefix (including the '=') is dropped below, so the child
    // sees only this value, while a variable whose name merely begins with the key is kept.
    std::vector<std::string> env;
    std::vector<std::string> passed;
    for (const char* key : {plat::setting::kCodeQueryKey, plat::setting::kCodeQueryIV,
                            plat::setting::kAnalyticsAppKey, plat::setting::kMapServicesKey}) {
        passed.push_back(std::string("TARVIO_SETTING_") + key + "=");
        env.push_back(passed.back() + settings.value(key));
    }
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& p : passed)
            replaced = replaced || std::strncmp(*e, p.c_str(), p.size()) == 0;
        if (!replaced) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    // O_CLOEXEC keeps the pipe out of other children; dup2 onto stdout gives the server a copy
    // without that flag, so the server can still write to it.
    if (pipe2(out, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return false;
    }
    // If this open fails, the server inherits this process's stderr.
    const int errFd = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Taken before fork: if the parent dies before prctl takes effect, getppid() differs and the
    // child exits instead of running unwatched.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = "fork failed";
        close(out[0]);
        close(out[1]);
        if (errFd >= 0) close(errFd);
        return false;
    }
    if (pid == 0) {
        // The server must not outlive a test process that crashed or was killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        dup2(out[1], STDOUT_FILENO);
        if (errFd >= 0) dup2(errFd, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the parent's atexit handlers and stdio
        // buffers copied into the child.
        _exit(127);
    }
    // Closing the write end lets read() see end of file if the server exits without printing a
    // line.
    close(out[1]);
    if (errFd >= 0) close(errFd);
    pid_ = pid;

    // Read the first line: "listening on 127.0.0.1:PORT".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Reads until a newline, with the poll timeout shrinking toward a single 20 s deadline; a
    // timeout, an error or end of file ends the loop with whatever was read.
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buf[256];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) port_ = std::atoi(line.c_str() + prefix.size());
    if (port_ <= 0) {
        // Ends the child that did not report a port before the error is recorded.
        stop();
        error_ = "the sample server did not start: '" + line + "' " + readFile(errPath_);
        return false;
    }
    if (options_.setBaseURL) {
        settings.set(plat::setting::kServerBaseURL, baseURL());
        // The XML barcode-query service of the request pipeline is served here too.
        settings.set(plat::setting::kBarcodeServiceHost, baseURL());
        // Tells stop() that it must clear both settings.
        baseURLSet_ = true;
    }
    return true;
}

void QueryServerFixture::stop() {
    if (baseURLSet_) {
        // Both settings are cleared to empty strings, not restored to earlier values.
        plat::Settings::shared().set(plat::setting::kServerBaseURL, "");
        plat::Settings::shared().set(plat::setting::kBarcodeServiceHost, "");
        baseURLSet_ = false;
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    // 300 polls of 10 ms give the server about 3 s to end on SIGTERM before SIGKILL.
    for (int i = 0; i < 300 && !ended; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

std::vector<json> QueryServerFixture::requests() const {
    std::vector<json> out;
    // Before any start there is no log to read.
    if (logPath_.empty()) return out;
    const std::string text = readFile(logPath_);
    std::size_t start = 0;
    // Only newline-terminated lines are parsed, so a line the server is still writing is left out;
    // lines that are not valid JSON are skipped.
    for (std::size_t nl = text.find('\n'); nl != std::string::npos;
         start = nl + 1, nl = text.find('\n', start)) {
        json j = json::parse(text.substr(start, nl - start), nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

std::vector<json> QueryServerFixture::requests(const std::string& path) const {
    std::vector<json> out;
    for (auto& r : requests())
        if (r.value("path", std::string()) == path) out.push_back(std::move(r));
    return out;
}

std::optional<json> QueryServerFixture::lastRequest(const std::string& path) const {
    auto all = requests(path);
    if (all.empty()) return std::nullopt;
    return all.back();
}

bool QueryServerFixture::waitForRequests(std::size_t n, double seconds) const {
    // The condition reparses the whole log on every check.
    return runUntil([&] { return requests().size() >= n; }, seconds);
}

bool QueryServerFixture::waitForRequests(const std::string& path, std::size_t n,
                                         double seconds) const {
    return runUntil([&] { return requests(path).size() >= n; }, seconds);
}

// Letters are compared as lowercase, so "user-agent" matches "User-Agent". The unsigned char cast
// keeps negative chars out of tolower's domain. The first match with a string value wins.
std::string QueryServerFixture::header(const json& request, const std::string& name) {
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    if (!request.contains("headers") || !request["headers"].is_object()) return {};
    const std::string want = lower(name);
    for (const auto& [k, v] : request["headers"].items())
        if (lower(k) == want && v.is_string()) return v.get<std::string>();
    return {};
}

void QueryServerTest::SetUp() {
    // An ASSERT failure in SetUp makes gtest skip the test body.
    ASSERT_TRUE(server.start()) << server.error();
}

void QueryServerTest::TearDown() {
    server.stop();
}

}  // namespace testing_support
