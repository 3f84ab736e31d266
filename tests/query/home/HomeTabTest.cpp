// The home tab on the sample server: typing a code, the length rule, the history list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/DrugCodeEntry.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/services/AnalyticsReporter.h"
#include "query/TBScanBarcodeQRViewController.h"
#include "store/ALHistoryList.h"
#include "store/ALModuleDataHelper.h"
#include "tests/query/home/HomeTestSupport.h"
#include "tests/support/StoreDamage.h"
#include "tests/support/StoreWrites.h"
#include "tools/store-generator/HistoryGenerator.h"

using querytest::HomeTest;

namespace {

const std::string kSupervision = "81000101250312000011";  // D01
const std::string kBarcode = "6901234000023";             // D02
const std::string kToast = drug_code_entry::kWrongLengthMessage;

}  // namespace

TEST_F(HomeTest, EmptyHistoryShowsTheEmptyViewInThePlaceOfTheList) {
    EXPECT_TRUE(home->tableView->isHidden());
    ASSERT_TRUE(home->emptyView);
    EXPECT_FALSE(home->emptyView->isHidden());
    EXPECT_EQ(home->emptyView->frame(), home->tableView->frame());
    EXPECT_EQ(home->tableView->frame(), plat::Rect(12, 316, 320 - 24, 568 - 316 - 64));
    EXPECT_TRUE(find("您近期暂无扫码记录"));
}

TEST_F(HomeTest, TypedSupervisionCodeOpensTheDetailAndHeadsTheHistoryOnReturn) {
    typeCode(kSupervision);
    // Editing shows "搜索" in place of the product name.
    settle(0.3);
    EXPECT_FALSE(home->searchBtn->isHidden());
    EXPECT_TRUE(home->titleLabel->isHidden());
    EXPECT_EQ(home->codeSearchBar->frame(), plat::Rect(12, 20, 320 - 76, 28));

    ASSERT_TRUE(tapText("搜索"));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, kSupervision);
    EXPECT_EQ(detail->operType, "1");
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["code"], kSupervision);
    EXPECT_EQ((*sent)["requestdata"]["format"], "1");
    EXPECT_TRUE(find("舒和感冒颗粒"));
    EXPECT_TRUE(find("药品流向"));

    nav->popViewControllerAnimated(true);
    settle(0.3);
    EXPECT_EQ(shownCodes(), std::vector<std::string>{kSupervision});
    EXPECT_TRUE(home->emptyView->isHidden());
    EXPECT_TRUE(find("舒和感冒颗粒"));
    // The field keeps its text after a search.
    EXPECT_EQ(home->inputField->text(), kSupervision);

    // A second query heads the list; the first moves down.
    ASSERT_TRUE(tapView(*home->deleteAllCharBtn));
    EXPECT_EQ(home->inputField->text(), "");
    EXPECT_TRUE(home->inputField->isEditing());
    ASSERT_TRUE(window->sendText(kBarcode));
    ASSERT_TRUE(window->sendKey(plat::Key::Return));
    detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, kBarcode);
    EXPECT_TRUE(find("药品信息"));
    nav->popViewControllerAnimated(true);
    settle(0.3);
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{kBarcode, kSupervision}));

    // Querying the first code again moves its row back to the top.
    ASSERT_TRUE(tapView(*home->deleteAllCharBtn));
    ASSERT_TRUE(window->sendText(kSupervision));
    ASSERT_TRUE(tapText("搜索"));
    ASSERT_TRUE(awaitDetail());
    nav->popViewControllerAnimated(true);
    settle(0.3);
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{kSupervision, kBarcode}));
}

TEST_F(HomeTest, CodesOfOtherLengthsAreRefusedWithTheToast) {
    struct Case {
        std::string text;
    };
    const Case cases[] = {{"123456789012"},           // 12
                          {"12345678901234"},         // 14
                          {"1234567890123456789"},    // 19
                          {"123456789012345678901"},  // 21
                          {""}};
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.text.size()));
        home->inputField->setText("");
        if (!c.text.empty())
            typeCode(c.text);
        else
            ASSERT_TRUE(tapView(*home->inputField));
        ASSERT_TRUE(tapText("搜索"));
        EXPECT_TRUE(find(kToast));
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        // The field keeps its text; editing has ended.
        EXPECT_EQ(home->inputField->text(), c.text);
        EXPECT_FALSE(home->inputField->isEditing());
        passTime(1.7);  // the toast goes
    }
    EXPECT_TRUE(server.requests("/drug/query").empty());
}

TEST_F(HomeTest, LettersOfTheRightLengthAreSentUnchanged) {
    typeCode("ABCDEFGHIJKLM");
    ASSERT_TRUE(tapText("搜索"));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["code"], "ABCDEFGHIJKLM");
    EXPECT_EQ((*sent)["requestdata"]["format"], "0");
}

TEST_F(HomeTest, EndingAnEditKeepsTheSearchStateOnlyWhileTextIsLeft) {
    typeCode("123");
    settle(0.3);
    home->view()->endEditing(true);
    settle(0.3);
    EXPECT_FALSE(home->searchBtn->isHidden());
    EXPECT_TRUE(home->titleLabel->isHidden());

    ASSERT_TRUE(tapView(*home->inputField));
    ASSERT_TRUE(tapView(*home->deleteAllCharBtn));
    EXPECT_TRUE(home->inputField->isEditing());
    home->view()->endEditing(true);
    settle(0.3);
    EXPECT_TRUE(home->searchBtn->isHidden());
    EXPECT_FALSE(home->titleLabel->isHidden());
    EXPECT_TRUE(home->deleteAllCharBtn->isHidden());
    EXPECT_EQ(home->codeSearchBar->frame(), plat::Rect(104, 20, 320 - 116, 28));
}

TEST_F(HomeTest, HistoryRowReopensTheCodeWithoutSavingItAgain) {
    typeCode(kBarcode);
    ASSERT_TRUE(tapText("搜索"));
    ASSERT_TRUE(awaitDetail());
    nav->popViewControllerAnimated(true);
    settle(0.3);
    ASSERT_EQ(shownCodes(), std::vector<std::string>{kBarcode});

    ASSERT_TRUE(tapText(kBarcode));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, kBarcode);
    EXPECT_EQ(detail->operType, "0");
    EXPECT_EQ(server.requests("/drug/query").size(), 2u);
}

TEST_F(HomeTest, ScanButtonSendsTheEventAndOpensTheScanScreen) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tapView(*home->scanButton));
        EXPECT_TRUE(std::dynamic_pointer_cast<TBScanBarcodeQRViewController>(top()));
        nav->popViewControllerAnimated(false);
        settle(0.1);
    }
    // A search from the field sends nothing.
    typeCode(kBarcode);
    ASSERT_TRUE(tapText("搜索"));
    ASSERT_TRUE(awaitDetail());
    const auto events = plat::AnalyticsReporter::shared().events();
    EXPECT_EQ(
        std::count(events.begin(), events.end(), std::string(TLHomeViewController::kScanEvent)), 2);
}

// The day of a query is the day in the device's time zone (the test runs in Asia/Shanghai):
// 17:30 UTC on 1 March is already 2 March there.
TEST_F(HomeTest, HistoryRowShowsNameCodeAndTheDayInTheDeviceTimeZone) {
    auto record = std::make_shared<ALDrugInfoDTO>();
    record->retCode = 0;
    record->code = kBarcode;
    record->prodName = "维康阿莫西林胶囊";
    const double utc1730 = 1772386200.0;  // 2026-03-01 17:30:00 UTC
    record->queryDate = std::to_string(utc1730 - 978307200.0);
    ALModuleDataHelper::sharedALModuleDataHelper().saveDrugHistoryData(
        record, [](const std::string&, bool) {});
    ASSERT_TRUE(testing_support::runUntil(
        [] {
            bool any = false;
            ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryList(
                [&](auto list, bool) { any = !list.empty(); });
            return any;
        },
        5));
    home->getLittleData();
    window->layoutIfNeeded();
    ASSERT_EQ(shownCodes(), std::vector<std::string>{kBarcode});
    auto cell = std::dynamic_pointer_cast<ALHistoryCell>(
        home->tableView->cellForRow(plat::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel->text(), "2026-03-02");
    EXPECT_EQ(cell->height(), 55);
    EXPECT_EQ(cell->selectionStyle(), plat::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
    // Name top left, code 6 points below it, day at the right edge centred in the row.
    EXPECT_EQ(cell->userNameLabel->origin(), plat::Point(12, 6));
    EXPECT_EQ(cell->codeLabel->origin(), plat::Point(12, cell->userNameLabel->bottom() + 6));
    EXPECT_DOUBLE_EQ(cell->timeLabel->right(), cell->contentView().width());
    EXPECT_DOUBLE_EQ(cell->timeLabel->y(), (55 - cell->timeLabel->height()) / 2);
}

// A damaged history table that still counts its rows: the home tab lists no row it cannot read
// (no row without name, code or day) and says the history could not be read.
TEST_F(HomeTest, ADamagedHistoryShowsNoEmptyRowsAndSaysSo) {
    const std::string path = saveOneRowAndCloseTheStore(kBarcode);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(testing_support::damageTable(path, "ALDrugInfoModel"));
    ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));

    home->getLittleData();
    window->layoutIfNeeded();
    EXPECT_TRUE(shownCodes().empty());
    EXPECT_FALSE(home->emptyView->isHidden());
    EXPECT_TRUE(shows(JK_EmptyHistoryView::kUnreadableTitle)) << texts();
    EXPECT_FALSE(shows(JK_EmptyHistoryView::kTitle));
}

// The user goes back to the home tab while another program holds the record file, before the
// history row's write has failed: the tab lists no row of the query (no row without name, code
// or day), then or after the failure.
TEST_F(HomeTest, AQueryABusyStoreCannotKeepLeavesNoRowOnReturn) {
    plat::RecordStore::defaultStore()->waitIdle();
    testing_support::StoreWriteLock lock(plat::RecordStore::defaultStore()->path());
    ASSERT_TRUE(lock.held());
    typeCode(kSupervision);
    ASSERT_TRUE(tapText("搜索"));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(find("舒和感冒颗粒"));
    nav->popViewControllerAnimated(true);
    settle(0.3);
    EXPECT_TRUE(shownCodes().empty());
    plat::RecordStore::defaultStore()->waitIdle();
    plat::RunLoop::main().drain();
    EXPECT_TRUE(shownCodes().empty());
    EXPECT_FALSE(home->emptyView->isHidden());
    EXPECT_TRUE(shows(JK_EmptyHistoryView::kTitle)) << texts();
    lock.release();
}

// The file keeps a count of none over a stored row (another program's writes): the home tab
// lists the row rather than saying there is no history.
TEST_F(HomeTest, AHistoryCountedAsNoneIsListed) {
    const std::string path = saveOneRowAndCloseTheStore(kBarcode);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(testing_support::execOnStore(
        path, "UPDATE \"Z_ROWCOUNT\" SET \"Z_COUNT\" = 0 WHERE \"Z_ENT\" = 'ALDrugInfoModel'"));
    ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));

    home->getLittleData();
    EXPECT_EQ(shownCodes(), std::vector<std::string>{kBarcode});
    EXPECT_TRUE(home->emptyView->isHidden());
}

// A record file that cannot be opened at all, kept as it is: the home tab says the history
// cannot be read rather than that there is none.
TEST_F(HomeTest, AStoreThatCannotBeOpenedIsSaidInsteadOfAnEmptyHistory) {
    const std::string path = saveOneRowAndCloseTheStore(kBarcode);
    ASSERT_FALSE(HasFailure());
    const std::string kept = path + ".kept";
    std::filesystem::copy_file(path, kept);
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* said;
    };
    std::unique_ptr<testing_support::StoreWriteLock> lock;
    const std::vector<Case> cases = {
        {"random bytes",
         [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(4096, 'q'); },
         JK_EmptyHistoryView::kUnreadableTitle},
        {"cut in half",
         [&] { std::filesystem::resize_file(path, std::filesystem::file_size(kept) / 2); },
         JK_EmptyHistoryView::kUnreadableTitle},
        {"another program's database",
         [&] {
             // Tables of its own and no version of this app's.
             ASSERT_TRUE(testing_support::execOnStore(
                 path, "CREATE TABLE t (a); INSERT INTO t VALUES (1); PRAGMA user_version = 0;"));
         },
         JK_EmptyHistoryView::kUnreadableTitle},
        {"held by another program",
         [&] {
             lock = std::make_unique<testing_support::StoreWriteLock>(path);
             ASSERT_TRUE(lock->held());
         },
         JK_EmptyHistoryView::kUnopenedTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        std::filesystem::copy_file(kept, path, std::filesystem::copy_options::overwrite_existing);
        c.spoil();
        EXPECT_FALSE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));
        EXPECT_FALSE(plat::RecordStore::defaultCondition().readable);
        home->getLittleData();
        EXPECT_TRUE(shownCodes().empty());
        EXPECT_FALSE(home->emptyView->isHidden());
        EXPECT_TRUE(shows(c.said)) << texts();
        EXPECT_FALSE(shows(JK_EmptyHistoryView::kTitle));
        lock.reset();
        plat::RecordStore::cleanUp();
    }
}

// A long history appears at once: the newest rows on top, only those on screen read, and a new
// query heads it on return.
TEST_F(HomeTest, LongHistoryShowsItsNewestRowsAndTakesANewQueryOnTop) {
    history_generator::Options rows;
    rows.rows = 5000;
    rows.itemsPerRow = 2;
    // Every generated query lies before the clock's now, where a new query comes after them.
    rows.firstSince2001 = plat::Clock::nowSince2001() - rows.step * double(rows.rows) - 3600;
    std::string error;
    ASSERT_TRUE(history_generator::fillAppStore(rows, &error)) << error;
    // The tab appears again (a screen pushed over it and popped).
    nav->pushViewController(std::make_shared<JK_BaseViewController>(), false);
    nav->popViewControllerAnimated(false);
    settle(0.3);

    ASSERT_TRUE(home->tableArray);
    EXPECT_EQ(home->tableArray->size(), 5000u);
    EXPECT_LT(home->tableArray->loadedRows().size(), 200u);
    EXPECT_TRUE(home->emptyView->isHidden());
    auto shown = shownCodes();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], history_generator::codeOf(rows, 4999));
    EXPECT_EQ(shown[1], history_generator::codeOf(rows, 4998));

    typeCode(kSupervision);
    ASSERT_TRUE(tapText("搜索"));
    ASSERT_TRUE(awaitDetail());
    nav->popViewControllerAnimated(true);
    settle();  // the pop's slide ends
    EXPECT_EQ(home->tableArray->size(), 5001u);
    shown = shownCodes();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], kSupervision);
    EXPECT_EQ(shown[1], history_generator::codeOf(rows, 4999));
}

TEST_F(HomeTest, ASecondTapOnSearchWhileTheDetailSlidesInIsIgnored) {
    typeCode(kSupervision);
    settle(0.3);
    // The clock moves only when told, so the second tap comes 30 ms after the first.
    window->layoutIfNeeded();
    const plat::Point finger = plat::visibleRectInWindow(*home->searchBtn).center();
    ASSERT_TRUE(window->tap(finger));
    auto detail = topDetail();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
    window->layoutIfNeeded();
    // "+药箱" of the arriving screen lies under the finger.
    ASSERT_FALSE(detail->eventButton()->isHidden());
    ASSERT_TRUE(plat::visibleRectInWindow(*detail->eventButton()).contains(finger));

    plat::Clock::advance(0.03);
    window->tap(finger);
    plat::RunLoop::main().runFor(0.3);
    auto& helper = ALModuleDataHelper::sharedALModuleDataHelper();
    EXPECT_TRUE(helper.queryAllDrugBox().empty());
    EXPECT_FALSE(find("添加成功"));

    // Once the screen is in place, the same tap adds the drug as usual.
    plat::Clock::advance(0.5);
    window->tap(finger);
    EXPECT_TRUE(testing_support::runUntil([&] { return find("添加成功") != nullptr; }, 5));
    EXPECT_EQ(helper.queryAllDrugBox().size(), 1u);
}
