// The launch when the record store cannot be used as usual: a damaged store is said and set
// aside only when the user agrees (and offered again by every save it refuses); a store that
// can only be read, a full disk, a newer store are said in words; the binary shows a damaged
// history table instead of an empty history.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "AppTestSupport.h"
#include "app/StoreConditionAlerts.h"
#include "app/ZXHUDAlertUtils.h"
#include "net/ALDrugInfoDTO.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Toast.h"
#include "store/ALDrugAlertModel.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALModuleDataHelper.h"
#include "tests/support/FileConditions.h"
#include "tests/support/QueryServerFixture.h"
#include "tests/support/StoreDamage.h"
#include "tests/support/TarvioRun.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Waits for an answer of the data-access object.
struct Answer {
    bool done = false;
    std::string message;
    bool success = false;
};

class StoreAlertsTest : public apptest::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ZXHUDAlertUtils::shareInstance().alert.reset();
        dir = testing_support::makeTempDir("data");
        plat::Settings::shared().setAppDataDir(dir);
        storePath = dir + "/" + JK_AppDelegate::kStoreName;
        ASSERT_TRUE(server.start()) << server.error();  // announces this build: no offer
    }
    void TearDown() override {
        ZXHUDAlertUtils::shareInstance().hideAlert();
        plat::ToastPresenter::shared().hideAll();
        AppTest::TearDown();
        plat::RecordStore::cleanUp();
        ::chmod(dir.c_str(), 0700);
    }
    // A store in the data folder with one medicine-box entry and one history row, closed.
    void seed() {
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed(JK_AppDelegate::kStoreName));
        addBox("板蓝根颗粒");
        auto info = std::make_shared<ALDrugInfoDTO>();
        info->code = "81000101250312000011";
        info->prodName = "舒和感冒颗粒";
        info->queryDate = "794000000.000000";
        Answer a;
        helper().saveDrugHistoryData(info, record(a));
        ASSERT_TRUE(wait(a).success);
        plat::RecordStore::cleanUp();
    }
    static ALModuleDataHelper& helper() { return ALModuleDataHelper::sharedALModuleDataHelper(); }
    static ALModuleDataHelper::MessageBlock record(Answer& a) {
        return [&a](const std::string& message, bool success) { a = {true, message, success}; };
    }
    static Answer& wait(Answer& a) {
        testing_support::runUntil([&] { return a.done; }, 5);
        return a;
    }
    Answer addBox(const std::string& name) {
        auto box = ALDrugBoxModel::createEntity();
        box->setDrugName(name);
        Answer a;
        helper().addDrugBox(box, record(a));
        return wait(a);
    }
    bool shows(const std::string& text) {
        return testing_support::runUntil([&] { return find(text) != nullptr; }, 2);
    }
    // Presses a button of the alert on screen and lets it fade.
    void press(const std::string& title) {
        auto button = find(title);
        ASSERT_TRUE(button) << title;
        ASSERT_TRUE(tapView(*button));
        plat::Clock::advance(1);
    }
    std::string toastText() {
        auto toasts = plat::ToastPresenter::shared().visibleToasts();
        return toasts.empty() ? std::string() : toasts.back()->text();
    }

    testing_support::QueryServerFixture server;
    std::string dir, storePath;
};

}  // namespace

// A damaged file is found at launch; a damaged medicine-box table only when the box is read
// (here by the add itself). Either way the user is asked, the answer "keep" changes nothing,
// each refused add asks again, and "new store" keeps the file aside byte for byte.
TEST_F(StoreAlertsTest, DamagedStoreIsSetAsideOnlyWhenTheUserAgrees) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool askedAtLaunch;
    };
    const std::vector<Case> cases = {
        {"damaged file",
         [this] {
             std::ofstream(storePath, std::ios::binary | std::ios::trunc)
                 << "scrambled by a bad disk";
         },
         true},
        {"damaged medicine-box table",
         [this] { ASSERT_TRUE(testing_support::damageTable(storePath, "ALDrugBoxModel")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir = testing_support::makeTempDir("data");
        plat::Settings::shared().setAppDataDir(dir);
        storePath = dir + "/" + JK_AppDelegate::kStoreName;
        seed();
        c.damage();
        const std::string before = testing_support::readFile(storePath);

        launch();
        if (c.askedAtLaunch) {
            ASSERT_TRUE(shows(StoreConditionAlerts::kDamagedTitle));
            press(StoreConditionAlerts::kKeepButton);
        } else {
            EXPECT_FALSE(find(StoreConditionAlerts::kDamagedTitle));
        }

        Answer refused = addBox("阿莫西林胶囊");
        EXPECT_EQ(refused.message, "保存失败");
        EXPECT_FALSE(refused.success);
        ASSERT_TRUE(shows(StoreConditionAlerts::kDamagedTitle));
        EXPECT_TRUE(find(StoreConditionAlerts::kDamagedText));
        auto alert = ZXHUDAlertUtils::shareInstance().alert;
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->buttonArr.size(), 2u);
        EXPECT_EQ(alert->buttonArr[0]->currentTitle(), StoreConditionAlerts::kKeepButton);
        EXPECT_EQ(alert->buttonArr[1]->currentTitle(), StoreConditionAlerts::kNewStoreButton);

        // Keeping it: nothing changes, and the next add asks again.
        press(StoreConditionAlerts::kKeepButton);
        EXPECT_FALSE(find(StoreConditionAlerts::kDamagedTitle));
        EXPECT_EQ(addBox("阿莫西林胶囊").message, "保存失败");
        ASSERT_TRUE(shows(StoreConditionAlerts::kDamagedTitle));
        EXPECT_EQ(testing_support::readFile(storePath), before);

        // A new store: the damaged file is kept, byte for byte, under a dated name.
        press(StoreConditionAlerts::kNewStoreButton);
        const std::string toast = toastText();
        EXPECT_EQ(toast.rfind("已新建记录文件，原文件留存为 MyDatabase-damaged-", 0), 0u) << toast;
        std::vector<fs::path> kept;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename();
            if (name.rfind("MyDatabase-damaged-", 0) == 0 && e.path().extension() == ".sqlite") {
                kept.push_back(e.path());
            }
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(toast.find(kept[0].filename().string()), std::string::npos);
        EXPECT_EQ(testing_support::readFile(kept[0]), before);
        EXPECT_TRUE(plat::RecordStore::defaultCondition().ready());
        EXPECT_EQ(addBox("阿莫西林胶囊").message, "保存成功");
        EXPECT_EQ(helper().queryAllDrugBox().size(), 1u);

        app->terminate();
        app.reset();
        plat::ToastPresenter::shared().hideAll();
        plat::RecordStore::cleanUp();
    }
}

// The reminders of a damaged store keep their notifications while the file is kept (it cannot
// be read, so nothing is known against them); a new store takes them away at once, not at the
// next launch.
TEST_F(StoreAlertsTest, ANewStoreCancelsTheOldRemindersNotificationsAtOnce) {
    plat::UserDefaults::standardUserDefaults().setBool(JK_AppDelegate::kIsNotFirstSetupKey, true);
    plat::Calendar calendar;
    const plat::Date start = *calendar.dateFromComponents(2026, 3, 1, 0, 0);
    const plat::Date end = *calendar.dateFromComponents(2026, 3, 10, 0, 0);
    ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed(JK_AppDelegate::kStoreName));
    auto alert = ALDrugAlertModel::createEntity();
    alert->setAlertId(std::string("41"));
    alert->setAlertTimesStr(std::string("20:00"));
    alert->setMessage(std::string("吃药"));
    alert->setStartDate(start);
    alert->setEndDate(end);
    Answer a;
    helper().addDrugAlert(nullptr, record(a));
    ASSERT_TRUE(wait(a).success);
    plat::RecordStore::cleanUp();
    auto& center = plat::LocalNotificationCenter::shared();
    center.cancelAllLocalNotifications();
    plat::LocalNotification n;
    n.fireDate = *calendar.dateFromComponents(2026, 3, 1, 20, 0);
    n.repeatInterval = plat::LocalNotification::RepeatInterval::Day;
    n.alertBody = "吃药";
    n.userInfo = plat::UserInfo{{"drugAlertId", std::string("41")}, {"drugAlertEndDate", end}};
    center.scheduleLocalNotification(n);
    std::ofstream(storePath, std::ios::binary | std::ios::trunc) << "scrambled by a bad disk";

    launch();
    ASSERT_TRUE(shows(StoreConditionAlerts::kDamagedTitle));
    ASSERT_EQ(center.scheduledLocalNotifications().size(), 1u);
    press(StoreConditionAlerts::kNewStoreButton);
    EXPECT_TRUE(plat::RecordStore::defaultCondition().ready());
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
}

// What keeps the store from being written is said at launch; records that can be read show,
// and saves fail.
TEST_F(StoreAlertsTest, StoreThatCannotBeWrittenIsSaidAtLaunch) {
    enum class Make { ReadOnlyFolder, FullDisk, NewerBuild };
    struct Case {
        const char* name;
        Make make;
        const char* title;
        const char* text;
        bool recordsShow;
    };
    const std::vector<Case> cases = {
        {"read-only folder", Make::ReadOnlyFolder, "记录只能查看",
         "记录所在的文件夹或文件不允许写入，新的记录和修改都无法保存。", true},
        {"full disk", Make::FullDisk, "存储空间已满",
         "记录只能查看，新的记录和修改都无法保存。请清理存储空间后重新打开应用。", true},
        {"newer build's store", Make::NewerBuild, "记录文件版本较新",
         "记录文件由更新版本的应用写入，这个版本无法读取，也不会改动它。请安装最新版本。", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir = testing_support::makeTempDir("data");
        plat::Settings::shared().setAppDataDir(dir);
        storePath = dir + "/" + JK_AppDelegate::kStoreName;
        seed();
        if (c.make == Make::NewerBuild) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(storePath.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        if (c.make == Make::ReadOnlyFolder) ::chmod(dir.c_str(), 0500);
        const std::string before = testing_support::readFile(storePath);
        {
            std::optional<testing_support::PermissionsEnforced> enforced;
            std::optional<testing_support::FullDisk> full;
            if (c.make == Make::ReadOnlyFolder) enforced.emplace();
            if (c.make == Make::FullDisk) full.emplace();
            launch();
            EXPECT_TRUE(shows(c.title));
            EXPECT_TRUE(find(c.text));
            EXPECT_EQ(helper().queryAllDrugBox().size(), c.recordsShow ? 1u : 0u);
            EXPECT_EQ(addBox("阿莫西林胶囊").message, "保存失败");
            press("确定");
            EXPECT_FALSE(find(c.title));
            app->terminate();
            app.reset();
            plat::RecordStore::cleanUp();
        }
        ::chmod(dir.c_str(), 0700);
        EXPECT_EQ(testing_support::readFile(storePath), before);
    }
}

// The real app on a store whose history table is damaged: the home tab does not pass the
// damage off as an empty history; the user is asked, and the file stays as it is until the
// user agrees to a new store.
TEST(StoreAlertsBinary, DamagedHistoryIsSaidInsteadOfAnEmptyList) {
    testing_support::QueryServerFixture server;
    ASSERT_TRUE(server.start()) << server.error();
    const std::string home = testing_support::makeTempDir("home");
    const std::string store = home + "/" + JK_AppDelegate::kStoreName;
    {
        const std::string saved = plat::Settings::shared().appDataDir();
        plat::Settings::shared().setAppDataDir(home);
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed(JK_AppDelegate::kStoreName));
        bool done = false;
        auto info = std::make_shared<ALDrugInfoDTO>();
        info->code = "81000101250312000011";
        info->prodName = "舒和感冒颗粒";
        info->queryDate = "794000000.000000";
        ALModuleDataHelper::sharedALModuleDataHelper().saveDrugHistoryData(
            info, [&](const std::string&, bool) { done = true; });
        ASSERT_TRUE(testing_support::runUntil([&] { return done; }, 5));
        plat::RecordStore::cleanUp();
        plat::Settings::shared().setAppDataDir(saved);
    }
    ASSERT_TRUE(testing_support::damageTable(store, "ALDrugInfoModel"));
    const std::string before = testing_support::readFile(store);

    const std::string work = testing_support::makeTempDir("work");
    const std::string env = "TARVIO_HOME='" + home + "' TARVIO_SERVER='" + server.baseURL() + "'";
    auto run = [&](const std::string& script) {
        return testing_support::runTarvio(
            TARVIO_BINARY,
            "--headless --script '" + testing_support::writeScript(work, script) + "'",
            {.dir = work, .server = {}, .env = env});
    };
    auto first =
        run("wait \"记录文件已损坏\"\n"
            "tap \"暂不处理\"\n"
            "advance 1\n");
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_EQ(testing_support::readFile(store),
              before);  // not even the closing checkpoint wrote into it

    auto second =
        run("wait \"记录文件已损坏\"\n"
            "tap \"新建记录文件\"\n"
            "dump tree.json\n");
    ASSERT_EQ(second.code, 0) << second.output;
    EXPECT_NE(testing_support::readFile(work + "/tree.json")
                  .find("已新建记录文件，原文件留存为 MyDatabase-damaged-"),
              std::string::npos);
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(home)) {
        const std::string name = e.path().filename();
        if (name.rfind("MyDatabase-damaged-", 0) == 0 && e.path().extension() == ".sqlite") {
            kept.push_back(e.path());
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testing_support::readFile(kept[0]), before);

    // The next launch finds a new, healthy store and says nothing.
    auto third =
        run("advance 1\n"
            "dump again.json\n");
    ASSERT_EQ(third.code, 0) << third.output;
    EXPECT_EQ(testing_support::readFile(work + "/again.json").find("记录文件已损坏"),
              std::string::npos);
}

// The update offer comes while a store notice is open: it waits its turn instead of replacing
// the notice.
TEST_F(StoreAlertsTest, AnUpdateOfferWaitsBehindTheStoreNotice) {
    seed();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    testing_support::QueryServerFixture::Options options;
    options.build = 999;
    testing_support::QueryServerFixture newer(options);
    ASSERT_TRUE(newer.start()) << newer.error();

    launch();
    ASSERT_TRUE(shows("记录文件版本较新"));
    ASSERT_TRUE(newer.waitForRequests("/update/check", 1));
    auto& hud = ZXHUDAlertUtils::shareInstance();
    ASSERT_TRUE(testing_support::runUntil([&] { return hud.queuedAlertCount() == 1; }, 5));
    EXPECT_TRUE(find("记录文件版本较新"));
    EXPECT_FALSE(find("有新版本需要升级"));
    press("确定");
    EXPECT_TRUE(shows("有新版本需要升级"));
}
