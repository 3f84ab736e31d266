// The scripts keep their word: the sample server's start hands out the port of the server it just
// started, and run.sh and test.sh say how long their first build takes before it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

#ifdef TARVIO_SOURCE_DIR

// Runs a shell command and answers its standard output (the trailing newline taken off).
std::string outputOf(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Every start of scripts/start-query-server.sh finds the previous server's "listening on" line
// in the output file it reuses (as every scripts/run.sh does after the first). The address it
// prints is the new server's, never the old one's, start after start. The server here is a
// stand-in that says a port of its own at every start and then waits.
TEST(Scripts, QueryServerStartHandsOutTheNewServersPort) {
    const fs::path build = testing_support::makeTempDir("server-build");
    const fs::path bin = build / "tools/query-server/tarvio-query-server";
    fs::create_directories(bin.parent_path());
    std::ofstream(bin) << "#!/bin/sh\n"
                          "n=$(cat \"$(dirname \"$0\")/count\" 2>/dev/null || echo 20000)\n"
                          "n=$((n+1)); echo $n > \"$(dirname \"$0\")/count\"\n"
                          "echo \"listening on 127.0.0.1:$n\"\n"
                          "exec sleep 60\n";
    fs::permissions(bin, fs::perms::owner_all);
    const std::string start =
        "BUILD_DIR='" + build.string() + "' '" TARVIO_SOURCE_DIR "/scripts/start-query-server.sh'";
    int wrong = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string address = outputOf(start);
        const std::string port = testing_support::readFile((bin.parent_path() / "count").string());
        const std::string expected = "http://127.0.0.1:" + port.substr(0, port.find('\n'));
        if (address != expected) {
            ++wrong;
            ADD_FAILURE() << "start " << i << ": " << address << " instead of " << expected;
        }
        const std::string pid = testing_support::readFile((build / "query-server.pid").string());
        ASSERT_FALSE(pid.empty());
        ::kill(std::stoi(pid), SIGTERM);
        ::waitpid(std::stoi(pid), nullptr, WNOHANG);
        if (wrong > 3) break;
    }
}

// Starts `command` in a process group of its own and answers the first line it writes on
// standard error; then stops the whole group (the build it has started, if any).
std::string firstErrorLine(const std::string& command) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);
    close(fds[1]);
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 120000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    ::kill(-pid, SIGKILL);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return line;
}

// Before its first build, each script says first of all that it takes minutes (as the README
// says it does), before it looks for packages or starts compiling.
TEST(Scripts, SayBeforeTheirFirstBuildThatItTakesMinutes) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {{"run.sh", "a few minutes"}, {"test.sh", "several minutes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path build = fs::path(testing_support::makeTempDir("first-build")) / "build";
        const std::string line = firstErrorLine("BUILD_DIR='" + build.string() + "' exec '" +
                                                TARVIO_SOURCE_DIR "/scripts/" + c.script + "'");
        EXPECT_NE(line.find("first run"), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
    }
}

#endif

}  // namespace
