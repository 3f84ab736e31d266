// The notification schedule and the analytics lines on a full disk: the write fails, the file
// keeps what it held (never half a schedule, never half a line), and later writes go on.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/AnalyticsReporter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "tests/support/FileConditions.h"
#include "tests/support/TestSupport.h"

namespace {

plat::LocalNotification daily(const std::string& body) {
    plat::LocalNotification n;
    n.fireDate = plat::Date::now().addingTimeInterval(3600);
    n.repeatInterval = plat::LocalNotification::RepeatInterval::Day;
    n.alertBody = body;
    return n;
}

}  // namespace

TEST(FullDiskFiles, NotificationScheduleKeepsItsLastWrittenState) {
    const std::string path = testing_support::makeTempDir("notify") + "/LocalNotifications.json";
    plat::LocalNotificationCenter center(path);
    center.scheduleLocalNotification(daily("早上一片"));
    {
        testing_support::FullDisk full;
        center.scheduleLocalNotification(daily("晚上一片"));
    }
    EXPECT_EQ(center.scheduledLocalNotifications().size(), 2u);  // this run still has both
    plat::LocalNotificationCenter nextLaunch(path);
    auto kept = nextLaunch.scheduledLocalNotifications();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].alertBody, "早上一片");

    center.scheduleLocalNotification(daily("睡前一片"));  // room again: all of it is written
    nextLaunch.reload();
    EXPECT_EQ(nextLaunch.scheduledLocalNotifications().size(), 3u);
}

TEST(FullDiskFiles, AnalyticsFileHoldsWholeLinesOnly) {
    const std::string path = testing_support::makeTempDir("analytics") + "/AnalyticsEvents.jsonl";
    plat::AnalyticsReporter reporter(path);
    reporter.event("um_event_shysm");
    {
        testing_support::FullDisk full(200);  // room for about one more line, not two
        reporter.event("um_event_fjyd");
        reporter.event("um_event_chkyd");
    }
    reporter.event("um_event_bdyddh");
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        names.push_back(j.value("name", ""));
    }
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "um_event_shysm");
    EXPECT_EQ(names.back(), "um_event_bdyddh");
    EXPECT_LE(names.size(), 3u);  // at least one of the two failed
}
