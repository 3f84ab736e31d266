/*
 * Checks FrameSource's camera opening and image-file scanning without real camera hardware. Each
 * bad device maps to its own CameraStatus and leaves no camera open. Device lookup follows the
 * TARVIO_CAMERA_DEVICE variable and the setDeviceDirectory setting, which are both process-wide,
 * so the tests that change them restore them. Scanned images reach the frame handler as ScanFrame
 * values, and here BarcodeDecoder decodes each one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/services/BarcodeDecoder.h"
#include "platform/services/FrameSource.h"
#include "tests/platform/services/BarcodeFixtures.h"
#include "tests/support/TestSupport.h"

using plat::CameraStatus;
using plat::FrameOrigin;
using plat::FrameSource;

TEST(FrameSource, MissingCameraReportsNoDevice) {
    FrameSource source;
    // A path that does not exist gives NoDevice, and the error text must name the path so the user
    // can see which device was tried.
    EXPECT_EQ(source.openCamera("/dev/video-that-is-not-there"), CameraStatus::NoDevice);
    EXPECT_FALSE(source.isCameraOpen());
    EXPECT_NE(source.cameraError().find("/dev/video-that-is-not-there"), std::string::npos);
    EXPECT_FALSE(source.startCapture());
    source.closeCamera();  // harmless when nothing is open
}

// Three things that exist but are not cameras are tried: a regular file holding text, the
// /dev/null character device and a directory. Each must give CannotOpen rather than NoDevice.
TEST(FrameSource, DeviceThatIsNoCameraCannotBeOpened) {
    const std::string dir = testing_support::makeTempDir("camera");
    std::ofstream(dir + "/video0") << "not a video device";
    for (const auto& device : {dir + "/video0", std::string("/dev/null"), dir}) {
        SCOPED_TRACE(device);
        FrameSource source;
        EXPECT_EQ(source.openCamera(device), CameraStatus::CannotOpen);
        EXPECT_FALSE(source.isCameraOpen());
        EXPECT_FALSE(source.cameraError().empty());
        EXPECT_FALSE(source.startCapture());
    }
}

TEST(FrameSource, DeviceWithoutPermissionIsReportedSo) {
    // Permission bits do not stop root, so the NotPermitted case can only be checked as an
    // ordinary user.
    if (::geteuid() == 0) GTEST_SKIP() << "root may open any device";
    const std::string dir = testing_support::makeTempDir("camera");
    const std::string device = dir + "/video0";
    std::ofstream(device) << "x";
    ::chmod(device.c_str(), 0);
    FrameSource source;
    EXPECT_EQ(source.openCamera(device), CameraStatus::NotPermitted);
    EXPECT_FALSE(source.isCameraOpen());
}

TEST(FrameSource, DefaultDeviceFollowsTheEnvironment) {
    ::setenv("TARVIO_CAMERA_DEVICE", "/dev/video-test-7", 1);
    EXPECT_EQ(FrameSource::defaultCameraDevice(), "/dev/video-test-7");
    FrameSource source;
    EXPECT_EQ(source.openCamera(), CameraStatus::NoDevice);
    ::unsetenv("TARVIO_CAMERA_DEVICE");
    // rfind with position 0 is a prefix test: once the variable is gone, the default must start
    // with /dev/video.
    EXPECT_EQ(FrameSource::defaultCameraDevice().rfind("/dev/video", 0), 0u);
}

// A camera is there to try when one is named or a videoN device exists; "none" switches it off.
TEST(FrameSource, CameraPresentWhenNamedOrAVideoDeviceExists) {
    const std::string dir = testing_support::makeTempDir("devices");
    // Sends the videoN lookup to a temp directory; the setting is process-wide, hence the reset at
    // the end.
    FrameSource::setDeviceDirectory(dir);
    struct Case {
        const char* env;  // nullptr: not set
        bool device;      // dir/video0 exists
        bool present;
    } cases[] = {
        {nullptr, false, false},
        {"", false, false},
        {nullptr, true, true},
        {"none", true, false},
        {"/nowhere/video3", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + (c.device ? " +video0" : ""));
        if (c.env)
            ::setenv("TARVIO_CAMERA_DEVICE", c.env, 1);
        else
            ::unsetenv("TARVIO_CAMERA_DEVICE");
        if (c.device)
            std::ofstream(dir + "/video0") << "x";
        else
            std::remove((dir + "/video0").c_str());
        // Worked cases: an empty variable with no video0 is treated like an unset one, so no
        // camera is present. "/nowhere/video3" counts as present although the path does not exist,
        // because naming a device is enough.
        EXPECT_EQ(FrameSource::cameraPresent(), c.present);
        // With the variable unset or empty, the default is dir/video0 even when that file is
        // missing.
        if (!c.env || !*c.env) {
            EXPECT_EQ(FrameSource::defaultCameraDevice(), dir + "/video0");
        }
    }
    ::unsetenv("TARVIO_CAMERA_DEVICE");
    FrameSource::setDeviceDirectory("/dev");
}

TEST(FrameSource, ImageFilesReachTheFrameHandler) {
    const std::string dir = testing_support::makeTempDir("photos");
    const auto ean = barcode_fixtures::codeFrame(ZXing::BarcodeFormat::EAN13, "6901234567892", 300,
                                                 120, 400, 200, 40, 40);
    ASSERT_TRUE(barcode_fixtures::writePNG(ean, dir + "/ean.png"));
    ASSERT_TRUE(barcode_fixtures::writePNG(plat::ScanFrame::blank(320, 240), dir + "/blank.png"));
    // The file begins like a PNG but is not one, so decoding must fail rather than yield a frame.
    std::ofstream(dir + "/broken.png") << "\x89PNG but not really";

    FrameSource source;
    const plat::BarcodeDecoder decoder;
    int frames = 0;
    std::optional<plat::BarcodeScanResult> last;
    // The handler overwrites last on every frame, so a frame with no code resets it to empty.
    source.setFrameHandler([&](const plat::ScanFrame& frame, FrameOrigin origin) {
        ++frames;
        EXPECT_EQ(origin, FrameOrigin::ImageFile);
        last = decoder.decode(frame);
    });

    EXPECT_TRUE(source.scanImageFile(dir + "/ean.png"));
    EXPECT_EQ(frames, 1);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->text, "6901234567892");

    // A photo without a code is still a frame; the decoder finds nothing in it.
    EXPECT_TRUE(source.scanImageFile(dir + "/blank.png"));
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(last.has_value());

    // Files that are no picture never reach the handler.
    EXPECT_FALSE(source.scanImageFile(dir + "/broken.png"));
    EXPECT_FALSE(source.scanImageFile(dir + "/missing.png"));
    EXPECT_EQ(frames, 2);

    // Without a handler a readable file is simply dropped.
    FrameSource bare;
    // Here true reports that the file was read, not that anyone received the frame.
    EXPECT_TRUE(bare.scanImageFile(dir + "/ean.png"));
}
