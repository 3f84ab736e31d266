#pragma once
// The camera barcode-scanning screen: a camera picture under a scan rectangle, decoding through
// a BarcodeScanSession, a container view on top that the owner fills with its own bar, masks
// and hints, and the screen's own two alerts (no code in a chosen photo, tag 1688; camera
// cannot be used, tag 1689). Owners specialise it: they set the settings, act as its delegate
// and take each decoded code. The camera starts when the screen shows and stops when it goes;
// photos (a dropped file, the driver's `scan IMAGE`) are read whole at any time.
//
// With the environment variable TARVIO_CAMERA_DEVICE set to "none" the screen reads photos
// only: no camera is opened and no camera alert is shown (headless runs, demos). On a desktop
// with no camera at all (none named, no video device) the first scanning screen of the run
// says how to scan a picture instead (tag 1690), and later ones say nothing: the camera alert
// on every visit would only repeat what cannot change.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/services/BarcodeScanResult.h"
#include "platform/services/BarcodeScanSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace plat {

class BarcodeScanViewController;

class BarcodeScanDelegate {
  public:
    virtual ~BarcodeScanDelegate() = default;
    // The screen asks its owner to fill the container view (once, when the view loads).
    virtual void fillContainerView(BarcodeScanViewController& /*scanner*/, View& /*container*/) {}
    // A decoded code, on the main thread; scanning is paused before this call.
    virtual void didScanResult(BarcodeScanViewController& /*scanner*/,
                               const BarcodeScanResult& /*result*/) {}
    // The user left scanning (the screen went away without a code).
    virtual void didCancelScan(BarcodeScanViewController& /*scanner*/) {}
    // A button of one of the screen's alerts was pressed, after the screen's own handling.
    virtual void alertViewClickedButtonAtIndex(BarcodeScanViewController& /*scanner*/,
                                               AlertView& /*alert*/, std::int64_t /*index*/) {}
};

class BarcodeScanViewController : public ViewController, public AlertViewDelegate {
  public:
    static constexpr std::int64_t kNoCodeInPhotoAlertTag = ScanAlert::kNoCodeInPhotoTag;
    static constexpr std::int64_t kCameraAlertTag = ScanAlert::kCameraUnavailableTag;
    static constexpr std::int64_t kNoCameraHintTag = ScanAlert::kNoCameraHintTag;

    BarcodeScanViewController();
    ~BarcodeScanViewController() override;

    // ---- Settings (before the screen shows) -----------------------------------------------
    // Not owned; cleared by the owner before it goes (an owner that is this screen need not).
    void setDelegate(BarcodeScanDelegate* delegate) { delegate_ = delegate; }
    BarcodeScanDelegate* delegate() const { return delegate_; }
    // The code-type selection (bits of plat::code_type; 0x8EFF = barcodes and 2-D codes).
    void setCodeTypes(std::uint32_t mask);
    std::uint32_t codeTypes() const;
    // Web-address prefixes behind which a QR code carries hidden data.
    void setHiddenDataPrefixes(std::vector<std::string> prefixes);
    const std::vector<std::string>& hiddenDataPrefixes() const;
    // The tip line above the scan rectangle.
    void setTipHidden(bool hidden);
    bool isTipHidden() const { return tipHidden_; }
    // The frame drawn around a caught code.
    void setCodeCatchFrameEnabled(bool on) { catchFrame_ = on; }
    bool isCodeCatchFrameEnabled() const { return catchFrame_; }
    // The two texts shown while waiting for a code (inside and below the rectangle).
    void setWaitingText(const std::string& text);
    const std::string& waitingText() const { return waitingText_; }
    void setBottomWaitingText(const std::string& text);
    const std::string& bottomWaitingText() const { return bottomWaitingText_; }
    // The scan rectangle in points of the screen's view; only codes inside it are read from
    // the camera.
    void setScanRect(const Rect& rect);
    const Rect& scanRect() const { return scanRect_; }

    // ---- Views -----------------------------------------------------------------------------
    // Full size, transparent, in front of everything of the screen's own.
    const std::shared_ptr<View>& containerView() const { return container_; }
    const std::shared_ptr<View>& scanRectView() const { return rectView_; }
    const std::shared_ptr<Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<Label>& waitingLabel() const { return waitingLabel_; }
    const std::shared_ptr<Label>& bottomWaitingLabel() const { return bottomWaitingLabel_; }
    // The alert shown now (null when none).
    const std::shared_ptr<AlertView>& currentAlert() const { return alert_; }

    // ---- Scanning --------------------------------------------------------------------------
    void pauseScanning();
    void resumeScanning();
    bool isScanning() const;
    // Reads a chosen photo (PNG or JPEG) whole: a code is reported like a camera code, a
    // photo without one gives the no-code alert; either comes on the main thread later.
    void scanImageFile(const std::string& path);
    // The front-most scanning screen on screen now (photos dropped on the window go to it).
    static BarcodeScanViewController* visibleScanner();
    // Forgets that this run has said how to scan without a camera, so the next screen says it
    // again, as in a new run (tests, before each case).
    static void resetNoCameraHint();

    BarcodeScanSession& session() { return session_; }

    // ---- ViewController --------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The screen's own alert handling, then the delegate's.
    void alertViewClickedButtonAtIndex(AlertView& alertView, std::int64_t buttonIndex) override;

  private:
    void showAlert(const ScanAlert& alert);
    void handleResult(const BarcodeScanResult& result);
    void applyScanRect();
    void layoutScanViews();

    BarcodeScanSession session_;
    BarcodeScanDelegate* delegate_ = nullptr;
    bool tipHidden_ = false;
    bool catchFrame_ = true;
    std::string waitingText_ = "正在加载...";
    std::string bottomWaitingText_ = "将条码/二维码放入框内，即可自动扫描";
    Rect scanRect_{10, 156, 300, 200};
    bool cameraStarted_ = false;
    bool resultSinceAppear_ = false;

    std::shared_ptr<View> preview_;  // the camera picture's place
    std::shared_ptr<View> rectView_;
    std::shared_ptr<View> scanLine_;
    std::shared_ptr<Label> tipLabel_;
    std::shared_ptr<Label> waitingLabel_;
    std::shared_ptr<Label> bottomWaitingLabel_;
    std::shared_ptr<View> catchView_;
    std::shared_ptr<View> container_;
    std::shared_ptr<AlertView> alert_;
};

}  // namespace plat
