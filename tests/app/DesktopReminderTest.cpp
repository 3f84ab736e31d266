// A reminder that comes due while the app runs but its window is not the active one: the desktop
// shows it ("服药提醒" and the reminder's text, a notification service of the tests' own on a
// private session bus), and the app's own alert waits in the app for the user's return. In
// front, only the app's alert shows, as always.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ZXHUDAlertUtils.h"
#include "platform/foundation/Calendar.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotificationCenter.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/NotificationBus.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::NotificationBus;

plat::Date day(int y, int m, int d, int h = 0, int min = 0) {
    return *plat::Calendar().dateFromComponents(y, m, d, h, min);
}

plat::LocalNotification reminder(const std::string& body, plat::Date fire) {
    plat::LocalNotification n;
    n.fireDate = fire;
    n.timeZone = "Asia/Shanghai";
    n.repeatInterval = plat::LocalNotification::RepeatInterval::Day;
    n.soundName = plat::LocalNotification::kDefaultSoundName;
    n.alertBody = body;
    n.userInfo = plat::UserInfo{{"drugAlertEndDate", day(2026, 3, 10)}};
    return n;
}

class DesktopReminderTest : public apptest::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ZXHUDAlertUtils::shareInstance().alert.reset();
    }
    void TearDown() override {
        ZXHUDAlertUtils::shareInstance().hideAlert();
        center().setDesktopNotifier(nullptr);
        center().setAppInFront(true);
        AppTest::TearDown();
        notifier_.reset();
    }
    plat::LocalNotificationCenter& center() { return plat::LocalNotificationCenter::shared(); }

    std::unique_ptr<plat::DesktopNotifier> notifier_;
};

TEST_F(DesktopReminderTest, NotActiveThePostIsOnTheDesktopAndTheAlertWaitsInTheApp) {
    if (auto why = NotificationBus::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    notifier_ = std::make_unique<plat::DesktopNotifier>(bus.address());
    plat::Clock::setManual(day(2026, 3, 2, 7, 59).timeIntervalSince1970());
    launch();
    center().setDesktopNotifier(notifier_.get());
    center().scheduleLocalNotification(reminder("早饭后一片", day(2026, 3, 2, 8)));
    center().scheduleLocalNotification(reminder("午饭后两片", day(2026, 3, 2, 12)));

    // Another window is active at 08:00.
    center().setAppInFront(false);
    plat::Clock::advance(60);
    ASSERT_TRUE(notifier_->flush(10));
    auto shown = bus.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["summary"], "服药提醒");
    EXPECT_EQ(shown[0]["body"], "早饭后一片");
    EXPECT_EQ(shown[0]["sound-name"], plat::DesktopNotifier::kDefaultSoundName);
    window->layoutIfNeeded();
    EXPECT_TRUE(find("早饭后一片")) << "the app's alert waits for the user";
    ASSERT_TRUE(tapText("确定"));

    // In front at noon: the app's alert only.
    center().setAppInFront(true);
    plat::Clock::advance(4 * 3600);
    notifier_->flush(10);
    EXPECT_EQ(bus.shown().size(), 1u);
    window->layoutIfNeeded();
    EXPECT_TRUE(find("午饭后两片"));
}

}  // namespace
