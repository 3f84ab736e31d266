// The earlier scan screen: its overlay, the manual-entry button, and its zbar reader view:
// started on appearance, stopped on leaving, one read through per appearance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/driver/ScanStep.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "query/ALDrugDetailViewController.h"
#include "query/ALHandleSearchViewController.h"
#include "query/ALScanViewController.h"
#include "query/TBScanBarcodeQRViewController.h"
#include "tests/query/QueryTestSupport.h"
#include "tests/query/home/CodeImages.h"

using querytest::QueryTest;

namespace {

class EarlierScanTest : public QueryTest {
  protected:
    void SetUp() override {
        // Photos only: no camera is opened and the embedded scan screen shows no camera alert.
        setenv("TARVIO_CAMERA_DEVICE", "none", 1);
        QueryTest::SetUp();
        if (HasFatalFailure()) return;
        root->pushViewControllerWithName("ALScanViewController", [](plat::ViewController&) {});
        settle();
        scan = std::dynamic_pointer_cast<ALScanViewController>(nav->viewControllers().back());
        ASSERT_TRUE(scan);
    }
    void TearDown() override {
        scan.reset();
        QueryTest::TearDown();
        unsetenv("TARVIO_CAMERA_DEVICE");
    }
    std::string photo(ZXing::BarcodeFormat format, const std::string& text, int w = 400,
                      int h = 160) {
        const std::string path = testing_support::makeTempDir("codes") + "/code.png";
        EXPECT_TRUE(querytest::writeCodePNG(format, text, path, w, h));
        return path;
    }
    std::shared_ptr<ALDrugDetailViewController> topDetail() {
        return std::dynamic_pointer_cast<ALDrugDetailViewController>(nav->viewControllers().back());
    }

    std::shared_ptr<ALScanViewController> scan;
};

}  // namespace

TEST_F(EarlierScanTest, LaysItsOverlayOverTheReaderView) {
    EXPECT_EQ(scan->title(), "扫码");
    EXPECT_FALSE(scan->isScan);
    EXPECT_NE(scan->soundID, 0u);  // the "beep-beep" aiff is in the bundle
    ASSERT_TRUE(scan->scanVc);
    EXPECT_EQ(scan->scanVc->parentViewController(), scan.get());
    const double w = scan->contentView->width();
    const double h = scan->contentView->height();
    ASSERT_TRUE(scan->readerView);
    EXPECT_EQ(scan->readerView->frame(), plat::Rect(0, 0, w, h));
    EXPECT_EQ(scan->readerView->readerDelegate(), scan.get());
    EXPECT_EQ(scan->readerView->torchMode(), 0);
    EXPECT_EQ(scan->readerView->backgroundColor(), plat::Color::clear());
    EXPECT_EQ(scan->_yOffSet, 250 + 12 + 44 + 20);
    // Over the embedded scan screen, under the masks and corner marks.
    const auto& subviews = scan->contentView->subviews();
    auto at = [&](const std::shared_ptr<plat::View>& v) {
        return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
    };
    EXPECT_LT(at(scan->scanVc->view()), at(scan->readerView));
    EXPECT_LT(at(scan->readerView), at(scan->topMaskView()));
    EXPECT_EQ(scan->topMaskView()->frame(), plat::Rect(0, 0, w, 80));
    EXPECT_EQ(scan->bottomMaskView()->frame(), plat::Rect(0, 330, w, h - 80 - 250));
    EXPECT_TRUE(plat::findViewWithText(*scan->bottomMaskView(), ALScanViewController::kHint));
    EXPECT_EQ(scan->cornerView()->frame(), plat::Rect(0, 80, w, 250));
    ASSERT_EQ(scan->cornerView()->subviews().size(), 4u);
    // The four corner marks come from the bundle ("sm_1".."sm_4"), each with its picture.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto corner = std::dynamic_pointer_cast<plat::ImageView>(scan->cornerView()->subviews()[i]);
        ASSERT_TRUE(corner);
        EXPECT_EQ(corner->frame().size, plat::Size(30, 20));
        ASSERT_TRUE(corner->image());
        EXPECT_TRUE(plat::Image::named("sm_" + std::to_string(i + 1)));
        EXPECT_EQ(corner->image()->size(), plat::Size(30, 20));
    }
    EXPECT_EQ(scan->aimingLine()->frame(), plat::Rect(20, 124, w - 40, 2));
    EXPECT_FALSE(scan->eventButton()->isHidden());

    ASSERT_TRUE(tapView(*scan->eventButton()));
    settle();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ALHandleSearchViewController>(nav->viewControllers().back()));
}

// The driver's scan step hands the photo to the reader view, which reads it with zbar: the
// first read beeps and opens the detail screen for the code as a new query.
TEST_F(EarlierScanTest, DriverScanDecodesThroughZBarAndOpensTheDetail) {
    EXPECT_TRUE(scan->readerView->isRunning());
    EXPECT_EQ(plat::ZBarReaderView::visibleReader(), scan->readerView.get());
    scan->addBarCodeView();

    plat::ScriptDriver driver(*window);
    driver.registerStandardSteps();
    plat::registerScanStep(driver);
    const auto path = photo(ZXing::BarcodeFormat::EAN13, "6904567000036");
    ASSERT_EQ(driver.runScript("scan \"" + path + "\"\n", "scan.txt"), 0) << driver.lastError();
    auto detail = topDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "6904567000036");
    EXPECT_EQ(detail->operType, "1");
    EXPECT_TRUE(scan->isScan);
    EXPECT_EQ(scan->beepsPlayed(), 1);
    EXPECT_EQ(scan->barCodeLabel->text(), "6904567000036");
    ASSERT_TRUE(testing_support::runUntil([&] { return detail->hasAnswer(); }, 10));
    settle();
    EXPECT_TRUE(shows("安宁布洛芬缓释胶囊"));
    auto sent = server.lastRequest("/drug/query");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["requestdata"]["code"], "6904567000036");

    // Leaving the screen stopped the reader: the step finds no reader and no scanning screen.
    EXPECT_FALSE(scan->readerView->isRunning());
    EXPECT_EQ(plat::ZBarReaderView::visibleReader(), nullptr);
    EXPECT_EQ(driver.runScript("scan \"" + path + "\"\n", "scan.txt"), 1);

    // Coming back starts it again and lets the next read through.
    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ(nav->viewControllers().back(), scan);
    EXPECT_TRUE(scan->readerView->isRunning());
    EXPECT_FALSE(scan->isScan);
}

TEST_F(EarlierScanTest, LetsOneReadThroughPerAppearance) {
    const auto path = photo(ZXing::BarcodeFormat::Code128, "81000101250312000011", 500, 160);
    ASSERT_TRUE(scan->readerView->scanImageFile(path));
    settle();
    auto detail = topDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "81000101250312000011");
    const auto depth = nav->viewControllers().size();

    // Further reads before the screen shows again are ignored (the reader itself has stopped
    // with the screen covered; reads that still arrive are dropped by the screen).
    plat::BarcodeScanResult other;
    other.text = "6923456000070";
    scan->readerViewDidReadSymbols(*scan->readerView, {other}, plat::ScanFrame{});
    settle();
    EXPECT_EQ(nav->viewControllers().size(), depth);
    EXPECT_EQ(scan->beepsPlayed(), 1);

    // A photo without a code reads nothing.
    nav->popViewControllerAnimated(false);
    settle();
    const std::string blank = testing_support::makeTempDir("codes") + "/blank.png";
    ASSERT_TRUE(querytest::writeBlankPNG(blank));
    EXPECT_TRUE(scan->readerView->scanImageFile(blank));
    settle();
    EXPECT_EQ(nav->viewControllers().back(), scan);
    EXPECT_FALSE(scan->isScan);
    EXPECT_EQ(scan->beepsPlayed(), 1);
}
