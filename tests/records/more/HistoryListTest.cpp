// The query history list on the sample server: order, reopening a code, edit mode with marks and
// the delete bar, swipe deletion.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "platform/data/ManagedObjectContext.h"
#include "platform/data/RecordStore.h"
#include "platform/ui/Label.h"
#include "query/ALDrugDetailViewController.h"
#include "records/ALHistoryCellTableViewCell.h"
#include "records/ALSearchHistoryViewController.h"
#include "tests/records/more/MoreTestSupport.h"
#include "tests/support/StoreDamage.h"
#include "tests/support/StoreWrites.h"
#include "tools/store-generator/HistoryGenerator.h"

namespace {

using moretest::MoreTest;

// D01's product barcode, D02's supervision code, D03's barcode (docs/sample-data.md).
const std::string kFirst = "6901234000016";
const std::string kSecond = "81000202250420000015";
const std::string kThird = "6904567000036";

class HistoryTest : public MoreTest {
  protected:
    // Three rows saved oldest first: kFirst, kSecond, kThird (one day apart).
    void saveThree() {
        saveHistory(kFirst, "舒和感冒颗粒", 794000000);
        saveHistory(kSecond, "维康阿莫西林胶囊", 794086400);
        saveHistory(kThird, "安宁布洛芬缓释胶囊", 794172800);
    }
    std::shared_ptr<ALSearchHistoryViewController> openList() {
        return open<ALSearchHistoryViewController>("ALSearchHistoryViewController");
    }
    static std::vector<std::string> shownCodes(ALSearchHistoryViewController& list) {
        return rowTexts(*list.tableView, [](plat::View& v) {
            auto& cell = static_cast<ALHistoryCellTableViewCell&>(v);
            return cell.codeLabel->text();
        });
    }
    // The visible cells, top to bottom, laid out as they are drawn.
    std::vector<std::shared_ptr<ALHistoryCellTableViewCell>> cells(
        ALSearchHistoryViewController& list) {
        window->layoutIfNeeded();
        std::vector<std::shared_ptr<ALHistoryCellTableViewCell>> out;
        auto visible = list.tableView->visibleCells();
        std::sort(visible.begin(), visible.end(),
                  [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        for (const auto& c : visible)
            out.push_back(std::dynamic_pointer_cast<ALHistoryCellTableViewCell>(c));
        return out;
    }
    int markedCount(ALSearchHistoryViewController& list) {
        int n = 0;
        for (const auto& c : cells(list))
            if (!c->selectImageView->isHidden() && c->selectImageView->isSelected()) ++n;
        return n;
    }
};

TEST_F(HistoryTest, EmptyHistoryShowsTheEmptyViewWithoutTheEditButton) {
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "历史查询");
    EXPECT_TRUE(shows("暂无历史记录"));
    ASSERT_TRUE(list->naviBtn);
    EXPECT_TRUE(list->naviBtn->isHidden());
    EXPECT_FALSE(list->backButton()->isHidden());
    EXPECT_TRUE(list->emptyView && !list->emptyView->isHidden());
}

TEST_F(HistoryTest, RowsAreNewestFirstAndATapReopensTheCodeWithoutSavingIt) {
    saveThree();
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kThird, kSecond, kFirst}));
    EXPECT_TRUE(shows("安宁布洛芬缓释胶囊"));
    EXPECT_FALSE(list->naviBtn->isHidden());
    EXPECT_EQ(list->naviBtn->currentTitle(), "编辑");
    EXPECT_FALSE(list->emptyView && !list->emptyView->isHidden());
    // The day of each query at the right of its row.
    for (const auto& c : cells(*list)) {
        EXPECT_EQ(c->timeLabel->text().size(), 10u) << c->timeLabel->text();
        EXPECT_EQ(c->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_TRUE(c->selectImageView->isHidden());
        EXPECT_DOUBLE_EQ(c->userNameLabel->frame().x(), 12);
    }

    ASSERT_TRUE(tapText(kFirst));
    settle(0.4);
    auto detail = std::dynamic_pointer_cast<ALDrugDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, kFirst);
    EXPECT_EQ(detail->operType, "0");
    ASSERT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["code"], kFirst);
    settle(0.3);
    // Not saved again: the reopened code stays where it was.
    EXPECT_EQ(storedHistoryCodes(), (std::vector<std::string>{kThird, kSecond, kFirst}));
    back();
    EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kThird, kSecond, kFirst}));
}

TEST_F(HistoryTest, EditModeMarksRowsAndTheDeleteBarRemovesThem) {
    saveThree();
    auto list = openList();
    ASSERT_TRUE(list);
    const double contentHeight = list->contentView->height();
    EXPECT_TRUE(list->deleteView->isHidden());
    EXPECT_DOUBLE_EQ(list->tableView->height(), contentHeight);

    ASSERT_TRUE(tapView(*list->naviBtn));
    EXPECT_TRUE(list->isEditting);
    EXPECT_EQ(list->naviBtn->currentTitle(), "完成");
    EXPECT_FALSE(list->deleteView->isHidden());
    EXPECT_DOUBLE_EQ(list->tableView->height(), contentHeight - 40);
    EXPECT_DOUBLE_EQ(list->deleteView->frame().y(), contentHeight - 40);
    EXPECT_FALSE(list->delteBtn->isEnabled());
    for (const auto& c : cells(*list)) {
        EXPECT_FALSE(c->selectImageView->isHidden());
        EXPECT_FALSE(c->selectImageView->isSelected());
        EXPECT_DOUBLE_EQ(c->userNameLabel->frame().x(), 54);
        EXPECT_EQ(c->accessoryType(), plat::TableViewCellAccessoryType::None);
    }

    // A tap in edit mode marks instead of opening; a second tap unmarks.
    ASSERT_TRUE(tapText(kThird));
    EXPECT_EQ(markedCount(*list), 1);
    EXPECT_TRUE(list->delteBtn->isEnabled());
    ASSERT_TRUE(tapText(kThird));
    EXPECT_EQ(markedCount(*list), 0);
    EXPECT_FALSE(list->delteBtn->isEnabled());
    ASSERT_TRUE(tapText(kThird));
    ASSERT_TRUE(tapText(kFirst));
    EXPECT_EQ(markedCount(*list), 2);
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    ASSERT_TRUE(tapView(*list->delteBtn));
    EXPECT_TRUE(shows("删除成功"));
    EXPECT_EQ(storedHistoryCodes(), (std::vector<std::string>{kSecond}));
    EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kSecond}));
    EXPECT_FALSE(list->isEditting);
    EXPECT_EQ(list->naviBtn->currentTitle(), "编辑");
    EXPECT_TRUE(list->deleteView->isHidden());
    EXPECT_DOUBLE_EQ(list->tableView->height(), contentHeight);
}

// The delete bar's marked rows go in one write, all or none. When the store refuses it (every
// write, or only the delete of one of the marked rows), "删除失败" is said and every row stays
// listed and marked, in edit mode; the same press deletes them all once the store takes writes.
TEST_F(HistoryTest, ADeleteBarWriteTheStoreRefusesSaysSoAndKeepsEveryRow) {
    struct Case {
        const char* name;
        std::function<void(bool)> refuse;
    };
    const std::vector<Case> cases = {
        {"unwritable store", [](bool on) { testing_support::refuseAppStoreWrites(on); }},
        {"the earlier row refused",
         [](bool on) {
             // The rows go newest first: the first one's delete fails, the second's would pass.
             testing_support::execOnAppStore(
                 on ? "CREATE TRIGGER refuse_one BEFORE DELETE ON \"ALDrugInfoModel\" WHEN "
                      "OLD.\"code\" = '" +
                          kThird + "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                    : std::string("DROP TRIGGER refuse_one;"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openStore();
        saveThree();
        auto list = openList();
        ASSERT_TRUE(list);
        ASSERT_TRUE(tapView(*list->naviBtn));
        ASSERT_TRUE(tapText(kThird));
        ASSERT_TRUE(tapText(kFirst));
        c.refuse(true);
        ASSERT_TRUE(tapView(*list->delteBtn));
        EXPECT_TRUE(shows("删除失败")) << texts();
        EXPECT_FALSE(shows("删除成功"));
        EXPECT_EQ(storedHistoryCodes(), (std::vector<std::string>{kThird, kSecond, kFirst}));
        EXPECT_EQ(testing_support::appStoreRows("ALDrugInfoModel"), 3);
        EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kThird, kSecond, kFirst}));
        EXPECT_TRUE(list->isEditting);
        EXPECT_EQ(markedCount(*list), 2);
        passTime(1.8);

        c.refuse(false);
        ASSERT_TRUE(tapView(*list->delteBtn));
        EXPECT_TRUE(shows("删除成功"));
        EXPECT_EQ(storedHistoryCodes(), (std::vector<std::string>{kSecond}));
        EXPECT_EQ(testing_support::appStoreRows("ALDrugInfoModel"), 1);
        EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kSecond}));
        EXPECT_FALSE(list->isEditting);
        back();
        passTime(1.8);
    }
}

// A store whose history table is damaged, kept as it is: the list shows no row it cannot read
// (no row without name, code or date) and says the records are damaged.
TEST_F(HistoryTest, RowsADamagedStoreCannotGiveAreLeftOutAndTheDamageSaid) {
    saveThree();
    const std::string path = plat::RecordStore::defaultStore()->path();
    plat::RecordStore::cleanUp();
    ASSERT_TRUE(testing_support::damageTable(path, "ALDrugInfoModel"));
    ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));

    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(shownCodes(*list).empty());
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(shows(ALSearchHistoryViewController::kUnreadableText)) << texts();
    EXPECT_FALSE(shows("暂无历史记录"));
    EXPECT_TRUE(list->naviBtn->isHidden());
}

// A damaged store kept as it is, whose damage lies past the rows first shown: every row it can
// give is listed, scrolled to or not, the rows it cannot give are left out (no blank row), and
// the damage is said.
TEST_F(HistoryTest, EveryReadOfADamagedStoreListsTheRowsItCanGive) {
    history_generator::Options rows;
    rows.rows = 300;
    rows.itemsPerRow = 0;
    std::string error;
    ASSERT_TRUE(history_generator::fillAppStore(rows, &error)) << error;
    const std::string path = plat::RecordStore::defaultStore()->path();
    plat::RecordStore::cleanUp();
    int lost = 0;
    // An early page holds old rows, far below the first screenful.
    ASSERT_TRUE(testing_support::damageTableLeaf(path, "ALDrugInfoModel", 1, &lost));
    ASSERT_GT(lost, 0);
    ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));

    auto list = openList();
    ASSERT_TRUE(list);
    list->tableView->scrollToRow(
        plat::IndexPath::forRow(list->tableView->numberOfRowsInSection(0) - 1, 0),
        plat::TableViewScrollPosition::Bottom, false);
    settle();
    const std::size_t readable = 300 - std::size_t(lost);
    ASSERT_TRUE(list->tableArray);
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), std::int64_t(readable));
    ASSERT_EQ(list->tableArray->size(), readable);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < readable; ++i) {
        auto row = list->tableArray->at(i);
        ASSERT_TRUE(row && row->code && row->prodName && row->queryDate) << i;
        codes.insert(*row->code);
    }
    EXPECT_EQ(codes.size(), readable);
    EXPECT_EQ(*list->tableArray->at(0)->code, history_generator::codeOf(rows, 299));
    EXPECT_EQ(*list->tableArray->at(readable - 1)->code, history_generator::codeOf(rows, 0));
    list->tableView->scrollToRow(plat::IndexPath::forRow(std::int64_t(readable) - 1, 0),
                                 plat::TableViewScrollPosition::Bottom, false);
    for (const auto& code : shownCodes(*list)) EXPECT_FALSE(code.empty());
    EXPECT_TRUE(list->unreadable);
    EXPECT_TRUE(shows(ALSearchHistoryViewController::kUnreadableText)) << texts();
}

// A record file that cannot be opened at all, kept as it is: the list says its records cannot
// be read rather than that there are none.
TEST_F(HistoryTest, AStoreThatCannotBeOpenedIsSaidInsteadOfAnEmptyList) {
    saveThree();
    forEachUnopenableStore(ALSearchHistoryViewController::kUnreadableText,
                           ALSearchHistoryViewController::kUnopenedText,
                           [&](const std::string& said) {
                               auto list = openList();
                               ASSERT_TRUE(list);
                               EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 0);
                               EXPECT_TRUE(shows(said)) << texts();
                               EXPECT_FALSE(shows("暂无历史记录"));
                               back();
                           });
}

TEST_F(HistoryTest, MarksSurviveLeavingEditModeButNotAReload) {
    saveThree();
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(tapView(*list->naviBtn));
    ASSERT_TRUE(tapText(kSecond));
    ASSERT_TRUE(tapView(*list->naviBtn));  // 完成
    EXPECT_FALSE(list->isEditting);
    ASSERT_TRUE(tapView(*list->naviBtn));  // 编辑
    EXPECT_EQ(markedCount(*list), 1);
    EXPECT_TRUE(list->delteBtn->isEnabled());

    // Out of edit mode, open a row and come back: the list is read again.
    ASSERT_TRUE(tapView(*list->naviBtn));
    ASSERT_TRUE(tapText(kFirst));
    settle(0.4);
    auto detail = std::dynamic_pointer_cast<ALDrugDetailViewController>(top());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
    back();
    ASSERT_TRUE(tapView(*list->naviBtn));
    EXPECT_EQ(markedCount(*list), 0);
    EXPECT_FALSE(list->delteBtn->isEnabled());
}

TEST_F(HistoryTest, SwipeDeletionWorksInAndOutOfEditMode) {
    saveThree();
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(swipeDelete(*list->tableView, kSecond));
    EXPECT_TRUE(shows("删除记录成功"));
    EXPECT_EQ(storedHistoryCodes(), (std::vector<std::string>{kThird, kFirst}));
    EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kThird, kFirst}));
    EXPECT_FALSE(list->isEditting);

    ASSERT_TRUE(tapView(*list->naviBtn));
    passTime(1.8);  // the first toast goes
    ASSERT_TRUE(swipeDelete(*list->tableView, kThird));
    EXPECT_TRUE(shows("删除记录成功"));
    EXPECT_TRUE(list->isEditting);  // the mode stays
    EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kFirst}));

    // The last row goes: the empty view and no edit button.
    ASSERT_TRUE(swipeDelete(*list->tableView, kFirst));
    EXPECT_TRUE(storedHistoryCodes().empty());
    EXPECT_TRUE(shows("暂无历史记录"));
    EXPECT_TRUE(list->naviBtn->isHidden());
}

// A swipe deletion the store refuses says "删除失败", as every refused delete does, and keeps the
// row listed.
TEST_F(HistoryTest, ASwipeDeletionTheStoreRefusesSaysDeleteFailed) {
    saveThree();
    auto list = openList();
    ASSERT_TRUE(list);
    testing_support::refuseAppStoreWrites(true);
    ASSERT_TRUE(swipeDelete(*list->tableView, kSecond));
    EXPECT_TRUE(shows("删除失败")) << texts();
    EXPECT_FALSE(shows("保存失败"));
    EXPECT_EQ(storedHistoryCodes(), (std::vector<std::string>{kThird, kSecond, kFirst}));
    EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kThird, kSecond, kFirst}));
    testing_support::refuseAppStoreWrites(false);
}

// Another program (the sqlite3 shell, say) writes to the file with statements that write no new
// row, or put a row in place of itself, or leaves the count the file keeps wrong: every stored
// row is listed once, with no blank row, and the count is put right.
TEST_F(HistoryTest, EveryRowIsListedOnceWhateverAnotherProgramWroteToTheFile) {
    const std::string newest =
        "SELECT * FROM \"ALDrugInfoModel\" WHERE \"Z_PK\" = (SELECT MAX(\"Z_PK\") FROM "
        "\"ALDrugInfoModel\")";
    const std::string countIs =
        "UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = %d WHERE \"Z_ENT\" = "
        "'ALDrugInfoModel'";
    auto count = [&](int n) {
        std::string sql = countIs;
        return sql.replace(sql.find("%d"), 2, std::to_string(n));
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"insert or ignore of a key in use", "INSERT OR IGNORE INTO \"ALDrugInfoModel\" " + newest},
        {"upsert", "INSERT INTO \"ALDrugInfoModel\" " + newest +
                       " ON CONFLICT (\"Z_PK\") DO UPDATE SET \"code\" = excluded.\"code\""},
        {"failed insert or fail", "INSERT OR FAIL INTO \"ALDrugInfoModel\" " + newest},
        {"insert or replace", "INSERT OR REPLACE INTO \"ALDrugInfoModel\" " + newest},
        {"insert or replace, recursive triggers",
         "PRAGMA recursive_triggers = 1; INSERT OR REPLACE INTO \"ALDrugInfoModel\" " + newest},
        {"count kept as none", count(0)},
        {"count kept one short", count(2)},
        {"count kept two over", count(5)},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        openStore();
        saveThree();
        const std::string path = plat::RecordStore::defaultStore()->path();
        plat::RecordStore::cleanUp();
        testing_support::execOnStore(path, sql);  // the failing insert fails
        ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));

        auto list = openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 3);
        EXPECT_EQ(shownCodes(*list), (std::vector<std::string>{kThird, kSecond, kFirst}));
        EXPECT_EQ(plat::ManagedObjectContext::defaultContext()
                      ->countForEntity("ALDrugInfoModel")
                      .value_or(-1),
                  3);
        back();
    }
}

// A long history whose kept count is one short or one over: the rows on screen are read as
// usual, and the end of the list, once scrolled to, finds the count wrong; the list is read
// again with every row, the oldest last, and no blank row.
TEST_F(HistoryTest, ALongHistoryWhoseCountIsWrongIsPutRightAtItsEnd) {
    history_generator::Options rows;
    rows.rows = 300;
    rows.itemsPerRow = 1;
    for (int kept : {299, 301}) {
        SCOPED_TRACE(kept);
        openStore();
        std::string error;
        ASSERT_TRUE(history_generator::fillAppStore(rows, &error)) << error;
        testing_support::execOnAppStore(
            "UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = " + std::to_string(kept) +
            " WHERE \"Z_ENT\" = 'ALDrugInfoModel'");

        auto list = openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(shownCodes(*list).front(), history_generator::codeOf(rows, 299));
        list->tableView->scrollToRow(plat::IndexPath::forRow(kept - 1, 0),
                                     plat::TableViewScrollPosition::Bottom, false);
        settle();
        EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 300);
        list->tableView->scrollToRow(plat::IndexPath::forRow(299, 0),
                                     plat::TableViewScrollPosition::Bottom, false);
        const auto codes = shownCodes(*list);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), history_generator::codeOf(rows, 0));
        for (const auto& code : codes) EXPECT_FALSE(code.empty());
        back();
    }
}

// A long history opens at once, with only the rows on screen read; scrolling reads the rest and a
// row marked far down is deleted like any other.
TEST_F(HistoryTest, LongHistoryIsReadAsItIsShown) {
    history_generator::Options rows;
    rows.rows = 3000;
    rows.itemsPerRow = 1;
    std::string error;
    ASSERT_TRUE(history_generator::fillAppStore(rows, &error)) << error;
    const std::string newest = history_generator::codeOf(rows, 2999);
    const std::string oldest = history_generator::codeOf(rows, 0);

    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 3000);
    ASSERT_FALSE(shownCodes(*list).empty());
    EXPECT_EQ(shownCodes(*list).front(), newest);
    EXPECT_LT(list->tableArray->loadedRows().size(), 200u);

    ASSERT_TRUE(tapView(*list->naviBtn));  // edit mode: the delete bar takes the bottom
    list->tableView->scrollToRow(plat::IndexPath::forRow(2999, 0),
                                 plat::TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(shownCodes(*list).back(), oldest);
    ASSERT_TRUE(tapText(oldest));
    EXPECT_EQ(markedCount(*list), 1);
    ASSERT_TRUE(tapView(*list->delteBtn));
    EXPECT_TRUE(shows("删除成功"));
    EXPECT_EQ(list->tableArray->size(), 2999u);
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 2999);
    list->tableView->scrollToRow(plat::IndexPath::forRow(2998, 0),
                                 plat::TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(shownCodes(*list).back(), history_generator::codeOf(rows, 1));
}

// Scrolled through a long history and back, the list keeps a window of rows, not every row it
// has shown: far down and back at the top the rows shown are the right ones, a row marked before
// the scroll keeps its mark, and marked rows far apart are deleted together.
TEST_F(HistoryTest, AScrolledListKeepsAWindowOfRowsAndItsMarks) {
    history_generator::Options rows;
    rows.rows = 12000;
    rows.itemsPerRow = 1;
    std::string error;
    ASSERT_TRUE(history_generator::fillAppStore(rows, &error)) << error;
    auto codeAt = [&](std::size_t position) {
        return history_generator::codeOf(rows, 11999 - position);
    };

    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(tapView(*list->naviBtn));  // edit mode
    ASSERT_TRUE(tapText(codeAt(2)));
    EXPECT_EQ(markedCount(*list), 1);

    // Down a screenful at a time to the end, as a long drag would.
    auto& table = *list->tableView;
    const double step = table.height();
    std::size_t mostHeld = 0;
    for (double y = 0; y < table.contentSize().height; y += step) {
        table.setContentOffset({0, y});
        window->layoutIfNeeded();
        mostHeld = std::max(mostHeld, list->tableArray->loadedRows().size());
    }
    EXPECT_LE(mostHeld, ALHistoryList::kWindowRows + 1);
    table.scrollToRow(plat::IndexPath::forRow(11999, 0), plat::TableViewScrollPosition::Bottom,
                      false);
    EXPECT_EQ(shownCodes(*list).back(), codeAt(11999));
    table.scrollToRow(plat::IndexPath::forRow(7000, 0), plat::TableViewScrollPosition::Top, false);
    EXPECT_EQ(shownCodes(*list).front(), codeAt(7000));
    ASSERT_TRUE(tapText(codeAt(7001)));

    // Back at the top: the rows read again, the first mark still there.
    table.setContentOffset({0, 0});
    window->layoutIfNeeded();
    const auto top = shownCodes(*list);
    ASSERT_GE(top.size(), 3u);
    for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i], codeAt(i));
    EXPECT_EQ(markedCount(*list), 1);
    EXPECT_LE(list->tableArray->loadedRows().size(), ALHistoryList::kWindowRows + 2);

    ASSERT_TRUE(tapView(*list->delteBtn));
    EXPECT_TRUE(shows("删除成功"));
    EXPECT_EQ(list->tableArray->size(), 11998u);
    const auto stored = storedHistoryCodes();
    EXPECT_EQ(stored.size(), 11998u);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), codeAt(2)), 0);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), codeAt(7001)), 0);
    EXPECT_EQ(shownCodes(*list).front(), codeAt(0));
}

}  // namespace
