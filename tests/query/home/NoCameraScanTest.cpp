// The scan screen on a desktop without a camera: it says once how to scan a picture, and a
// picture still opens its drug; with a camera that cannot be used, its alert stands each visit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/services/FrameSource.h"
#include "query/TBScanBarcodeQRViewController.h"
#include "tests/query/home/CodeImages.h"
#include "tests/query/home/HomeTestSupport.h"

namespace {

class NoCameraScanTest : public querytest::HomeTest {
  protected:
    void SetUp() override {
        // No device named and an empty device folder: a machine without a camera.
        unsetenv("TARVIO_CAMERA_DEVICE");
        devices = testing_support::makeTempDir("devices");
        plat::FrameSource::setDeviceDirectory(devices);
        HomeTest::SetUp();
    }
    void TearDown() override {
        plat::FrameSource::setDeviceDirectory("/dev");
        HomeTest::TearDown();
    }

    // Opens the scan screen from the home tab and lets its alerts arrive.
    std::shared_ptr<TBScanBarcodeQRViewController> openScanner() {
        EXPECT_TRUE(tapView(*home->scanButton));
        auto scanner = std::dynamic_pointer_cast<TBScanBarcodeQRViewController>(top());
        EXPECT_TRUE(scanner);
        settle(0.5);
        return scanner;
    }
    void backHome() {
        nav->popToRootViewControllerAnimated(false);
        settle(0.3);
        ASSERT_EQ(top(), home);
    }

    std::string devices;
};

TEST_F(NoCameraScanTest, SaysOnceHowToScanAPictureAndAPictureStillScans) {
    auto scanner = openScanner();
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(scanner->currentAlert());
    EXPECT_EQ(scanner->currentAlert()->tag(), plat::BarcodeScanViewController::kNoCameraHintTag);
    EXPECT_TRUE(find("本机没有相机"));
    EXPECT_TRUE(find("把含有条形码或二维码的图片拖到本窗口上即可扫描；脚本中用 scan 加图片路径"));
    EXPECT_FALSE(find("无法使用相机"));
    ASSERT_TRUE(tapText("确定"));
    settle(0.3);
    EXPECT_FALSE(scanner->currentAlert());

    // A dropped picture is read as before.
    const std::string photo = testing_support::makeTempDir("codes") + "/code.png";
    ASSERT_TRUE(
        querytest::writeCodePNG(ZXing::BarcodeFormat::EAN13, "6901234000016", photo, 400, 160));
    plat::BarcodeScanViewController::visibleScanner()->scanImageFile(photo);
    ASSERT_TRUE(testing_support::runUntil([&] { return top() != scanner; }, 10));
    auto detail = awaitDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->barCode, "6901234000016");

    // The next visits say nothing more.
    for (int visit = 0; visit < 2; ++visit) {
        backHome();
        scanner = openScanner();
        ASSERT_TRUE(scanner);
        EXPECT_FALSE(scanner->currentAlert());
        EXPECT_FALSE(find("本机没有相机"));
    }
}

TEST_F(NoCameraScanTest, AVideoDeviceThatIsNoCameraKeepsItsAlertEachVisit) {
    std::ofstream(devices + "/video0") << "not a camera";
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        auto scanner = openScanner();
        ASSERT_TRUE(scanner);
        ASSERT_TRUE(testing_support::runUntil([&] { return bool(scanner->currentAlert()); }, 5));
        EXPECT_EQ(scanner->currentAlert()->tag(), plat::BarcodeScanViewController::kCameraAlertTag);
        EXPECT_TRUE(find("无法使用相机"));
        ASSERT_TRUE(tapText("确定"));
        settle(0.3);
        backHome();
    }
}

}  // namespace
