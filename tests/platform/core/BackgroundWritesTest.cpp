// Writes handed to the background writer: the newest content per file wins, readers that wait
// see it, failures reach the caller's callback, and a process that ends normally has them all
// on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/BackgroundWrites.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
namespace file = plat::file;

namespace {

// Many megabytes handed over first keep the writer busy, so what is handed over after them is
// still on its way when the test looks (or the process ends).
constexpr std::size_t kBallastBytes = 32u << 20;

// Results of done callbacks, which come from the writer's thread.
struct Results {
    std::mutex mutex;
    std::vector<file::WriteResult> got;
    file::WriteDone callback() {
        return [this](const file::WriteResult& r) {
            std::lock_guard<std::mutex> lock(mutex);
            got.push_back(r);
        };
    }
    std::vector<file::WriteResult> all() {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
};

// Runs this test program again with only `test` and the environment given; its exit status.
int runChild(const std::string& test, const std::string& env) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = env + " '" + self + "' --gtest_filter=" + test + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

}  // namespace

TEST(BackgroundWrites, NewestContentWinsAndEveryHandOverIsAnswered) {
    const std::string path = testing_support::makeTempDir("later") + "/new/values.json";
    const std::string ballast = testing_support::makeTempDir("later") + "/ballast";
    Results results;
    file::writeAtomicallyInBackground(ballast, std::string(kBallastBytes, 'b'));
    for (int i = 0; i < 50; ++i) {
        file::writeAtomicallyInBackground(path, "value " + std::to_string(i), results.callback());
    }
    file::waitForPendingWrite(path);
    EXPECT_EQ(testing_support::readFile(path), "value 49");
    const auto got = results.all();
    ASSERT_EQ(got.size(), 50u);
    for (const auto& r : got) EXPECT_TRUE(r.ok) << r.error;
    // Coalesced: no temporary files left beside it, one file holding the newest content.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), {}), 1);
    file::flushPendingWrites();
    EXPECT_EQ(fs::file_size(ballast), kBallastBytes);
}

TEST(BackgroundWrites, FailureReachesTheCallbackAndTheOldFileStays) {
    const std::string dir = testing_support::makeTempDir("later-fail");
    std::ofstream(dir + "/a-file") << "not a folder";
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {{"a file where a folder should be", dir + "/a-file/values.json"},
                 {"a place no file can be made", "/proc/tarvio-no-such-place/values.json"}};
    for (const auto& c : cases) {
        Results results;
        file::writeAtomicallyInBackground(c.path, "new", results.callback());
        file::waitForPendingWrite(c.path);
        const auto got = results.all();
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_FALSE(got[0].ok) << c.what;
        EXPECT_NE(got[0].error.find(c.path.substr(0, c.path.rfind('/'))), std::string::npos)
            << got[0].error;
    }
    EXPECT_EQ(testing_support::readFile(dir + "/a-file"), "not a folder");
}

// A callback runs on the writer's thread: a wait from there returns instead of waiting for
// itself.
TEST(BackgroundWrites, WaitFromTheWritersOwnThreadReturns) {
    const std::string path = testing_support::makeTempDir("later-self") + "/values.json";
    std::atomic<bool> returned{false};
    file::writeAtomicallyInBackground(path, "x", [&](const file::WriteResult&) {
        file::waitForPendingWrite(path);
        file::flushPendingWrites();
        returned = true;
    });
    file::flushPendingWrites();
    EXPECT_TRUE(returned);
}

// Run by the test below in a process of its own: hands writes over behind a long one and ends
// the process at once with exit(), as a return from main does.
TEST(BackgroundWritesChild, HandOverAndExit) {
    const char* out = std::getenv("TARVIO_LATER_OUT");
    if (!out) GTEST_SKIP() << "only run by WritesHandedOverBeforeTheProcessEndsAreOnDisk";
    file::writeAtomicallyInBackground(std::string(out) + ".ballast",
                                      std::string(kBallastBytes, 'b'));
    file::writeAtomicallyInBackground(out, "written");
    std::error_code ec;
    fs::remove_all(testing_support::tempRoot(), ec);  // the child's own, left by no one else
    std::exit(0);
}

TEST(BackgroundWrites, WritesHandedOverBeforeTheProcessEndsAreOnDisk) {
    const std::string out = testing_support::makeTempDir("later-exit") + "/values.json";
    ASSERT_EQ(runChild("BackgroundWritesChild.HandOverAndExit", "TARVIO_LATER_OUT='" + out + "'"),
              0);
    EXPECT_EQ(testing_support::readFile(out), "written");
    EXPECT_EQ(fs::file_size(out + ".ballast"), kBallastBytes);
}

// A child made by fork() does not write its parent's pending content, and its own writes work
// (made at once: it starts no thread).
TEST(BackgroundWrites, ForkedChildWritesOnlyItsOwn) {
    const std::string dir = testing_support::makeTempDir("later-fork");
    file::writeAtomicallyInBackground(dir + "/ballast", std::string(kBallastBytes, 'b'));
    file::writeAtomicallyInBackground(dir + "/parent", "parent's");
    const pid_t pid = ::fork();
    if (pid == 0) {
        file::writeAtomicallyInBackground(dir + "/child", "child's");
        file::waitForPendingWrite(dir + "/child");
        ::_exit(testing_support::readFile(dir + "/child") == "child's" ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    file::flushPendingWrites();
    EXPECT_EQ(testing_support::readFile(dir + "/parent"), "parent's");
    EXPECT_EQ(fs::file_size(dir + "/ballast"), kBallastBytes);
}
