/*
 * Drives BarcodeScanSession with photo files and camera frames, and checks what reaches its result
 * and alert handlers, on which thread and when. A Recorder attached to each session logs every
 * event and whether it ran on the main thread. settle runs the main RunLoop until the expected
 * count arrives, then drains once more so surplus events show up. The tests expect reports never
 * to come from inside the calling method, a found code to pause scanning until resumeScanning, and
 * camera frames to be taken one at a time. The last test checks the static mapping from view
 * rectangles to frame pixels.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/services/BarcodeScanSession.h"
#include "tests/platform/services/BarcodeFixtures.h"
#include "tests/support/TestSupport.h"

using barcode_fixtures::codeFrame;
using plat::BarcodeScanResult;
using plat::BarcodeScanSession;
using plat::ScanAlert;
using ZXing::BarcodeFormat;

namespace {

struct Recorder {
    std::vector<BarcodeScanResult> results;
    std::vector<ScanAlert> alerts;
    // Holds one entry per event of either kind, in arrival order, so a single comparison checks
    // the thread of every callback.
    std::vector<bool> onMainThread;

    // The handlers capture this, so the Recorder must stay at the same address after attach.
    void attach(BarcodeScanSession& session) {
        session.setResultHandler([this](const BarcodeScanResult& r) {
            results.push_back(r);
            onMainThread.push_back(plat::RunLoop::main().isMainThread());
        });
        session.setAlertHandler([this](const ScanAlert& a) {
            alerts.push_back(a);
            onMainThread.push_back(plat::RunLoop::main().isMainThread());
        });
    }
    std::size_t events() const { return results.size() + alerts.size(); }
};

// Runs the main loop until n events arrived, then a little longer to catch extra ones.
void settle(const Recorder& rec, std::size_t n) {
    // This gives up after the limit of 5 even if fewer than n events came, so the assertions that
    // follow report the shortfall.
    testing_support::runUntil([&] { return rec.events() >= n; }, 5);
    plat::RunLoop::main().drain();
}

}  // namespace

class BarcodeScanSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Binding the main loop to the gtest thread makes isMainThread true for callbacks that
        // drain runs here.
        plat::RunLoop::main().bindToCurrentThread();
        dir = testing_support::makeTempDir("session");
    }
    std::string dir;
};

TEST_F(BarcodeScanSessionTest, PhotoWithACodePausesThenReportsOnTheMainThread) {
    // A 300x120 EAN-13 drawn at (40, 40) on a 400x200 canvas.
    const auto ean = codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 400, 200, 40, 40);
    ASSERT_TRUE(barcode_fixtures::writePNG(ean, dir + "/ean.png"));

    BarcodeScanSession session;
    Recorder rec;
    rec.attach(session);
    // A scan band that misses the code: a chosen photo is read whole all the same.
    session.decoder().setScanRect(plat::Rect(0, 0, 10, 10));
    session.scanImageFile(dir + "/ean.png");
    EXPECT_EQ(rec.events(), 0u);         // never from inside the call
    EXPECT_FALSE(session.isScanning());  // paused before the report
    settle(rec, 1);
    ASSERT_EQ(rec.results.size(), 1u);
    EXPECT_TRUE(rec.alerts.empty());
    // The EAN-13 number is expected to be classed as CodeKind::Goods.
    EXPECT_EQ(rec.results[0].kind, plat::CodeKind::Goods);
    EXPECT_EQ(rec.results[0].text, "6901234567892");
    EXPECT_EQ(rec.onMainThread, std::vector<bool>{true});
}

TEST_F(BarcodeScanSessionTest, PhotoWithoutACodeGivesTheNoCodeAlert) {
    ASSERT_TRUE(barcode_fixtures::writePNG(plat::ScanFrame::blank(320, 240), dir + "/blank.png"));
    // A .png file with text content and a missing file are both expected to fail the same way as a
    // blank image.
    std::ofstream(dir + "/text.png") << "no picture";

    BarcodeScanSession session;
    Recorder rec;
    rec.attach(session);
    // All three scans are queued before settle, and each is expected to give its own alert.
    for (const std::string name : {"blank.png", "text.png", "missing.png"}) {
        session.scanImageFile(dir + "/" + name);
    }
    settle(rec, 3);
    EXPECT_TRUE(rec.results.empty());
    ASSERT_EQ(rec.alerts.size(), 3u);
    for (const auto& a : rec.alerts) {
        EXPECT_EQ(a.tag, ScanAlert::kNoCodeInPhotoTag);
        // The constant is also pinned to its literal value, so renumbering it fails the test.
        EXPECT_EQ(a.tag, 1688);
        EXPECT_FALSE(a.message.empty());
    }
    EXPECT_TRUE(session.isScanning());  // nothing found, nothing paused
}

TEST_F(BarcodeScanSessionTest, CameraThatCannotBeOpenedGivesTheCameraAlert) {
    BarcodeScanSession session;
    Recorder rec;
    rec.attach(session);
    // startCamera returns false at once, but the alert still arrives later through the main loop.
    EXPECT_FALSE(session.startCamera("/dev/video-that-is-not-there"));
    EXPECT_FALSE(session.frameSource().isCameraOpen());
    settle(rec, 1);
    ASSERT_EQ(rec.alerts.size(), 1u);
    EXPECT_EQ(rec.alerts[0].tag, ScanAlert::kCameraUnavailableTag);
    EXPECT_EQ(rec.alerts[0].tag, 1689);
    EXPECT_NE(rec.alerts[0].reason.find("/dev/video-that-is-not-there"), std::string::npos);
    // The reason is for the log; the user sees a plain message.
    EXPECT_EQ(rec.alerts[0].message.find("/dev/"), std::string::npos);

    // An ordinary file is not a camera either, and a repeated failure gives a second alert rather
    // than being suppressed.
    std::ofstream(dir + "/video0") << "not a camera";
    EXPECT_FALSE(session.startCamera(dir + "/video0"));
    settle(rec, 2);
    ASSERT_EQ(rec.alerts.size(), 2u);
    EXPECT_EQ(rec.alerts[1].tag, 1689);
}

TEST_F(BarcodeScanSessionTest, CameraFramesReportOneCodeThenWaitForResume) {
    BarcodeScanSession session;
    Recorder rec;
    rec.attach(session);
    const auto frame =
        codeFrame(BarcodeFormat::Code128, "81234567890123456789", 400, 100, 1280, 720, 400, 300);
    auto& source = session.frameSource();

    // Frames come from the capture thread.
    bool offered = false;
    // Joining the thread before the check makes offered safe to read; the report still has to pass
    // through the main loop.
    std::thread([&] { offered = source.offerCameraFrame(frame); }).join();
    EXPECT_TRUE(offered);
    settle(rec, 1);
    ASSERT_EQ(rec.results.size(), 1u);
    EXPECT_EQ(rec.results[0].kind, plat::CodeKind::Express);
    EXPECT_EQ(rec.results[0].text, "81234567890123456789");
    EXPECT_FALSE(session.isScanning());

    // Paused: further frames are not even taken.
    EXPECT_FALSE(source.offerCameraFrame(frame));
    // Draining shows that the refused offer queued nothing.
    plat::RunLoop::main().drain();
    EXPECT_EQ(rec.results.size(), 1u);

    // After resumeScanning the same frame is taken and reported again.
    session.resumeScanning();
    EXPECT_TRUE(source.offerCameraFrame(frame));
    settle(rec, 2);
    EXPECT_EQ(rec.results.size(), 2u);
}

TEST_F(BarcodeScanSessionTest, OnlyOneCameraFrameWaitsForTheMainThread) {
    BarcodeScanSession session;
    Recorder rec;
    rec.attach(session);
    auto& source = session.frameSource();
    const auto blank = plat::ScanFrame::blank(640, 480);
    EXPECT_TRUE(source.offerCameraFrame(blank));
    // offerCameraFrame returns false while a frame is still waiting for the main loop.
    EXPECT_FALSE(source.offerCameraFrame(blank));  // the first is still queued
    plat::RunLoop::main().drain();
    // The drain consumed the queued frame, which frees the single slot.
    EXPECT_TRUE(source.offerCameraFrame(blank));
    EXPECT_FALSE(source.offerCameraFrame(plat::ScanFrame{}));  // empty frames are refused
    plat::RunLoop::main().drain();
    EXPECT_EQ(rec.events(), 0u);  // blank frames: no code, and no alert for the live camera
}

TEST_F(BarcodeScanSessionTest, CameraFramesAreReadInsideTheScanRectangleOnly) {
    BarcodeScanSession session;
    Recorder rec;
    rec.attach(session);
    const auto frame =
        codeFrame(BarcodeFormat::EAN13, "6901234567892", 300, 120, 1280, 720, 60, 60);
    // The code sits near the top at y 60. This band covers y 260 to 460 and misses it; the band
    // set later covers y 40 to 240 and contains it.
    session.decoder().setScanRect(plat::Rect(20, 260, 1240, 200));
    EXPECT_TRUE(session.frameSource().offerCameraFrame(frame));
    plat::RunLoop::main().drain();
    EXPECT_EQ(rec.events(), 0u);
    // No code in the band means no report and no pause.
    EXPECT_TRUE(session.isScanning());

    session.decoder().setScanRect(plat::Rect(20, 40, 1240, 200));
    EXPECT_TRUE(session.frameSource().offerCameraFrame(frame));
    settle(rec, 1);
    ASSERT_EQ(rec.results.size(), 1u);
    EXPECT_EQ(rec.results[0].text, "6901234567892");
}

TEST_F(BarcodeScanSessionTest, NothingArrivesAfterTheSessionIsGone) {
    Recorder rec;
    {
        // The session is destroyed while a photo alert and a camera frame may still be queued; the
        // later drain must run neither handler.
        BarcodeScanSession session;
        rec.attach(session);
        session.scanImageFile(dir + "/missing.png");
        EXPECT_TRUE(session.frameSource().offerCameraFrame(plat::ScanFrame::blank(64, 64)));
    }
    plat::RunLoop::main().drain();
    EXPECT_EQ(rec.events(), 0u);
}

TEST(BarcodeScanSessionMapping, ViewRectangleToFramePixels) {
    struct Case {
        plat::Rect view;
        plat::Size viewSize;
        int fw, fh;
        plat::Rect expected;
    } cases[] = {
        // Same proportions, twice the pixels.
        {{10, 156, 300, 200}, {320, 568}, 640, 1136, {20, 312, 600, 400}},
        // A 1280 x 720 landscape frame behind a 320 x 568 portrait view: scaled to 568 high
        // (factor 0.789), about 1009.8 wide, the sides cut off equally.
        {{0, 0, 320, 568}, {320, 568}, 1280, 720, {437.2, 0, 405.6, 720}},
        // Outside the picture: clipped away.
        {{-50, -50, 20, 20}, {320, 568}, 640, 1136, {}},
        {{10, 10, 10, 10}, {0, 0}, 640, 480, {}},
    };
    // Values must match within 0.5 pixel. In the second case the scale is 568/720 = 0.789, so the
    // 320 view points cover 320/0.789 = 405.6 frame pixels, centred at (1280 - 405.6)/2 = 437.2. A
    // zero view size gives an empty rect.
    for (const auto& c : cases) {
        const plat::Rect r =
            BarcodeScanSession::frameRectForViewRect(c.view, c.viewSize, c.fw, c.fh);
        EXPECT_NEAR(r.x(), c.expected.x(), 0.5);
        EXPECT_NEAR(r.y(), c.expected.y(), 0.5);
        EXPECT_NEAR(r.width(), c.expected.width(), 0.5);
        EXPECT_NEAR(r.height(), c.expected.height(), 0.5);
    }
}
