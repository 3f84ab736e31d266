#pragma once
// What the reminder agent's tests share: reminders as the app schedules them, a data folder past
// the first launch, the agent run once or in the background as a login starts it, and waits in
// wall time. The desktop is the tests' own notification service (tests/support/NotificationBus.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationCenter.h"
#include "tests/support/NotificationBus.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace agenttest {

using plat::Date;
using plat::LocalNotification;
using plat::LocalNotificationCenter;
using testing_support::NotificationBus;

constexpr double kDay = 86400;

#define SKIP_WITHOUT_BUS()                                                              \
    if (auto why = testing_support::NotificationBus::unavailableReason(); !why.empty()) \
        GTEST_SKIP() << why;

inline LocalNotification reminder(double fireAt, const std::string& body, bool daily = true) {
    LocalNotification n;
    n.fireDate = Date(fireAt);
    n.repeatInterval =
        daily ? LocalNotification::RepeatInterval::Day : LocalNotification::RepeatInterval::None;
    n.soundName = LocalNotification::kDefaultSoundName;
    n.alertBody = body;
    // As the app's reminders carry it: the end day far ahead, so the app shows the alert.
    n.userInfo = plat::UserInfo{{"drugAlertEndDate", Date(fireAt + 30 * kDay)}};
    return n;
}

inline double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A data folder of a user past the first launch (which would clear the schedule).
inline std::string makeHome() {
    std::string home = testing_support::makeTempDir("home");
    plat::UserDefaults(home + "/UserDefaults.json").setBool("UserDefaultKey_IsNotFirstSetup", true);
    return home;
}

// Schedules as the app does (the center is gone afterwards, as after the app quit); the id.
inline std::string schedule(const std::string& home, const LocalNotification& n) {
    LocalNotificationCenter center(home + "/" + LocalNotificationCenter::kFileName);
    return center.scheduleLocalNotification(n);
}

inline std::vector<LocalNotification> scheduled(const std::string& home) {
    return LocalNotificationCenter::readScheduleFile(home + "/" +
                                                     LocalNotificationCenter::kFileName)
        .notifications;
}

// Waits (in wall time) until `condition` holds; true when so.
template <class Condition>
inline bool waitFor(Condition condition, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// How the agent is started: as the user's login does, or (as root, which file modes do not
// stop) without the capabilities that pass over them, so a read-only folder is read-only to it.
enum class Rights { Login, FileModesApply };

// The agent running in the background as the login started it (what it says, on both streams,
// in a file of its own), ended with SIGTERM (stop()).
class RunningAgent {
  public:
    RunningAgent(const std::string& home, const std::string& bus,
                 const std::vector<std::string>& args = {}, Rights rights = Rights::Login) {
        std::vector<std::string> words;
        if (rights == Rights::FileModesApply && ::geteuid() == 0)
            words = {"/usr/bin/setpriv", "--inh-caps=-all",
                     "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"};
        for (const std::string& w :
             {std::string("/usr/bin/env"), std::string("-u"), std::string("DISPLAY"),
              "TARVIO_HOME=" + home, "DBUS_SESSION_BUS_ADDRESS=" + bus,
              std::string(TARVIO_AGENT_BINARY), std::string("--recheck"), std::string("0.5")})
            words.push_back(w);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        log_ = testing_support::makeTempDir("agent-log") + "/agent.log";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&files, 2, 1);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~RunningAgent() { stop(); }
    // True when SIGTERM ended it within ten seconds; otherwise it is killed (and false).
    bool stop() {
        if (pid_ <= 0) return true;
        ::kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
            if (!ended) sleepFor(0.1);
        }
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return ended;
    }
    bool started() const { return pid_ > 0; }
    std::string log() const { return testing_support::readFile(log_); }
    // Waits (in wall time) until the agent said `text`; true when so.
    bool waitToSay(const std::string& text, double seconds = 10) const {
        return waitFor([&] { return log().find(text) != std::string::npos; }, seconds);
    }
    // Still running (it must not have ended on its own).
    bool running() const {
        int status = 0;
        return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
    }

  private:
    pid_t pid_ = -1;
    std::string log_;
};

// One pass of the agent (`--once`) against the bus, as a login without a lasting agent runs it.
inline testing_support::TarvioRun runOnce(const std::string& home, const std::string& bus) {
    testing_support::TarvioOptions options;
    options.env = "TARVIO_HOME='" + home + "' DBUS_SESSION_BUS_ADDRESS='" + bus + "'";
    return testing_support::runTarvio(TARVIO_AGENT_BINARY, "--once", options);
}

// The desktop showed exactly one reminder, with this text.
inline ::testing::AssertionResult showedOne(const NotificationBus& bus, const std::string& body) {
    const auto shown = bus.shown();
    if (shown.size() != 1u)
        return ::testing::AssertionFailure() << shown.size() << " reminders shown, not 1";
    if (shown[0]["body"] != body)
        return ::testing::AssertionFailure() << "shown: " << shown[0]["body"].dump();
    return ::testing::AssertionSuccess();
}

// The data folder schedules one reminder, next due after `moment` (it moved on).
inline ::testing::AssertionResult oneScheduledAfter(const std::string& home, double moment) {
    const auto list = scheduled(home);
    if (list.size() != 1u)
        return ::testing::AssertionFailure() << list.size() << " reminders scheduled, not 1";
    const double next = LocalNotificationCenter::nextMoment(list[0]).timeIntervalSince1970();
    if (next <= moment)
        return ::testing::AssertionFailure() << "next due at " << next << ", not after " << moment;
    return ::testing::AssertionSuccess();
}

}  // namespace agenttest
