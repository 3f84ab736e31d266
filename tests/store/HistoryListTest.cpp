// The query history read a page at a time: the list screens get, its order kept by
// ALModuleDataHelper across saves and deletes, changes made around the helper, and a store
// file of the earlier data model brought up to the current one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "net/ALDrugInfoDTO.h"
#include "net/DrugInfoItemDTO.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/data/DataModel.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"
#include "store/ALDrugBoxModel.h"
#include "store/ALDrugInfoModel.h"
#include "store/ALHistoryList.h"
#include "store/ALModuleDataHelper.h"
#include "store/DrugInfoItemModel.h"
#include "store/HistoryCache.h"
#include "store/HistoryOrder.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/StoreWrites.h"

namespace {

constexpr double kFirst = 800000000.0;  // seconds since 2001

class HistoryListTest : public storetest::StoreTest {
  protected:
    std::shared_ptr<plat::ManagedObjectContext> ctx() {
        return plat::ManagedObjectContext::defaultContext();
    }

    // Rows written straight through the entity classes, as older versions or other code would.
    void addRows(int count, int first = 0, int items = 1) {
        auto c = ctx();
        ALModuleDataHelper::sharedALModuleDataHelper();  // entity classes
        for (int i = first; i < first + count; ++i) {
            auto row = c->create<ALDrugInfoModel>();
            row->setCode(plat::strformat("C%05d", i));
            row->setProdName("药品" + std::to_string(i));
            row->setQueryDate(plat::strformat("%f", kFirst + 60.0 * i));
            for (int k = 0; k < items; ++k) {
                auto item = c->create<DrugInfoItemModel>();
                item->setName("n" + std::to_string(k));
                row->addItemsObject(item);
            }
        }
        ASSERT_TRUE(c->saveAndWait().success);
    }
    void save(const std::string& code, double since2001) {
        auto info = std::make_shared<ALDrugInfoDTO>();
        info->code = code;
        info->prodName = "新" + code;
        info->queryDate = plat::strformat("%f", since2001);
        auto item = std::make_shared<DrugInfoItemDTO>();
        item->name = "项目";
        info->items = std::vector<std::shared_ptr<DrugInfoItemDTO>>{item};
        bool done = false;
        helper.saveDrugHistoryData(info, [&](const std::string&, bool) { done = true; });
        ASSERT_TRUE(testing_support::runUntil([&] { return done; }));
    }
    std::shared_ptr<ALHistoryList> rows() {
        std::shared_ptr<ALHistoryList> out;
        helper.getSearchHistoryRows([&](auto list, bool success) {
            EXPECT_TRUE(success);
            out = list;
        });
        EXPECT_TRUE(out);
        return out;
    }
    static std::vector<std::string> codes(const ALHistoryList& list) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto row = list.at(i);
            out.push_back(row ? row->code.value_or("<none>") : "<missing>");
        }
        return out;
    }
    // The order as a full read of every object gives it.
    std::vector<std::string> codesFromObjects() {
        std::vector<std::string> out;
        for (const auto& r : HistoryCache::recordsFromObjects(*ctx()))
            out.push_back(r->code.value_or("<none>"));
        return out;
    }

    ALModuleDataHelper& helper = ALModuleDataHelper::sharedALModuleDataHelper();
};

TEST_F(HistoryListTest, RowsComeAPageAtATimeAndKeepTheirMarks) {
    addRows(700, 0, 2);
    restart();
    auto list = rows();
    ASSERT_EQ(list->size(), 700u);
    EXPECT_TRUE(list->loadedRows().empty());  // nothing read before a row is asked for

    auto top = list->at(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->code, "C00699");
    EXPECT_EQ(top->prodName, "药品699");
    EXPECT_EQ(top->isSelected, "0");
    EXPECT_FALSE(top->items);  // read when the row is opened
    EXPECT_EQ(list->itemsAt(0).size(), 2u);
    EXPECT_LT(list->loadedRows().size(), 100u);

    top->isSelected = std::string("1");
    EXPECT_EQ(list->at(0), top);  // the same record, mark and all
    EXPECT_EQ(list->at(699)->code, "C00000");
    EXPECT_EQ(list->at(700), nullptr);
    EXPECT_EQ(list->at(0)->isSelected, "1");
    EXPECT_EQ(codes(*list), codesFromObjects());

    // The whole list with items, as getSearchHistoryList gives it, in the same order.
    std::vector<std::shared_ptr<ALDrugInfoDTO>> all;
    helper.getSearchHistoryList([&](auto l, bool) { all = std::move(l); });
    ASSERT_EQ(all.size(), 700u);
    EXPECT_EQ(all[0]->code, "C00699");
    ASSERT_TRUE(all[350]->items);
    EXPECT_EQ(all[350]->items->size(), 2u);
}

// A long list lets go of its records on a queue of its own when it goes: a record kept
// elsewhere stays whole (its mark too), and every other one is freed.
TEST_F(HistoryListTest, ALongListLetsGoOfItsRecordsAsideAndKeptOnesStay) {
    addRows(1500);
    restart();
    auto list = rows();
    ASSERT_EQ(list->size(), 1500u);
    std::vector<std::weak_ptr<ALDrugInfoDTO>> made;
    for (std::size_t i = 0; i < list->size(); ++i) made.push_back(list->at(i));
    auto kept = list->at(10);
    kept->isSelected = std::string("1");
    list.reset();
    ALHistoryList::waitForReleases();
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i].expired(), i != 10) << i;
    EXPECT_EQ(kept->code, "C01489");
    EXPECT_EQ(kept->prodName, "药品1489");
    EXPECT_EQ(kept->isSelected, "1");
}

// A list scrolled to its end reads each next run of rows while the last is made; every row
// still comes in order, also when another list of the same order read on past it meanwhile, or
// a save came between.
TEST_F(HistoryListTest, AScrollReadsAheadAndMissesNoRow) {
    addRows(3000);
    restart();
    const auto expected = codesFromObjects();
    ASSERT_EQ(expected.size(), 3000u);

    auto scroll = [](const ALHistoryList& list, std::size_t from, std::size_t to,
                     std::vector<std::string>* out) {
        for (std::size_t i = from; i < to; ++i) {
            auto row = list.at(i);
            out->push_back(row ? row->code.value_or("<none>") : "<missing>");
        }
    };
    auto alone = rows();
    std::vector<std::string> seen;
    scroll(*alone, 0, alone->size(), &seen);
    EXPECT_EQ(seen, expected);

    // Two lists of one order: the first stops with a read ahead queued, the second reads every
    // key, then the first goes on.
    restart();
    auto first = rows(), second = rows();
    std::vector<std::string> firstSeen, secondSeen;
    scroll(*first, 0, 400, &firstSeen);
    scroll(*second, 0, second->size(), &secondSeen);
    scroll(*first, 400, first->size(), &firstSeen);
    EXPECT_EQ(firstSeen, expected);
    EXPECT_EQ(secondSeen, expected);

    // A save between two runs: the list keeps the rows it was made with.
    restart();
    auto before = rows();
    std::vector<std::string> beforeSeen;
    scroll(*before, 0, 400, &beforeSeen);
    save("NEW", kFirst + 1e6);
    scroll(*before, 400, before->size(), &beforeSeen);
    EXPECT_EQ(beforeSeen, expected);
    auto after = codes(*rows());
    ASSERT_EQ(after.size(), 3001u);
    EXPECT_EQ(after.front(), "NEW");
}

// A scroll through a long history keeps a place every few hundred rows, not a key for every row
// it passed; rows let go of and scrolled back to, or jumped to, are read again from those
// places, in order.
TEST_F(HistoryListTest, AScrollKeepsFewKeysAndReadsBackFromThem) {
    addRows(5000, 0, 0);
    restart();
    const auto expected = codesFromObjects();
    ASSERT_EQ(expected.size(), 5000u);

    auto order = HistoryOrder::read(*ctx());
    ASSERT_TRUE(order);
    ALHistoryList list(ctx(), order);
    std::vector<std::string> down, up;
    for (std::size_t i = 0; i < list.size(); ++i) down.push_back(list.at(i)->code.value_or(""));
    EXPECT_EQ(down, expected);
    // 5,000 keys before; now one place every kKeysPerPlace rows and the last key.
    EXPECT_LE(order->keysKept(), 5000 / HistoryOrder::kKeysPerPlace + 1);

    for (std::size_t i = list.size(); i-- > 0;) {
        auto row = list.at(i);
        up.push_back(row ? row->code.value_or("") : "<missing>");
    }
    std::reverse(up.begin(), up.end());
    EXPECT_EQ(up, expected);

    // Jumps, in a list of its own over the same order: between places, onto one, the first row.
    ALHistoryList jumps(ctx(), order);
    for (std::size_t at : {3000u, 2559u, 2560u, 767u, 4999u, 0u, 1u, 4100u}) {
        auto row = jumps.at(at);
        ASSERT_TRUE(row) << at;
        EXPECT_EQ(row->code, expected[at]) << at;
    }
}

// A change of the history placed among the rows walked: the places after it move with it, a
// removed place or last key is walked again, and the order stays the file's.
TEST_F(HistoryListTest, ChangesAmongTheRowsWalkedKeepThePlacesInStep) {
    struct Case {
        const char* what;
        std::optional<std::size_t> removeAt;  // position of the row deleted
        std::optional<double> addAt;          // query time of a row added (seconds since 2001)
    };
    // 1,000 rows a minute apart, newest first: position p is C(999 - p) at kFirst + 60 (999 - p).
    auto timeBefore = [](std::size_t p) { return kFirst + 60.0 * double(999 - p) - 1; };
    const std::vector<Case> cases = {
        {"remove the newest", 0, std::nullopt},
        {"remove the row kept as the first place", 255, std::nullopt},
        {"remove the row after it", 256, std::nullopt},
        {"remove the last row walked", 447, std::nullopt},
        {"remove the first row not walked", 448, std::nullopt},
        {"add a row between the first two places", std::nullopt, timeBefore(300)},
        {"add a row just after the first place", std::nullopt, timeBefore(255)},
        {"add a row older than every row", std::nullopt, kFirst - 1e6},
        {"query a walked row again", 300, kFirst + 1e6},
    };
    for (const auto& c : cases) {
        plat::RecordStore::cleanUp();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(storePath() + suffix);
        open();
        addRows(1000, 0, 0);
        restart();
        auto order = HistoryOrder::read(*ctx());
        ASSERT_TRUE(order);
        {
            // A scroll through the first 400 rows walks 448 (its runs read ahead).
            ALHistoryList walk(ctx(), order);
            for (std::size_t i = 0; i < 400; ++i) ASSERT_TRUE(walk.at(i));
            ASSERT_EQ(order->keysRead(), 448u) << c.what;
        }
        std::optional<HistoryOrder::Key> removed, added;
        if (c.removeAt) {
            removed = order->keyAt(*ctx(), *c.removeAt);
            ASSERT_TRUE(removed);
            auto row = ctx()->findFirstByAttribute<ALDrugInfoModel>(
                "code", plat::attributeValue(plat::strformat("C%05d", int(999 - *c.removeAt))));
            ASSERT_TRUE(row);
            ASSERT_EQ(row->objectID(), removed->id);
            row->deleteEntity();
        }
        if (c.addAt) {
            auto row = ctx()->create<ALDrugInfoModel>();
            row->setCode(std::string("ADDED"));
            row->setQueryDate(plat::strformat("%f", *c.addAt));
            ASSERT_TRUE(ctx()->saveAndWait().success);
            added = HistoryOrder::Key{row->objectID(), row->queryTime()};
        } else {
            ASSERT_TRUE(ctx()->saveAndWait().success);
        }
        auto next = order->changed(added, removed);
        ALHistoryList list(ctx(), next);
        EXPECT_EQ(codes(list), codesFromObjects()) << c.what;
        // Read back to front too: every page from the places.
        ALHistoryList back(ctx(), next);
        std::vector<std::string> up;
        for (std::size_t i = back.size(); i-- > 0;) {
            auto row = back.at(i);
            up.push_back(row ? row->code.value_or("") : "<missing>");
        }
        std::reverse(up.begin(), up.end());
        EXPECT_EQ(up, codesFromObjects()) << c.what;
    }
}

// Saves and deletes change the kept order in place; every list afterwards equals a full read,
// wherever the changed row falls relative to the keys read so far.
TEST_F(HistoryListTest, SavesAndDeletesKeepTheOrderInStepWithTheFile) {
    addRows(600);
    restart();
    auto first = rows();
    first->at(0);  // the first page of keys is read; the rest is not

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"a new code, newest", [&] { save("N1", kFirst + 1e6); }},
        {"a new code older than every row", [&] { save("OLD", kFirst - 1e6); }},
        {"a code of the unread part queried again", [&] { save("C00010", kFirst + 2e6); }},
        {"a code of the read part queried again", [&] { save("C00590", kFirst + 3e6); }},
        {"a new code within the read part", [&] { save("MID", kFirst + 60.0 * 595 + 1); }},
        {"a code whose time is not a number", [&] { save("NaN", std::nan("")); }},
        {"delete from the read part",
         [&] { helper.deleteHistoryByCode(std::string("C00599"), nullptr); }},
        {"delete from the unread part",
         [&] { helper.deleteHistoryByCode(std::string("C00001"), nullptr); }},
        {"delete the oldest", [&] { helper.deleteHistoryByCode(std::string("OLD"), nullptr); }},
    };
    for (const auto& step : steps) {
        step.act();
        auto list = rows();
        list->at(0);
        EXPECT_EQ(codes(*list), codesFromObjects()) << step.what;
    }
    auto last = rows();
    EXPECT_EQ(last->at(0)->code, "C00590");
    EXPECT_EQ(last->at(last->size() - 1)->code, "NaN");
    // The first list is a snapshot: its rows are those it was made with.
    EXPECT_EQ(first->size(), 600u);
    EXPECT_EQ(first->at(0)->code, "C00599");
    restart();
    EXPECT_EQ(codes(*rows()), codesFromObjects());
}

// Rows changed around the helper (straight through the context, saved or not) show in the next
// list all the same.
TEST_F(HistoryListTest, ChangesMadeElsewhereShowInTheNextList) {
    addRows(5);
    EXPECT_EQ(rows()->size(), 5u);
    addRows(2, 100);  // saved by other code
    EXPECT_EQ(codes(*rows()), codesFromObjects());
    EXPECT_EQ(rows()->at(0)->code, "C00101");

    auto c = ctx();
    auto unsaved = c->create<ALDrugInfoModel>();
    unsaved->setCode(std::string("UNSAVED"));
    unsaved->setQueryDate(plat::strformat("%f", kFirst + 1e7));
    auto list = rows();
    EXPECT_EQ(list->size(), 8u);
    EXPECT_EQ(list->at(0)->code, "UNSAVED");
    ASSERT_TRUE(c->saveAndWait().success);
    EXPECT_EQ(codes(*rows()), codesFromObjects());

    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON \"ALDrugInfoModel\" "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // The write fails and is undone in memory: the kept order follows, the list is as before.
    const auto before = codes(*rows());
    save("REFUSED", kFirst + 2e7);
    EXPECT_EQ(codes(*rows()), before);
    EXPECT_EQ(codes(*rows()), codesFromObjects());
    restart();
    EXPECT_EQ(codes(*rows()), codesFromObjects());
    EXPECT_EQ(rows()->at(0)->code, "UNSAVED");
}

// A store written by the app before the query time had a column of its own: it opens, keeps
// everything, and its history is listed newest first through the new index.
// A row count the file kept wrong (another program's writes) is found by the reads and put
// right: the whole history and the rows list give every row once, none missing, none empty.
TEST_F(HistoryListTest, EveryRowIsGivenWhateverCountTheFileKept) {
    addRows(3);
    const std::vector<std::string> all = {"C00002", "C00001", "C00000"};
    for (int kept : {0, 2, 5}) {
        SCOPED_TRACE(kept);
        plat::RecordStore::cleanUp();
        ASSERT_TRUE(testing_support::execOnStore(
            storePath(), "UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = " + std::to_string(kept) +
                             " WHERE \"Z_ENT\" = 'ALDrugInfoModel'"));
        restart();
        EXPECT_EQ(codesFromObjects(), all);
        std::vector<std::string> whole;
        helper.getSearchHistoryList([&](auto list, bool) {
            for (const auto& r : list) whole.push_back(r->code.value_or("<none>"));
        });
        EXPECT_EQ(whole, all);
        auto list = ALHistoryList::withReadableRows(rows());
        EXPECT_EQ(codes(*list), all);
        EXPECT_EQ(ctx()->countForEntity(ALDrugInfoModel::kEntityName).value_or(-1), 3);
    }
}

TEST_F(HistoryListTest, EarlierStoreFileIsBroughtUpAndListedInOrder) {
    plat::RecordStore::cleanUp();
    const std::string path = storePath();
    std::filesystem::remove(path);
    std::filesystem::copy_file(
        std::string(TARVIO_SOURCE_DIR) + "/tests/store/data/history-v1.sqlite", path);
    open();
    EXPECT_EQ(plat::RecordStore::defaultStore()->openedVersion(), 1);

    auto list = rows();
    EXPECT_EQ(codes(*list), (std::vector<std::string>{"81000707250310000017", "6923456000070",
                                                      "6901234000016", "81000101250312000011"}));
    EXPECT_EQ(list->at(3)->prodName, "舒和感冒颗粒");
    EXPECT_FALSE(list->itemsAt(0).empty());
    EXPECT_EQ(helper.queryAllDrugBox().size(), 2u);

    // The times were written into the file, and the file brought up to the data model's version:
    // a new launch finds none missing.
    restart();
    const auto model = plat::DataModel::fromBundle();
    ASSERT_TRUE(model);
    EXPECT_EQ(plat::RecordStore::defaultStore()->openedVersion(), model->version());
    plat::ManagedObjectContext::ValueRequest missing;
    missing.keys = {"code"};
    missing.predicate = plat::Predicate::equals("queryTime", plat::AttributeValue());
    auto left = ctx()->fetchValues(ALDrugInfoModel::kEntityName, missing);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->empty());
    save("6923456000070", kFirst + 1e8);
    EXPECT_EQ(codes(*rows()).front(), "6923456000070");
    EXPECT_EQ(codes(*rows()), codesFromObjects());
}

}  // namespace
