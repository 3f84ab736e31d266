// The drug information tree: its sample items, nesting, row heights and deleting rows.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/TreeView.h"
#include "query/ALDrugInfoCell.h"
#include "query/ALDrugInfoTree.h"

namespace {

struct DrugInfoTreeTest : ::testing::Test {
    DrugInfoTreeTest() {
        scroll = std::make_shared<plat::View>(plat::Rect(0, 0, 320, 600));
        source.addDrugAllInfo(*scroll, 320, 600, yOffSet);
        source.loadData();
        tree = source.treeView.lock();
    }
    std::int64_t rows() { return tree->numberOfRowsInSection(0); }

    std::shared_ptr<plat::View> scroll;
    ALDrugInfoTree source;
    double yOffSet = 100;
    std::shared_ptr<plat::TreeView> tree;
};

}  // namespace

TEST_F(DrugInfoTreeTest, BuildsTheContainerAndListsTheSampleItems) {
    ASSERT_TRUE(tree);
    ASSERT_EQ(scroll->subviews().size(), 1u);
    EXPECT_EQ(scroll->subviews()[0]->frame(), plat::Rect(12, 100, 296, 488));
    EXPECT_EQ(yOffSet, 588);
    EXPECT_EQ(tree->frame(), plat::Rect(0, 0, 296, 488));
    EXPECT_EQ(tree->separatorStyle(), plat::TableViewCellSeparatorStyle::None);

    ASSERT_EQ(source.data.size(), 3u);
    EXPECT_EQ(source.data[0]->value, "药品详细介绍：");
    EXPECT_EQ(source.data[1]->value, "规格：10g*9袋");
    EXPECT_EQ(source.data[2]->value, "批准文号：国药准字Z44021940");
    EXPECT_EQ(rows(), 3);

    // The heading opens to show its paragraph, a DrugInfoItemDTO of its own, on a taller row.
    plat::TreeItem heading = source.data[0];
    tree->expandItem(heading);
    ASSERT_EQ(rows(), 4);
    auto paragraph = std::static_pointer_cast<DrugInfoItemDTO>(tree->itemForRow(1));
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->showType, "2");
    EXPECT_EQ(tree->parentForItem(paragraph), heading);
    EXPECT_EQ(source.heightForItem(*tree, heading), 40);
    EXPECT_GT(source.heightForItem(*tree, paragraph), 40);
    // The same object is handed out every time.
    EXPECT_EQ(source.child(*tree, 0, heading), paragraph);

    auto cell = std::dynamic_pointer_cast<ALDrugInfoCell>(source.cellForItem(*tree, heading));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "ALDrugInfoCell");
    EXPECT_EQ(cell->selectionStyle(), plat::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->userNameLabel->text(), " + ");
}

TEST_F(DrugInfoTreeTest, DeletingTopAndNestedRows) {
    plat::TreeItem heading = source.data[0];
    tree->expandItem(heading);
    ASSERT_EQ(rows(), 4);

    // A nested row leaves its parent's children; the parent has none left.
    source.commitDelete(*tree, tree->itemForRow(1));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(source.numberOfChildren(*tree, heading), 0);
    EXPECT_FALSE(ALDrugInfoCell::hasChildren(*source.data[0]));

    // A top-level row leaves data; the others keep their order.
    plat::TreeItem packSize = source.data[1];
    source.commitDelete(*tree, packSize);
    ASSERT_EQ(source.data.size(), 2u);
    EXPECT_EQ(source.data[1]->value, "批准文号：国药准字Z44021940");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(tree->lastRowAnimation(), plat::TableViewRowAnimation::Right);
    EXPECT_EQ(tree->rowForItem(packSize), -1);
}

TEST_F(DrugInfoTreeTest, DeletingAnExpandedTopRowTakesItsChildrenAlong) {
    tree->expandItem(source.data[0]);
    ASSERT_EQ(rows(), 4);
    source.commitDelete(*tree, source.data[0]);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(source.data.size(), 2u);
}
