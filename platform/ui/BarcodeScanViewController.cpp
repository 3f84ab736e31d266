/*
 * Wraps a BarcodeScanSession in a screen: the constructor routes the session's results and alerts
 * to handleResult and showAlert, which light the catch frame or replace the open alert and then
 * pass on to the delegate. The view lifecycle drives the camera and a file-wide list of visible
 * scanners. viewDidAppear makes this screen the front-most one, resumes scanning and starts the
 * camera once per visit. The disappear callbacks take it off the list, stop the camera and report
 * a cancel if no code came during the visit. The scan rectangle is kept in view points and sent to
 * the session again whenever the view's size may have changed.
 */
#include "platform/ui/BarcodeScanViewController.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Screen.h"

namespace plat {

namespace {

// Whether this run has said how to scan without a camera.
bool& noCameraHintShown() {
    // One flag for the whole process, shared by every scanning screen; only resetNoCameraHint sets
    // it back.
    static bool shown = false;
    return shown;
}

// Scanning screens on screen now, in the order they appeared (the last is in front).
std::vector<BarcodeScanViewController*>& visibleScanners() {
    // The list holds plain pointers, so forget is called from the disappear callbacks and the
    // destructor to keep it from holding a destroyed screen.
    static std::vector<BarcodeScanViewController*> list;
    return list;
}

void forget(BarcodeScanViewController* scanner) {
    auto& list = visibleScanners();
    // Erase-remove drops every copy of the pointer and does nothing when it is absent.
    list.erase(std::remove(list.begin(), list.end(), scanner), list.end());
}

const Color kScanLineRed{255, 0, 0, 0.8};
const Color kCatchFrameGreen{0, 200, 0, 1};

}  // namespace

void BarcodeScanViewController::resetNoCameraHint() {
    noCameraHintShown() = false;
}

BarcodeScanViewController::BarcodeScanViewController() {
    // Both handlers capture this; the destructor clears them, so the session cannot call into a
    // destroyed screen.
    session_.setResultHandler([this](const BarcodeScanResult& r) { handleResult(r); });
    session_.setAlertHandler([this](const ScanAlert& a) { showAlert(a); });
}

BarcodeScanViewController::~BarcodeScanViewController() {
    // Forgetting first means visibleScanner never returns a screen that is being destroyed.
    forget(this);
    if (alert_) {
        // The alert's delegate is cleared before dismissing it, so the dismissal cannot call back
        // into this screen.
        alert_->setDelegate(nullptr);
        alert_->dismiss();
    }
    session_.setResultHandler(nullptr);
    session_.setAlertHandler(nullptr);
    // The camera is stopped here whether or not it was started.
    session_.stopCamera();
}

void BarcodeScanViewController::setCodeTypes(std::uint32_t mask) {
    session_.decoder().setCodeTypes(mask);
}

std::uint32_t BarcodeScanViewController::codeTypes() const {
    // The const_cast lets this const getter reach decoder() on the session.
    return const_cast<BarcodeScanSession&>(session_).decoder().codeTypes();
}

void BarcodeScanViewController::setHiddenDataPrefixes(std::vector<std::string> prefixes) {
    session_.decoder().setHiddenDataPrefixes(std::move(prefixes));
}

const std::vector<std::string>& BarcodeScanViewController::hiddenDataPrefixes() const {
    return const_cast<BarcodeScanSession&>(session_).decoder().hiddenDataPrefixes();
}

void BarcodeScanViewController::setTipHidden(bool hidden) {
    tipHidden_ = hidden;
    if (tipLabel_) tipLabel_->setHidden(hidden);
}

void BarcodeScanViewController::setWaitingText(const std::string& text) {
    waitingText_ = text;
    if (waitingLabel_) waitingLabel_->setText(text);
}

void BarcodeScanViewController::setBottomWaitingText(const std::string& text) {
    bottomWaitingText_ = text;
    if (bottomWaitingLabel_) bottomWaitingLabel_->setText(text);
}

void BarcodeScanViewController::setScanRect(const Rect& rect) {
    scanRect_ = rect;
    applyScanRect();
    // Before the view loads there are no views to place; viewDidLoad lays them out then.
    if (isViewLoaded()) layoutScanViews();
}

void BarcodeScanViewController::applyScanRect() {
    // Before loading, the screen bounds stand in for the view size, which matches the size
    // loadView gives the root.
    const Size viewSize =
        isViewLoaded() ? viewIfLoaded()->bounds().size : Screen::mainScreen().bounds().size;
    session_.setViewScanRect(scanRect_, viewSize);
}

void BarcodeScanViewController::loadView() {
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(Color::black());
    setView(root);
}

void BarcodeScanViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    View& root = *view();
    const Rect bounds = root.bounds();

    // Where the camera picture is shown; the masks of the owner lie over it.
    preview_ = std::make_shared<View>(bounds);
    preview_->setBackgroundColor(Color::rgb(30, 30, 30));
    preview_->setAutoresizingMask(Autoresizing::FlexibleSize);
    root.addSubview(preview_);

    rectView_ = std::make_shared<View>();
    rectView_->setBackgroundColor(Color::clear());
    rectView_->layer().setBorderWidth(1);
    rectView_->layer().setBorderColor(Color::white(0.6));
    rectView_->setUserInteractionEnabled(false);
    root.addSubview(rectView_);

    scanLine_ = std::make_shared<View>();
    scanLine_->setBackgroundColor(kScanLineRed);
    rectView_->addSubview(scanLine_);

    catchView_ = std::make_shared<View>();
    catchView_->setBackgroundColor(Color::clear());
    catchView_->layer().setBorderWidth(2);
    catchView_->layer().setBorderColor(kCatchFrameGreen);
    catchView_->setHidden(true);
    catchView_->setUserInteractionEnabled(false);
    root.addSubview(catchView_);

    tipLabel_ = std::make_shared<Label>();
    tipLabel_->setText("对准条码/二维码，即可自动扫描");
    tipLabel_->setTextColor(Color::white());
    tipLabel_->setFont(Font::systemFont(13));
    tipLabel_->setTextAlignment(TextAlignment::Center);
    tipLabel_->setHidden(tipHidden_);
    root.addSubview(tipLabel_);

    waitingLabel_ = std::make_shared<Label>();
    waitingLabel_->setText(waitingText_);
    waitingLabel_->setTextColor(Color::white());
    waitingLabel_->setFont(Font::systemFont(14));
    waitingLabel_->setTextAlignment(TextAlignment::Center);
    rectView_->addSubview(waitingLabel_);

    bottomWaitingLabel_ = std::make_shared<Label>();
    bottomWaitingLabel_->setText(bottomWaitingText_);
    bottomWaitingLabel_->setTextColor(Color::white(0.8));
    bottomWaitingLabel_->setFont(Font::systemFont(12));
    bottomWaitingLabel_->setTextAlignment(TextAlignment::Center);
    root.addSubview(bottomWaitingLabel_);

    // Laying out before applyScanRect lets the session get the rectangle against the loaded view's
    // bounds.
    layoutScanViews();
    applyScanRect();

    // The container is added last so it lies in front of every view above; the delegate fills it
    // once, here.
    container_ = std::make_shared<View>(bounds);
    container_->setBackgroundColor(Color::clear());
    container_->setAutoresizingMask(Autoresizing::FlexibleSize);
    root.addSubview(container_);
    if (delegate_) delegate_->fillContainerView(*this, *container_);
}

void BarcodeScanViewController::layoutScanViews() {
    // rectView_ is null until viewDidLoad, and the other scan views are created with it.
    if (!rectView_) return;
    const Rect r = scanRect_;
    rectView_->setFrame(r);
    // For the default 300 x 200 rectangle the line runs at x 8, y 100, 284 points wide and 1 high;
    // rectangles narrower than 16 give it width 0.
    scanLine_->setFrame(Rect(8, r.height() / 2, std::max(0.0, r.width() - 16), 1));
    waitingLabel_->setFrame(Rect(0, r.height() / 2 - 30, r.width(), 20));
    // The tip sits 28 points above the rectangle and the bottom text 8 points below it, in root
    // coordinates, while the waiting label is placed inside rectView_.
    tipLabel_->setFrame(Rect(r.minX(), r.minY() - 28, r.width(), 20));
    bottomWaitingLabel_->setFrame(Rect(r.minX(), r.maxY() + 8, r.width(), 20));
}

void BarcodeScanViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // A layout pass can change the view's bounds, so the session's rectangle is worked out again.
    applyScanRect();
}

void BarcodeScanViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Forgetting before pushing moves this screen to the back without duplicates when it appears
    // again.
    forget(this);
    visibleScanners().push_back(this);
    // Cleared on each visit, so a cancel is reported unless a code is found during this one.
    resultSinceAppear_ = false;
    catchView_->setHidden(true);
    // Coming back to the screen (from the screen a code opened, say) scans again.
    session_.resumeScanning();
    // If startCamera fails, cameraStarted_ stays false and the next appearance tries again; with
    // the camera switched off neither the camera nor the hint is tried.
    if (!cameraStarted_ && !FrameSource::cameraSwitchedOff()) {
        if (FrameSource::cameraPresent()) {
            cameraStarted_ = session_.startCamera();
        } else if (!noCameraHintShown()) {
            noCameraHintShown() = true;
            showAlert(BarcodeScanSession::noCameraHintAlert());
        }
    }
}

void BarcodeScanViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Dropping it here, before the screen has gone, keeps dropped photos from going to a screen
    // that is leaving.
    forget(this);
}

void BarcodeScanViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    forget(this);
    if (cameraStarted_) {
        session_.stopCamera();
        cameraStarted_ = false;
    }
    // The cancel comes after the camera has stopped and only when no code arrived since
    // viewDidAppear.
    if (!resultSinceAppear_ && delegate_) delegate_->didCancelScan(*this);
}

void BarcodeScanViewController::pauseScanning() {
    session_.pauseScanning();
}

void BarcodeScanViewController::resumeScanning() {
    // catchView_ is checked because this can be called before the view loads.
    if (catchView_) catchView_->setHidden(true);
    session_.resumeScanning();
}

bool BarcodeScanViewController::isScanning() const {
    return session_.isScanning();
}

void BarcodeScanViewController::scanImageFile(const std::string& path) {
    session_.scanImageFile(path);
}

BarcodeScanViewController* BarcodeScanViewController::visibleScanner() {
    auto& list = visibleScanners();
    // The back of the list is the screen that appeared most recently.
    return list.empty() ? nullptr : list.back();
}

void BarcodeScanViewController::handleResult(const BarcodeScanResult& result) {
    // Marking the result here stops viewDidDisappear from reporting a cancel.
    resultSinceAppear_ = true;
    if (catchFrame_ && catchView_) {
        // The rectangle lights up around the caught code until scanning resumes.
        catchView_->setFrame(scanRect_);
        catchView_->setHidden(false);
    }
    if (delegate_) delegate_->didScanResult(*this, result);
}

void BarcodeScanViewController::showAlert(const ScanAlert& a) {
    // Alerts without a reason are not logged.
    if (!a.reason.empty()) log::info(strformat("scan alert %d: %s", a.tag, a.reason.c_str()));
    // Only one alert is open at a time: the previous one is dismissed with its delegate cleared
    // first, so it cannot call back.
    if (alert_) {
        alert_->setDelegate(nullptr);
        alert_->dismiss();
    }
    // This screen is the alert's delegate, and the alert has no buttons besides its main one.
    alert_ = std::make_shared<AlertView>(a.title, a.message, this, a.buttonTitle,
                                         std::vector<std::string>{});
    alert_->setTag(a.tag);
    alert_->show();
}

void BarcodeScanViewController::alertViewClickedButtonAtIndex(AlertView& alertView,
                                                              std::int64_t buttonIndex) {
    // Keep the alert alive through the delegate's call; the alert closes itself afterwards.
    auto keep = alert_;
    // alert_ is cleared only when the pressed alert is the one shown now.
    if (alert_.get() == &alertView) alert_.reset();
    if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, alertView, buttonIndex);
}

}  // namespace plat
