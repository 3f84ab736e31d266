// Reminders over the days, with the clock moved on: a reminder made or edited on any day fires on
// every remaining day of its span at its time (across the nights the clocks change in
// Europe/Berlin) and never after its end day.
#include <memory>
#include <string>
#include <vector>

#include "app/JK_AppDelegate.h"
#include "app/JK_BaseApplication.h"
#include "app/ReminderStartupCheck.h"
#include "app/ZXColorAlert.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/foundation/DeviceSettings.h"
#include "records/ReminderNotifications.h"
#include "tests/records/boxes/EditorTestSupport.h"

namespace recordstest {
namespace {

class ReminderDeliveryTest : public ReminderEditorTest {
  protected:
    struct Delivery {
        plat::Date at;
        std::string text;
    };

    void SetUp() override {
        ASSERT_TRUE(plat::DeviceSettings::shared().setTimeZone("Europe/Berlin"));
        ReminderEditorTest::SetUp();
        app = std::make_shared<JK_BaseApplication>();
        delegate = std::make_shared<JK_AppDelegate>();
        app->setDelegate(delegate);
        // As the running app hears them: counted, then answered by the delegate.
        plat::LocalNotificationCenter::shared().setDeliveryHandler(
            [this](const plat::LocalNotification& n) {
                deliveries.push_back({plat::Date::now(), n.alertBody});
                delegate->applicationDidReceiveLocalNotification(*app, n);
            });
    }
    void TearDown() override {
        plat::LocalNotificationCenter::shared().setDeliveryHandler(nullptr);
        ReminderEditorTest::TearDown();
        app.reset();
        delegate.reset();
        plat::DeviceSettings::shared().reset();
    }

    // Lets the clock run on to `end` an hour at a time, closing each reminder as it shows.
    void liveUntil(const plat::Date& end) {
        while (plat::Date::now() < end) {
            plat::Clock::advance(std::min(3600.0, end.timeIntervalSinceDate(plat::Date::now())));
            auto& hud = ZXHUDAlertUtils::shareInstance();
            while (hud.alert && hud.alert->superview() && hud.alert->alpha() > 0) {
                ASSERT_TRUE(tapView(*hud.alert->buttonArr.at(0)));
                plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
            }
        }
    }
    void newReminder(const std::string& text, plat::Date start, plat::Date end, int h, int m) {
        openList();
        ASSERT_TRUE(tapText("添加提醒"));
        auto editor = top<ALAddAlertViewController>();
        ASSERT_TRUE(editor);
        typeMessage(*editor, text);
        chooseDate(*editor, "开始时间", start);
        chooseDate(*editor, "结束时间", end);
        addTime(*editor, h, m);
        save();
    }
    void expectDeliveries(const std::vector<std::pair<plat::Date, std::string>>& expected) {
        ASSERT_EQ(deliveries.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(deliveries[i].at, expected[i].first) << i;
            EXPECT_EQ(deliveries[i].text, expected[i].second) << i;
        }
    }

    std::shared_ptr<JK_BaseApplication> app;
    std::shared_ptr<JK_AppDelegate> delegate;
    std::vector<Delivery> deliveries;
};

struct SpanCase {
    const char* name;
    int year, month, day;  // made at 20:50 that day; the clocks change the night after
};

class ReminderSpanTest : public ReminderDeliveryTest,
                         public ::testing::WithParamInterface<SpanCase> {};

TEST_P(ReminderSpanTest, MadeAfterItsTimeItFiresOnEachRemainingDayAndNotAfter) {
    const SpanCase c = GetParam();
    // The given day plus n days, at a wall-clock time.
    auto on = [&](int n, int h = 0, int m = 0) {
        return plat::Calendar().addingDays(at(c.year, c.month, c.day, h, m), n);
    };
    plat::Clock::setManual(on(0, 20, 50).timeIntervalSince1970());
    // Today to the day after tomorrow at 08:50: today's has passed.
    newReminder("吃药", on(0, 21), on(2), 8, 50);
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].fireDate, on(1, 8, 50));

    liveUntil(on(6));
    expectDeliveries({{on(1, 8, 50), "吃药"}, {on(2, 8, 50), "吃药"}});
    // 08:50 on the wall clock both days, though one of the nights was 23 or 25 hours long.
    plat::Calendar berlin;
    for (const auto& delivery : deliveries) {
        EXPECT_EQ(berlin.hour(delivery.at), 8);
        EXPECT_EQ(berlin.minute(delivery.at), 50);
    }
    EXPECT_TRUE(scheduled().empty());
    ASSERT_EQ(stored().size(), 1u);  // the reminder itself stays listed
}

INSTANTIATE_TEST_SUITE_P(DaylightSaving, ReminderSpanTest,
                         ::testing::Values(SpanCase{"Spring", 2026, 3, 28},
                                           SpanCase{"Autumn", 2026, 10, 24}),
                         [](const ::testing::TestParamInfo<SpanCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReminderDeliveryTest, EditingAReminderThatStartedDaysAgoKeepsItFiring) {
    // From Thursday 26 March to Thursday 2 April at 08:50; the clocks go forward on the 29th.
    plat::Clock::setManual(at(2026, 3, 26, 7, 0).timeIntervalSince1970());
    newReminder("吃药", at(2026, 3, 26, 9), at(2026, 4, 2), 8, 50);
    liveUntil(at(2026, 3, 29, 20, 0));
    ASSERT_EQ(deliveries.size(), 4u);

    // Three days after its start only its text changes.
    ASSERT_TRUE(tapText("吃药"));
    auto editor = top<ALAddAlertViewController>();
    ASSERT_TRUE(editor);
    typeMessage(*editor, "饭后吃药");
    save();
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].fireDate, at(2026, 3, 30, 8, 50));

    liveUntil(at(2026, 4, 8));
    std::vector<std::pair<plat::Date, std::string>> expected;
    for (int day = 26; day <= 29; ++day) expected.push_back({at(2026, 3, day, 8, 50), "吃药"});
    for (int day = 30; day <= 31; ++day) expected.push_back({at(2026, 3, day, 8, 50), "饭后吃药"});
    for (int day = 1; day <= 2; ++day) expected.push_back({at(2026, 4, day, 8, 50), "饭后吃药"});
    expectDeliveries(expected);
    EXPECT_TRUE(scheduled().empty());
}

// A reminder at 02:30, a time the clocks skip on the night of 29 March: made on Thursday 26
// March, it fires every night up to its end day on 2 April, on the 29th as the clocks jump
// (03:30). Edited, or scheduled again by a start-up that found the schedule emptied, on the
// Saturday before, it fires on exactly the same nights.
enum class Then { LeftAlone, Edited, Restarted };

class SkippedTimeTest : public ReminderDeliveryTest, public ::testing::WithParamInterface<Then> {};

TEST_P(SkippedTimeTest, ATimeTheClocksSkipIsKeptThroughAnEditOrARestart) {
    plat::Clock::setManual(at(2026, 3, 26, 7, 0).timeIntervalSince1970());
    newReminder("吃药", at(2026, 3, 26, 9), at(2026, 4, 2), 2, 30);
    liveUntil(at(2026, 3, 28, 12, 0));
    ASSERT_EQ(deliveries.size(), 2u);

    if (GetParam() == Then::Edited) {
        ASSERT_TRUE(tapText("吃药"));
        auto editor = top<ALAddAlertViewController>();
        ASSERT_TRUE(editor);
        typeMessage(*editor, "吃药");
        save();
    } else if (GetParam() == Then::Restarted) {
        plat::LocalNotificationCenter::shared().cancelAllLocalNotifications();
        ASSERT_TRUE(reminder_startup::reconcileWithStore());
    }
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nextFireDate(), at(2026, 3, 29, 2, 30));

    liveUntil(at(2026, 4, 8));
    std::vector<std::pair<plat::Date, std::string>> expected;
    for (int day = 27; day <= 31; ++day) expected.push_back({at(2026, 3, day, 2, 30), "吃药"});
    for (int day = 1; day <= 2; ++day) expected.push_back({at(2026, 4, day, 2, 30), "吃药"});
    expectDeliveries(expected);
    // 02:30 on the wall clock each night, but 03:30 on the night there is no 02:30.
    plat::Calendar berlin;
    for (const auto& delivery : deliveries) {
        const bool skipped = berlin.startOfDay(delivery.at) == at(2026, 3, 29);
        EXPECT_EQ(berlin.hour(delivery.at), skipped ? 3 : 2);
        EXPECT_EQ(berlin.minute(delivery.at), 30);
    }
    EXPECT_TRUE(scheduled().empty());
}

INSTANTIATE_TEST_SUITE_P(DaylightSaving, SkippedTimeTest,
                         ::testing::Values(Then::LeftAlone, Then::Edited, Then::Restarted),
                         [](const ::testing::TestParamInfo<Then>& info) {
                             return std::string(info.param == Then::LeftAlone ? "LeftAlone"
                                                : info.param == Then::Edited  ? "Edited"
                                                                              : "Restarted");
                         });

TEST_F(ReminderDeliveryTest, AOneDayReminderAtATimeTheClocksSkipIsSavedAndFiresAsTheyJump) {
    // Saturday 28 March, 20:50; the one day is Sunday, whose 02:30 the clocks skip.
    plat::Clock::setManual(at(2026, 3, 28, 20, 50).timeIntervalSince1970());
    newReminder("吃药", at(2026, 3, 29), at(2026, 3, 29), 2, 30);
    EXPECT_FALSE(find(ALAddAlertViewController::kWillNotRemindTitle)) << texts();
    ASSERT_EQ(stored().size(), 1u);
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nextFireDate(), at(2026, 3, 29, 3, 30));

    liveUntil(at(2026, 4, 2));
    expectDeliveries({{at(2026, 3, 29, 3, 30), "吃药"}});
    EXPECT_TRUE(scheduled().empty());
}

TEST(ReminderNextOccurrence, FirstMomentAtOrAfterNowWithinTheDays) {
    ASSERT_TRUE(plat::DeviceSettings::shared().setTimeZone("Europe/Berlin"));
    const plat::Calendar berlin;
    auto t = [&](int m, int d, int h = 0, int min = 0) {
        return *berlin.dateFromComponents(2026, m, d, h, min);
    };
    struct Case {
        const char* name;
        plat::Date start, end, now;
        const char* time;
        std::optional<plat::Date> next;
    };
    const std::vector<Case> cases = {
        {"later today", t(3, 10), t(3, 12), t(3, 10, 12), "13:00", t(3, 10, 13)},
        {"passed today: tomorrow", t(3, 10), t(3, 12), t(3, 10, 12), "06:00", t(3, 11, 6)},
        {"exactly now", t(3, 10), t(3, 12), t(3, 10, 12), "12:00", t(3, 10, 12)},
        {"started days ago", t(3, 1), t(3, 12), t(3, 10, 12), "08:00", t(3, 11, 8)},
        {"starts later", t(3, 20), t(3, 22), t(3, 10, 12), "08:00", t(3, 20, 8)},
        {"end day, still ahead", t(3, 1), t(3, 10), t(3, 10, 12), "20:00", t(3, 10, 20)},
        {"end day, passed", t(3, 1), t(3, 10), t(3, 10, 12), "08:00", std::nullopt},
        {"ended", t(3, 1), t(3, 9), t(3, 10, 12), "20:00", std::nullopt},
        // The clocks skip 02:00-03:00 on 29 March: 02:30 is the moment they jump to, 03:30.
        {"skipped by the clocks", t(3, 28), t(3, 31), t(3, 28, 20), "02:30", t(3, 29, 3, 30)},
        {"skipped on the end day", t(3, 28), t(3, 29), t(3, 28, 20), "02:30", t(3, 29, 3, 30)},
        {"skipped, just after the jump", t(3, 28), t(3, 29), t(3, 29, 3, 10), "02:30",
         t(3, 29, 3, 30)},
        {"not a time", t(3, 10), t(3, 12), t(3, 10, 12), "8:00", std::nullopt},
        {"out of range", t(3, 10), t(3, 12), t(3, 10, 12), "24:00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reminder_notifications::nextOccurrence(c.start, c.end, c.time, c.now), c.next);
    }
    plat::DeviceSettings::shared().reset();
}

}  // namespace
}  // namespace recordstest
