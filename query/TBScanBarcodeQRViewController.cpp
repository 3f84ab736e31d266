/*
 * Sets the camera scanner up at construction and makes itself the scanner's delegate, then answers
 * the scanner's callbacks. It fills the scanner's container with a bar, two masks and a hint. Each
 * decoded result goes through kindText and then codeText, and the resulting code is pushed as a
 * new detail screen. The bar's back and manual-entry buttons call their handlers through weak
 * actions. The destructor clears the delegate that the constructor set.
 */
#include "query/TBScanBarcodeQRViewController.h"

#include "platform/core/Color.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/services/BarcodeKinds.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "query/ALDrugDetailViewController.h"
#include "query/ALHandleSearchViewController.h"
#include "style/Palette.h"
#include "widgets/ZXUIHelper.h"

namespace {

const plat::Color kButtonColor = palette::accent;
const plat::Color kMaskColor = plat::Color::black(0.3);

}  // namespace

TBScanBarcodeQRViewController::TBScanBarcodeQRViewController() {
    setDelegate(this);
    setCodeTypes(plat::code_type::kAllCodeTypes);
    // The prefix comes from the app's settings. codeText passes on a QR code's hidden data rather
    // than its text.
    setHiddenDataPrefixes({plat::Settings::shared().value(plat::setting::kQRHiddenDataPrefix)});
    setTipHidden(true);
    setCodeCatchFrameEnabled(false);
    setWaitingText("");
    setBottomWaitingText("");
    // The view takes the screen's bounds when it loads; its width is known now.
    const double V = plat::Screen::mainScreen().bounds().width();
    // The band is inset 10 on each side, 156 from the top and 200 tall. On a 375-wide screen it
    // runs from x 10 to 365. Vertically it fills 156 to 356, which is 12 inside the gap between
    // the masks (144 to 368).
    setScanRect(plat::Rect(10, 156, V - 20, 200));
}

TBScanBarcodeQRViewController::~TBScanBarcodeQRViewController() {
    setDelegate(nullptr);
}

std::string TBScanBarcodeQRViewController::kindText(const plat::BarcodeScanResult& result) {
    const std::string& text = result.text;
    switch (result.kind) {
        case plat::CodeKind::QRCode:
            // Only this kind writes two parts. A missing hidden value is written as "(null)".
            return "qrcode:" + text + ", hiddenData:" + result.hiddenData.value_or("(null)");
        case plat::CodeKind::Gen3:
            return "gen3:" + text;
        case plat::CodeKind::Goods:
            return "barcode:" + text;
        case plat::CodeKind::DataMatrix:
            return "dm:" + text;
        case plat::CodeKind::Express:
            return "express:" + text;
        // The length is the size of the "bitstream" entry of the extra data, or 0 when there is
        // none.
        case plat::CodeKind::FourG: {
            unsigned long length = 0;
            auto it = result.extraData.find("bitstream");
            if (it != result.extraData.end()) length = it->second.size();
            return plat::strformat("4g:%s, bitstream length:%lu", text.c_str(), length);
        }
        case plat::CodeKind::Other:
            break;
    }
    // Other kinds, and any kind not matched above, give the bare text with no prefix.
    return text;
}

std::string TBScanBarcodeQRViewController::codeText(const plat::BarcodeScanResult& result) {
    // A QR code's text is the code itself: cut at its first ":" a web address would query
    // "http", and a plain code would query the code followed by ", hiddenData". A short link
    // of the configured prefix carries the code as its hidden data: that is what is asked for,
    // not the link.
    if (result.kind == plat::CodeKind::QRCode) {
        // Empty hidden data counts as none, so the decoded text is passed on instead.
        if (result.hiddenData && !result.hiddenData->empty()) return *result.hiddenData;
        return result.text;
    }
    // The code is cut from the kind text. "barcode:6901234000016" has no second ":" and gives
    // "6901234000016". "4g:X, bitstream length:0" gives "X, bitstream length". A prefix-free text
    // "a:b" gives "b".
    const std::string kind = kindText(result);
    const auto first = kind.find(':');
    if (first == std::string::npos) return kind;
    const auto second = kind.find(':', first + 1);
    return kind.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

void TBScanBarcodeQRViewController::ScanResult(const std::string& code) {
    auto detail = std::make_shared<ALDrugDetailViewController>();
    detail->barCode = code;
    detail->operType = "1";
    // Without a navigation controller nothing is pushed and the code is dropped.
    if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

void TBScanBarcodeQRViewController::navBackActionHandler() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void TBScanBarcodeQRViewController::navEventActionHandler() {
    auto manual = std::make_shared<ALHandleSearchViewController>();
    if (auto* nav = navigationController()) nav->pushViewController(manual, true);
}

std::shared_ptr<plat::Button> TBScanBarcodeQRViewController::createNavBackButton() {
    auto b = std::make_shared<plat::Button>(plat::Rect(0, 0, 60, 44));
    auto icon = plat::Image::named("icon_back");
    b->setImage(icon, plat::ControlState::Normal);
    b->setImage(icon, plat::ControlState::Highlighted);
    b->setTitle(" 返回", plat::ControlState::Normal);
    b->setTitle(" 返回", plat::ControlState::Highlighted);
    b->setTitleColor(kButtonColor, plat::ControlState::Normal);
    b->setTitleColor(kButtonColor, plat::ControlState::Highlighted);
    b->titleLabel().setFont(plat::Font::boldSystemFont(14));
    b->addTarget(
        plat::ControlEvent::TouchUpInside,
        weakAction(this, [](TBScanBarcodeQRViewController& s) { s.navBackActionHandler(); }));
    return b;
}

std::shared_ptr<plat::Button> TBScanBarcodeQRViewController::createEventActionBtn() {
    auto b = std::make_shared<plat::Button>(plat::Rect(0, 0, 60, 44));
    b->setTitle("手动输入", plat::ControlState::Normal);
    b->setTitle("手动输入", plat::ControlState::Highlighted);
    b->setTitleColor(kButtonColor, plat::ControlState::Normal);
    b->setTitleColor(kButtonColor, plat::ControlState::Highlighted);
    b->titleLabel().setFont(plat::Font::boldSystemFont(14));
    b->addTarget(
        plat::ControlEvent::TouchUpInside,
        weakAction(this, [](TBScanBarcodeQRViewController& s) { s.navEventActionHandler(); }));
    return b;
}

void TBScanBarcodeQRViewController::fillContainerView(plat::BarcodeScanViewController&,
                                                      plat::View& container) {
    // The sizes come from the loaded view, whose bounds are the screen's.
    const double V = view()->width(), H = view()->height();
    _navBackButton = createNavBackButton();
    _navEventButton = createEventActionBtn();
    navView = std::make_shared<CNavigationView>(
        plat::Rect(0, 0, V, 64), "扫码", plat::Font::systemFont(18), palette::titleText,
        std::nullopt, _navBackButton, CNavigationView::ButtonList{_navEventButton},
        palette::lightBackground, this);
    container.addSubview(navView);

    upperMask_ = std::make_shared<plat::View>(plat::Rect(0, 64, V, 80));
    upperMask_->setBackgroundColor(kMaskColor);
    container.addSubview(upperMask_);

    // The lower mask starts below the band: 144 + 24 + 200 = 368. Its height is H - 368, so it
    // reaches the view's bottom. For example, with H 667 it is 299 high.
    const double lowerTop = upperMask_->bottom() + 24 + 200;
    lowerMask_ =
        std::make_shared<plat::View>(plat::Rect(0, lowerTop, V, H - 80 - 200 - 44 - 20 - 24));
    lowerMask_->setBackgroundColor(kMaskColor);
    container.addSubview(lowerMask_);

    // The hint wraps to the mask's width less 24, leaving 12 on each side. It is placed 12 above
    // the mask's bottom edge.
    hintLabel_ =
        ZXUIHelper::createUILabelWithText(kHint, plat::Color::white(), plat::TextAlignment::Center,
                                          plat::Font::systemFont(14), lowerMask_->width() - 24);
    hintLabel_->setOrigin(plat::Point(12, lowerMask_->height() - 12 - hintLabel_->height()));
    lowerMask_->addSubview(hintLabel_);
}

void TBScanBarcodeQRViewController::didScanResult(plat::BarcodeScanViewController&,
                                                  const plat::BarcodeScanResult& result) {
    // Every decoded result becomes a push. Nothing here pauses the scanner.
    ScanResult(codeText(result));
}

// A cancel needs no action from this screen.
void TBScanBarcodeQRViewController::didCancelScan(plat::BarcodeScanViewController&) {}

void TBScanBarcodeQRViewController::alertViewClickedButtonAtIndex(plat::BarcodeScanViewController&,
                                                                  plat::AlertView& alert,
                                                                  std::int64_t) {
    // After the no-code-in-photo alert or the camera alert, scanning is left as it is. After any
    // other alert the scanner resumes.
    if (alert.tag() == kNoCodeInPhotoAlertTag || alert.tag() == kCameraAlertTag) return;
    resumeScanning();
}
