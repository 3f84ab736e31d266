// The store side of ALModuleDataHelper over a real store file in a temporary data folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "net/ALDrugInfoDTO.h"
#include "net/ALLittleDataDTO.h"
#include "net/DrugInfoItemDTO.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Settings.h"
#include "store/ALCollectionData.h"
#include "store/ALDrugAlertModel.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALDrugInfoModel.h"
#include "store/ALModuleDataHelper.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using plat::Date;

// Holds one answer from a helper callback. called tells whether the callback ran at all, so both
// synchronous and background answers can be checked.
struct Answer {
    bool called = false;
    std::string message;
    bool success = false;
};

class ALModuleDataHelperTest : public storetest::StoreTest {
  protected:
    // The callback captures a by reference, so the Answer must still exist whenever the helper
    // calls it, including after a background save.
    ALModuleDataHelper::MessageBlock record(Answer& a) {
        return [&a](const std::string& message, bool success) {
            a.called = true;
            a.message = message;
            a.success = success;
        };
    }
    // Waits for an answer that arrives after a background save.
    Answer wait(Answer& a) {
        // runUntil keeps going until called turns true. The check is an EXPECT, so on timeout the
        // test continues and the returned copy still shows called as false.
        EXPECT_TRUE(testing_support::runUntil([&] { return a.called; })) << "no answer";
        return a;
    }

    // The list is read right after the call returns, so this relies on getSearchHistoryList
    // answering before it returns. flag carries the success value, checked once per call.
    std::vector<std::shared_ptr<ALDrugInfoDTO>> history() {
        std::vector<std::shared_ptr<ALDrugInfoDTO>> out;
        bool flag = false;
        helper.getSearchHistoryList([&](auto list, bool success) {
            out = std::move(list);
            flag = success;
        });
        EXPECT_TRUE(flag);
        return out;
    }

    // queryDate holds seconds since 2001 printed with %f, which gives six decimals: 800000200.75
    // becomes "800000200.750000", the text checked later against the stored row.
    static std::shared_ptr<ALDrugInfoDTO> answerFor(const std::string& code, double since2001,
                                                    std::vector<std::string> itemNames) {
        auto info = std::make_shared<ALDrugInfoDTO>();
        info->code = code;
        info->prodName = "药品" + code;
        info->produceEntName = "厂家";
        info->prodImgUrl = "http://127.0.0.1/p.png";
        info->queryInfo = "info";
        info->liuxiangUrl = "flow=1";
        info->queryDate = plat::strformat("%f", since2001);
        // Each item's id and value are built from its name, so a loaded item can be checked
        // against its own name without keeping the input.
        std::vector<std::shared_ptr<DrugInfoItemDTO>> items;
        for (const auto& n : itemNames) {
            auto item = std::make_shared<DrugInfoItemDTO>();
            item->itemId = "id-" + n;
            item->name = n;
            item->value = "v-" + n;
            item->showType = "1";
            items.push_back(item);
        }
        info->items = items;
        return info;
    }

    Answer saveHistory(const std::shared_ptr<ALDrugInfoDTO>& info) {
        Answer a;
        helper.saveDrugHistoryData(info, record(a));
        return wait(a);
    }

    // Saves a new box, checks the success text, and returns the same entity so tests can edit and
    // save it again.
    std::shared_ptr<ALDrugBoxModel> newBox(const std::string& name, const std::string& factory,
                                           std::optional<Date> make, std::optional<Date> use) {
        auto box = ALDrugBoxModel::createEntity();
        box->setDrugName(name);
        box->setDrugFactory(factory);
        box->setMakeDate(make);
        box->setUseDate(use);
        Answer a;
        helper.addDrugBox(box, record(a));
        EXPECT_EQ(wait(a).message, "保存成功");
        return box;
    }

    // Opens the store file directly through sqlite, outside the helper, to change its schema. An
    // ASSERT failure here leaves only this function, not the calling test.
    void sabotage(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // Every test talks to the one shared helper instance.
    ALModuleDataHelper& helper = ALModuleDataHelper::sharedALModuleDataHelper();
};

// isSameDrug reports a duplicate only when some other stored box matches name, factory and both
// optional dates. A null edited entry stands for a new box, and a set edited entry is left out of
// the comparison. An absent date matches only an absent date, and other is use plus 86400 s,
// exactly one day later.
TEST_F(ALModuleDataHelperTest, IsSameDrugFindsDuplicatesButNotTheEditedEntryItself) {
    // make and use are set on the boxes a and b; other differs from use by 86400 s, which is
    // enough to make the expiry date unequal.
    const Date make(1700000000), use(1760000000), other(1760086400);
    auto a = newBox("阿司匹林", "甲厂", make, use);
    auto b = newBox("布洛芬", "乙厂", make, use);
    auto noDates = newBox("维C", "丙厂", std::nullopt, std::nullopt);

    struct Case {
        const char* what;
        std::shared_ptr<ALDrugBoxModel> edited;
        std::string name, factory;
        std::optional<Date> make, use;
        bool duplicate;
    };
    const std::vector<Case> cases = {
        {"new entry equal to a stored one", nullptr, "阿司匹林", "甲厂", make, use, true},
        {"new entry with another expiry date", nullptr, "阿司匹林", "甲厂", make, other, false},
        {"new entry with another maker", nullptr, "阿司匹林", "乙厂", make, use, false},
        {"absent dates equal absent dates", nullptr, "维C", "丙厂", std::nullopt, std::nullopt,
         true},
        {"absent date is not a date", nullptr, "维C", "丙厂", make, std::nullopt, false},
        {"edited entry unchanged", a, "阿司匹林", "甲厂", make, use, false},
        {"edited entry given another's values", a, "布洛芬", "乙厂", make, use, true},
        {"edited entry without dates unchanged", noDates, "维C", "丙厂", std::nullopt, std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(helper.isSameDrug(c.edited, c.name, c.factory, c.make, c.use), c.duplicate)
            << c.what;
    }
    // A second entry with the same values: editing either is now a duplicate.
    newBox("阿司匹林", "甲厂", make, use);
    EXPECT_TRUE(helper.isSameDrug(a, "阿司匹林", "甲厂", make, use));
    (void)b;
}

TEST_F(ALModuleDataHelperTest, MedicineBoxAndRemindersSurviveARestartAndDeletesToo) {
    // The half second in make checks that fractional seconds survive storage and a restart.
    const Date make(1700000000.5), use(1760000000);
    auto box = newBox("阿司匹林", "甲厂", make, use);
    box->setRemark("饭后");
    Answer a;
    // A second addDrugBox on the same entity updates it rather than adding a box; the restart
    // below finds exactly one box, with the remark set.
    helper.addDrugBox(box, record(a));
    EXPECT_EQ(wait(a).message, "保存成功");
    EXPECT_TRUE(a.success);
    // Saving with nothing changed still answers the success text.
    Answer unchanged;
    helper.addDrugBox(box, record(unchanged));
    EXPECT_TRUE(wait(unchanged).success);
    EXPECT_EQ(unchanged.message, "保存成功");

    // Three reminders that share every field except message, so any of them can be checked for the
    // shared fields whatever order the query returns.
    for (const char* text : {"早", "晚", "睡前"}) {
        auto alert = ALDrugAlertModel::createEntity();
        alert->setMessage(text);
        alert->setAlertId("11,22");
        alert->setAlertTimesStr("08:00,20:00");
        alert->setStartDate(make);
        alert->setEndDate(use);
        Answer s;
        helper.addDrugAlert(alert, record(s));
        EXPECT_EQ(wait(s).message, "保存成功");
    }
    // From here on, everything is read back after a restart, so it comes from the file rather than
    // from objects held in memory.
    restart();

    auto boxes = helper.queryAllDrugBox();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->drugName(), "阿司匹林");
    EXPECT_EQ(boxes[0]->drugFactory(), "甲厂");
    EXPECT_EQ(boxes[0]->remark(), "饭后");
    EXPECT_EQ(boxes[0]->makeDate(), make);
    EXPECT_EQ(boxes[0]->useDate(), use);
    auto alerts = helper.queryAllDrugAlert();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0]->alertTimesStr(), "08:00,20:00");
    EXPECT_EQ(alerts[0]->endDate(), use);

    // Deletes take no callback, and their effect is checked at once without waiting.
    helper.deleteDrugBox(boxes[0]);
    helper.deleteDrugAlert(alerts[0]);
    EXPECT_TRUE(helper.queryAllDrugBox().empty());
    EXPECT_EQ(helper.queryAllDrugAlert().size(), 2u);
    helper.deleteDrugAlertArray({alerts[1], alerts[2]});
    EXPECT_TRUE(helper.queryAllDrugAlert().empty());
    restart();
    EXPECT_TRUE(helper.queryAllDrugBox().empty());
    EXPECT_TRUE(helper.queryAllDrugAlert().empty());
}

TEST_F(ALModuleDataHelperTest, FavouritesAreKeptOncePerTitle) {
    // isCollected answers before it returns; an unknown title gives the not-collected text with
    // success false.
    Answer asked;
    helper.isCollected("健康小贴士", record(asked));
    EXPECT_TRUE(asked.called);  // before returning
    EXPECT_EQ(asked.message, "未收藏");
    EXPECT_FALSE(asked.success);

    Answer first, second;
    helper.saveCollectionDataByTitle("健康小贴士", "http://127.0.0.1/t1", "1", record(first));
    EXPECT_EQ(wait(first).message, "收藏成功");
    EXPECT_TRUE(first.success);
    helper.saveCollectionDataByTitle("健康小贴士", "http://127.0.0.1/other", "1", record(second));
    EXPECT_TRUE(second.called);
    EXPECT_EQ(second.message, "已经收藏");
    EXPECT_TRUE(second.success);
    Answer third;
    helper.saveCollectionDataByTitle("A 开头", "http://127.0.0.1/t0", "1", record(third));
    wait(third);
    restart();

    std::vector<std::shared_ptr<ALLittleDataDTO>> list;
    bool flag = false;
    helper.getCollectionData(nullptr, [&](auto l, bool success) {
        list = std::move(l);
        flag = success;
    });
    EXPECT_TRUE(flag);
    ASSERT_EQ(list.size(), 2u);
    // The title saved last is listed first, so plain save order would fail this check.
    EXPECT_EQ(list[0]->title, "A 开头");
    EXPECT_EQ(list[1]->title, "健康小贴士");
    EXPECT_EQ(list[1]->url, "http://127.0.0.1/t1");
    // Loaded favourites come back with isSelected set to "0".
    EXPECT_EQ(list[1]->isSelected, "0");

    Answer collected;
    helper.isCollected("健康小贴士", record(collected));
    EXPECT_EQ(collected.message, "已经收藏");
    EXPECT_TRUE(collected.success);

    // Deleting a title that is already gone still answers the cancel-success text with success
    // true, at once.
    for (int round = 0; round < 2; ++round) {  // the second round finds nothing to delete
        Answer removed;
        helper.deleteCollectionDataByTitle("健康小贴士", record(removed));
        EXPECT_TRUE(removed.called);
        EXPECT_EQ(removed.message, "取消收藏成功");
        EXPECT_TRUE(removed.success);
    }
    restart();
    Answer gone;
    helper.isCollected("健康小贴士", record(gone));
    EXPECT_EQ(gone.message, "未收藏");
}

TEST_F(ALModuleDataHelperTest, EmptyHistoryGivesAnEmptyListWithYes) {
    EXPECT_TRUE(history().empty());
    Answer none;
    // A code with no history row answers the not-recorded text at once, with success true.
    helper.deleteHistoryByCode("12345678901234567890", record(none));
    EXPECT_TRUE(none.called);
    EXPECT_EQ(none.message, "未记录");
    EXPECT_TRUE(none.success);
}

TEST_F(ALModuleDataHelperTest, RequeryingACodeReplacesItsRowAndPutsItOnTop) {
    EXPECT_TRUE(saveHistory(answerFor("11111111111111111111", 800000000.25, {"a", "b"})).success);
    EXPECT_TRUE(saveHistory(answerFor("6901234567892", 800000100.5, {"c"})).success);
    // Saving history answers an empty message on success, unlike the other saves, which use a
    // success text.
    Answer again = saveHistory(answerFor("11111111111111111111", 800000200.75, {"x", "y", "z"}));
    EXPECT_EQ(again.message, "");
    EXPECT_TRUE(again.success);
    restart();

    // The requeried code replaces its old row and moves above the code saved after it.
    auto list = history();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->code, "11111111111111111111");
    EXPECT_EQ(list[1]->code, "6901234567892");
    ASSERT_TRUE(list[0]->items);
    std::vector<std::string> names;
    for (const auto& item : *list[0]->items) {
        names.push_back(item->name.value_or(""));
        EXPECT_EQ(item->value, "v-" + *item->name);
        EXPECT_EQ(item->itemId, "id-" + *item->name);
        EXPECT_EQ(item->showType, "1");
    }
    // Item order is not fixed, so names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(list[0]->prodName, "药品11111111111111111111");
    EXPECT_EQ(list[0]->isSelected, "0");
    EXPECT_EQ(list[0]->retCode, 0);
    // liuxiangUrl and Id are not restored from the store, even though liuxiangUrl was set on save.
    EXPECT_FALSE(list[0]->liuxiangUrl);
    EXPECT_FALSE(list[0]->Id);
    // The stored time text stays as it was written.
    auto rows = plat::ManagedObjectContext::defaultContext()->findAll<ALDrugInfoModel>();
    ASSERT_EQ(rows.size(), 2u);
    // 4 item rows = the 3 new items of the requeried code + the 1 of the other code; the old "a"
    // and "b" items were removed with the replaced row.
    EXPECT_EQ(plat::ManagedObjectContext::defaultContext()->findAll<DrugInfoItemModel>().size(),
              4u);
    auto row = plat::ManagedObjectContext::defaultContext()->findFirstByAttribute<ALDrugInfoModel>(
        "code", std::string("11111111111111111111"));
    EXPECT_EQ(row->queryDate(), "800000200.750000");

    Answer removed;
    helper.deleteHistoryByCode("11111111111111111111", record(removed));
    EXPECT_EQ(removed.message, "删除记录成功");
    EXPECT_TRUE(removed.success);
    restart();
    EXPECT_EQ(history().size(), 1u);
    // The deleted row's items went with it.
    EXPECT_EQ(plat::ManagedObjectContext::defaultContext()->findAll<DrugInfoItemModel>().size(),
              1u);
}

// Order is by time as a number. As text, descending, "99999999.000000" would come first and
// "1000000500.000000" last, since '1' sorts below '9'.
TEST_F(ALModuleDataHelperTest, HistoryIsNewestFirstByTimeEvenPastSeptember2032) {
    // 999999999 s after 2001 is 9 September 2032; later times have ten digits and would sort
    // below earlier ones as text.
    saveHistory(answerFor("A", 999999000.0, {}));
    saveHistory(answerFor("B", 1000000500.0, {}));
    // C has only eight integer digits, a third way the text order and the number order disagree.
    saveHistory(answerFor("C", 99999999.0, {}));
    auto list = history();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->code, "B");
    EXPECT_EQ(list[1]->code, "A");
    EXPECT_EQ(list[2]->code, "C");
}

// The list shows only the day of queryDate, worked out in the device's time zone, while the stored
// row keeps the raw seconds text.
TEST_F(ALModuleDataHelperTest, HistoryDayIsTheDeviceZonesDay) {
    // 2026-03-01 20:00 UTC.
    saveHistory(answerFor("A", 794088000.0, {}));
    struct Case {
        const char* zone;
        const char* day;
    };
    for (const Case& c : {Case{"Asia/Shanghai", "2026-03-02"}, Case{"UTC", "2026-03-01"},
                          Case{"America/New_York", "2026-03-01"}}) {
        // The zone changes between queries with no restart, so the day is worked out on each
        // listing, not at save time.
        ASSERT_TRUE(plat::DeviceSettings::shared().setTimeZone(c.zone));
        auto list = history();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->queryDate, c.day) << c.zone;
    }
}

TEST_F(ALModuleDataHelperTest, FailedHistoryReplaceKeepsTheOldRow) {
    saveHistory(answerFor("C1", 800000000.0, {"old-a", "old-b"}));
    // The file refuses new rows from now on.
    sabotage(
        "CREATE TRIGGER refuse BEFORE INSERT ON \"ALDrugInfoModel\" "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    // The replacement fails; its old row and two items must remain in memory and in the file, so
    // the old row is not lost when the new one cannot be written.
    Answer failed = saveHistory(answerFor("C1", 800000999.0, {"new"}));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "保存失败");
    // In memory too the old row is the one listed, with its own items.
    auto shown = history();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(shown[0]->items);
    EXPECT_EQ(shown[0]->items->size(), 2u);

    restart();
    auto list = history();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->code, "C1");
    ASSERT_TRUE(list[0]->items);
    EXPECT_EQ(list[0]->items->size(), 2u);
    auto row = plat::ManagedObjectContext::defaultContext()->findFirstByAttribute<ALDrugInfoModel>(
        "code", std::string("C1"));
    // The kept row still has its original time text, untouched by the failed save.
    EXPECT_EQ(row->queryDate(), "800000000.000000");
}

TEST_F(ALModuleDataHelperTest, SavesOnAnUnusableStoreAnswerFailure) {
    // Closes the store, then overwrites its file with 4096 bytes that are not a database, so the
    // next setup must fail.
    plat::RecordStore::cleanUp();
    {
        std::ofstream out(storePath(), std::ios::binary | std::ios::trunc);
        out << std::string(4096, 'x');
    }
    std::string error;
    EXPECT_FALSE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", &error));
    // The error text names the store file.
    EXPECT_NE(error.find("MyDatabase.sqlite"), std::string::npos) << error;

    auto box = ALDrugBoxModel::createEntity();
    box->setDrugName("x");
    Answer boxAnswer;
    helper.addDrugBox(box, record(boxAnswer));
    // Even on a store that failed to open, a save answers only after the background step, not
    // during the call.
    EXPECT_FALSE(boxAnswer.called);  // answers once the save has completed
    EXPECT_EQ(wait(boxAnswer).message, "保存失败");
    EXPECT_FALSE(boxAnswer.success);

    Answer fav;
    helper.saveCollectionDataByTitle("t", "u", "1", record(fav));
    EXPECT_EQ(wait(fav).message, "保存失败");
    EXPECT_FALSE(fav.success);

    Answer hist = saveHistory(answerFor("C", 1.0, {"i"}));
    EXPECT_EQ(hist.message, "保存失败");
    EXPECT_FALSE(hist.success);

    // Nothing of the failed saves stays behind in memory: the lists match the (unreadable) file.
    EXPECT_TRUE(helper.queryAllDrugBox().empty());
    Answer collected;
    helper.isCollected("t", record(collected));
    EXPECT_FALSE(collected.success);
    EXPECT_TRUE(history().empty());
    Answer removed;
    helper.deleteHistoryByCode("C", record(removed));
    EXPECT_EQ(removed.message, "未记录");

    // The file's bytes are unchanged, so failed saves and queries neither rewrite nor recreate it.
    std::ifstream in(storePath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string(4096, 'x'));
}

}  // namespace
