#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// An earlier scan screen titled "扫码": the scan screen embedded as a child, a zbar camera reader
// view over it, masks above and below the scan band, four corner marks and a red aiming line,
// and "手动输入" on the bar. The reader runs while the screen shows and lets one read through
// per appearance: the first read beeps and opens the drug detail for the code. Nothing opens
// this screen at present; it is registered by class name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/JK_BaseViewController.h"
#include "platform/services/BarcodeScanResult.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ZBarReaderView.h"
#include "widgets/RUILabel.h"

class TBScanBarcodeQRViewController;

class ALScanViewController : public JK_BaseViewController, public plat::ZBarReaderViewDelegate {
  public:
    ~ALScanViewController() override;

    static constexpr const char* kTitle = "扫码";
    static constexpr const char* kHint =
        "请将条形码置于扫描框的红线内，避免反光和阴影，提示：【中国药品电子监管码】和【商品码】"
        "一般分别位于药盒的背面和侧面";

    void viewDidLoad() override;
    // Starts the reader view.
    void viewWillAppear(bool animated) override;
    // Stops the reader view.
    void viewWillDisappear(bool animated) override;

    void addAllUIResources();
    void initRightButton();
    void navEventActionHandler() override { handleInputAction(); }
    void handleInputAction();
    // The reader's read callback with the codes of one read: the first read of an appearance
    // beeps and passes the first code on.
    void readerViewDidReadSymbols(plat::ZBarReaderView& readerView,
                                  const std::vector<plat::BarcodeScanResult>& symbols,
                                  const plat::ScanFrame& image) override;
    void ScanResult(const std::string& code);

    void addTopMaskView();
    void addBottomMaskView();
    void add4CornerView();
    void addScanInfoView();
    void addBarCodeView();
    // The zbar camera reader view over the whole content view, with this screen reading it.
    void addScanReaderView();
    void addScanImageView();

    // Sound playback is not available on this machine: the beep is counted instead of played.
    int beepsPlayed() const { return beepsPlayed_; }

    std::uint32_t soundID = 0;
    double _yOffSet = 0;
    std::shared_ptr<RUILabel> barCodeLabel;
    std::shared_ptr<plat::ImageView> scanImageView;
    std::shared_ptr<plat::TextField> inputField;  // never created
    bool isScan = false;
    std::shared_ptr<TBScanBarcodeQRViewController> scanVc;
    std::shared_ptr<plat::ZBarReaderView> readerView;
    std::shared_ptr<plat::TextView> resultText;
    std::string urlString;

    std::shared_ptr<plat::View> topMaskView() const { return topMask_; }
    std::shared_ptr<plat::View> bottomMaskView() const { return bottomMask_; }
    std::shared_ptr<plat::View> cornerView() const { return cornerView_; }
    std::shared_ptr<plat::Layer> aimingLine() const { return aimingLine_; }

  private:
    void playSystemSound();

    int beepsPlayed_ = 0;
    std::shared_ptr<plat::View> topMask_;
    std::shared_ptr<plat::View> bottomMask_;
    std::shared_ptr<plat::View> cornerView_;
    std::shared_ptr<plat::Layer> aimingLine_;
};
