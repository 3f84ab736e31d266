// Reminders on the desktop while the app is not in front: the center posts each delivery through
// the freedesktop notification service (a service of the tests' own on a private session bus),
// keeps delivering to the app as always, and brings the app up when a posted one is clicked.
// Without a bus or a service, delivery in the app goes on unchanged and the log says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotificationCenter.h"
#include "tests/support/NotificationBus.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using plat::Clock;
using plat::Date;
using plat::DesktopNotifier;
using plat::LocalNotification;
using plat::LocalNotificationCenter;
using plat::RunLoop;
using testing_support::NotificationBus;

namespace {

constexpr double kT0 = 1773979200;  // 2026-03-20 04:00 UTC

LocalNotification reminder(double fireAt, const std::string& body, const std::string& sound) {
    LocalNotification n;
    n.fireDate = Date(fireAt);
    n.repeatInterval = LocalNotification::RepeatInterval::Day;
    n.soundName = sound;
    n.alertBody = body;
    n.userInfo = plat::UserInfo{{"drugAlertId", std::string("17")}};
    return n;
}

class DesktopNotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunLoop::main().reset();
        Clock::setManual(kT0);
        dir_ = testing_support::makeTempDir("desktop");
        path_ = (fs::path(dir_) / LocalNotificationCenter::kFileName).string();
    }
    void TearDown() override {
        center_.reset();
        plat::log::setSink({});
        RunLoop::main().reset();
        Clock::setReal();
    }

    // A center posting through a notifier on the bus at this address (which outlives it).
    LocalNotificationCenter& open(const std::string& busAddress) {
        center_.reset();
        notifier_ = std::make_unique<DesktopNotifier>(busAddress);
        center_ = std::make_unique<LocalNotificationCenter>(path_);
        center_->setDesktopNotifier(notifier_.get());
        center_->setDesktopTitle("服药提醒");
        center_->setDeliveryHandler(
            [this](const LocalNotification& n) { delivered_.push_back(n.alertBody); });
        return *center_;
    }

    // Moves the clock to the fire date and lets the main loop deliver.
    void fireAt(double t) {
        Clock::advance(t - Clock::now());
        RunLoop::main().drain();
    }

    std::string dir_;
    std::string path_;
    std::unique_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<LocalNotificationCenter> center_;
    std::vector<std::string> delivered_;
};

#define SKIP_WITHOUT_BUS() \
    if (auto why = NotificationBus::unavailableReason(); !why.empty()) GTEST_SKIP() << why;

TEST_F(DesktopNotificationTest, NotInFrontPostsTitleBodyAndSoundAndStillDeliversInTheApp) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    auto& center = open(bus.address());
    auto& notifier = *notifier_;
    center.scheduleLocalNotification(reminder(kT0 + 60, "阿莫西林 两粒", "default"));
    center.scheduleLocalNotification(reminder(kT0 + 120, "维生素C 一片", ""));
    center.scheduleLocalNotification(reminder(kT0 + 180, "在前面时", "default"));

    center.setAppInFront(false);
    fireAt(kT0 + 60);
    fireAt(kT0 + 120);
    ASSERT_TRUE(notifier.flush(10));
    center.setAppInFront(true);
    fireAt(kT0 + 180);
    ASSERT_TRUE(notifier.flush(10));

    // The app heard of all three (its alerts wait in the app); the desktop showed the two that
    // came while it was behind.
    EXPECT_EQ(delivered_, (std::vector<std::string>{"阿莫西林 两粒", "维生素C 一片", "在前面时"}));
    auto shown = bus.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["summary"], "服药提醒");
    EXPECT_EQ(shown[0]["body"], "阿莫西林 两粒");
    EXPECT_EQ(shown[0]["sound-name"], DesktopNotifier::kDefaultSoundName);
    EXPECT_EQ(shown[0]["actions"][0], "default");
    EXPECT_EQ(shown[1]["body"], "维生素C 一片");
    EXPECT_FALSE(shown[1].contains("sound-name"));
    EXPECT_EQ(shown[1]["suppress-sound"], true);
}

TEST_F(DesktopNotificationTest, AClickOnAPostedReminderBringsTheAppToTheFront) {
    SKIP_WITHOUT_BUS();
    NotificationBus bus(/*click=*/true);
    ASSERT_TRUE(bus.ok()) << bus.error();
    auto& center = open(bus.address());
    int broughtUp = 0;
    center.setBringToFrontHandler([&] {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        ++broughtUp;
    });
    center.scheduleLocalNotification(reminder(kT0 + 60, "阿莫西林 两粒", "default"));
    center.setAppInFront(false);
    fireAt(kT0 + 60);
    EXPECT_TRUE(testing_support::runUntil([&] { return broughtUp == 1; }));
    EXPECT_EQ(delivered_.size(), 1u);
}

// While the app is behind, a post the desktop does not take at first is tried again: the
// service may not be up yet, or the bus's first start of it on demand may have failed (a
// notification daemon that needs a display the session does not have yet).
TEST_F(DesktopNotificationTest, AServiceThatIsLateOrFailedToStartAtFirstStillShowsTheReminder) {
    SKIP_WITHOUT_BUS();
    struct Case {
        const char* what;
        bool failingStart;
    };
    for (const Case& c : {Case{"no service yet", false}, Case{"its start failed", true}}) {
        SCOPED_TRACE(c.what);
        NotificationBus bus(/*click=*/false, /*lateSeconds=*/1.5, c.failingStart);
        ASSERT_TRUE(bus.ok()) << bus.error();
        delivered_.clear();
        center_.reset();
        fs::remove(path_);
        auto& center = open(bus.address());
        center.scheduleLocalNotification(reminder(Clock::now() + 60, "阿莫西林 两粒", "default"));
        center.setAppInFront(false);
        fireAt(Clock::now() + 60);
        ASSERT_TRUE(notifier_->flush(15));
        EXPECT_EQ(delivered_, (std::vector<std::string>{"阿莫西林 两粒"}));
        EXPECT_EQ(notifier_->postedCount(), 1);
        auto shown = bus.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["body"], "阿莫西林 两粒");
        center_.reset();
    }
}

TEST_F(DesktopNotificationTest, WithoutABusOrAServiceTheAppDeliversAsBeforeAndSaysSoOnce) {
    std::vector<std::string> lines;
    plat::log::setSink([&](plat::log::Level, const std::string& line) { lines.push_back(line); });
    struct Case {
        const char* what;
        std::string address;
    };
    const std::string nowhere = "unix:path=" + dir_ + "/no-bus-here";
    for (const Case& c : {Case{"no bus address", ""}, Case{"a bus that is not there", nowhere}}) {
        SCOPED_TRACE(c.what);
        lines.clear();
        delivered_.clear();
        center_.reset();
        fs::remove(path_);
        auto& center = open(c.address);
        auto& notifier = *notifier_;
        center.setAppInFront(false);
        center.scheduleLocalNotification(reminder(Clock::now() + 60, "一", "default"));
        center.scheduleLocalNotification(reminder(Clock::now() + 120, "二", "default"));
        fireAt(Clock::now() + 60);
        fireAt(Clock::now() + 60);
        notifier.flush(10);
        EXPECT_EQ(delivered_, (std::vector<std::string>{"一", "二"}));
        EXPECT_EQ(notifier.postedCount(), 0);
        int said = 0;
        for (const auto& line : lines)
            if (line.find("inside the app only") != std::string::npos) ++said;
        EXPECT_EQ(said, 1);
        center_.reset();
    }
    int said = 0;
    for (const auto& line : lines)
        if (line.find("inside the app only") != std::string::npos) ++said;
    // Once for the bus that is not there; the missing address was said before (once a process).
    EXPECT_LE(said, 1);
}

}  // namespace
