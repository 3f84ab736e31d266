// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "query/ALScanViewController.h"

#include "app/DrugCodeEntry.h"
#include "platform/core/Color.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Layer.h"
#include "query/TBScanBarcodeQRViewController.h"
#include "style/Palette.h"
#include "widgets/ZXUIHelper.h"

// The read latch starts clear; viewWillAppear clears it again on each appearance.
void ALScanViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle(kTitle);
    isScan = false;
    // The beep is a bundle sound; with no sound service here its id only marks that it exists.
    soundID = plat::Bundle::main().pathForResource("beep-beep", "aiff") ? 1 : 0;
    addAllUIResources();
}

ALScanViewController::~ALScanViewController() {
    // The reader loses its delegate before it stops, so nothing it reports while stopping reaches
    // a controller being destroyed.
    if (readerView) {
        readerView->setReaderDelegate(nullptr);
        readerView->stop();
    }
}

void ALScanViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    setIsNavBackItemHidden(false);
    // Each appearance clears the latch and restarts the camera, so a new code can be read.
    isScan = false;
    if (readerView) readerView->start();
}

void ALScanViewController::viewWillDisappear(bool animated) {
    JK_BaseViewController::viewWillDisappear(animated);
    // The camera runs only while the screen shows.
    if (readerView) readerView->stop();
}

void ALScanViewController::addAllUIResources() {
    _yOffSet = 0;
    scanVc = std::make_shared<TBScanBarcodeQRViewController>();
    addChildViewController(scanVc);
    contentView->addSubview(scanVc->view());
    if (const auto& container = scanVc->containerView())
        container->addSubview(std::make_shared<plat::View>(plat::Rect(0, 0, 100, 100)));
    // The camera picture lies under the masks, corner marks and aiming line that frame it.
    addScanReaderView();
    addTopMaskView();
    addBottomMaskView();
    add4CornerView();
    initRightButton();
}

void ALScanViewController::initRightButton() {
    setNavEventBtnTitle(std::string("手动输入"));
}

void ALScanViewController::handleInputAction() {
    // Manual entry is pushed by class name, and nothing is passed to the new screen.
    pushViewControllerWithName("ALHandleSearchViewController", [](plat::ViewController&) {});
}

void ALScanViewController::readerViewDidReadSymbols(
    plat::ZBarReaderView&, const std::vector<plat::BarcodeScanResult>& symbols,
    const plat::ScanFrame&) {
    // The latch is set before the empty check, so even a read with no symbols ends scanning until
    // the next appearance; otherwise only the first symbol's text is used.
    if (isScan) return;
    isScan = true;
    if (symbols.empty()) return;
    playSystemSound();
    ScanResult(symbols.front().text);
}

void ALScanViewController::ScanResult(const std::string& code) {
    // The label and the field get the code only if they were created; the drug detail opens as a
    // new query either way.
    if (barCodeLabel) barCodeLabel->setText(code);
    if (inputField) inputField->setText(code);
    drug_code_entry::openDrugDetail(*this, code, drug_code_entry::kNewQuery);
}

void ALScanViewController::playSystemSound() {
    // Only counts beeps; no sound is played.
    ++beepsPlayed_;
}

void ALScanViewController::addTopMaskView() {
    topMask_ = std::make_shared<plat::View>(plat::Rect(0, 0, contentView->width(), 80));
    topMask_->setBackgroundColor(plat::Color::black(0.3));
    contentView->addSubview(topMask_);
}

void ALScanViewController::addBottomMaskView() {
    const double w = contentView->width();
    // The masks split the content: the top mask covers 0–80, a clear 250-point window runs from 80
    // to 330, and the bottom mask runs from 330 to the bottom. On a 600-point area the bottom mask
    // is 600 − 80 − 250 = 270 tall.
    bottomMask_ =
        std::make_shared<plat::View>(plat::Rect(0, 330, w, contentView->height() - 80 - 250));
    bottomMask_->setBackgroundColor(plat::Color::black(0.3));
    contentView->addSubview(bottomMask_);
    auto hint =
        ZXUIHelper::createUILabelWithText(kHint, plat::Color::white(), plat::TextAlignment::Center,
                                          plat::Font::systemFont(14), w - 24);
    // The hint sits 12 points above the bottom mask's lower edge.
    hint->setOrigin(plat::Point(12, bottomMask_->height() - 12 - hint->height()));
    bottomMask_->addSubview(hint);
}

void ALScanViewController::add4CornerView() {
    const double w = contentView->width();
    cornerView_ = std::make_shared<plat::View>(plat::Rect(0, 80, w, 250));
    cornerView_->setBackgroundColor(plat::Color::clear());
    contentView->addSubview(cornerView_);
    const struct {
        const char* name;
        plat::Point origin;
    } corners[] = {
        {"sm_1", {20, 20}}, {"sm_2", {w - 50, 20}}, {"sm_3", {20, 210}}, {"sm_4", {w - 50, 210}}};
    for (const auto& c : corners) {
        auto image = std::make_shared<plat::ImageView>(plat::Rect(c.origin.x, c.origin.y, 30, 20));
        image->setImage(plat::Image::named(c.name));
        cornerView_->addSubview(image);
    }
    aimingLine_ = std::make_shared<plat::Layer>();
    // A 2-point line crosses the window's middle at y = 125 − 1 = 124, inset 20 on each side.
    aimingLine_->setFrame(plat::Rect(20, cornerView_->height() / 2 - 1, w - 40, 2));
    aimingLine_->setBackgroundColor(palette::scanAimingLine);
    cornerView_->layer().addSublayer(aimingLine_);
}

void ALScanViewController::addScanInfoView() {
    auto label = std::make_shared<RUILabel>(plat::Rect(), "请把条码置于方框中间：",
                                            plat::Font::boldSystemFont(14), palette::bodyText);
    // The label is centred horizontally at the current _yOffSet, which then moves 12 points past
    // the label.
    label->setOrigin(plat::Point((contentView->width() - label->width()) / 2, _yOffSet));
    contentView->addSubview(label);
    _yOffSet += label->height() + 12;
}

void ALScanViewController::addBarCodeView() {
    barCodeLabel = std::make_shared<RUILabel>(plat::Rect(), "", plat::Font::boldSystemFont(16),
                                              palette::bodyText);
    const double h = plat::Font::boldSystemFont(16).lineHeight();
    // The label is one bold 16-point line high and spans the full width minus 12 on each side.
    barCodeLabel->setFrame(plat::Rect(12, _yOffSet, contentView->width() - 24, h));
    barCodeLabel->setTextAlignment(plat::TextAlignment::Center);
    contentView->addSubview(barCodeLabel);
    _yOffSet += barCodeLabel->height() + 12;
}

void ALScanViewController::addScanReaderView() {
    readerView = std::make_shared<plat::ZBarReaderView>(
        plat::Rect(0, _yOffSet, contentView->width(), contentView->height()));
    readerView->setReaderDelegate(this);
    readerView->setTorchMode(0);
    readerView->setBackgroundColor(plat::Color::clear());
    contentView->addSubview(readerView);
    // _yOffSet then advances 326 points (250 + 12 + 44 + 20) for the views stacked after it.
    _yOffSet += 250 + 12 + 44 + 20;
}

void ALScanViewController::addScanImageView() {
    scanImageView =
        std::make_shared<plat::ImageView>(plat::Rect(12, _yOffSet, contentView->width() - 24, 250));
    contentView->addSubview(scanImageView);
    // Advances past the 250-point image and a 12-point gap.
    _yOffSet += 250 + 12;
}
