// Start-up against the sample server: launch order, the update offer, reminder delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "AppTestSupport.h"
#include "app/JK_HomeTabBarController.h"
#include "app/OutsideAddress.h"
#include "app/ZXColorAlert.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/core/DispatchQueue.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/MapServices.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "store/ALDrugAlertModel.h"
#include "store/ALModuleDataHelper.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::QueryServerFixture;

// Builds a reminder that repeats daily at `fire` in the Asia/Shanghai zone with the default sound.
// Only when an end date is given does it set user info, holding that end date and alert id "7".
// Without an end date, userInfo stays default-constructed. Tests that need a drugAlertId key
// replace userInfo after the call.
plat::LocalNotification reminder(const std::string& body, std::optional<plat::Date> end,
                                 plat::Date fire) {
    plat::LocalNotification n;
    n.fireDate = fire;
    n.timeZone = "Asia/Shanghai";
    n.repeatInterval = plat::LocalNotification::RepeatInterval::Day;
    n.soundName = plat::LocalNotification::kDefaultSoundName;
    n.alertBody = body;
    if (end) n.userInfo = plat::UserInfo{{"drugAlertEndDate", *end}, {"alertId", std::string("7")}};
    return n;
}

// The optional from dateFromComponents is dereferenced without a check, so callers must pass only
// components the calendar accepts. Hour and minute default to 0, so day(2026, 3, 10) is the
// midnight that starts 10 March, not its end.
plat::Date day(int y, int m, int d, int h = 0, int min = 0) {
    return *plat::Calendar().dateFromComponents(y, m, d, h, min);
}

// Every test and parameterised suite in this file derives from this fixture. SetUp empties the
// shared URL opener's record and drops the shared alert pointer. That way a URL opened or an alert
// shown by one test cannot satisfy a check in the next.
class LaunchTest : public apptest::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        plat::URLOpener::shared().clearOpenedURLs();
        ZXHUDAlertUtils::shareInstance().alert.reset();
    }
    // The shared alert is hidden before the base fixture's TearDown runs, so no alert from this
    // test is still on screen when the next one starts.
    void TearDown() override {
        ZXHUDAlertUtils::shareInstance().hideAlert();
        AppTest::TearDown();
    }
    plat::LocalNotificationCenter& center() { return plat::LocalNotificationCenter::shared(); }
    // Returns server options in which only the announced build is set. Every other field keeps
    // QueryServerFixture's default.
    static QueryServerFixture::Options serverAnnouncing(std::int64_t build) {
        QueryServerFixture::Options options;
        options.build = build;
        return options;
    }
    // Waits for the update check to reach the server and its answer to come back.
    bool waitForOffer(QueryServerFixture& server, std::size_t checks = 1) {
        // The request count is cumulative for the server's lifetime, so after a return from the
        // background callers pass 2. A missing request is only recorded as a failure. The return
        // value is whether the offer text appeared before runUntil gave up, which lets
        // UpdateOfferTest compare it against false for builds that must not be offered.
        EXPECT_TRUE(server.waitForRequests("/update/check", checks));
        return testing_support::runUntil([&] { return find("有新版本需要升级") != nullptr; }, 2);
    }
};

// A launch with no first-setup key wipes the scheduled notifications and the badge. It also
// unhides the status bar, stores the key, hands MapServices the key from Settings, and makes the
// window key. A second launch on the same defaults keeps what was scheduled.
TEST_F(LaunchTest, FirstLaunchClearsNotificationsAndBadgeLaterLaunchesDoNot) {
    center().scheduleLocalNotification(reminder("old", std::nullopt, day(2026, 3, 2, 8)));
    center().setApplicationIconBadgeNumber(3);
    // The key must be absent here so that the launch below counts as the first.
    EXPECT_FALSE(
        plat::UserDefaults::standardUserDefaults().hasKey("UserDefaultKey_IsNotFirstSetup"));
    plat::StatusBar::shared().setHidden(true);

    launch();
    EXPECT_FALSE(plat::StatusBar::shared().isHidden());
    EXPECT_TRUE(
        plat::UserDefaults::standardUserDefaults().boolForKey("UserDefaultKey_IsNotFirstSetup"));
    EXPECT_TRUE(center().scheduledLocalNotifications().empty());
    EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(plat::MapServices::sharedServices().apiKey(),
              plat::Settings::shared().value(plat::setting::kMapServicesKey));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(app->keyWindow(), window.get());
    // Terminating ends this launch, so the next launch() is a second launch reading the defaults
    // the first one wrote.
    app->terminate();

    // The next launch (same installation) keeps what is scheduled and the badge.
    center().scheduleLocalNotification(reminder("new", std::nullopt, day(2026, 3, 2, 8)));
    center().setApplicationIconBadgeNumber(2);
    launch();
    // The first launch stored the key, so this launch leaves the new notification and the badge of
    // 2 alone.
    EXPECT_EQ(center().scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 2);

    // Analytics started off the main thread with policy 5 and the channel, then the launch
    // event, once per launch.
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Low).waitIdle();
    auto records = plat::AnalyticsReporter::shared().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().kind, "start");
    EXPECT_EQ(records.front().reportPolicy, 5);
    EXPECT_EQ(records.front().channel, "AppStore-1.0.0");
    auto events = plat::AnalyticsReporter::shared().events();
    // Two launches give exactly two launch events. A higher count would mean an event was sent
    // more than once per launch.
    EXPECT_EQ(std::count(events.begin(), events.end(), "um_event_applaunch"), 2);
}

// A defaults file cut to nothing (a full disk under an older build) is not a first launch: the
// reminders scheduled by the earlier launches stay.
TEST_F(LaunchTest, UnreadableDefaultsFileDoesNotClearScheduledReminders) {
    const std::string path = plat::UserDefaults::standardUserDefaults().path();
    { std::ofstream(path, std::ios::binary | std::ios::trunc); }
    plat::UserDefaults::standardUserDefaults().reload();
    center().scheduleLocalNotification(reminder("kept", std::nullopt, day(2026, 3, 2, 8)));
    center().setApplicationIconBadgeNumber(1);

    launch();
    EXPECT_EQ(center().scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 1);
    // A separate UserDefaults on the same path reads only what reached the disk. This shows the
    // launch persisted the key rather than only holding it in memory.
    plat::UserDefaults next(path);
    EXPECT_TRUE(next.boolForKey("UserDefaultKey_IsNotFirstSetup"));
}

// leadingBuildNumber reads the digits before the first non-digit: "31" gives 31 and "3.1" gives 3.
// A string starting with a letter, or an empty string, gives 0. The store page URL is assembled
// from the StoreHost and StoreAppId settings.
TEST_F(LaunchTest, BuildNumberIsTheLeadingInteger) {
    EXPECT_EQ(JK_AppDelegate::leadingBuildNumber("31"), 31);
    EXPECT_EQ(JK_AppDelegate::leadingBuildNumber("3.1"), 3);
    EXPECT_EQ(JK_AppDelegate::leadingBuildNumber("build7"), 0);
    EXPECT_EQ(JK_AppDelegate::leadingBuildNumber(""), 0);
    EXPECT_EQ(JK_AppDelegate::storePageURL(),
              "itms-apps://" + plat::Settings::shared().value("StoreHost") + "/app/id" +
                  plat::Settings::shared().value("StoreAppId"));
}

// Each row gives the local CFBundleVersion, the build the server announces, and whether the update
// offer must appear.
struct OfferCase {
    const char* localBuild;
    long long announced;
    bool offer;
};
// Lets gtest name a failing case as "build 31 vs 32" instead of dumping raw struct bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << "build " << c.localBuild << " vs " << c.announced;
}

class UpdateOfferTest : public LaunchTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(UpdateOfferTest, OfferedOnlyForANewerBuild) {
    const OfferCase c = GetParam();
    // Set before launch so the update check made during launch compares against this value.
    plat::Bundle::main().setInfoValue("CFBundleVersion", c.localBuild);
    QueryServerFixture::Options options;
    options.build = c.announced;
    QueryServerFixture server(options);
    // If the sample server fails to start, error() explains why, and the test stops before
    // launching against nothing.
    ASSERT_TRUE(server.start()) << server.error();
    launch();
    EXPECT_EQ(waitForOffer(server), c.offer);
    // The check request must reach the server even in cases where no offer is shown.
    auto sent = server.lastRequest("/update/check");
    ASSERT_TRUE(sent);
    if (c.offer) {
        auto alert = ZXHUDAlertUtils::shareInstance().alert;
        ASSERT_TRUE(alert);
        // The cancel title comes first, so index 0 is 取消 and index 1 is 确定. The offer's buttons
        // are 40 points high.
        ASSERT_EQ(alert->buttonArr.size(), 2u);
        EXPECT_EQ(alert->buttonArr[0]->currentTitle(), "取消");
        EXPECT_EQ(alert->buttonArr[1]->currentTitle(), "确定");
        EXPECT_EQ(alert->buttonArr[0]->height(), 40);
    }
}

// Equal builds and an older announced build (31 vs 31, 33 vs 32) give no offer. "3.1" reads as 3,
// so an announced 4 counts as newer. The name generator replaces '.' because gtest names allow
// only letters, digits and underscores; for example, {"3.1", 4} becomes local3_1_server4.
INSTANTIATE_TEST_SUITE_P(Builds, UpdateOfferTest,
                         ::testing::Values(OfferCase{"31", 31, false}, OfferCase{"31", 32, true},
                                           OfferCase{"31", 33, true}, OfferCase{"33", 32, false},
                                           OfferCase{"3.1", 4, true}),
                         [](const ::testing::TestParamInfo<OfferCase>& info) {
                             std::string local = info.param.localBuild;
                             std::replace(local.begin(), local.end(), '.', '_');
                             return "local" + local + "_server" +
                                    std::to_string(info.param.announced);
                         });

TEST_F(LaunchTest, SureOpensTheStorePageCancelOpensNothing) {
    QueryServerFixture::Options options;
    options.build = 32;
    QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();
    launch();
    ASSERT_TRUE(waitForOffer(server));
    // Cancelling the offer must open no URL at all.
    ASSERT_TRUE(tapText("取消"));
    EXPECT_TRUE(plat::URLOpener::shared().openedURLs().empty());
    // Advancing the manual clock by a second lets the dismissal finish, so the offer's view leaves
    // the window.
    plat::Clock::advance(1);
    EXPECT_FALSE(find("有新版本需要升级"));

    // Back from the background: asked again, offered again.
    ASSERT_TRUE(app->enterBackground());
    ASSERT_TRUE(app->enterForeground());
    // A cumulative count of 2 shows that returning to the foreground made a second update check,
    // and the offer came back.
    ASSERT_TRUE(waitForOffer(server, 2));
    ASSERT_TRUE(tapText("确定"));
    // 确定 opens exactly one URL, the store page that storePageURL assembles.
    EXPECT_EQ(plat::URLOpener::shared().openedURLs(),
              std::vector<std::string>{JK_AppDelegate::storePageURL()});
    // No program here opens the store's address: a toast says so instead of nothing.
    EXPECT_TRUE(find(outside_address::kNoHandlerMessage));
}

// Where a program opens the store's address, no toast follows the offer's "确定".
TEST_F(LaunchTest, AnOpenedStorePageShowsNoToast) {
    // A handler that returns true for the itms-apps scheme makes the open succeed, so no
    // no-handler toast is expected.
    plat::URLOpener::shared().registerHandler("itms-apps", [](const std::string&) { return true; });
    QueryServerFixture::Options options;
    options.build = 32;
    QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();
    launch();
    ASSERT_TRUE(waitForOffer(server));
    ASSERT_TRUE(tapText("确定"));
    // The handler is removed right after the tap so it does not outlive this test on the shared
    // opener. openedURLs still holds the one open made before removal.
    plat::URLOpener::shared().registerHandler("itms-apps", {});
    EXPECT_EQ(plat::URLOpener::shared().openedURLs().size(), 1u);
    EXPECT_FALSE(find(outside_address::kNoHandlerMessage));
}

// An announced build of 40 exceeds the local build in the cases above, so both the launch check
// and the foreground check produce an offer.
TEST_F(LaunchTest, ASecondOfferReplacesTheFirst) {
    QueryServerFixture::Options options;
    options.build = 40;
    QueryServerFixture server(options);
    ASSERT_TRUE(server.start()) << server.error();
    launch();
    ASSERT_TRUE(waitForOffer(server));
    // The first alert is kept so the test can tell when the shared pointer moves to a new alert
    // and whether the old view left the window.
    auto first = ZXHUDAlertUtils::shareInstance().alert;
    app->enterBackground();
    app->enterForeground();
    ASSERT_TRUE(server.waitForRequests("/update/check", 2));
    // The shared alert pointer changes only once the second answer has been shown, which is the
    // moment to compare.
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return ZXHUDAlertUtils::shareInstance().alert != first; }, 5));
    // The first offer must be gone from the window, and only one offer text may remain on it.
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(plat::findViewsWithText(*window, "有新版本需要升级").size(), 1u);
}

// Reminder delivery: the clock fires the daily reminder at 08:00 on a given day.
struct ReminderCase {
    int deliveryDay;  // in March 2026; the reminder ends on 10 March
    bool expired;
    bool staysScheduled;  // a delivery on the end day is the last one
};
// Names a failing case by its delivery day, for example "March 11".
void PrintTo(const ReminderCase& c, std::ostream* os) {
    *os << "March " << c.deliveryDay;
}

class ReminderTest : public LaunchTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(ReminderTest, ExpiredOnlyOnceTheEndDayIsOver) {
    const ReminderCase c = GetParam();
    launch();
    // The end date is the midnight that starts 10 March. The fire time is 08:00 on the case's
    // delivery day, so only the delivery day decides the outcome.
    center().scheduleLocalNotification(
        reminder("每天两片", day(2026, 3, 10), day(2026, 3, c.deliveryDay, 8)));
    // The clock is set to 07:59 on the delivery day and the center is reloaded. Advancing 120
    // seconds then passes the 08:00 fire time during the test.
    plat::Clock::setManual(day(2026, 3, c.deliveryDay, 7, 59).timeIntervalSince1970());
    center().reload();
    plat::Clock::advance(120);
    window->layoutIfNeeded();
    ASSERT_TRUE(find("服药提醒"));
    const std::string expiredText = "【每天两片】此提醒已经过期，如需继续提醒请重新设置日期";
    // find matches whole texts. An expired delivery shows the wrapped expiry message instead of
    // the bare body; a valid delivery shows the body itself.
    EXPECT_EQ(find(expiredText) != nullptr, c.expired);
    EXPECT_EQ(find("每天两片") != nullptr, !c.expired);
    // A delivery on day 9 leaves the reminder scheduled. A delivery on day 10 is the last, so the
    // reminder is removed. Days 11 and 20 are already expired and are removed as well.
    EXPECT_EQ(center().scheduledLocalNotifications().size(), c.staysScheduled ? 1u : 0u);
    auto alert = ZXHUDAlertUtils::shareInstance().alert;
    ASSERT_EQ(alert->buttonArr.size(), 1u);
    EXPECT_EQ(alert->buttonArr[0]->currentTitle(), "确定");
    ASSERT_TRUE(tapText("确定"));
    auto events = plat::AnalyticsReporter::shared().events();
    // One reminder event is reported per delivery, counted after the alert is dismissed.
    EXPECT_EQ(std::count(events.begin(), events.end(), "um_event_txfsh"), 1);
}

// Day 10 is not expired because the end date stays valid until the next midnight;
// LastMomentOfTheEndDayIsStillValid pins that boundary. Day 11 is the first expired day.
INSTANTIATE_TEST_SUITE_P(Days, ReminderTest,
                         ::testing::Values(ReminderCase{9, false, true},
                                           ReminderCase{10, false, false},
                                           ReminderCase{11, true, false},
                                           ReminderCase{20, true, false}),
                         [](const ::testing::TestParamInfo<ReminderCase>& info) {
                             return "March" + std::to_string(info.param.deliveryDay);
                         });

TEST_F(LaunchTest, RemindersDueTogetherAreShownOneAfterTheOtherBeforeTheOffer) {
    QueryServerFixture server(serverAnnouncing(40));
    ASSERT_TRUE(server.start()) << server.error();
    launch();
    // The first offer is cancelled so that no alert is open when the two reminders fire.
    ASSERT_TRUE(waitForOffer(server));
    ASSERT_TRUE(tapText("取消"));
    plat::Clock::advance(1);
    center().scheduleLocalNotification(
        reminder("早饭后一片", day(2026, 3, 10), day(2026, 3, 2, 8)));
    center().scheduleLocalNotification(
        reminder("降压药两片", day(2026, 3, 10), day(2026, 3, 2, 8)));
    // Both reminders fire at 08:00 on 2 March, so a single advance over 08:00 delivers them
    // together.
    plat::Clock::setManual(day(2026, 3, 2, 7, 59).timeIntervalSince1970());
    center().reload();
    plat::Clock::advance(120);
    // Back from the background meanwhile: the offer waits behind the reminders.
    app->enterBackground();
    app->enterForeground();
    ASSERT_TRUE(server.waitForRequests("/update/check", 2));
    // The shown alert is not counted. A count of 2 means the second reminder and the new offer are
    // both waiting.
    ASSERT_TRUE(testing_support::runUntil(
        [&] { return ZXHUDAlertUtils::shareInstance().queuedAlertCount() == 2; }, 5));

    for (const char* text : {"早饭后一片", "降压药两片"}) {
        SCOPED_TRACE(text);
        window->layoutIfNeeded();
        ASSERT_TRUE(find(text));
        EXPECT_FALSE(find("有新版本需要升级"));
        // Only one reminder title may be on screen at a time, proving the reminders are shown in
        // turn rather than stacked.
        EXPECT_EQ(plat::findViewsWithText(*window, "服药提醒").size(), 1u);
        ASSERT_TRUE(tapText("确定"));
        // Once the fade has finished, the next queued alert takes the screen. That is the state
        // the next loop pass or the final offer check relies on.
        plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
        EXPECT_FALSE(find(text));
    }
    EXPECT_TRUE(find("有新版本需要升级"));
    auto events = plat::AnalyticsReporter::shared().events();
    // Each of the two deliveries is reported once.
    EXPECT_EQ(std::count(events.begin(), events.end(), "um_event_txfsh"), 2);
}

TEST_F(LaunchTest, AVeryLongReminderKeepsItsButtonOnScreenAndTheAppUsable) {
    launch();
    std::string text;
    for (int i = 0; i < 60; ++i) text += "饭后服用一片温水送服";  // 600 characters
    center().scheduleLocalNotification(reminder(text, day(2026, 3, 10), day(2026, 3, 2, 8)));
    // deliverNow delivers the notification immediately, without moving the clock to its 08:00 fire
    // time.
    ASSERT_TRUE(center().deliverNow(0));
    auto alert = ZXHUDAlertUtils::shareInstance().alert;
    ASSERT_TRUE(alert);
    auto sure = alert->buttonArr.at(0);
    // The 40-point button must lie wholly inside the window's height even with 600 characters of
    // text above it.
    const plat::Rect button = plat::visibleRectInWindow(*sure);
    EXPECT_EQ(button.height(), 40);
    EXPECT_GE(button.y(), 0);
    EXPECT_LE(button.maxY(), window->bounds().height());
    ASSERT_TRUE(tapView(*sure));
    plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
    EXPECT_EQ(alert->superview(), nullptr);
    // The tabs take touches again.
    auto nav = std::dynamic_pointer_cast<plat::NavigationController>(window->rootViewController());
    ASSERT_TRUE(nav);
    auto& tabs = dynamic_cast<JK_HomeTabBarController&>(*nav->viewControllers().front());
    ASSERT_TRUE(find("管家服务"));
    // Tapping the second tab's title must select index 1, proving the dismissed alert no longer
    // covers the window.
    ASSERT_TRUE(tapText("管家服务"));
    EXPECT_EQ(tabs.selectedIndex(), 1);
}

// What start-up leaves scheduled, by what the store holds.
struct StartupCase {
    const char* name;
    // When false, the store file is overwritten with 4096 'x' bytes after any writing, so launch
    // cannot read it.
    bool storeReadable;
    const char* storedIds;  // the stored reminder's identifiers; null: none stored
    int endDay;             // in March 2026
    // The drugAlertId values expected to remain after launch, in the order the center lists them.
    std::vector<std::string> kept;
};
void PrintTo(const StartupCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupCheckTest : public LaunchTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupCheckTest, NotificationsFollowTheStoredReminders) {
    const StartupCase c = GetParam();
    // A fresh data directory per case keeps one case's store file from carrying into the next.
    plat::Settings::shared().setAppDataDir(testing_support::makeTempDir("data"));
    center().cancelAllLocalNotifications();
    // Not the first launch: that one clears everything anyway.
    plat::UserDefaults::standardUserDefaults().setBool(JK_AppDelegate::kIsNotFirstSetupKey, true);
    const std::string path = plat::Settings::shared().appDataDir() + "/MyDatabase.sqlite";
    if (c.storedIds) {
        // The store is opened only to write the reminder and is closed again, so that launch opens
        // it itself.
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed(JK_AppDelegate::kStoreName));
        auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
        auto alert = ALDrugAlertModel::createEntity();
        // The ids are comma-separated. "1,3" makes one stored reminder own notifications 1 and 3,
        // leaving 2 unowned.
        alert->setAlertId(std::string(c.storedIds));
        alert->setMessage(std::string("吃药"));
        bool done = false;
        helper.addDrugAlert(nullptr, [&](const std::string&, bool) { done = true; });
        // addDrugAlert reports completion through its callback, so the test waits for that
        // callback before closing the store.
        ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
        plat::RecordStore::cleanUp();
    }
    if (!c.storeReadable)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    for (const char* id : {"1", "2", "3"}) {
        auto n = reminder("吃药", day(2026, 3, c.endDay), day(2026, 3, 2, 8));
        // The user info is replaced so that each of the three notifications carries a drugAlertId
        // and the case's end date.
        n.userInfo = plat::UserInfo{{"drugAlertId", std::string(id)},
                                    {"drugAlertEndDate", day(2026, 3, c.endDay)}};
        center().scheduleLocalNotification(n);
    }
    // A notification that is no reminder's is never touched.
    center().scheduleLocalNotification(reminder("其他", std::nullopt, day(2026, 3, 2, 9)));
    launch();
    std::vector<std::string> kept;
    for (const auto& n : center().scheduledLocalNotifications())
        if (auto id = n.userInfoText("drugAlertId")) kept.push_back(*id);
    // With no reminder stored, all three are removed. With "1,3", only 2 goes.
    // "EndedBeforeItsNextTime" ends at the midnight starting 1 March, before the 2 March 08:00
    // fire, so all three go even though stored. With an unreadable store, all three are kept.
    EXPECT_EQ(kept, c.kept);
    // The +1 is the extra notification, which has no drugAlertId and so never lands in kept.
    EXPECT_EQ(center().scheduledLocalNotifications().size(), c.kept.size() + 1);
}

// It is 1 March 2026, 12:00; the notifications first fire on 2 March.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupCheckTest,
    ::testing::Values(StartupCase{"NoneStored", true, nullptr, 10, {}},
                      StartupCase{"TwoOfThreeStored", true, "1,3", 10, {"1", "3"}},
                      StartupCase{"EndedBeforeItsNextTime", true, "1,2,3", 1, {}},
                      StartupCase{"UnreadableStore", false, nullptr, 10, {"1", "2", "3"}}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

// A stored running reminder whose times have no notification (an emptied or damaged schedule
// file) gets each time's next occurrence back at start-up, under the stored identifier.
struct RescheduleCase {
    const char* name;
    // A value such as 310 is split by the date lambda into month 3 and day 10.
    int startDay, endDay;                                      // in 2026: (month * 100 + day)
    const char* times;                                         // stored alertTimesStr
    const char* ids;                                           // stored alertId
    std::vector<std::string> alreadyThere;                     // scheduled before the launch
    std::vector<std::pair<std::string, plat::Date>> expected;  // id and first fire, in order
};
void PrintTo(const RescheduleCase& c, std::ostream* os) {
    *os << c.name;
}

class RescheduleTest : public LaunchTest, public ::testing::WithParamInterface<RescheduleCase> {};

TEST_P(RescheduleTest, RunningStoredRemindersGetTheirMissingNotificationsBack) {
    const RescheduleCase c = GetParam();
    // A store and a schedule of this case's own.
    plat::Settings::shared().setAppDataDir(testing_support::makeTempDir("data"));
    center().cancelAllLocalNotifications();
    plat::UserDefaults::standardUserDefaults().setBool(JK_AppDelegate::kIsNotFirstSetupKey, true);
    // For example, date(310) gives 310 / 100 = 3 and 310 % 100 = 10, which is midnight on 10
    // March.
    auto date = [](int monthDay) { return day(2026, monthDay / 100, monthDay % 100); };
    ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed(JK_AppDelegate::kStoreName));
    auto alert = ALDrugAlertModel::createEntity();
    // Times and ids pair by position. With "20:00,08:00" and "11,12", id 11 fires at 20:00 and id
    // 12 at 08:00.
    alert->setAlertId(std::string(c.ids));
    alert->setAlertTimesStr(std::string(c.times));
    alert->setMessage(std::string("饭后吃药"));
    alert->setStartDate(date(c.startDay));
    alert->setEndDate(date(c.endDay));
    bool done = false;
    ALModuleDataHelper::sharedALModuleDataHelper().addDrugAlert(
        nullptr, [&](const std::string&, bool) { done = true; });
    ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    plat::RecordStore::cleanUp();
    for (const auto& id : c.alreadyThere) {
        // Notifications for ids that are already scheduled fire at 2 March 08:00. Only their
        // position in the list is compared, not their fire date.
        auto n = reminder("饭后吃药", date(c.endDay), day(2026, 3, 2, 8));
        n.userInfo = plat::UserInfo{{"drugAlertId", id}, {"drugAlertEndDate", date(c.endDay)}};
        center().scheduleLocalNotification(n);
    }

    launch();
    // At 12:00 on 1 March, a 20:00 time is still ahead today, but 08:00 has passed and goes to 2
    // March. A reminder starting 5 March first fires that day. Ending on 1 March keeps only the
    // 20:00 time, and ending 28 February schedules nothing.
    std::vector<std::pair<std::string, plat::Date>> scheduled;
    for (const auto& n : center().scheduledLocalNotifications()) {
        auto id = n.userInfoText("drugAlertId");
        ASSERT_TRUE(id);
        if (std::count(c.alreadyThere.begin(), c.alreadyThere.end(), *id)) {
            // Date(0) replaces the fire date of pre-existing notifications, so their entries in
            // expected carry Date(0) too.
            scheduled.emplace_back(*id, plat::Date(0));
            continue;
        }
        scheduled.emplace_back(*id, n.fireDate);
        EXPECT_EQ(n.alertBody, "饭后吃药");
        EXPECT_EQ(n.repeatInterval, plat::LocalNotification::RepeatInterval::Day);
        EXPECT_EQ(n.timeZone, "Asia/Shanghai");
        EXPECT_EQ(n.userInfoDate("drugAlertEndDate"), date(c.endDay));
    }
    // Order matters here. OnlyTheTimeThatLacksOne expects the existing 12 before the newly added
    // 11.
    EXPECT_EQ(scheduled, c.expected);
}

// It is 1 March 2026, 12:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, RescheduleTest,
    ::testing::Values(
        RescheduleCase{"BothTimesOfARunningReminder",
                       301,
                       310,
                       "20:00,08:00",
                       "11,12",
                       {},
                       {{"11", day(2026, 3, 1, 20)}, {"12", day(2026, 3, 2, 8)}}},
        RescheduleCase{"OnlyTheTimeThatLacksOne",
                       301,
                       310,
                       "20:00,08:00",
                       "11,12",
                       {"12"},
                       {{"12", plat::Date(0)}, {"11", day(2026, 3, 1, 20)}}},
        RescheduleCase{"StartingLater", 305, 310, "08:00", "11", {}, {{"11", day(2026, 3, 5, 8)}}},
        RescheduleCase{"EndingTodayOnlyTheTimeStillAhead",
                       225,
                       301,
                       "08:00,20:00",
                       "11,12",
                       {},
                       {{"12", day(2026, 3, 1, 20)}}},
        RescheduleCase{"Ended", 220, 228, "08:00", "11", {}, {}}),
    [](const ::testing::TestParamInfo<RescheduleCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(LaunchTest, LastMomentOfTheEndDayIsStillValid) {
    auto n = reminder("x", day(2026, 3, 10), day(2026, 3, 1, 8));
    // The end date is 10 March. One second before the midnight starting 11 March is still valid;
    // that midnight itself is expired. So the whole end day counts.
    EXPECT_FALSE(
        JK_AppDelegate::isReminderExpired(n, day(2026, 3, 11).timeIntervalSince1970() - 1));
    EXPECT_TRUE(JK_AppDelegate::isReminderExpired(n, day(2026, 3, 11).timeIntervalSince1970()));
    // No end date in the user info: never expired.
    auto noEnd = reminder("x", std::nullopt, day(2026, 3, 1, 8));
    // The user info has an alert id but no drugAlertEndDate, and so it is never expired, even in
    // 2030.
    noEnd.userInfo = plat::UserInfo{{"alertId", std::string("1")}};
    EXPECT_FALSE(JK_AppDelegate::isReminderExpired(noEnd, day(2030, 1, 1).timeIntervalSince1970()));
}

TEST_F(LaunchTest, ReminderWithoutEndDateShowsItsTextAndStays) {
    launch();
    // Without an end date the reminder never expires, so its own text shows and it stays scheduled
    // after delivery.
    auto n = reminder("饭后服用", std::nullopt, day(2026, 3, 1, 8));
    n.userInfo = plat::UserInfo{{"alertId", std::string("1")}};
    center().scheduleLocalNotification(n);
    ASSERT_TRUE(center().deliverNow(0));
    EXPECT_TRUE(find("服药提醒"));
    EXPECT_TRUE(find("饭后服用"));
    EXPECT_EQ(center().scheduledLocalNotifications().size(), 1u);
}

TEST_F(LaunchTest, NotificationWithoutUserInfoOnlyCounts) {
    launch();
    // With userInfo left default, delivery shows no alert at all, but the reminder event is still
    // reported once.
    center().scheduleLocalNotification(reminder("无信息", std::nullopt, day(2026, 3, 1, 8)));
    ASSERT_TRUE(center().deliverNow(0));
    EXPECT_FALSE(find("服药提醒"));
    EXPECT_FALSE(ZXHUDAlertUtils::shareInstance().alert);
    auto events = plat::AnalyticsReporter::shared().events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "um_event_txfsh"), 1);
}

TEST_F(LaunchTest, LifecycleOrderAndEntryPointByClassName) {
    // Records each lifecycle callback the application makes, by name, into the shared log.
    struct Recorder : plat::ApplicationDelegate {
        std::vector<std::string>* log;
        bool applicationDidFinishLaunchingWithOptions(plat::Application&,
                                                      const nlohmann::json&) override {
            log->push_back("launch");
            return true;
        }
        void applicationWillResignActive(plat::Application&) override { log->push_back("resign"); }
        void applicationDidEnterBackground(plat::Application&) override {
            log->push_back("background");
        }
        void applicationWillEnterForeground(plat::Application&) override {
            log->push_back("foreground");
        }
        void applicationDidBecomeActive(plat::Application&) override { log->push_back("active"); }
        void applicationWillTerminate(plat::Application&) override { log->push_back("terminate"); }
    };
    // Static so the captureless factory lambda can reach it. The clear matters because a static
    // keeps its contents across repeated runs of this test.
    static std::vector<std::string> log;
    log.clear();
    plat::ApplicationRegistry::shared().registerDelegateClass("Recorder", [] {
        auto r = std::make_shared<Recorder>();
        r->log = &log;
        return r;
    });
    // This loop replaces the event loop. Entering the foreground while already there returns
    // false, as does a second background call. It returns 7 as the exit code.
    plat::setApplicationMainLoop([](plat::Application& a) {
        EXPECT_EQ(a.className(), "JK_BaseApplication");
        EXPECT_FALSE(a.enterForeground());  // not in the background
        EXPECT_TRUE(a.enterBackground());
        EXPECT_FALSE(a.enterBackground());
        EXPECT_TRUE(a.enterForeground());
        return 7;
    });
    EXPECT_EQ(plat::ApplicationMain(0, nullptr, "JK_BaseApplication", "Recorder"), 7);
    // launch and active come before the loop; resign and background, then foreground and active,
    // come from the loop's calls; terminate comes after the loop returns.
    EXPECT_EQ(log, (std::vector<std::string>{"launch", "active", "resign", "background",
                                             "foreground", "active", "terminate"}));
    // An unknown application or delegate class name makes ApplicationMain return 1.
    EXPECT_EQ(plat::ApplicationMain(0, nullptr, "NoSuchApplication", "Recorder"), 1);
    EXPECT_EQ(plat::ApplicationMain(0, nullptr, "JK_BaseApplication", "NoSuchDelegate"), 1);
    // The hook is reset so that later tests do not run this loop.
    plat::setApplicationMainLoop(nullptr);
}

}  // namespace
