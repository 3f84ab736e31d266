// The favourites list and the tip page on the sample server: order by title, opening, unmarking
// and marking again on the page, swipe and delete-bar deletion, the health-tips list.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/data/RecordStore.h"
#include "platform/ui/Label.h"
#include "records/ALCollectionViewCell.h"
#include "records/ALCollectionViewController.h"
#include "records/ALHomeLittleCell.h"
#include "records/ALMoreTipsViewController.h"
#include "records/ALTipsDetailViewController.h"
#include "store/ALCollectionData.h"
#include "tests/records/more/MoreTestSupport.h"
#include "tests/support/StoreDamage.h"
#include "tests/support/StoreWrites.h"

namespace {

using moretest::MoreTest;

// Fixture for the favourites list and tip page. Its helpers open screens by registered name and
// read titles back from the list and from the store.
class FavouritesTest : public MoreTest {
  protected:
    // Address of sample tip page n on the test server; for example, page(2) ends in /tips/page/2.
    std::string page(int n) const { return server.baseURL() + "/tips/page/" + std::to_string(n); }
    std::shared_ptr<ALCollectionViewController> openList() {
        return open<ALCollectionViewController>("ALCollectionViewController");
    }
    // Lays out the window first so the rows read are current, then takes each row's userNameLabel
    // text, treating every cell as an ALCollectionViewCell.
    std::vector<std::string> shownTitles(ALCollectionViewController& list) {
        window->layoutIfNeeded();
        return rowTexts(*list.tableView, [](plat::View& v) {
            return static_cast<ALCollectionViewCell&>(v).userNameLabel->text();
        });
    }
    std::shared_ptr<ALTipsDetailViewController> openTip(const std::string& title,
                                                        const std::string& url) {
        // Builds the item a tip page shows from a title and an address, and hands it to the screen
        // through open's callback.
        auto dto = std::make_shared<ALLittleDataDTO>();
        dto->title = title;
        dto->url = url;
        return open<ALTipsDetailViewController>(
            "ALTipsDetailViewController", [dto](plat::ViewController& screen) {
                dynamic_cast<ALTipsDetailViewController&>(screen).setDto(dto);
            });
    }
    // The stored favourite's type and address, by title.
    static std::optional<std::pair<std::string, std::string>> stored(const std::string& title) {
        // Looks the favourite up by title alone. No match gives nullopt, and an absent type or
        // address reads as empty text.
        auto row =
            plat::ManagedObjectContext::defaultContext()->findFirstByAttribute<ALCollectionData>(
                "title", plat::attributeValue(std::optional<std::string>(title)));
        if (!row) return std::nullopt;
        return std::make_pair(row->type().value_or(""), row->url().value_or(""));
    }
};

TEST_F(FavouritesTest, EmptyListShowsItsOwnText) {
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "我的收藏");
    EXPECT_TRUE(shows("暂无收藏记录"));
    // With no favourites, the edit button is hidden.
    EXPECT_TRUE(list->naviBtn->isHidden());
}

TEST_F(FavouritesTest, RowsAreSortedByTitle) {
    // Saved in the order b, a, c, so the list's a, b, c order can only come from sorting by title.
    saveFavourite("b 饮水", page(2));
    saveFavourite("a 睡眠", page(1));
    saveFavourite("c 运动", page(3));
    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"a 睡眠", "b 饮水", "c 运动"}));
    EXPECT_EQ(list->naviBtn->currentTitle(), "编辑");
}

TEST_F(FavouritesTest, SwipeDeletionAndTheDeleteBar) {
    saveFavourite("a 睡眠", page(1));
    saveFavourite("b 饮水", page(2));
    saveFavourite("c 运动", page(3));
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(swipeDelete(*list->tableView, "b 饮水"));
    EXPECT_TRUE(shows("取消收藏成功"));
    EXPECT_EQ(storedFavouriteTitles(), (std::vector<std::string>{"a 睡眠", "c 运动"}));
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"a 睡眠", "c 运动"}));
    passTime(1.8);

    // The edit button puts the list in edit mode, where tapping a row selects it and enables the
    // delete bar. A successful delete leaves edit mode and gives the button back its title.
    ASSERT_TRUE(tapView(*list->naviBtn));
    ASSERT_TRUE(tapText("c 运动"));
    EXPECT_TRUE(list->delteBtn->isEnabled());
    ASSERT_TRUE(tapView(*list->delteBtn));
    EXPECT_TRUE(shows("删除成功"));
    EXPECT_EQ(storedFavouriteTitles(), (std::vector<std::string>{"a 睡眠"}));
    EXPECT_FALSE(list->isEditting);
    EXPECT_EQ(list->naviBtn->currentTitle(), "编辑");
}

// The delete bar on a store that refuses the write: "删除失败", every favourite still listed and
// marked; once writes pass again the same press removes them all.
TEST_F(FavouritesTest, ADeleteBarWriteTheStoreRefusesSaysSoAndKeepsEveryRow) {
    saveFavourite("a 睡眠", page(1));
    saveFavourite("b 饮水", page(2));
    saveFavourite("c 运动", page(3));
    auto list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(tapView(*list->naviBtn));
    ASSERT_TRUE(tapText("a 睡眠"));
    ASSERT_TRUE(tapText("c 运动"));
    // Writes are refused only after both rows are selected, so the delete bar's press is the write
    // that fails.
    testing_support::refuseAppStoreWrites(true);
    ASSERT_TRUE(tapView(*list->delteBtn));
    EXPECT_TRUE(shows("删除失败")) << texts();
    EXPECT_EQ(storedFavouriteTitles(), (std::vector<std::string>{"a 睡眠", "b 饮水", "c 运动"}));
    EXPECT_EQ(testing_support::appStoreRows("ALCollectionData"), 3);
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"a 睡眠", "b 饮水", "c 运动"}));
    // Edit mode and the enabled bar survive the failure, so the same selection can be deleted by
    // pressing again below.
    EXPECT_TRUE(list->isEditting);
    EXPECT_TRUE(list->delteBtn->isEnabled());
    passTime(1.8);

    testing_support::refuseAppStoreWrites(false);
    ASSERT_TRUE(tapView(*list->delteBtn));
    EXPECT_TRUE(shows("删除成功"));
    // Only the unselected row remains, both in the stored titles and on screen, and edit mode has
    // ended.
    EXPECT_EQ(storedFavouriteTitles(), (std::vector<std::string>{"b 饮水"}));
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"b 饮水"}));
    EXPECT_FALSE(list->isEditting);
}

// A record file that cannot be opened at all, kept as it is: the list says its records cannot
// be read rather than that there are none.
TEST_F(FavouritesTest, AStoreThatCannotBeOpenedIsSaidInsteadOfAnEmptyList) {
    saveFavourite("a 睡眠", page(1));
    // Each way of making the store unopenable is run with the text the list must show for it. The
    // callback opens a fresh list, expects no rows and no empty-list text, and goes back before
    // the next case.
    forEachUnopenableStore(ALCollectionViewController::kUnreadableText,
                           ALCollectionViewController::kUnopenedText, [&](const std::string& said) {
                               auto list = openList();
                               ASSERT_TRUE(list);
                               EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 0);
                               EXPECT_TRUE(shows(said)) << texts();
                               EXPECT_FALSE(shows("暂无收藏记录"));
                               back();
                           });
}

// A swipe deletion the store refuses says "删除失败" and keeps the favourite listed.
TEST_F(FavouritesTest, ASwipeDeletionTheStoreRefusesSaysDeleteFailed) {
    saveFavourite("a 睡眠", page(1));
    saveFavourite("b 饮水", page(2));
    auto list = openList();
    ASSERT_TRUE(list);
    testing_support::refuseAppStoreWrites(true);
    ASSERT_TRUE(swipeDelete(*list->tableView, "b 饮水"));
    EXPECT_TRUE(shows("删除失败")) << texts();
    // A refused delete must be reported as a delete, not as a save.
    EXPECT_FALSE(shows("保存失败"));
    EXPECT_EQ(storedFavouriteTitles(), (std::vector<std::string>{"a 睡眠", "b 饮水"}));
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"a 睡眠", "b 饮水"}));
    // Writes are let through again before the test ends.
    testing_support::refuseAppStoreWrites(false);
}

// A damaged favourites table, kept as it is: the list does not pass it off as "no favourites".
TEST_F(FavouritesTest, ADamagedStoreIsSaidInsteadOfAnEmptyList) {
    saveFavourite("a 睡眠", page(1));
    const std::string path = plat::RecordStore::defaultStore()->path();
    // The store is closed before its table is damaged and opened again after, so the list reads
    // the damaged file.
    plat::RecordStore::cleanUp();
    ASSERT_TRUE(testing_support::damageTable(path, "ALCollectionData"));
    ASSERT_TRUE(plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite"));

    auto list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(shownTitles(*list).empty());
    EXPECT_TRUE(shows(ALCollectionViewController::kUnreadableText)) << texts();
    EXPECT_FALSE(shows("暂无收藏记录"));
}

TEST_F(FavouritesTest, OpeningAFavouriteThenUnmarkingItRemovesItFromTheList) {
    saveFavourite("a 睡眠", page(1));
    saveFavourite("b 饮水", page(2));
    auto list = openList();
    ASSERT_TRUE(list);

    ASSERT_TRUE(tapText("a 睡眠"));
    // Settling 0.4 seconds lets the tip page finish appearing before it is read from the top.
    settle(0.4);
    auto tip = std::dynamic_pointer_cast<ALTipsDetailViewController>(top());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title(), "小贴士");
    ASSERT_TRUE(tip->webCtro());
    // The page loads the favourite's address, without bounce, and arrives already marked.
    EXPECT_EQ(tip->webCtro()->webView().request(), page(1));
    EXPECT_FALSE(tip->webCtro()->webView().scrollView().bounces());
    EXPECT_TRUE(tip->collected());
    EXPECT_TRUE(tip->naviBtn->isSelected());  // the filled star on arrival

    ASSERT_TRUE(tapView(*tip->naviBtn));
    EXPECT_TRUE(shows("取消收藏成功"));
    EXPECT_FALSE(tip->naviBtn->isSelected());
    back();
    // Unmarking on the page shows in the list on return.
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"b 饮水"}));

    // Unmark and mark again: still listed.
    ASSERT_TRUE(tapText("b 饮水"));
    settle(0.4);
    tip = std::dynamic_pointer_cast<ALTipsDetailViewController>(top());
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tapView(*tip->naviBtn));
    EXPECT_FALSE(tip->naviBtn->isSelected());
    ASSERT_TRUE(tapView(*tip->naviBtn));
    EXPECT_TRUE(tip->naviBtn->isSelected());
    // The mark's success message is awaited within runUntil's limit of 5, since the write finishes
    // after the press.
    EXPECT_TRUE(testing_support::runUntil([&] { return shows("收藏成功"); }, 5));
    back();
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"b 饮水"}));
}

TEST_F(FavouritesTest, TipPageMarksAndUnmarksByTitle) {
    auto tip = openTip("多喝水", page(2));
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->naviBtn->isSelected());  // the outlined star
    EXPECT_FALSE(tip->backButton()->isHidden());

    ASSERT_TRUE(tapView(*tip->naviBtn));
    EXPECT_TRUE(tip->naviBtn->isSelected());
    EXPECT_TRUE(testing_support::runUntil([&] { return shows("收藏成功"); }, 5));
    // Marking stores type "1" with the page's address under the tip's title.
    EXPECT_EQ(stored("多喝水"), std::make_pair(std::string("1"), page(2)));
    passTime(1.8);

    ASSERT_TRUE(tapView(*tip->naviBtn));
    EXPECT_TRUE(shows("取消收藏成功"));
    EXPECT_FALSE(tip->naviBtn->isSelected());
    // Unmarking removes the stored favourite for that title.
    EXPECT_FALSE(stored("多喝水"));
    back();

    // Another tip with a stored title shares its favourite; a press removes it, a second press
    // stores it again with this tip's address.
    saveFavourite("同名", page(1));
    tip = openTip("同名", page(3));
    ASSERT_TRUE(tip);
    // The star is filled even though the stored favourite came from page(1), because the page
    // matches favourites by title, not by address.
    EXPECT_TRUE(tip->naviBtn->isSelected());
    ASSERT_TRUE(tapView(*tip->naviBtn));
    EXPECT_FALSE(stored("同名"));
    ASSERT_TRUE(tapView(*tip->naviBtn));
    ASSERT_TRUE(testing_support::runUntil([&] { return stored("同名").has_value(); }, 5));
    // The favourite stored again carries this tip's address, page(3).
    EXPECT_EQ(stored("同名")->second, page(3));
}

TEST_F(FavouritesTest, AMarkTheStoreCannotWriteLeavesTheStarOutlinedAndNothingListed) {
    auto tip = openTip("多喝水", page(2));
    ASSERT_TRUE(tip);
    testing_support::refuseAppStoreWrites(true);
    // The tap is not settled, so the star can be checked while the mark's write is still pending.
    ASSERT_TRUE(tapViewWithoutSettling(*tip->naviBtn));
    // The star takes no second press while the mark is being written.
    EXPECT_FALSE(tip->naviBtn->isEnabled());
    // Calling the action directly plays a second press that goes past the disabled star.
    tip->collectAction();
    EXPECT_TRUE(testing_support::runUntil([&] { return shows("保存失败"); }, 5));
    // After the refused write, the star is usable again and stays outlined, and no row exists in
    // memory or in the file.
    EXPECT_TRUE(tip->naviBtn->isEnabled());
    EXPECT_FALSE(tip->naviBtn->isSelected());
    EXPECT_FALSE(stored("多喝水"));
    EXPECT_EQ(testing_support::appStoreRows("ALCollectionData"), 0);
    back();
    auto list = openList();
    // The favourites list shows nothing from the failed mark.
    EXPECT_TRUE(shownTitles(*list).empty());
    back();

    testing_support::refuseAppStoreWrites(false);
    // A fresh tip page, with writes allowed again, marks and stores one row.
    tip = openTip("多喝水", page(2));
    ASSERT_TRUE(tapView(*tip->naviBtn));
    EXPECT_TRUE(testing_support::runUntil([&] { return shows("收藏成功"); }, 5));
    EXPECT_TRUE(tip->naviBtn->isSelected());
    EXPECT_EQ(testing_support::appStoreRows("ALCollectionData"), 1);
}

TEST_F(FavouritesTest, HealthTipsListShowsTheServersTipsAndOpensThem) {
    auto list = open<ALMoreTipsViewController>("ALMoreTipsViewController");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "小贴士");
    // Waits for one /tips/more request and then for the table's data, before settling and reading
    // cells.
    ASSERT_TRUE(server.waitForRequests("/tips/more", 1));
    ASSERT_TRUE(testing_support::runUntil([&] { return !list->tableArray.empty(); }, 10));
    settle(0.2);
    // The table starts right below the navigation area.
    EXPECT_DOUBLE_EQ(list->tableView->frame().y(), list->navHeight());
    auto cells = list->tableView->visibleCells();
    ASSERT_FALSE(cells.empty());
    // Visible cells are sorted by their y, so the first is the top row, which is matched against
    // the first item of tableArray.
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
    auto first = std::dynamic_pointer_cast<ALHomeLittleCell>(cells.front());
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->height(), 40);
    EXPECT_EQ(first->userNameLabel->text(), list->tableArray.front()->title.value_or(""));
    // No swipe deletion here.
    window->drag(plat::visibleRectInWindow(*first).center(),
                 plat::Point(5, plat::visibleRectInWindow(*first).center().y));
    // A leftward drag to x = 5 must not open a delete confirmation on this list.
    EXPECT_FALSE(list->tableView->rowShowingDeleteConfirmation());

    ASSERT_TRUE(tapView(*first->userNameLabel));
    settle(0.4);
    auto tip = std::dynamic_pointer_cast<ALTipsDetailViewController>(top());
    ASSERT_TRUE(tip);
    // The tip page loads the first item's address.
    EXPECT_EQ(tip->webCtro()->webView().request(), list->tableArray.front()->url.value_or(""));
    // Requests are counted before going back, and the same count afterwards shows that returning
    // does not ask the server again.
    const auto requests = server.requests("/tips/more").size();
    back();
    EXPECT_EQ(server.requests("/tips/more").size(), requests);  // asked once per screen
}

}  // namespace
