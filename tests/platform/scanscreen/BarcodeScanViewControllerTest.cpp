/*
 * Runs the barcode scanning screen end to end inside a test window. A subclass acts as its own
 * delegate and records each result, whether scanning was running at that moment, whether the call
 * came on the main thread, and the tags of pressed alerts. Each test gets a fresh screen set as
 * the window's root, with the camera turned off through the environment, so results come from
 * photo files written to a temporary folder. Results and alerts arrive through the main run loop,
 * so tests poll with runUntil or drain the loop before checking, and they resume scanning
 * themselves after a result. The last test sends the same photo path through the script driver's
 * scan step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/services/BarcodeKinds.h"
#include "platform/ui/BarcodeScanViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/services/BarcodeFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTest.h"

using barcode_fixtures::codeFrame;
using plat::BarcodeScanResult;
using plat::BarcodeScanViewController;
using ZXing::BarcodeFormat;

namespace {

// A specialisation as the app makes one: its own delegate, settings given at creation, the
// container filled with a bar, and scanning resumed after alerts other than the screen's two.
class TestScanner : public BarcodeScanViewController, public plat::BarcodeScanDelegate {
  public:
    // All settings are made here, before SetUp makes the screen the window's root, and the first
    // test reads each of them back; 0x8EFF written in decimal is the 36607 it expects.
    TestScanner() {
        setDelegate(this);
        setCodeTypes(0x8EFF);
        setHiddenDataPrefixes({"http://m.tarvio.example/"});
        setTipHidden(true);
        setCodeCatchFrameEnabled(false);
        setWaitingText("");
        setBottomWaitingText("");
        setScanRect(plat::Rect(10, 156, 300, 200));
    }
    // Adds one bar, 64 points high and tagged 64, across the container's width; counting calls in
    // fills lets a test check that the screen asked for its container exactly once.
    void fillContainerView(BarcodeScanViewController&, plat::View& container) override {
        ++fills;
        auto bar = std::make_shared<plat::View>(plat::Rect(0, 0, container.width(), 64));
        bar->setTag(64);
        container.addSubview(bar);
    }
    // Records each result together with the scanning state and thread at the moment of delivery,
    // so the photo test can check that the screen has paused before it reports and reports on the
    // main thread.
    void didScanResult(BarcodeScanViewController& scanner, const BarcodeScanResult& r) override {
        results.push_back(r);
        scanningDuringResult.push_back(scanner.isScanning());
        onMainThread.push_back(plat::RunLoop::main().isMainThread());
    }
    void alertViewClickedButtonAtIndex(BarcodeScanViewController& scanner, plat::AlertView& a,
                                       std::int64_t) override {
        alertTagsPressed.push_back(a.tag());
        // Tag 1688 is the screen's no-code alert and 1689 its camera alert; for those two,
        // scanning is left paused, so the blank-photo test can see isScanning stay false after the
        // button is pressed.
        if (a.tag() != 1688 && a.tag() != 1689) scanner.resumeScanning();
    }

    int fills = 0;
    std::vector<BarcodeScanResult> results;
    // Parallel to results: entry i belongs to result i, as does entry i of onMainThread.
    std::vector<bool> scanningDuringResult;
    std::vector<bool> onMainThread;
    std::vector<std::int64_t> alertTagsPressed;
};

class ScanScreenTest : public testing_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The camera variable is set before the screen exists; with "none" no camera is tried (the
        // first test checks that no alert appears), so only photos produce results.
        setenv("TARVIO_CAMERA_DEVICE", "none", 1);
        dir = testing_support::makeTempDir("scan");
        scanner = std::make_shared<TestScanner>();
        window->setRootViewController(scanner);
        // Draining runs what the root change posted to the main loop, so the screen's view and
        // container exist when a test begins.
        plat::RunLoop::main().drain();
    }
    void TearDown() override {
        // Clearing the root and draining before the window fixture's own teardown lets the screen
        // go away while the window still exists.
        window->setRootViewController(nullptr);
        plat::RunLoop::main().drain();
        WindowTest::TearDown();
    }

    // Returns the first AlertView among the window's overlay subviews, or null when none is
    // showing.
    std::shared_ptr<plat::AlertView> shownAlert() {
        for (auto& v : window->overlayView()->subviews())
            if (auto a = std::dynamic_pointer_cast<plat::AlertView>(v)) return a;
        return nullptr;
    }

    // Draws the code w by h at (40, 40) in a frame 80 pixels larger each way, which leaves a
    // 40-pixel blank margin, and writes it as a PNG; a failed write is recorded as a failure but
    // the path is still returned.
    std::string writeCode(BarcodeFormat format, const std::string& text, int w, int h,
                          const std::string& name) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(barcode_fixtures::writePNG(
            codeFrame(format, text, w, h, w + 80, h + 80, 40, 40), path));
        return path;
    }

    std::string dir;
    std::shared_ptr<TestScanner> scanner;
};

}  // namespace

TEST_F(ScanScreenTest, SettingsAndContainerAsTheOwnerGaveThem) {
    EXPECT_EQ(scanner->codeTypes(), 36607u);
    EXPECT_EQ(scanner->hiddenDataPrefixes(), std::vector<std::string>{"http://m.tarvio.example/"});
    EXPECT_EQ(scanner->fills, 1);
    ASSERT_TRUE(scanner->containerView());
    EXPECT_EQ(scanner->containerView()->frame(), scanner->view()->bounds());
    EXPECT_TRUE(scanner->containerView()->viewWithTag(64));
    // The container lies in front of everything of the screen's own.
    EXPECT_EQ(scanner->view()->subviews().back(), scanner->containerView());
    EXPECT_TRUE(scanner->tipLabel()->isHidden());
    EXPECT_EQ(scanner->waitingLabel()->text(), "");
    EXPECT_EQ(scanner->bottomWaitingLabel()->text(), "");
    EXPECT_EQ(scanner->scanRectView()->frame(), plat::Rect(10, 156, 300, 200));
    // visibleScanner points at this screen while it is shown; the return-to-screen test sees it
    // become null on disappearing.
    EXPECT_EQ(BarcodeScanViewController::visibleScanner(), scanner.get());
    // Photos only: no camera was tried, so no camera alert.
    EXPECT_FALSE(shownAlert());
}

TEST_F(ScanScreenTest, PhotosReportKindTextAndHiddenDataAfterPausing) {
    struct Case {
        BarcodeFormat format;
        std::string text;
        int w, h;
        plat::CodeKind kind;
        std::optional<std::string> hidden;
        std::string symbology;
    };
    // Only the third case has hidden data, because its text starts with the configured prefix and
    // the hidden data is what follows it; the https address in the fourth case does not match that
    // prefix.
    const std::vector<Case> cases = {
        {BarcodeFormat::EAN13, "6901234000016", 300, 120, plat::CodeKind::Goods, {}, "EAN-13"},
        {BarcodeFormat::Code128,
         "81000101250312000011",
         420,
         120,
         plat::CodeKind::Express,
         {},
         "Code128"},
        {BarcodeFormat::QRCode, "http://m.tarvio.example/a1b2", 200, 200, plat::CodeKind::QRCode,
         std::string("a1b2"), "QRCode"},
        {BarcodeFormat::QRCode,
         "https://example.org/x",
         200,
         200,
         plat::CodeKind::QRCode,
         {},
         "QRCode"},
        {BarcodeFormat::DataMatrix,
         "81000707250310000017",
         160,
         160,
         plat::CodeKind::DataMatrix,
         {},
         "DataMatrix"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        const auto path =
            writeCode(c.format, c.text, c.w, c.h, "code" + std::to_string(i) + ".png");
        scanner->scanImageFile(path);
        EXPECT_EQ(scanner->results.size(), i);  // never from inside the call
        ASSERT_TRUE(testing_support::runUntil([&] { return scanner->results.size() == i + 1; }, 5));
        const auto& r = scanner->results.back();
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.hiddenData, c.hidden);
        EXPECT_EQ(r.extraData.at("symbology"), c.symbology);
        // The screen has already paused when the delegate hears of the result.
        EXPECT_FALSE(scanner->scanningDuringResult.back());
        EXPECT_TRUE(scanner->onMainThread.back());
        EXPECT_FALSE(scanner->isScanning());
        // Resuming returns the screen to scanning, so each case starts from the same running state
        // and the next paused check means something.
        scanner->resumeScanning();
    }
    EXPECT_FALSE(shownAlert());
}

TEST_F(ScanScreenTest, BlankPhotoShowsTheNoCodeAlertAndScanningIsNotResumed) {
    const std::string path = dir + "/blank.png";
    ASSERT_TRUE(barcode_fixtures::writePNG(plat::ScanFrame::blank(400, 300), path));
    // Paused first, so the final isScanning check covers the screen state after the alert is
    // handled.
    scanner->pauseScanning();
    scanner->scanImageFile(path);
    ASSERT_TRUE(testing_support::runUntil([&] { return shownAlert() != nullptr; }, 5));
    auto alert = shownAlert();
    EXPECT_EQ(alert->tag(), 1688);
    EXPECT_EQ(alert->message(), "未在图片中发现条形码或二维码");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_TRUE(scanner->results.empty());

    // Pressing the only button reaches the delegate with tag 1688, and for that tag TestScanner
    // does not resume.
    alert->clickButtonAtIndex(0);
    plat::RunLoop::main().drain();
    EXPECT_EQ(scanner->alertTagsPressed, std::vector<std::int64_t>{1688});
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(scanner->isScanning());
}

TEST_F(ScanScreenTest, CameraThatCannotBeOpenedShowsTheCameraAlertOnAppearing) {
    // A path inside the temp folder that does not exist makes opening the camera fail; a second
    // screen is created and shown after the change, because the camera alert comes when a screen
    // appears.
    setenv("TARVIO_CAMERA_DEVICE", (dir + "/no-such-video").c_str(), 1);
    auto other = std::make_shared<TestScanner>();
    window->setRootViewController(other);
    plat::RunLoop::main().drain();
    ASSERT_TRUE(testing_support::runUntil([&] { return shownAlert() != nullptr; }, 5));
    EXPECT_EQ(shownAlert()->tag(), 1689);
    shownAlert()->clickButtonAtIndex(0);
    plat::RunLoop::main().drain();
    EXPECT_EQ(other->alertTagsPressed, std::vector<std::int64_t>{1689});
    // Photos still work without a camera.
    other->scanImageFile(writeCode(BarcodeFormat::EAN13, "6901234000023", 300, 120, "e.png"));
    ASSERT_TRUE(testing_support::runUntil([&] { return other->results.size() == 1; }, 5));
    EXPECT_EQ(other->results[0].text, "6901234000023");
}

TEST_F(ScanScreenTest, CameraFramesAreReadInsideTheScanRectangleOnly) {
    // A 1280 x 720 picture filling a 320 x 568 view (aspect fill): the rectangle
    // (10, 156, 300, 200) covers frame pixels x 450-830, y 198-451.
    auto& source = scanner->session().frameSource();
    // Aspect fill scales by 568 / 720, about 0.789, and centres the picture, which is about 1010
    // points wide, so it is shifted about 345 points left; view x 10 then maps to (10 + 345) /
    // 0.789, about 450. This code spans x 540-740 but y 40-120, above y 198, so it lies outside.
    const auto outside =
        codeFrame(BarcodeFormat::EAN13, "6901234000016", 200, 80, 1280, 720, 540, 40);
    EXPECT_TRUE(source.offerCameraFrame(outside));
    plat::RunLoop::main().drain();
    EXPECT_TRUE(scanner->results.empty());
    // This one spans x 530-750 and y 310-410, entirely within 450-830 by 198-451.
    const auto inside =
        codeFrame(BarcodeFormat::EAN13, "6901234000016", 220, 100, 1280, 720, 530, 310);
    // The frame is offered again on every poll, so the test does not depend on any single offer
    // being taken up.
    ASSERT_TRUE(testing_support::runUntil(
        [&] {
            source.offerCameraFrame(inside);
            return !scanner->results.empty();
        },
        5));
    EXPECT_EQ(scanner->results[0].kind, plat::CodeKind::Goods);
}

TEST_F(ScanScreenTest, ComingBackToTheScreenScansAgain) {
    scanner->scanImageFile(writeCode(BarcodeFormat::EAN13, "6901234000016", 300, 120, "e.png"));
    ASSERT_TRUE(testing_support::runUntil([&] { return scanner->results.size() == 1; }, 5));
    EXPECT_FALSE(scanner->isScanning());
    // Disappearing and then appearing without animation, as navigating away and back would do.
    scanner->beginAppearanceTransition(false, false);
    scanner->endAppearanceTransition();
    EXPECT_EQ(BarcodeScanViewController::visibleScanner(), nullptr);
    scanner->beginAppearanceTransition(true, false);
    scanner->endAppearanceTransition();
    EXPECT_TRUE(scanner->isScanning());
    EXPECT_EQ(BarcodeScanViewController::visibleScanner(), scanner.get());
}

// ---- The driver's scan step ------------------------------------------------------------------

#include "platform/driver/ScanStep.h"
#include "platform/driver/ScriptDriver.h"

TEST_F(ScanScreenTest, DriverScanStepHandsThePhotoToTheScreenOnScreen) {
    plat::ScriptDriver driver(*window);
    // The standard steps plus the scan step, registered on the same driver.
    driver.registerStandardSteps();
    plat::registerScanStep(driver);
    const auto path = writeCode(BarcodeFormat::Code128, "81000101250312000011", 420, 120, "c.png");
    EXPECT_EQ(driver.runScript("scan \"" + path + "\"\n", "scan.txt"), 0) << driver.lastError();
    // No runUntil here: the result has already been delivered when runScript returns.
    ASSERT_EQ(scanner->results.size(), 1u);
    EXPECT_EQ(scanner->results[0].text, "81000101250312000011");

    // A missing file fails the script with status 1 and an error that says so.
    EXPECT_EQ(driver.runScript("scan \"" + dir + "/missing.png\"\n", "scan.txt"), 1);
    EXPECT_NE(driver.lastError().find("no image file"), std::string::npos) << driver.lastError();

    // With a plain controller as root there is no scanning screen, so even the valid photo fails.
    window->setRootViewController(std::make_shared<plat::ViewController>());
    plat::RunLoop::main().drain();
    EXPECT_EQ(driver.runScript("scan \"" + path + "\"\n", "scan.txt"), 1);
    EXPECT_NE(driver.lastError().find("no scanning screen"), std::string::npos)
        << driver.lastError();
}
