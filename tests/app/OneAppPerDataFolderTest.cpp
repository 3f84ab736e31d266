// One app per data folder, through the real binary: the app open in a window (on an X server of
// the test's own) holds its data folder; a second start on the folder hands its request (a
// clicked reminder, or nothing) to it and ends with 0, and the open app shows the reminder's
// alert. A run without a window is refused on that folder. An app that died leaves its socket
// behind, and the next start takes it over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/ApplicationInstance.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using plat::LocalNotification;
using plat::LocalNotificationCenter;

double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The app in a window in the background, its output in dir/NAME.txt; ended by the test.
class WindowedTarvio {
  public:
    WindowedTarvio(const std::string& env, const std::string& dir, const std::string& name,
                   const std::string& script)
        : output_(dir + "/" + name + ".txt") {
        const std::string command = "exec env " + env + " '" + TARVIO_BINARY + "' --script '" +
                                    script + "' --out '" + dir + "' >'" + output_ + "' 2>&1";
        pid_ = ::fork();
        if (pid_ == 0) {
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGINT, SIG_DFL);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~WindowedTarvio() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void signal(int number) const { ::kill(pid_, number); }
    std::optional<int> waitForEnd(double seconds) {
        waitFor(
            [&] {
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
                return status_.has_value();
            },
            seconds);
        return status_;
    }
    std::string output() const { return testing_support::readFile(output_); }

  private:
    pid_t pid_ = -1;
    std::string output_;
    std::optional<int> status_;
};

TEST(OneAppPerDataFolder, ASecondStartHandsItsReminderToTheOpenAppAndEnds) {
    if (!testing_support::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::Xvfb server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const std::string dir = testing_support::makeTempDir("one-app");
    const std::string home = dir + "/home";
    fs::create_directories(home);
    // Past the first launch (which would clear the schedule), with a reminder due tomorrow.
    plat::UserDefaults(home + "/UserDefaults.json").setBool("UserDefaultKey_IsNotFirstSetup", true);
    LocalNotification reminder;
    reminder.fireDate = plat::Date(now() + 86400);
    reminder.repeatInterval = LocalNotification::RepeatInterval::Day;
    reminder.alertBody = "头孢克肟 一片";
    reminder.userInfo = plat::UserInfo{{"drugAlertEndDate", plat::Date(now() + 30 * 86400)}};
    const std::string id = LocalNotificationCenter(home + "/" + LocalNotificationCenter::kFileName)
                               .scheduleLocalNotification(reminder);
    ASSERT_FALSE(id.empty());

    // No desktop bus, no server, no browser: only the window and the files.
    const std::string runtime = testing_support::makeTempDir("runtime");
    const std::string env = "-u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR='" + runtime +
                            "' TARVIO_HOME='" + home +
                            "' TARVIO_SERVER=http://127.0.0.1:9 TARVIO_NO_OPEN=1";
    const std::string script = testing_support::writeScript(
        dir, "dump ready.json\nwait \"头孢克肟 一片\" 120\ndump alert.json\n");
    WindowedTarvio first(env + " DISPLAY=" + server.display(), dir, "first", script);
    ASSERT_TRUE(waitFor([&] { return fs::exists(dir + "/ready.json"); }, 60)) << first.output();

    // The click on the reminder starts tarvio --notification ID (as the reminder agent does).
    testing_support::TarvioOptions options;
    options.env = env;
    auto second = testing_support::runTarvio(TARVIO_BINARY, "--notification '" + id + "'", options);
    EXPECT_EQ(second.code, 0) << second.output;
    EXPECT_NE(second.output.find("already open"), std::string::npos) << second.output;
    ASSERT_TRUE(waitFor(
        [&] {
            return testing_support::readFile(dir + "/alert.json").find("头孢克肟 一片") !=
                   std::string::npos;
        },
        60))
        << "the open app did not show the reminder\n"
        << first.output();
    const std::string alert = testing_support::readFile(dir + "/alert.json");
    EXPECT_NE(alert.find("服药提醒"), std::string::npos);

    // A start without a reminder only brings the window up; a script without a window may not
    // use the folder the window has.
    auto plain = testing_support::runTarvio(TARVIO_BINARY, "", options);
    EXPECT_EQ(plain.code, 0) << plain.output;
    const std::string quit = testing_support::writeScript(dir, "quit\n", "quit.txt");
    auto headless =
        testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + quit + "'", options);
    EXPECT_EQ(headless.code, 2) << headless.output;
    EXPECT_NE(headless.output.find("data folder of its own"), std::string::npos) << headless.output;

    // The open app still ends as always: SIGTERM, 143, the record store closed.
    first.signal(SIGTERM);
    auto status = first.waitForEnd(30);
    ASSERT_TRUE(status) << first.output();
    ASSERT_TRUE(WIFEXITED(*status)) << first.output();
    EXPECT_EQ(WEXITSTATUS(*status), 143) << first.output();
    EXPECT_FALSE(fs::exists(home + "/MyDatabase.sqlite-wal"));
    EXPECT_FALSE(fs::exists(home + "/" + plat::ApplicationInstance::kSocketFile));
}

TEST(OneAppPerDataFolder, TheSocketOfAnAppThatDiedIsTakenOver) {
    if (!testing_support::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::Xvfb server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const std::string dir = testing_support::makeTempDir("one-app-died");
    const std::string home = dir + "/home";
    const std::string runtime = testing_support::makeTempDir("runtime");
    const std::string env =
        "-u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR='" + runtime + "' TARVIO_HOME='" + home +
        "' TARVIO_SERVER=http://127.0.0.1:9 TARVIO_NO_OPEN=1 DISPLAY=" + server.display();
    {
        const std::string script = testing_support::writeScript(dir, "dump died.json\n", "a.txt");
        WindowedTarvio dying(env, dir, "dying", script);
        ASSERT_TRUE(waitFor([&] { return fs::exists(dir + "/died.json"); }, 60)) << dying.output();
        dying.signal(SIGKILL);
        ASSERT_TRUE(dying.waitForEnd(30));
    }
    ASSERT_TRUE(fs::exists(home + "/" + plat::ApplicationInstance::kSocketFile));

    // The next app opens its window (it does not wait for the dead one to answer) and takes
    // the requests of later starts.
    const std::string script = testing_support::writeScript(dir, "dump up.json\n", "b.txt");
    WindowedTarvio next(env, dir, "next", script);
    ASSERT_TRUE(waitFor([&] { return fs::exists(dir + "/up.json"); }, 60)) << next.output();
    testing_support::TarvioOptions options;
    options.env = env;
    auto later = testing_support::runTarvio(TARVIO_BINARY, "", options);
    EXPECT_EQ(later.code, 0) << later.output;
    EXPECT_NE(later.output.find("already open"), std::string::npos) << later.output;
    next.signal(SIGTERM);
    auto status = next.waitForEnd(30);
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status)) << next.output();
    EXPECT_EQ(WEXITSTATUS(*status), 143) << next.output();
}

}  // namespace
