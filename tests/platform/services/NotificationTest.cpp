#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/services/DailyRepeat.h"
#include "platform/services/LocalNotificationCenter.h"
#include "tests/support/TestSupport.h"

namespace plat {
// Readable dates in failure messages.
inline void PrintTo(const Date& d, std::ostream* os) {
    *os << std::fixed << d.timeIntervalSince1970();
}
}  // namespace plat

namespace fs = std::filesystem;
using plat::Clock;
using plat::Date;
using plat::LocalNotification;
using plat::LocalNotificationCenter;
using plat::RunLoop;
using Repeat = plat::LocalNotification::RepeatInterval;

namespace {

constexpr double kT0 = 1773979200;  // 2026-03-20 04:00 UTC
constexpr double kDay = 86400;

LocalNotification reminder(double fireAt, Repeat repeat, const std::string& body,
                           const std::string& zone = "") {
    LocalNotification n;
    n.fireDate = Date(fireAt);
    n.timeZone = zone;
    n.repeatInterval = repeat;
    n.soundName = LocalNotification::kDefaultSoundName;
    n.alertBody = body;
    return n;
}

class NotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunLoop::main().reset();
        Clock::setManual(kT0);
        dir_ = testing_support::makeTempDir("notify");
        path_ = (fs::path(dir_) / LocalNotificationCenter::kFileName).string();
    }
    void TearDown() override {
        center_.reset();
        plat::log::setSink({});
        RunLoop::main().reset();
        Clock::setReal();
    }

    // A center on the case's file that records what it delivers (a fresh one acts as a new
    // launch of the app).
    LocalNotificationCenter& open() {
        center_.reset();
        center_ = std::make_unique<LocalNotificationCenter>(path_);
        center_->setDeliveryHandler(
            [this](const LocalNotification& n) { delivered_.push_back(n); });
        return *center_;
    }

    std::string dir_;
    std::string path_;
    std::unique_ptr<LocalNotificationCenter> center_;
    std::vector<LocalNotification> delivered_;
};

TEST_F(NotificationTest, SchedulesListsAndCancelsOneOrAll) {
    auto& c = open();
    const std::string a = c.scheduleLocalNotification(reminder(kT0 + 60, Repeat::Day, "A"));
    const std::string b = c.scheduleLocalNotification(reminder(kT0 + 120, Repeat::Day, "B"));
    c.scheduleLocalNotification(reminder(kT0 + 30, Repeat::None, "C"));
    EXPECT_NE(a, b);

    auto list = c.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].alertBody, "A");  // the order of scheduling, not of fire dates
    EXPECT_EQ(list[0].scheduleId(), a);
    EXPECT_EQ(list[2].alertBody, "C");

    // A copy from the list cancels its original; a never-scheduled look-alike cancels by content.
    EXPECT_TRUE(c.cancelLocalNotification(list[1]));
    EXPECT_TRUE(c.cancelLocalNotification(reminder(kT0 + 30, Repeat::None, "C")));
    EXPECT_FALSE(c.cancelLocalNotification(reminder(kT0 + 31, Repeat::None, "C")));
    EXPECT_FALSE(c.cancelLocalNotification(list[1]));  // gone already
    list = c.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].alertBody, "A");

    c.cancelAllLocalNotifications();
    EXPECT_TRUE(c.scheduledLocalNotifications().empty());
    Clock::advance(kDay);
    EXPECT_TRUE(delivered_.empty());
}

TEST_F(NotificationTest, ScheduleAndBadgeSurviveANewLaunchWithDatesStillDates) {
    auto& first = open();
    LocalNotification n = reminder(kT0 + 3600, Repeat::Day, "服药：阿莫西林", "Asia/Shanghai");
    n.userInfo = plat::UserInfo{{"drugAlertId", std::string("4294967295")},
                                {"drugAlertEndDate", Date(kT0 + 5 * kDay + 0.5)}};
    const std::string id = first.scheduleLocalNotification(n);
    first.scheduleLocalNotification(reminder(kT0 + 7200, Repeat::None, "no info"));
    LocalNotification emptyInfo = reminder(kT0 + 7300, Repeat::None, "empty info");
    emptyInfo.userInfo = plat::UserInfo{};
    first.scheduleLocalNotification(emptyInfo);
    first.setApplicationIconBadgeNumber(3);

    auto& second = open();
    auto list = second.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].scheduleId(), id);
    EXPECT_TRUE(list[0].sameContent(n));
    EXPECT_EQ(list[0].userInfoText("drugAlertId"), "4294967295");
    ASSERT_TRUE(list[0].userInfoDate("drugAlertEndDate"));
    EXPECT_EQ(*list[0].userInfoDate("drugAlertEndDate"), Date(kT0 + 5 * kDay + 0.5));
    EXPECT_FALSE(list[0].userInfoText("drugAlertEndDate"));  // a date, not a text
    EXPECT_FALSE(list[1].userInfo.has_value());
    ASSERT_TRUE(list[2].userInfo.has_value());
    EXPECT_TRUE(list[2].userInfo->empty());
    EXPECT_EQ(second.applicationIconBadgeNumber(), 3);

    // The original's identity survives too: a copy from the new launch cancels it.
    EXPECT_TRUE(second.cancelLocalNotification(list[0]));
    EXPECT_EQ(open().scheduledLocalNotifications().size(), 2u);
}

TEST_F(NotificationTest, DeliversWhenTheClockPassesTheFireDateAndReArmsDailyOnes) {
    auto& c = open();
    c.scheduleLocalNotification(reminder(kT0 + 3600, Repeat::Day, "daily"));
    c.scheduleLocalNotification(reminder(kT0 + 1800, Repeat::None, "once"));

    Clock::advance(1799);
    EXPECT_TRUE(delivered_.empty());
    Clock::advance(1);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].alertBody, "once");
    EXPECT_EQ(c.scheduledLocalNotifications().size(), 1u);  // the one-off one is gone

    Clock::advance(1800);
    ASSERT_EQ(delivered_.size(), 2u);
    EXPECT_EQ(delivered_[1].alertBody, "daily");
    EXPECT_EQ(delivered_[1].nextFireDate(), Date(kT0 + 3600));  // the moment it fired
    auto list = c.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fireDate, Date(kT0 + 3600));  // as scheduled
    EXPECT_EQ(list[0].nextFireDate(), Date(kT0 + 3600 + kDay));

    Clock::advance(kDay - 1);
    EXPECT_EQ(delivered_.size(), 2u);
    Clock::advance(1);
    EXPECT_EQ(delivered_.size(), 3u);

    // The re-armed date is saved: a new launch fires at the same next day.
    open();
    Clock::advance(kDay);
    EXPECT_EQ(delivered_.size(), 4u);
}

TEST_F(NotificationTest, SeveralMissedDaysDeliverOnce) {
    auto& c = open();
    c.scheduleLocalNotification(reminder(kT0 + 60, Repeat::Day, "daily"));
    Clock::setManual(kT0 + 3 * kDay + 120);  // the machine slept through three days
    RunLoop::main().drain();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(c.scheduledLocalNotifications()[0].nextFireDate(), Date(kT0 + 60 + 4 * kDay));
}

TEST_F(NotificationTest, AFireDateInThePastFiresOnTheNextPass) {
    auto& c = open();
    c.scheduleLocalNotification(reminder(kT0 - 10, Repeat::None, "late"));
    EXPECT_TRUE(delivered_.empty());
    RunLoop::main().drain();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_TRUE(c.scheduledLocalNotifications().empty());
}

TEST_F(NotificationTest, TheDeliveredCopyCancelsItsOriginalAndNoLookAlike) {
    auto& c = open();
    c.scheduleLocalNotification(reminder(kT0 + 60, Repeat::Day, "same"));
    c.scheduleLocalNotification(reminder(kT0 + 60, Repeat::Day, "same"));
    const std::string twin = c.scheduledLocalNotifications()[1].scheduleId();
    bool cancelled = false;
    c.setDeliveryHandler([&](const LocalNotification& n) {
        delivered_.push_back(n);
        if (!cancelled) cancelled = c.cancelLocalNotification(n);  // from inside the delivery
    });
    Clock::advance(60);
    ASSERT_EQ(delivered_.size(), 2u);
    EXPECT_TRUE(cancelled);
    auto list = c.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].scheduleId(), twin);

    // A delivered copy of a one-off notification finds nothing left, and leaves its twin alone.
    c.cancelAllLocalNotifications();
    delivered_.clear();
    c.scheduleLocalNotification(reminder(kT0 + 200, Repeat::None, "once"));
    c.setDeliveryHandler([&](const LocalNotification& n) { delivered_.push_back(n); });
    Clock::advance(140);
    ASSERT_EQ(delivered_.size(), 1u);
    c.scheduleLocalNotification(reminder(kT0 + 200, Repeat::None, "once"));
    EXPECT_FALSE(c.cancelLocalNotification(delivered_[0]));
    EXPECT_EQ(c.scheduledLocalNotifications().size(), 1u);
}

TEST_F(NotificationTest, WhatCameDueWhileNotRunningIsNotDeliveredOnTheNextLaunch) {
    auto& c = open();
    c.scheduleLocalNotification(reminder(kT0 + 100, Repeat::Day, "daily"));
    c.scheduleLocalNotification(reminder(kT0 + 200, Repeat::None, "once"));
    c.scheduleLocalNotification(reminder(kT0 + 10 * kDay, Repeat::None, "later"));
    center_.reset();  // the app ends

    Clock::setManual(kT0 + 3 * kDay);
    auto& next = open();
    RunLoop::main().drain();
    EXPECT_TRUE(delivered_.empty());
    auto list = next.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].alertBody, "daily");
    EXPECT_EQ(list[0].nextFireDate(), Date(kT0 + 100 + 3 * kDay));
    EXPECT_EQ(list[1].alertBody, "later");
    Clock::advance(100);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].alertBody, "daily");
}

TEST_F(NotificationTest, DeliverNowHandsOverOneWhateverItsFireDate) {
    auto& c = open();
    c.scheduleLocalNotification(reminder(kT0 + 3600, Repeat::Day, "daily"));
    c.scheduleLocalNotification(reminder(kT0 + 7200, Repeat::None, "once"));

    EXPECT_TRUE(c.deliverNow(0));
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].alertBody, "daily");
    EXPECT_TRUE(c.deliverNow([](const LocalNotification& n) { return n.alertBody == "once"; }));
    ASSERT_EQ(delivered_.size(), 2u);
    auto list = c.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);  // the one-off one went; the daily one keeps its schedule
    EXPECT_EQ(list[0].nextFireDate(), Date(kT0 + 3600));
    EXPECT_FALSE(c.deliverNow(5));
    EXPECT_FALSE(c.deliverNow([](const LocalNotification&) { return false; }));
    Clock::advance(3600);
    EXPECT_EQ(delivered_.size(), 3u);
}

TEST_F(NotificationTest, ACorruptScheduleFileReadsAsEmptyWithAnError) {
    const std::vector<std::string> contents = {
        "{\"notifications\": [",
        "\x01\x02garbage",
        "[1, 2, 3]",
        "{\"version\": 1, \"notifications\": 5}",
    };
    for (const auto& text : contents) {
        SCOPED_TRACE(text);
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
        std::vector<std::string> errors;
        plat::log::setSink([&](plat::log::Level level, const std::string& line) {
            if (level == plat::log::Level::Error) errors.push_back(line);
        });
        auto& c = open();
        EXPECT_TRUE(c.scheduledLocalNotifications().empty());
        EXPECT_EQ(c.applicationIconBadgeNumber(), 0);
        EXPECT_FALSE(errors.empty());
        plat::log::setSink({});

        // The next change writes a sound file again.
        c.scheduleLocalNotification(reminder(kT0 + 60, Repeat::None, "after"));
        EXPECT_EQ(open().scheduledLocalNotifications().size(), 1u);
    }
}

TEST_F(NotificationTest, UnreadableEntriesAreDroppedAndTheRestKept) {
    auto& c = open();
    c.scheduleLocalNotification(reminder(kT0 + 60, Repeat::Day, "good"));
    center_.reset();
    nlohmann::json root;
    std::ifstream(path_) >> root;
    root["notifications"].push_back({{"alertBody", "no fire date"}});
    root["notifications"].push_back(
        {{"fireDate", kT0 + 90}, {"userInfo", {{"drugAlertEndDate", {{"date", "soon"}}}}}});
    std::ofstream(path_, std::ios::trunc) << root.dump();

    auto list = open().scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].alertBody, "good");
}

// Entries written without an identifier (by hand, by another program) are named from their
// content: two reads of the same file give the same names, so the reminder agent, which waits
// between two reads for the desktop to take a post, finds the entry again instead of posting
// it anew on every pass; two entries alike still get names of their own.
TEST_F(NotificationTest, EntriesWithoutAnIdentifierAreNamedTheSameOnEveryRead) {
    nlohmann::json entry = reminder(kT0 + 60, Repeat::None, "by hand").toJson();
    entry["id"] = "";
    nlohmann::json root = {
        {"version", 1}, {"applicationIconBadgeNumber", 0}, {"notifications", {entry, entry}}};
    std::ofstream(path_, std::ios::trunc) << root.dump();

    const auto first = LocalNotificationCenter::readScheduleFile(path_);
    const auto second = LocalNotificationCenter::readScheduleFile(path_);
    ASSERT_EQ(first.notifications.size(), 2u);
    ASSERT_EQ(second.notifications.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(first.notifications[i].scheduleId().empty());
        EXPECT_EQ(first.notifications[i].scheduleId(), second.notifications[i].scheduleId());
    }
    EXPECT_NE(first.notifications[0].scheduleId(), first.notifications[1].scheduleId());
}

// Dates and numbers in the file are range-checked: an entry with a date no schedule can hold
// (far outside the years 1 to 9999, where adding a day changes nothing and no timer can be set)
// is dropped with a word in the log, and the entry beside it is kept and delivered.
TEST_F(NotificationTest, AnEntryWithADateOutOfRangeIsDroppedAndTheRestKept) {
    struct Case {
        const char* what;
        const char* entry;  // JSON of the hostile entry
    };
    const std::vector<Case> cases = {
        {"far past, no zone", R"({"fireDate": -1e39, "repeatInterval": "day"})"},
        {"far past, empty zone", R"({"fireDate": -1e39, "timeZone": "", "repeatInterval": "day"})"},
        {"far past, unknown zone",
         R"({"fireDate": -1e39, "timeZone": "Mars/Olympus", "repeatInterval": "day"})"},
        {"far past, known zone",
         R"({"fireDate": -1e39, "timeZone": "Europe/Berlin", "repeatInterval": "day"})"},
        {"far future", R"({"fireDate": 1e308, "repeatInterval": "day"})"},
        {"next fire date far past", R"({"fireDate": 0, "nextFireDate": -1e39, "repeatInterval":
         "day"})"},
        {"end date far past",
         R"({"fireDate": 1773979260, "userInfo": {"drugAlertEndDate": {"date": -1e39}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string valid = reminder(kT0 + 60, Repeat::Day, "good").toJson().dump();
        std::ofstream(path_, std::ios::trunc)
            << "{\"applicationIconBadgeNumber\": 18446744073709551615, \"notifications\": ["
            << c.entry << ", " << valid << "]}";
        std::vector<std::string> errors;
        plat::log::setSink([&](plat::log::Level level, const std::string& line) {
            if (level == plat::log::Level::Error) errors.push_back(line);
        });
        const auto file = LocalNotificationCenter::readScheduleFile(path_);
        EXPECT_TRUE(file.readable);
        EXPECT_EQ(file.dropped, 1);
        EXPECT_EQ(file.badge, 0);  // one past the largest 64-bit count
        auto& center = open();
        plat::log::setSink({});
        auto list = center.scheduledLocalNotifications();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].alertBody, "good");
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find("1 unreadable entries dropped") != std::string::npos;
        })) << testing::PrintToString(errors);

        delivered_.clear();
        Clock::advance(60);
        ASSERT_EQ(delivered_.size(), 1u);
        EXPECT_EQ(delivered_[0].alertBody, "good");
        center_.reset();
        Clock::setManual(kT0);
    }
}

// A schedule file over the size every outside JSON is held to is refused before it is read, as
// an unreadable one: empty for now, the file itself left where it is.
TEST_F(NotificationTest, AScheduleFileOverTheSizeCapIsRefusedUnread) {
    LocalNotification big = reminder(kT0 + 60, Repeat::Day, std::string(5 * 1024 * 1024, 'x'));
    ASSERT_TRUE(LocalNotificationCenter::writeScheduleFile(path_, {big}, 3));
    const auto size = fs::file_size(path_);
    std::vector<std::string> errors;
    plat::log::setSink([&](plat::log::Level level, const std::string& line) {
        if (level == plat::log::Level::Error) errors.push_back(line);
    });
    const auto file = LocalNotificationCenter::readScheduleFile(path_);
    EXPECT_FALSE(file.readable);
    EXPECT_TRUE(file.notifications.empty());
    auto& c = open();
    plat::log::setSink({});
    EXPECT_TRUE(c.scheduledLocalNotifications().empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("JSON text of " + std::to_string(size) +
                             " bytes, over the limit of 4194304"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(fs::file_size(path_), size);
}

TEST_F(NotificationTest, WritesLeaveNoTemporaryFilesBehind) {
    auto& c = open();
    for (int i = 0; i < 5; ++i)
        c.scheduleLocalNotification(reminder(kT0 + 60 + i, Repeat::Day, "x"));
    c.setApplicationIconBadgeNumber(2);
    c.cancelAllLocalNotifications();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{LocalNotificationCenter::kFileName});
}

// A first launch clears what was never written: no file is made, nothing is synced to disk. Once
// there is a file, clearing it is written like any change.
TEST_F(NotificationTest, ClearingAScheduleThatWasNeverWrittenWritesNothing) {
    auto& c = open();
    c.cancelAllLocalNotifications();
    c.setApplicationIconBadgeNumber(0);
    EXPECT_FALSE(fs::exists(path_));

    c.scheduleLocalNotification(reminder(kT0 + 60, Repeat::Day, "x"));
    ASSERT_TRUE(fs::exists(path_));
    c.cancelAllLocalNotifications();
    ASSERT_TRUE(fs::exists(path_));
    EXPECT_TRUE(open().scheduledLocalNotifications().empty());
}

TEST_F(NotificationTest, ADailyReminderKeepsItsWallClockTimeAcrossBerlinDaylightSaving) {
    // 08:00 in Berlin on the Saturday before the spring change fires at 08:00 CEST on Sunday,
    // 23 hours later; in autumn the day is 25 hours long.
    Clock::setManual(1774681200 - 60);  // 2026-03-28 07:59 CET
    auto& c = open();
    c.scheduleLocalNotification(reminder(1774681200, Repeat::Day, "spring", "Europe/Berlin"));
    Clock::advance(60);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(c.scheduledLocalNotifications()[0].nextFireDate(), Date(1774764000));
    Clock::advance(82800 - 1);
    EXPECT_EQ(delivered_.size(), 1u);
    Clock::advance(1);
    EXPECT_EQ(delivered_.size(), 2u);

    // Without a zone the repeat is a plain day of seconds, change or not.
    c.cancelAllLocalNotifications();
    c.scheduleLocalNotification(reminder(Clock::now() + 60, Repeat::Day, "plain"));
    const double plainFire = Clock::now() + 60;
    Clock::advance(60);
    EXPECT_EQ(c.scheduledLocalNotifications()[0].nextFireDate(), Date(plainFire + kDay));
}

TEST(DailyRepeatTest, StepsToTheSameWallClockTimeOnTheNextLocalDay) {
    struct Case {
        const char* what;
        double first;
        double current;
        const char* zone;
        double expected;
    };
    const std::vector<Case> cases = {
        {"spring 08:00", 1774681200, 1774681200, "Europe/Berlin", 1774764000},
        {"autumn 08:00", 1792821600, 1792821600, "Europe/Berlin", 1792911600},
        // 02:30 does not exist on the spring night: it fires as the clocks jump, then goes back.
        {"skipped 02:30", 1774661400, 1774661400, "Europe/Berlin", 1774747800},
        {"after skipped", 1774661400, 1774747800, "Europe/Berlin", 1774830600},
        // 02:30 happens twice on the autumn night: the first one.
        {"repeated 02:30", 1792801800, 1792801800, "Europe/Berlin", 1792888200},
        {"after repeated", 1792801800, 1792888200, "Europe/Berlin", 1792978200},
        {"no zone", 1774681200, 1774681200, "", 1774681200 + kDay},
        {"unknown zone", 1774681200, 1774681200, "Mars/Olympus", 1774681200 + kDay},
        {"no change in Shanghai", 1774681200, 1774681200, "Asia/Shanghai", 1774681200 + kDay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::daily_repeat::nextAfterOccurrence(Date(c.first), Date(c.current), c.zone),
                  Date(c.expected));
    }
    EXPECT_FALSE(plat::daily_repeat::knowsTimeZone("Mars/Olympus"));
    EXPECT_TRUE(plat::daily_repeat::knowsTimeZone("Europe/Berlin"));

    // Catching up far behind lands on the first occurrence after now.
    const Date first(1774681200);
    const Date now(1774681200 + 40 * kDay + 1);  // 40 days on, past the change
    const Date next = plat::daily_repeat::firstLaterThan(first, first, now, "Europe/Berlin");
    EXPECT_GT(next, now);
    EXPECT_LE(next.timeIntervalSinceDate(now), kDay);
    EXPECT_EQ(plat::daily_repeat::firstLaterThan(first, first, now, ""),
              Date(1774681200 + 41 * kDay));

    // So far from now that a day added changes nothing: it ends all the same. Without a zone
    // what it gives back is not later than now, so a schedule drops it; in a zone it jumps to
    // the days around now first.
    const Date far(-1e39);
    for (const char* zone : {"", "Mars/Olympus"}) {
        SCOPED_TRACE(zone);
        EXPECT_LE(plat::daily_repeat::firstLaterThan(far, far, now, zone), now);
        std::vector<LocalNotification> list = {reminder(-1e39, Repeat::Day, "far", zone)};
        LocalNotificationCenter::moveOnDue(list, now);
        EXPECT_TRUE(list.empty());
    }
    const Date zoned = plat::daily_repeat::firstLaterThan(far, far, now, "Europe/Berlin");
    EXPECT_GT(zoned, now);
    EXPECT_LE(zoned.timeIntervalSinceDate(now), 2 * kDay);
}

}  // namespace
