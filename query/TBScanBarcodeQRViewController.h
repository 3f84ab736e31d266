#pragma once
// The screen on which the user scans a drug's code. It specialises the camera scanning screen:
// it hands the scanner its settings, fills the scanner's container with its own bar (back,
// title "扫码", "手动输入"), two translucent masks around the scan band and a hint, and turns
// each decoded code into a code text that opens the drug detail screen as a new query.
#include <memory>
#include <optional>
#include <string>

#include "app/CNavigationView.h"
#include "platform/services/BarcodeScanResult.h"
#include "platform/ui/BarcodeScanViewController.h"
#include "platform/ui/Button.h"

class TBScanBarcodeQRViewController : public plat::BarcodeScanViewController,
                                      public plat::BarcodeScanDelegate {
  public:
    static constexpr const char* kHint =
        "请将条形码置于扫描框的红线内，避免反光和阴影，提示：【中国药品电子监管码】和【商品码】"
        "一般分别位于药盒的背面和侧面";

    TBScanBarcodeQRViewController();
    ~TBScanBarcodeQRViewController() override;

    // The kind text written for a decoded code ("barcode:6901234000016", ...).
    static std::string kindText(const plat::BarcodeScanResult& result);
    // The code text passed on for a decoded code: the part of the kind text between its first
    // and second ":" (the rest when there is no second one). A code of a kind without a prefix
    // whose text holds no ":" has no such part; it passes on its whole text, so that any code
    // the scanner reads opens the detail screen. A QR code passes on its hidden data (the text
    // behind the configured hidden-data prefix) when it has some, else its decoded text whole.
    static std::string codeText(const plat::BarcodeScanResult& result);

    // Opens a new detail screen for the code (a new query) above this screen.
    void ScanResult(const std::string& code);
    void navBackActionHandler();
    void navEventActionHandler();

    // ---- BarcodeScanDelegate ---------------------------------------------------------------
    void fillContainerView(plat::BarcodeScanViewController& scanner,
                           plat::View& container) override;
    void didScanResult(plat::BarcodeScanViewController& scanner,
                       const plat::BarcodeScanResult& result) override;
    void didCancelScan(plat::BarcodeScanViewController& scanner) override;
    void alertViewClickedButtonAtIndex(plat::BarcodeScanViewController& scanner,
                                       plat::AlertView& alert, std::int64_t index) override;

    std::shared_ptr<CNavigationView> navView;
    std::shared_ptr<plat::View> upperMask() const { return upperMask_; }
    std::shared_ptr<plat::View> lowerMask() const { return lowerMask_; }
    std::shared_ptr<plat::Label> hintLabel() const { return hintLabel_; }

  protected:
    std::shared_ptr<plat::Button> createNavBackButton();
    std::shared_ptr<plat::Button> createEventActionBtn();

  private:
    std::shared_ptr<plat::Button> _navBackButton;
    std::shared_ptr<plat::Button> _navEventButton;
    std::shared_ptr<plat::View> upperMask_;
    std::shared_ptr<plat::View> lowerMask_;
    std::shared_ptr<plat::Label> hintLabel_;
};
