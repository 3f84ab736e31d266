#pragma once
// The machinery of the camera barcode-scanning screen, without its views: frames from the
// camera or a chosen photo go through the decoder; a code pauses scanning and is reported on
// the main thread; a photo without a code and a camera that cannot be used are reported as the
// screen's two alerts. The screen owns one session, shows the alerts and resumes scanning.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/services/BarcodeDecoder.h"
#include "platform/services/BarcodeScanResult.h"
#include "platform/services/FrameSource.h"

namespace plat {

struct ScanAlert {
    // Tags of the screen's own alerts; its owner does not resume scanning after these.
    static constexpr int kNoCodeInPhotoTag = 1688;
    static constexpr int kCameraUnavailableTag = 1689;
    // How to scan a picture, on a desktop without a camera.
    static constexpr int kNoCameraHintTag = 1690;

    int tag = 0;
    std::string title;
    std::string message;
    std::string buttonTitle;
    std::string reason;  // why, for the log (the camera's error); not shown
};

class BarcodeScanSession {
  public:
    using ResultHandler = std::function<void(const BarcodeScanResult& result)>;
    using AlertHandler = std::function<void(const ScanAlert& alert)>;

    BarcodeScanSession();
    ~BarcodeScanSession();
    BarcodeScanSession(const BarcodeScanSession&) = delete;
    BarcodeScanSession& operator=(const BarcodeScanSession&) = delete;

    // Selection, hidden-data prefixes and the scan rectangle (pixels of the camera frame; see
    // frameRectForViewRect). Set them from the main thread.
    BarcodeDecoder& decoder() { return decoder_; }
    FrameSource& frameSource() { return source_; }

    void setResultHandler(ResultHandler handler) { onResult_ = std::move(handler); }
    void setAlertHandler(AlertHandler handler) { onAlert_ = std::move(handler); }

    // Opens the camera and starts reading its frames. False when it cannot be used; the
    // camera alert then follows on the main thread.
    bool startCamera(const std::string& device = {});
    void stopCamera();

    // Scanning runs until a code is found; reporting it pauses scanning until resumed.
    void pauseScanning();
    void resumeScanning();
    bool isScanning() const { return !paused_; }

    // A chosen photo, read whole (the scan rectangle aims the live camera only). A code pauses
    // scanning and is reported; a photo without one, or a file that is no picture, gives the
    // no-code alert. Either answer comes on the main thread after this returns.
    void scanImageFile(const std::string& path);

    // The camera picture fills the view and keeps its proportions (the overflow is cut off):
    // the part of a frame of frameWidth x frameHeight pixels under viewRect of a view of
    // viewSize points, clipped to the frame.
    static Rect frameRectForViewRect(const Rect& viewRect, const Size& viewSize, int frameWidth,
                                     int frameHeight);

    // The scan rectangle in points of a view of viewSize that the camera picture fills: each
    // camera frame is then read under it, whatever the frame's size (the decoder's own
    // rectangle is used while this is unset).
    void setViewScanRect(std::optional<Rect> viewRect, Size viewSize = {});

    static ScanAlert noCodeInPhotoAlert();
    static ScanAlert cameraUnavailableAlert(const std::string& reason);
    static ScanAlert noCameraHintAlert();

  private:
    void handleFrame(const ScanFrame& frame, FrameOrigin origin);
    void report(const BarcodeScanResult& result);
    void alert(const ScanAlert& alert);

    BarcodeDecoder decoder_;
    FrameSource source_;
    ResultHandler onResult_;
    AlertHandler onAlert_;
    bool paused_ = false;
    std::optional<Rect> viewScanRect_;
    Size viewSize_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted work checks it
};

}  // namespace plat
