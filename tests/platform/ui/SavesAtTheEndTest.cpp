// A value set just before the app ends is in its file afterwards, however the app ended
// normally: the main loop returning, SIGTERM or SIGINT (both take the application's end), or
// exit() from anywhere. The set itself does not wait for the disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/BackgroundWrites.h"
#include "platform/core/ProcessSignals.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Handed over first, it keeps the writer busy, so the value set after it is still on its way
// when the process is asked to end.
constexpr std::size_t kBallastBytes = 32u << 20;

}  // namespace

// Run by the test below in a process of its own. Sets the value, then ends the way
// TARVIO_END_HOW says; leaves with _exit, past the exit's own flush, except for "exit".
TEST(SavesAtTheEndChild, SetThenEnd) {
    const char* out = std::getenv("TARVIO_END_DEFAULTS");
    const char* how = std::getenv("TARVIO_END_HOW");
    if (!out || !how) GTEST_SKIP() << "only run by AValueSetJustBeforeTheEndIsInTheFile";
    const std::string path = out;
    const std::string way = how;
    std::error_code ec;
    fs::remove_all(testing_support::tempRoot(), ec);  // the child's own, used by nothing here
    plat::process_signals::install();
    plat::setApplicationMainLoop([&](plat::Application&) {
        plat::file::writeAtomicallyInBackground(path + ".ballast", std::string(kBallastBytes, 'b'));
        // As the app's defaults live: as long as the process, and never destroyed here (its
        // destruction would wait for the write itself).
        static plat::UserDefaults* defaults = nullptr;
        defaults = new plat::UserDefaults(path);
        defaults->setBool("UserDefaultKey_IsNotFirstSetup", true);
        if (way == "exit") std::exit(0);
        if (way == "term") ::kill(::getpid(), SIGTERM);
        if (way == "int") ::kill(::getpid(), SIGINT);
        if (way == "return") return 0;
        return plat::RunLoop::main().run();
    });
    const int code = plat::ApplicationMain(0, nullptr, "", "");
    ::_exit(code);
}

TEST(SavesAtTheEnd, AValueSetJustBeforeTheEndIsInTheFile) {
    struct Case {
        const char* how;
        int code;
    } cases[] = {{"return", 0}, {"term", 128 + SIGTERM}, {"int", 128 + SIGINT}, {"exit", 0}};
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string path = testing_support::makeTempDir("end") + "/UserDefaults.json";
        const std::string command =
            std::string("TARVIO_END_HOW=") + c.how + " TARVIO_END_DEFAULTS='" + path + "' '" +
            self + "' --gtest_filter=SavesAtTheEndChild.SetThenEnd >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        plat::UserDefaults written(path);
        EXPECT_FALSE(written.fileWasUnreadable());
        EXPECT_TRUE(written.boolForKey("UserDefaultKey_IsNotFirstSetup"));
        std::error_code ec;
        EXPECT_EQ(fs::file_size(path + ".ballast", ec), kBallastBytes);
    }
}
