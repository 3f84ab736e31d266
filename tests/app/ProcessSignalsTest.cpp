// The app's process and signals: SIGTERM and SIGINT end the app the way quitting does, and a
// file-size limit is met as a full disk instead of killing the app at its first write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/data/Keychain.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::writeScript;

// The tarvio binary started in the background by `sh -c "... exec tarvio ..."`, so the process
// the test signals is the app itself.
class RunningTarvio {
  public:
    RunningTarvio(const std::string& dir, const std::string& home, const std::string& server,
                  const std::string& args, const std::string& before = {}) {
        const std::string command = before + "cd '" + dir +
                                    "' && exec env -u DISPLAY TARVIO_HOME='" + home +
                                    "' TARVIO_SERVER='" + server + "' '" + TARVIO_BINARY + "' " +
                                    args + " >'" + dir + "/output.txt' 2>&1";
        pid_ = ::fork();
        if (pid_ == 0) {
            // Signals back to their defaults in the child, whatever the test runner set.
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGXFSZ, SIG_DFL);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~RunningTarvio() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    void signal(int number) const { ::kill(pid_, number); }
    // The wait status once the process has ended within the time, else nullopt.
    std::optional<int> waitForEnd(double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!status_ && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

bool waitForFile(const std::string& path, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::error_code ec;
    while (!fs::exists(path, ec)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

// SIGTERM (a shutdown, `kill`) and SIGINT (Ctrl+C in the terminal) while a script waits: the app
// ends through its normal end - the record store is closed, its write-ahead journal folded into
// the file and removed - with the shell's code for the signal. Killed outright, the journal stays.
TEST(ProcessSignals, TermAndIntEndTheAppAsQuittingDoes) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    struct Case {
        const char* name;
        int signal;
        bool normalEnd;
    } cases[] = {{"SIGTERM", SIGTERM, true}, {"SIGINT", SIGINT, true}, {"SIGKILL", SIGKILL, false}};
    for (const auto& c : cases) {
        const std::string dir = testing_support::makeTempDir("signals");
        const std::string home = dir + "/home";
        const std::string script = writeScript(dir,
                                               "wait \"主页\"\n"
                                               "dump ready.json\n"
                                               "wait \"这段文字永远不会出现\" 120\n");
        RunningTarvio app(dir, home, server.baseURL(), "--headless --script '" + script + "'");
        ASSERT_TRUE(app.started());
        ASSERT_TRUE(waitForFile(dir + "/ready.json", 60)) << c.name;
        EXPECT_TRUE(fs::exists(home + "/MyDatabase.sqlite-wal")) << c.name;
        app.signal(c.signal);
        const auto status = app.waitForEnd(30);
        ASSERT_TRUE(status) << c.name << " did not end the app";
        const std::string output = testing_support::readFile(dir + "/output.txt");
        if (c.normalEnd) {
            ASSERT_TRUE(WIFEXITED(*status)) << c.name << ": " << output;
            EXPECT_EQ(WEXITSTATUS(*status), 128 + c.signal) << c.name << ": " << output;
            EXPECT_FALSE(fs::exists(home + "/MyDatabase.sqlite-wal")) << c.name;
            EXPECT_EQ(output.find("did not become visible"), std::string::npos) << output;
        } else {
            ASSERT_TRUE(WIFSIGNALED(*status)) << c.name;
            EXPECT_TRUE(fs::exists(home + "/MyDatabase.sqlite-wal")) << c.name;
        }
    }
}

// Under a file-size limit smaller than the record store's first page (`ulimit -f`), the app no
// longer dies of SIGXFSZ at its first write: it starts and says the storage is full.
TEST(ProcessSignals, FileSizeLimitIsMetAsAFullDisk) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string dir = testing_support::makeTempDir("fsize");
    const std::string home = dir + "/home";
    // The script's own files are under the limit too: the wait alone shows what is on screen.
    const std::string script = writeScript(dir, "wait \"存储空间已满\"\n");
    // 2 blocks of 512 bytes (dash counts in 512-byte blocks, bash in 1024): under a page.
    RunningTarvio app(dir, home, server.baseURL(), "--headless --script '" + script + "'",
                      "ulimit -f 2 && ");
    ASSERT_TRUE(app.started());
    const auto status = app.waitForEnd(60);
    ASSERT_TRUE(status);
    const std::string output = testing_support::readFile(dir + "/output.txt");
    ASSERT_TRUE(WIFEXITED(*status))
        << "killed by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << output;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << output;
}

// A first launch saves its defaults flag and the device identifier without waiting for the
// disk; a SIGTERM soon after still finds both in their files, whole.
TEST(ProcessSignals, AFirstLaunchEndedBySigtermKeepsItsFlagAndIdentifier) {
    const std::string dir = testing_support::makeTempDir("first-term");
    const std::string home = dir + "/home";
    const std::string keychain = dir + "/keychain/keychain.json";
    const std::string script = writeScript(dir,
                                           "dump ready.json\n"
                                           "wait \"这段文字永远不会出现\" 120\n");
    RunningTarvio app(dir, home, "http://127.0.0.1:9", "--headless --script '" + script + "'",
                      "export TARVIO_KEYCHAIN='" + keychain + "' && ");
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(waitForFile(dir + "/ready.json", 60));
    app.signal(SIGTERM);
    const auto status = app.waitForEnd(30);
    ASSERT_TRUE(status);
    const std::string output = testing_support::readFile(dir + "/output.txt");
    ASSERT_TRUE(WIFEXITED(*status)) << output;
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM) << output;
    plat::UserDefaults defaults(home + "/UserDefaults.json");
    EXPECT_FALSE(defaults.fileWasUnreadable());
    EXPECT_TRUE(defaults.boolForKey("UserDefaultKey_IsNotFirstSetup"));
    const auto item = plat::Keychain(keychain).findGenericPassword("TarvioApp");
    ASSERT_TRUE(item) << output;
    EXPECT_EQ(item->account.size(), 32u);
    EXPECT_EQ(item->account.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}
