// A schedule file with numbers no schedule can hold, as a damaged disk, another program or a
// hand edit may leave it: a daily entry whose fire date is -1e39 (adding a day to it changes
// nothing) or 1e308 (no timer can be set to it), beside a valid reminder. The app and the agent
// both start on it, stay answerable, leave the bad entry out and deliver the valid reminder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/LocalNotificationCenter.h"
#include "tests/reminder-agent/AgentTestSupport.h"
#include "tests/support/NotificationBus.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace agenttest;

std::string schedulePath(const std::string& home) {
    return home + "/" + LocalNotificationCenter::kFileName;
}

// The valid reminder, as the app writes one, at `fireAt`.
std::string validEntry(double fireAt, const std::string& body, bool daily) {
    return reminder(fireAt, body, daily).toJson().dump();
}

void writeSchedule(const std::string& home, const std::string& hostile, const std::string& valid) {
    std::ofstream(schedulePath(home), std::ios::trunc)
        << R"({"version": 1, "applicationIconBadgeNumber": 0, "notifications": [)" << hostile
        << ", " << valid << "]}";
}

struct HostileCase {
    const char* name;
    const char* entry;
};
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

const HostileCase kHostile[] = {
    {"FarPastWithoutZone",
     R"({"fireDate": -1e39, "repeatInterval": "day", "alertBody": "坏的", "userInfo": null})"},
    {"FarPastUnknownZone",
     R"({"fireDate": -1e39, "timeZone": "Nowhere/Else", "repeatInterval": "day",
         "alertBody": "坏的"})"},
    {"FarFuture", R"({"fireDate": 1e308, "repeatInterval": "day", "alertBody": "坏的"})"},
};

class HostileScheduleTest : public ::testing::TestWithParam<HostileCase> {};

// The agent alone (the app closed): it posts the valid reminder at its time, says in its log
// what it left out, sets its timer, and stops when asked.
TEST_P(HostileScheduleTest, TheAgentPostsTheValidReminderAndStaysAnswerable) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    // One-off, so only the hostile entry's date is left for the timer afterwards.
    writeSchedule(home, GetParam().entry, validEntry(now() + 2, "有效提醒 一粒", false));

    RunningAgent agent(home, bus.address());
    ASSERT_TRUE(agent.started());
    ASSERT_TRUE(bus.waitForShown(1, 15)) << agent.log();
    EXPECT_EQ(bus.shown()[0]["body"], "有效提醒 一粒");
    sleepFor(0.5);
    EXPECT_TRUE(agent.stop()) << "did not stop on SIGTERM";
    const std::string log = agent.log();
    EXPECT_NE(log.find("1 unreadable entries dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot set its timer"), std::string::npos) << log;
    EXPECT_EQ(bus.shown().size(), 1u);
    EXPECT_TRUE(
        LocalNotificationCenter::readScheduleFile(schedulePath(home)).notifications.empty());
}

// The app and the agent started at once: the app draws, delivers the valid reminder in its own
// alert (the agent leaves the posting to a running app) and quits when its script ends.
TEST_P(HostileScheduleTest, TheAppAndTheAgentStartedAtOnceDeliverTheValidReminder) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    const std::string home = makeHome();
    const double fire = now() + 4;
    writeSchedule(home, GetParam().entry, validEntry(fire, "有效提醒 两粒", true));

    RunningAgent agent(home, bus.address());
    ASSERT_TRUE(agent.started());
    const std::string dir = testing_support::makeTempDir("script");
    const std::string script = testing_support::writeScript(dir, "wait \"有效提醒 两粒\" 20\n");
    testing_support::TarvioOptions options;
    // A hung app is ended, so the case fails instead of hanging.
    options.env = "TARVIO_HOME='" + home + "' DBUS_SESSION_BUS_ADDRESS='" + bus.address() +
                  "' timeout -s KILL 40";
    auto run =
        testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + script + "'", options);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("1 unreadable entries dropped"), std::string::npos) << run.output;
    EXPECT_GT(now(), fire);
    EXPECT_TRUE(agent.stop()) << "did not stop on SIGTERM";

    // The app kept the valid reminder, moved on past its delivery; the bad entry is gone.
    auto list = LocalNotificationCenter::readScheduleFile(schedulePath(home)).notifications;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].alertBody, "有效提醒 两粒");
    EXPECT_GT(LocalNotificationCenter::nextMoment(list[0]).timeIntervalSince1970(), fire);
}

INSTANTIATE_TEST_SUITE_P(Dates, HostileScheduleTest, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

// A schedule file far over the size cap (64 MB, padding in a reminder's text) is refused before
// it is read, by the app and by the agent alike, in the words of every capped JSON reader: both
// go on with an empty schedule and leave the file as it is (as for a damaged file).
TEST(HostileScheduleSize, AHugeScheduleFileIsRefusedUnreadByTheAppAndTheAgent) {
    const std::string home = makeHome();
    {
        std::ofstream out(schedulePath(home), std::ios::trunc);
        out << R"({"version": 1, "notifications": [{"fireDate": 1, "alertBody": ")";
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i) out << block;
        out << R"("}]})";
    }
    const auto size = std::filesystem::file_size(schedulePath(home));
    const std::string words =
        "JSON text of " + std::to_string(size) + " bytes, over the limit of 4194304";
    testing_support::TarvioOptions options;
    options.env = "-u DBUS_SESSION_BUS_ADDRESS TARVIO_HOME='" + home + "'";
    auto agent = testing_support::runTarvio(TARVIO_AGENT_BINARY, "--once", options);
    EXPECT_EQ(agent.code, 0) << agent.output;
    EXPECT_NE(agent.output.find(words), std::string::npos) << agent.output;

    const std::string dir = testing_support::makeTempDir("script");
    const std::string script = testing_support::writeScript(dir, "quit\n");
    auto app =
        testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + script + "'", options);
    EXPECT_EQ(app.code, 0) << app.output;
    EXPECT_NE(app.output.find(words), std::string::npos) << app.output;
    EXPECT_EQ(std::filesystem::file_size(schedulePath(home)), size);
}

}  // namespace
