// tarvio-reminder-agent as a login starts it: it posts a reminder at its time while the app is
// closed, posts nothing while the app runs (the app delivers then), opens the app with the
// alert when the posted reminder is clicked, posts what was missed by under an hour once, waits
// for a desktop service that is late or fails to start at first, moves a reminder on only once
// the desktop took it, keeps showing reminders from a data folder it cannot write, and keeps
// working without a session bus. The desktop is a notification service of the tests' own on a
// private session bus; the times are a few seconds ahead on the real clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationCenter.h"
#include "tests/reminder-agent/AgentTestSupport.h"
#include "tests/support/NotificationBus.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using namespace agenttest;

TEST(ReminderAgent, PostsAReminderAtItsTimeWhileTheAppIsClosedAndMovesItOn) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    const double fire = now() + 2;
    const std::string id = schedule(home, reminder(fire, "阿莫西林胶囊 两粒 饭后"));

    RunningAgent agent(home, bus.address());
    ASSERT_TRUE(agent.started());
    sleepFor(fire - 0.5 - now());
    if (now() < fire - 0.1) {
        EXPECT_TRUE(bus.shown().empty()) << "posted before its time";
    }
    ASSERT_TRUE(bus.waitForShown(1, 10));
    auto shown = bus.shown();
    EXPECT_EQ(shown[0]["summary"], "服药提醒");
    EXPECT_EQ(shown[0]["body"], "阿莫西林胶囊 两粒 饭后");
    EXPECT_EQ(shown[0]["sound-name"], "message-new-instant");

    // Moved on to tomorrow as the app would, in the same file, under the same identifier, once
    // the desktop took it.
    ASSERT_TRUE(waitFor([&] {
        auto list = scheduled(home);
        return list.size() == 1u &&
               LocalNotificationCenter::nextMoment(list[0]).timeIntervalSince1970() > fire;
    }));
    auto list = scheduled(home);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].scheduleId(), id);
    EXPECT_NEAR(LocalNotificationCenter::nextMoment(list[0]).timeIntervalSince1970(), fire + kDay,
                1e-3);
    sleepFor(1);
    EXPECT_EQ(bus.shown().size(), 1u) << "posted once";
    EXPECT_TRUE(agent.running());
}

TEST(ReminderAgent, PostsNothingWhileTheAppRunsWhichShowsTheAlertItself) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    // Far enough ahead for the app to be up first, also in a sanitizer build.
    const double fire = now() + 5;
    schedule(home, reminder(fire, "布洛芬 一粒"));
    RunningAgent agent(home, bus.address());
    ASSERT_TRUE(agent.started());

    // The app runs across the fire time and shows the reminder in its own alert.
    const std::string dir = testing_support::makeTempDir("script");
    const std::string script = testing_support::writeScript(dir, "wait \"布洛芬 一粒\" 15\n");
    testing_support::TarvioOptions options;
    options.env = "TARVIO_HOME='" + home + "' DBUS_SESSION_BUS_ADDRESS='" + bus.address() + "'";
    auto run =
        testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + script + "'", options);
    EXPECT_EQ(run.code, 0) << run.output;
    ASSERT_GT(now(), fire);

    // After the app quit, the agent looked again (the app let go of the folder): the app had
    // moved the reminder on, so the occurrence is not posted a second time.
    sleepFor(2);
    EXPECT_TRUE(bus.shown().empty()) << bus.shown().size() << " posted";
    EXPECT_TRUE(oneScheduledAfter(home, fire));
    EXPECT_TRUE(agent.running());
}

TEST(ReminderAgent, AClickOnThePostedReminderOpensTheAppWithTheAlert) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus(/*click=*/true);
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    schedule(home, reminder(now() + 2, "头孢克肟 一片"));
    const std::string out = testing_support::makeTempDir("opened");
    const std::string script = testing_support::writeScript(
        out, "wait \"服药提醒\" 15\nwait \"头孢克肟 一片\"\ndump alert.json\n");

    RunningAgent agent(home, bus.address(),
                       {"--app", TARVIO_BINARY, "--app-arg", "--headless", "--app-arg", "--script",
                        "--app-arg", script, "--app-arg", "--out", "--app-arg", out});
    ASSERT_TRUE(agent.started());
    ASSERT_TRUE(bus.waitForShown(1, 10));
    // The service clicks it; the agent starts tarvio --notification ID, which shows the alert.
    const std::string dump = out + "/alert.json";
    bool opened = false;
    for (int i = 0; i < 300 && !opened; ++i) {
        opened = testing_support::readFile(dump).find("头孢克肟 一片") != std::string::npos;
        if (!opened) sleepFor(0.1);
    }
    EXPECT_TRUE(opened) << "the app did not show the clicked reminder";
    EXPECT_NE(testing_support::readFile(dump).find("确定"), std::string::npos);
}

TEST(ReminderAgent, WhatWasMissedByUnderAnHourIsPostedOnceOlderIsNot) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    const double t = now();
    // As a machine that slept through them finds them on waking (or a login just after).
    LocalNotificationCenter::writeScheduleFile(
        home + "/" + LocalNotificationCenter::kFileName,
        {reminder(t - 1800, "半小时前", false), reminder(t - 7200, "两小时前", false),
         reminder(t - 3 * kDay - 600, "每天 十分钟前"),
         reminder(t - 3 * kDay - 7200, "每天 两小时前"), reminder(t + 3600, "一小时后", false)},
        0);
    for (int pass = 0; pass < 2; ++pass) {
        auto run = runOnce(home, bus.address());
        EXPECT_EQ(run.code, 0) << run.output;
    }
    std::vector<std::string> bodies;
    for (const auto& n : bus.shown()) bodies.push_back(n["body"]);
    // The daily one that came due ten minutes ago counts from today, not from three days ago.
    EXPECT_EQ(bodies, (std::vector<std::string>{"每天 十分钟前", "半小时前"}));

    auto list = scheduled(home);
    ASSERT_EQ(list.size(), 3u);
    for (const auto& n : list)
        EXPECT_GT(LocalNotificationCenter::nextMoment(n).timeIntervalSince1970(), t);
    EXPECT_EQ(list[2].alertBody, "一小时后");
}

// A reminder is shown through its end day and never after, as the app shows it: one whose end
// day is over leaves the schedule without a post; one on its end day is posted and kept, so a
// click still finds it (the app ends it when it answers).
TEST(ReminderAgent, ARemindersEndDayIsItsLastOnTheDesktopToo) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    const double t = now();
    plat::Calendar calendar;
    const Date today = calendar.startOfDay(Date(t - 600));  // the day of the occurrence
    LocalNotification ended = reminder(t - 600, "昨天结束");
    ended.userInfo = plat::UserInfo{{"drugAlertEndDate", calendar.addingDays(today, -1)}};
    LocalNotification lastDay = reminder(t - 600, "今天结束");
    lastDay.userInfo = plat::UserInfo{{"drugAlertEndDate", today}};
    LocalNotificationCenter::writeScheduleFile(home + "/" + LocalNotificationCenter::kFileName,
                                               {ended, lastDay}, 0);
    auto run = runOnce(home, bus.address());
    EXPECT_EQ(run.code, 0) << run.output;

    EXPECT_TRUE(showedOne(bus, "今天结束"));
    auto list = scheduled(home);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].alertBody, "今天结束");
}

// At login the agent may start before the desktop's notification service: what it posts then
// is shown once the service is there, also when the bus's first attempt to start a service on
// demand failed (a notification daemon that needs a display the session does not have yet).
TEST(ReminderAgent, AServiceThatComesUpLateStillShowsTheReminder) {
    SKIP_WITHOUT_BUS();
    struct Case {
        const char* what;
        bool failingStart;
    };
    for (const Case& c : {Case{"no service yet", false}, Case{"its start failed", true}}) {
        SCOPED_TRACE(c.what);
        NotificationBus bus(/*click=*/false, /*lateSeconds=*/1.5, c.failingStart);
        ASSERT_TRUE(bus.ok()) << bus.error();
        const std::string home = makeHome();
        const double fire = now() + 0.5;
        schedule(home, reminder(fire, "登录后 一粒"));
        sleepFor(0.6);
        auto run = runOnce(home, bus.address());
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_TRUE(showedOne(bus, "登录后 一粒")) << run.output;
        EXPECT_TRUE(oneScheduledAfter(home, fire));
    }
}

// The schedule moves on only once the desktop took the reminder: an agent that ends while its
// post still waits for the service (a logout at that moment) leaves the reminder due, and the
// next agent shows it. The first agent's desktop never gets its service (however slow the
// machine, nothing takes that post); the next agent's desktop has one.
TEST(ReminderAgent, AReminderMovesOnOnlyOnceTheDesktopTookIt) {
    SKIP_WITHOUT_BUS();
    NotificationBus noService(/*click=*/false, /*lateSeconds=*/600, /*failingStart=*/true);
    ASSERT_TRUE(noService.ok()) << noService.error();
    const std::string home = makeHome();
    const double fire = now() - 60;
    const std::string id = schedule(home, reminder(fire, "还没显示"));
    auto dueStill = [&] {
        auto list = scheduled(home);
        return list.size() == 1u &&
               std::abs(LocalNotificationCenter::nextMoment(list[0]).timeIntervalSince1970() -
                        fire) < 1e-3;
    };
    {
        RunningAgent agent(home, noService.address());
        ASSERT_TRUE(agent.started());
        ASSERT_TRUE(agent.waitToSay("posting " + id)) << agent.log();
        EXPECT_TRUE(dueStill()) << "moved on before the desktop took it";
        agent.stop();
        EXPECT_TRUE(noService.shown().empty());
        EXPECT_TRUE(dueStill()) << "lost with the agent that ended";
    }
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    auto run = runOnce(home, bus.address());
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(showedOne(bus, "还没显示")) << run.output;
    EXPECT_TRUE(oneScheduledAfter(home, now()));
}

// A desktop whose service never comes up: the agent keeps trying for its ten seconds, then says
// once that the reminder could not be shown, and only then moves it on.
TEST(ReminderAgent, AReminderNoServiceTakesIsSaidOnceThenMovedOn) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus(/*click=*/false, /*lateSeconds=*/600, /*failingStart=*/true);
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    const double fire = now() - 60;
    const std::string id = schedule(home, reminder(fire, "没有桌面"));
    auto run = runOnce(home, bus.address());
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(bus.shown().empty());
    const std::string said = id + " could not be shown";
    const auto at = run.output.find(said);
    EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << run.output;
    auto list = scheduled(home);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_GT(LocalNotificationCenter::nextMoment(list[0]).timeIntervalSince1970(), now());
}

// A data folder the agent cannot write (read-only): each reminder is still shown at its time,
// once, and the desktop says once why the schedule stays behind; the file is left as it was.
TEST(ReminderAgent, AReadOnlyDataFolderStillShowsEachReminderOnceAndSaysWhyOnce) {
    SKIP_WITHOUT_BUS();
    if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "as root, file modes need setpriv (Debian package util-linux) to apply";
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    const double t = now();
    schedule(home, reminder(t + 1.5, "第一种药"));
    schedule(home, reminder(t + 3, "第二种药"));
    const std::string path = home + "/" + LocalNotificationCenter::kFileName;
    const std::string before = testing_support::readFile(path);
    ASSERT_EQ(::chmod(home.c_str(), 0500), 0);
    {
        RunningAgent agent(home, bus.address(), {}, Rights::FileModesApply);
        ASSERT_TRUE(agent.started());
        ASSERT_TRUE(bus.waitForShown(3, 15)) << agent.log();
        // One more pass after the last answer: nothing is shown again.
        sleepFor(1.5);
        auto shown = bus.shown();
        ASSERT_EQ(shown.size(), 3u) << agent.log();
        EXPECT_EQ(shown[0]["body"], "第一种药");
        EXPECT_EQ(shown[0]["summary"], "服药提醒");
        EXPECT_NE(shown[1]["body"].get<std::string>().find("提醒时间表无法保存"),
                  std::string::npos);
        EXPECT_NE(shown[1]["body"].get<std::string>().find(home), std::string::npos);
        EXPECT_EQ(shown[2]["body"], "第二种药");
        EXPECT_TRUE(agent.running());
    }
    ::chmod(home.c_str(), 0700);
    EXPECT_EQ(testing_support::readFile(path), before);
}

TEST(ReminderAgent, WithoutASessionBusItMovesTheScheduleOnAndSaysSoOnce) {
    const std::string home = makeHome();
    const double t = now();
    schedule(home, reminder(t + 1, "一"));
    schedule(home, reminder(t + 1, "二"));
    sleepFor(1.2);
    const std::string runtime = testing_support::makeTempDir("runtime");  // no bus socket in it
    testing_support::TarvioOptions options;
    options.env =
        "-u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR='" + runtime + "' TARVIO_HOME='" + home + "'";
    auto run = testing_support::runTarvio(TARVIO_AGENT_BINARY, "--once", options);
    EXPECT_EQ(run.code, 0) << run.output;
    std::size_t said = 0;
    for (std::size_t at = run.output.find("no session bus"); at != std::string::npos;
         at = run.output.find("no session bus", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << run.output;
    for (const auto& n : scheduled(home))
        EXPECT_GT(LocalNotificationCenter::nextMoment(n).timeIntervalSince1970(), t + kDay - 1);
}

}  // namespace
