// The earlier scan screen: its overlay, the manual-entry button and one read per appearance.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/NavigationController.h"
#include "query/ALDrugDetailViewController.h"
#include "query/ALHandleSearchViewController.h"
#include "query/ALScanViewController.h"
#include "query/TBScanBarcodeQRViewController.h"
#include "tests/query/QueryTestSupport.h"

using querytest::QueryTest;

namespace {

// A scan result carrying only the decoded text, with every other field left at its default, which
// is all the screen's read handler is given here.
plat::BarcodeScanResult read(const std::string& text) {
    plat::BarcodeScanResult r;
    r.text = text;
    return r;
}

}  // namespace

TEST_F(QueryTest, EarlierScanScreenLaysItsOverlay) {
    root->pushViewControllerWithName("ALScanViewController", [](plat::ViewController&) {});
    settle();
    auto scan = std::dynamic_pointer_cast<ALScanViewController>(nav->viewControllers().back());
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->title(), "扫码");
    EXPECT_FALSE(scan->isScan);
    EXPECT_NE(scan->soundID, 0u);  // the "beep-beep" aiff is in the bundle
    ASSERT_TRUE(scan->scanVc);
    EXPECT_EQ(scan->scanVc->parentViewController(), scan.get());
    const double w = scan->contentView->width();
    const double h = scan->contentView->height();
    EXPECT_EQ(scan->topMaskView()->frame(), plat::Rect(0, 0, w, 80));
    // The bottom mask starts at 330, the corner view's bottom (80 + 250), and its height h - 80 -
    // 250 carries it to the foot of the content view.
    EXPECT_EQ(scan->bottomMaskView()->frame(), plat::Rect(0, 330, w, h - 80 - 250));
    EXPECT_TRUE(plat::findViewWithText(*scan->bottomMaskView(), ALScanViewController::kHint));
    EXPECT_EQ(scan->cornerView()->frame(), plat::Rect(0, 80, w, 250));
    EXPECT_EQ(scan->cornerView()->subviews().size(), 4u);
    // The aiming line sits 44 below the corner view's top (80 + 44 = 124) and is inset 20 on each
    // side, hence w - 40.
    EXPECT_EQ(scan->aimingLine()->frame(), plat::Rect(20, 124, w - 40, 2));
    EXPECT_FALSE(scan->eventButton()->isHidden());

    // No camera here: the embedded scan screen's alert covers the window, so the button's action
    // runs directly.
    scan->navEventActionHandler();
    // Lets the push finish, so the top of the stack is the manual-entry screen.
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ALHandleSearchViewController>(
        nav->viewControllers().back()));
}

TEST_F(QueryTest, EarlierScanScreenLetsOneReadThroughPerAppearance) {
    root->pushViewControllerWithName("ALScanViewController", [](plat::ViewController&) {});
    settle();
    auto scan = std::dynamic_pointer_cast<ALScanViewController>(nav->viewControllers().back());
    ASSERT_TRUE(scan);
    scan->addBarCodeView();

    // Two symbols arrive in one call. Only the first is taken, so the detail gets 6901234000016,
    // "other" is dropped and one beep plays.
    scan->readerViewDidReadSymbols({read("6901234000016"), read("other")});
    settle();
    EXPECT_TRUE(scan->isScan);
    EXPECT_EQ(scan->beepsPlayed(), 1);
    EXPECT_EQ(scan->barCodeLabel->text(), "6901234000016");
    auto detail =
        std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "6901234000016");
    EXPECT_EQ(detail->operType, "1");
    // Recorded so the ignored read below can be shown to push nothing.
    const auto depth = nav->viewControllers().size();

    // Further reads are ignored until the screen shows again.
    scan->readerViewDidReadSymbols({read("6923456000070")});
    settle();
    EXPECT_EQ(nav->viewControllers().size(), depth);
    EXPECT_EQ(scan->beepsPlayed(), 1);

    // Popping back makes the scan screen appear again, which clears isScan and opens it to reads
    // once more.
    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ(nav->viewControllers().back(), scan);
    EXPECT_FALSE(scan->isScan);
}
