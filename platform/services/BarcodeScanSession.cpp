/*
 * Runs the scanning screen's decoding. The frame source hands camera and photo frames to
 * handleFrame, which decodes each with the decoder or a copy of it aimed at the right rectangle. A
 * found code goes through report, which pauses scanning and posts the result to the main run loop;
 * alerts are posted the same way. Posted work holds a weak reference to alive_, so work still
 * queued after the session is destroyed does nothing.
 */
#include "platform/services/BarcodeScanSession.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"

namespace plat {

BarcodeScanSession::BarcodeScanSession() {
    // Camera frames and scanned photos both arrive here; the origin tells them apart.
    source_.setFrameHandler(
        [this](const ScanFrame& frame, FrameOrigin origin) { handleFrame(frame, origin); });
    source_.setCameraFailureHandler(
        [this](const std::string& reason) { alert(cameraUnavailableAlert(reason)); });
}

BarcodeScanSession::~BarcodeScanSession() {
    // The capture thread must be gone before the handlers that point at this session.
    source_.closeCamera();
    source_.setFrameHandler(nullptr);
    source_.setCameraFailureHandler(nullptr);
}

ScanAlert BarcodeScanSession::noCodeInPhotoAlert() {
    ScanAlert a;
    a.tag = ScanAlert::kNoCodeInPhotoTag;
    a.title = "提示";
    a.message = "未在图片中发现条形码或二维码";
    a.buttonTitle = "确定";
    return a;
}

ScanAlert BarcodeScanSession::cameraUnavailableAlert(const std::string& reason) {
    ScanAlert a;
    a.tag = ScanAlert::kCameraUnavailableTag;
    a.title = "无法使用相机";
    a.message = "请检查相机是否连接，并在设备的设置中允许本应用使用相机";
    a.buttonTitle = "确定";
    a.reason = reason;
    return a;
}

ScanAlert BarcodeScanSession::noCameraHintAlert() {
    ScanAlert a;
    a.tag = ScanAlert::kNoCameraHintTag;
    a.title = "本机没有相机";
    a.message = "把含有条形码或二维码的图片拖到本窗口上即可扫描；脚本中用 scan 加图片路径";
    a.buttonTitle = "确定";
    return a;
}

bool BarcodeScanSession::startCamera(const std::string& device) {
    const CameraStatus status = source_.openCamera(device);
    if (status == CameraStatus::Opened) {
        // Applied before capture starts, so a session paused earlier stays paused on the newly
        // opened camera.
        source_.setPaused(paused_);
        if (source_.startCapture()) return true;
    }
    // Reached both when opening fails and when capture will not start; the camera is closed in
    // either case.
    log::info(strformat("camera not available: %s", source_.cameraError().c_str()));
    source_.closeCamera();
    alert(cameraUnavailableAlert(source_.cameraError()));
    return false;
}

void BarcodeScanSession::stopCamera() {
    source_.closeCamera();
}

// Only stored: the frame rectangle is worked out per frame in handleFrame, since it depends on the
// frame's size.
void BarcodeScanSession::setViewScanRect(std::optional<Rect> viewRect, Size viewSize) {
    viewScanRect_ = viewRect;
    viewSize_ = viewSize;
}

void BarcodeScanSession::pauseScanning() {
    paused_ = true;
    source_.setPaused(true);
}

void BarcodeScanSession::resumeScanning() {
    paused_ = false;
    source_.setPaused(false);
}

// A false from the source gives the no-code alert here; a frame it does deliver is answered in
// handleFrame.
void BarcodeScanSession::scanImageFile(const std::string& path) {
    if (!source_.scanImageFile(path)) alert(noCodeInPhotoAlert());
}

void BarcodeScanSession::handleFrame(const ScanFrame& frame, FrameOrigin origin) {
    // Photos are read even while paused, on a copy with no rectangle, so the whole picture is
    // searched and the live decoder keeps its own rectangle.
    if (origin == FrameOrigin::ImageFile) {
        BarcodeDecoder whole = decoder_;
        whole.setScanRect(std::nullopt);
        if (auto result = whole.decode(frame)) {
            report(*result);
        } else {
            alert(noCodeInPhotoAlert());
        }
        return;
    }
    // A frame that was on its way when scanning paused is not read.
    if (paused_) return;
    if (viewScanRect_) {
        BarcodeDecoder aimed = decoder_;
        // Mapped anew for every frame, so a change of frame size is followed.
        aimed.setScanRect(
            frameRectForViewRect(*viewScanRect_, viewSize_, frame.width, frame.height));
        if (auto result = aimed.decode(frame)) report(*result);
        return;
    }
    // Without a view rectangle, the decoder's own rectangle applies.
    if (auto result = decoder_.decode(frame)) report(*result);
}

void BarcodeScanSession::report(const BarcodeScanResult& result) {
    // Paused before the owner hears of the code, so no second code follows while it acts.
    pauseScanning();
    // The result is captured by value; the check skips the handler if the session was destroyed
    // before the main loop ran this.
    std::weak_ptr<int> alive = alive_;
    RunLoop::main().post([this, alive, result] {
        if (alive.expired()) return;
        if (onResult_) onResult_(result);
    });
}

void BarcodeScanSession::alert(const ScanAlert& a) {
    // Unlike report, an alert does not pause scanning.
    std::weak_ptr<int> alive = alive_;
    RunLoop::main().post([this, alive, a] {
        if (alive.expired()) return;
        if (onAlert_) onAlert_(a);
    });
}

Rect BarcodeScanSession::frameRectForViewRect(const Rect& viewRect, const Size& viewSize,
                                              int frameWidth, int frameHeight) {
    // Any zero or negative size gives an empty rectangle.
    if (viewSize.width <= 0 || viewSize.height <= 0 || frameWidth <= 0 || frameHeight <= 0) {
        return {};
    }
    // Aspect fill: the larger scale covers the view; the frame is centred on it.
    const double scale = std::max(viewSize.width / frameWidth, viewSize.height / frameHeight);
    // Example: view 1600x3600, frame 800x1200: scale is max(2, 3) = 3, offsetX = (2400 - 1600) / 2
    // = 400, offsetY = 0; a view rectangle (200, 300, 600, 600) becomes (200, 100, 200, 200) in
    // the frame.
    const double offsetX = (frameWidth * scale - viewSize.width) / 2;
    const double offsetY = (frameHeight * scale - viewSize.height) / 2;
    const Rect inFrame((viewRect.minX() + offsetX) / scale, (viewRect.minY() + offsetY) / scale,
                       std::abs(viewRect.width()) / scale, std::abs(viewRect.height()) / scale);
    return inFrame.intersection(Rect(0, 0, frameWidth, frameHeight));
}

}  // namespace plat
