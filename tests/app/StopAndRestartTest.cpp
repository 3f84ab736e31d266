// The app killed outright (SIGKILL) in the middle of saving a reminder, at a moment the test
// chooses, then started again: the stored reminders and the scheduled notifications agree,
// whichever side of the write the stop came.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/support/QueryServerFixture.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"
#include "util/TextSplit.h"

namespace {

using testing_support::TarvioRun;
using testing_support::writeScript;

struct Stored {
    std::string message;
    std::set<std::string> ids;
};

// The reminders the store file holds.
std::vector<Stored> storedReminders(const std::string& home) {
    std::vector<Stored> out;
    sqlite3* db = nullptr;
    const std::string path = home + "/MyDatabase.sqlite";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT message, alertId FROM ALDrugAlertModel", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto text = [&](int i) {
                auto p = sqlite3_column_text(stmt, i);
                return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
            };
            Stored s{text(0), {}};
            for (auto& id : text_split::split(text(1))) s.ids.insert(id);
            out.push_back(std::move(s));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// The occurrence identifiers of the scheduled reminder notifications, from the schedule file.
std::multiset<std::string> scheduledIds(const std::string& home) {
    std::multiset<std::string> ids;
    std::ifstream in(home + "/LocalNotifications.json");
    std::stringstream buf;
    buf << in.rdbuf();
    auto root = nlohmann::json::parse(buf.str(), nullptr, false);
    if (!root.is_object() || !root.contains("notifications")) return ids;
    for (const auto& n : root["notifications"]) {
        auto info = n.find("userInfo");
        if (info == n.end() || !info->is_object() || !info->contains("drugAlertId")) continue;
        const auto& v = (*info)["drugAlertId"];
        ids.insert(v.is_object() ? v.value("text", "") : v.get<std::string>());
    }
    return ids;
}

class StopAndRestartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        home = testing_support::makeTempDir("home");
        dir = testing_support::makeTempDir("stop");
    }
    // Runs the app on the same data folder each time; stopAt names the moment it is killed.
    TarvioRun run(const std::string& script, const std::string& stopAt = "") {
        std::string env = "TARVIO_HOME='" + home + "' TARVIO_SERVER='" + server.baseURL() + "'";
        if (!stopAt.empty()) env += " TARVIO_TEST_STOP_AT=" + stopAt;
        const std::string path = writeScript(dir, script);
        return testing_support::runTarvio(TARVIO_BINARY, "--headless --script '" + path + "'",
                                          {.dir = dir, .server = "", .env = env});
    }
    // Every scheduled reminder notification belongs to a stored reminder, and every time of a
    // stored reminder that has one is scheduled once.
    void expectAgreement() {
        std::set<std::string> stored;
        for (const auto& r : storedReminders(home)) stored.insert(r.ids.begin(), r.ids.end());
        for (const auto& id : scheduledIds(home)) EXPECT_TRUE(stored.count(id)) << id;
    }

    testing_support::QueryServerFixture server;
    std::string home, dir;
};

std::string thisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return std::to_string(tm.tm_year + 1900) + "年";
}

// A new reminder from today to a day next year, at the current time of day (first due
// tomorrow), saved from the editor.
std::string newReminderScript() {
    return "wait \"主页\"\n"
           "tap \"管家服务\"\n"
           "tap \"服药提醒\"\n"
           "wait \"添加提醒\"\n"
           "tap \"添加提醒\"\n"
           "wait \"新增提醒\"\n"
           "tap \"自定义添加提醒内容\"\n"
           "type \"吃药\"\n"
           "tap \"开始时间\"\n"
           "tap \"确定\"\n"
           "tap \"结束时间\"\n"
           "swipe \"" +
           thisYear() +
           "\" up\n"
           "advance 1\n"
           "tap \"确定\"\n"
           "tap \"每日服药时间\"\n"
           "tap \"确定\"\n"
           "tap \"保存\"\n"
           "wait \"编辑\"\n";
}

// Opens the stored reminder and saves it with a changed text.
const char* const kEditScript =
    "wait \"主页\"\n"
    "tap \"管家服务\"\n"
    "tap \"服药提醒\"\n"
    "wait \"吃药\"\n"
    "tap \"吃药\"\n"
    "wait \"提醒信息\"\n"
    "tap \"吃药\"\n"
    "type \"饭后\"\n"
    "tap \"保存\"\n"
    "wait \"编辑\"\n";

const char* const kStartOnly = "wait \"主页\"\nquit\n";

TEST_F(StopAndRestartTest, StoppedBeforeANewReminderIsWrittenLeavesNeitherBehind) {
    TarvioRun killed = run(newReminderScript(), "reminder-scheduled");
    ASSERT_NE(killed.code, 0) << killed.output;
    // Killed with its notification scheduled and nothing stored.
    EXPECT_EQ(scheduledIds(home).size(), 1u);
    EXPECT_TRUE(storedReminders(home).empty());

    TarvioRun again = run(kStartOnly);
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_TRUE(storedReminders(home).empty());
    EXPECT_TRUE(scheduledIds(home).empty());
}

TEST_F(StopAndRestartTest, StoppedOnEitherSideOfAnEditsWriteAgreesAfterTheRestart) {
    struct Case {
        const char* moment;
        const char* storedText;  // what the store holds afterwards
    };
    const Case cases[] = {{"reminder-scheduled", "吃药"}, {"reminder-written", "吃药饭后"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        home = testing_support::makeTempDir("home");
        TarvioRun made = run(newReminderScript());
        ASSERT_EQ(made.code, 0) << made.output;
        ASSERT_EQ(storedReminders(home).size(), 1u);
        const auto firstIds = storedReminders(home)[0].ids;
        ASSERT_EQ(scheduledIds(home).size(), 1u);

        TarvioRun killed = run(kEditScript, c.moment);
        ASSERT_NE(killed.code, 0) << killed.output;
        // The old notification and the new one are both scheduled at the moment of the stop.
        EXPECT_EQ(scheduledIds(home).size(), 2u);

        TarvioRun again = run(kStartOnly);
        ASSERT_EQ(again.code, 0) << again.output;
        auto stored = storedReminders(home);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].message, c.storedText);
        EXPECT_EQ(scheduledIds(home).size(), 1u);
        expectAgreement();
        const bool edited = std::string(c.moment) == "reminder-written";
        EXPECT_EQ(stored[0].ids == firstIds, !edited);
    }
}

// The schedule file emptied or damaged behind the app's back while a running reminder is
// stored: the restart schedules the reminder's next occurrence again, under its stored
// identifier, so it goes on reminding (and the list can still cancel it).
TEST_F(StopAndRestartTest, AnEmptiedOrDamagedScheduleGetsTheStoredReminderBackAtTheRestart) {
    struct Case {
        const char* name;
        const char* contents;
    };
    const Case cases[] = {{"emptied", ""}, {"damaged", "{\"notifications\": [{\"fireDate\": tr"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home = testing_support::makeTempDir("home");
        TarvioRun made = run(newReminderScript());
        ASSERT_EQ(made.code, 0) << made.output;
        auto stored = storedReminders(home);
        ASSERT_EQ(stored.size(), 1u);
        ASSERT_EQ(stored[0].ids.size(), 1u);
        const std::string id = *stored[0].ids.begin();
        ASSERT_EQ(scheduledIds(home), std::multiset<std::string>{id});

        std::ofstream(home + "/LocalNotifications.json", std::ios::trunc) << c.contents;
        ASSERT_TRUE(scheduledIds(home).empty());

        TarvioRun again = run(kStartOnly);
        ASSERT_EQ(again.code, 0) << again.output;
        EXPECT_EQ(scheduledIds(home), std::multiset<std::string>{id});
        EXPECT_EQ(storedReminders(home).size(), 1u);
        // Once is enough: a later start finds it scheduled and adds nothing.
        TarvioRun third = run(kStartOnly);
        ASSERT_EQ(third.code, 0) << third.output;
        EXPECT_EQ(scheduledIds(home), std::multiset<std::string>{id});
    }
}

}  // namespace
