// The detail screen's information tree, laid on the screen's scroll view: the container builds
// the tree view and answers it as its data source and delegate: sample items, nesting, row
// heights, taps and deleting rows.
#include <gtest/gtest.h>

#include <memory>

#include "net/DrugInfoItemDTO.h"
#include "platform/ui/TreeView.h"
#include "query/ALDrugDetailInfoTree.h"
#include "query/ALDrugInfoCell.h"
#include "tests/query/ALDrugDetailViewControllerTestPeer.h"
#include "tests/query/QueryTestSupport.h"

using querytest::QueryTest;

namespace {

class DrugInfoTreeTest : public QueryTest {
  protected:
    void SetUp() override {
        QueryTest::SetUp();
        if (HasFatalFailure()) return;
        // An answer without a drug leaves the scroll view nearly empty, with room for the tree.
        detail = openDetail("6900000000009");
        ASSERT_TRUE(detail);
        yBefore = peer(*detail).yOffSet();
        y = yBefore;
        info = addDrugAllInfo();
        info->loadData();
        tree = info->treeView();
        ASSERT_TRUE(tree);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        tree.reset();
        info.reset();
        detail.reset();
        QueryTest::TearDown();
    }
    std::int64_t rows() { return tree->numberOfRowsInSection(0); }
    // On the screen's scroll view at y, in the size of its content view.
    std::shared_ptr<ALDrugDetailInfoTree> addDrugAllInfo() {
        return ALDrugDetailInfoTree::addDrugAllInfo(*peer(*detail).contentScrollView(), y,
                                                    detail->contentView->width(),
                                                    detail->contentView->height());
    }

    std::shared_ptr<ALDrugDetailViewController> detail;
    std::shared_ptr<ALDrugDetailInfoTree> info;
    std::shared_ptr<plat::TreeView> tree;
    double yBefore = 0;
    double y = 0;  // where the next part goes
};

}  // namespace

TEST_F(DrugInfoTreeTest, TheContainerBuildsTheTreeAndListsTheSampleItems) {
    const double W = detail->contentView->width();
    const double H = detail->contentView->height();
    auto container = tree->superview();
    ASSERT_TRUE(container);
    EXPECT_EQ(container, info.get());
    EXPECT_EQ(container->superview(), peer(*detail).contentScrollView().get());
    EXPECT_EQ(container->frame(), plat::Rect(12, yBefore, W - 24, H - yBefore - 12));
    EXPECT_EQ(y, H - 12);
    EXPECT_EQ(tree->frame(), plat::Rect(0, 0, W - 24, H - yBefore - 12));
    EXPECT_EQ(tree->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(tree->backgroundColor(), plat::Color::rgb(247, 247, 247));
    EXPECT_EQ(tree->treeDataSource(), info.get());
    EXPECT_EQ(tree->treeDelegate(), info.get());

    ASSERT_EQ(info->data.size(), 3u);
    EXPECT_EQ(info->data[0]->value, "药品详细介绍：");
    EXPECT_EQ(info->data[1]->value, "规格：10g*9袋");
    EXPECT_EQ(info->data[2]->value, "批准文号：国药准字Z44021940");
    EXPECT_EQ(rows(), 3);
    // The rows are on screen, the heading with its text.
    EXPECT_TRUE(shows(" + 药品详细介绍："));
    EXPECT_TRUE(shows("   规格：10g*9袋"));
    EXPECT_TRUE(shows("   批准文号：国药准字Z44021940"));

    // Tapping the heading opens it: its paragraph, a DrugInfoItemDTO of its own, on a taller row.
    plat::TreeItem heading = info->data[0];
    ASSERT_TRUE(tapText(" + 药品详细介绍："));
    ASSERT_EQ(rows(), 4);
    auto paragraph = std::static_pointer_cast<DrugInfoItemDTO>(tree->itemForRow(1));
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->showType, "2");
    EXPECT_EQ(tree->parentForItem(paragraph), heading);
    EXPECT_EQ(info->heightForItem(*tree, heading), 40);
    EXPECT_GT(info->heightForItem(*tree, paragraph), 40);
    // The same object is handed out every time.
    EXPECT_EQ(info->child(*tree, 0, heading), paragraph);

    auto cell = std::dynamic_pointer_cast<ALDrugInfoCell>(info->cellForItem(*tree, heading));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "ALDrugInfoCell");
    EXPECT_EQ(cell->selectionStyle(), plat::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->userNameLabel->text(), " + 药品详细介绍：");
}

TEST_F(DrugInfoTreeTest, DeletingTopAndNestedRows) {
    plat::TreeItem heading = info->data[0];
    tree->expandItem(heading);
    ASSERT_EQ(rows(), 4);

    // A nested row leaves its parent's children; the parent has none left.
    info->commitDelete(*tree, tree->itemForRow(1));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(info->numberOfChildren(*tree, heading), 0);
    EXPECT_FALSE(ALDrugInfoCell::hasChildren(*info->data[0]));

    // A top-level row leaves data; the others keep their order.
    plat::TreeItem packSize = info->data[1];
    info->commitDelete(*tree, packSize);
    ASSERT_EQ(info->data.size(), 2u);
    EXPECT_EQ(info->data[1]->value, "批准文号：国药准字Z44021940");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(tree->lastRowAnimation(), plat::TableViewRowAnimation::Right);
    EXPECT_EQ(tree->rowForItem(packSize), -1);
}

TEST_F(DrugInfoTreeTest, DeletingAnExpandedTopRowTakesItsChildrenAlong) {
    tree->expandItem(info->data[0]);
    ASSERT_EQ(rows(), 4);
    info->commitDelete(*tree, info->data[0]);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(info->data.size(), 2u);
}

TEST_F(DrugInfoTreeTest, ATreeLaidBelowEverythingHasNoRoomRatherThanANegativeHeight) {
    auto second = addDrugAllInfo()->treeView();  // y is at the bottom now
    ASSERT_TRUE(second);
    EXPECT_NE(second, tree);
    EXPECT_EQ(second->superview()->height(), 0);
}
