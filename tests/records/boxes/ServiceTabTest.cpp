// The service tab: four rows in order, each opening its screen titled by the row.
#include "records/ALDrugAlertViewController.h"
#include "records/ALDrugBoxViewController.h"
#include "tests/records/boxes/RecordsTestSupport.h"

namespace recordstest {
namespace {

// Checks the root's title and its four rows, each with a disclosure indicator and no selection
// highlight.
TEST_F(RecordsTest, ServiceTabShowsFourRowsInOrder) {
    EXPECT_EQ(root->title(), "管家服务");
    ASSERT_EQ(root->tableView->numberOfRowsInSection(0), 4);
    // Row i must carry names[i], for rows 0 to 3.
    const char* names[] = {"我的药箱", "服药提醒", "我的收藏", "历史查询"};
    for (int i = 0; i < 4; ++i) {
        auto cell = root->tableView->cellForRow(plat::IndexPath::forRow(i, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), names[i]);
        EXPECT_EQ(cell->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(cell->selectionStyle(), plat::TableViewCellSelectionStyle::None);
    }
}

// Each case taps a row and checks that exactly one screen was pushed, of the expected class and
// titled as the row. The favourites and history rows are only checked as JK_BaseViewController.
TEST_F(RecordsTest, EachRowOpensItsScreenTitledByTheRow) {
    struct Case {
        const char* name;
        std::function<bool()> isExpectedScreen;
    };
    std::vector<Case> cases = {
        {"我的药箱", [&] { return top<ALDrugBoxViewController>() != nullptr; }},
        {"服药提醒", [&] { return top<ALDrugAlertViewController>() != nullptr; }},
        {"我的收藏", [&] { return top<JK_BaseViewController>() != nullptr; }},
        {"历史查询", [&] { return top<JK_BaseViewController>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tapText(c.name)) << texts();
        ASSERT_EQ(depth(), 2u);
        EXPECT_TRUE(c.isExpectedScreen());
        EXPECT_EQ(nav->viewControllers().back()->title(), c.name);
        // Popping without animation and settling returns to the root with no row left selected, so
        // the next case starts from the same state.
        nav->popViewControllerAnimated(false);
        settle();
        ASSERT_EQ(depth(), 1u);
        EXPECT_FALSE(root->tableView->indexPathForSelectedRow());
    }
}

}  // namespace
}  // namespace recordstest
