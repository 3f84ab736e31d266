/*
 * Shows every kind of user message from one shared object: loading overlays per view, bottom
 * toasts, top banners and colour alerts. Colour alerts pass through submit, which either presents
 * them at once or appends them to waiting_. When an alert's dismiss block fires, alertClosed waits
 * for the fade and then lets showNextWaiting present the oldest waiting request. The flags
 * alertOpen_, alertIsQueued_ and handingOver_ are shared state read by submit and kept in step by
 * present, alertClosed, hideAlert and reset. Keyboard notifications only record the keyboard
 * height in keyboardOffsetY.
 */
#include "app/ZXHUDAlertUtils.h"

#include "app/BlockAlertView.h"
#include "app/UIImagePres.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/BannerPresenter.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "style/Palette.h"

ZXHUDAlertUtils& ZXHUDAlertUtils::shareInstance() {
    static ZXHUDAlertUtils instance;  // created once, safely, on first use
    return instance;
}

ZXHUDAlertUtils::ZXHUDAlertUtils() {
    // Both observers are registered with this as their owner, which lets the destructor remove
    // them in one call; the lambdas capture this, so they must not outlive the instance.
    auto& center = plat::NotificationCenter::defaultCenter();
    center.addObserver(
        plat::kKeyboardWillShowNotification,
        [this](const plat::Notification& n) { keyboardWillShow(n); }, nullptr, this);
    center.addObserver(
        plat::kKeyboardWillHideNotification,
        [this](const plat::Notification& n) { keyboardWillHide(n); }, nullptr, this);
}

ZXHUDAlertUtils::~ZXHUDAlertUtils() {
    plat::NotificationCenter::defaultCenter().removeObservers(this);
}

void ZXHUDAlertUtils::toggleLoadingInView(plat::View* view) {
    // The overlay is keyed by the view itself, so the same pointer must be passed to
    // hideLoadingInView.
    if (!view) return;
    plat::LoadingOverlay::shared().show(*view);
}

void ZXHUDAlertUtils::hideLoadingInView(plat::View* view) {
    if (!view) return;
    plat::LoadingOverlay::shared().hide(*view);
}

void ZXHUDAlertUtils::toggleMessage(const std::optional<std::string>& message) {
    // An absent message and an empty one are both dropped here, before toastMessage2 repeats the
    // empty check for direct callers.
    if (!message || message->empty()) return;
    toastMessage2(*message);
}

void ZXHUDAlertUtils::toastMessage2(const std::string& message) {
    if (message.empty()) return;
    plat::ToastPresenter::shared().show(plat::Window::keyWindow(), message, kToastSeconds,
                                        plat::ToastPosition::Bottom);
}

void ZXHUDAlertUtils::toggleMessageAt(const std::optional<std::string>& message,
                                      std::int64_t position) {
    // isShowTip drops every banner requested while one is showing; only the completion callback
    // below clears it.
    if (!message || isShowTip) return;
    isShowTip = true;
    plat::BannerOptions options;
    options.text = *message;
    options.font = plat::Font::systemFont(16);
    options.textColor = plat::Color::white();
    options.backgroundColor = palette::messageBanner;
    options.alpha = 0.9;
    // Any position other than 1 or 0 leaves customHeight and underStatusBar as BannerOptions
    // constructs them.
    if (position == 1) {
        options.customHeight = 40;
        options.underStatusBar = false;
    } else if (position == 0) {
        options.customHeight = 0;
        options.underStatusBar = true;
    }
    plat::BannerPresenter::shared().show(options, [this] { isShowTip = false; });
}

void ZXHUDAlertUtils::showZXColorAlert(const std::string& title,
                                       const std::optional<std::string>& subTitle,
                                       const std::optional<std::string>& cancleButton,
                                       const std::string& sureButtonTitle,
                                       std::int32_t COLORButtonType, double buttonHeight,
                                       ClickedBlock clickedBlock) {
    submit(AlertRequest{title, subTitle, cancleButton, sureButtonTitle, COLORButtonType,
                        buttonHeight, std::move(clickedBlock), false});
}

void ZXHUDAlertUtils::queueZXColorAlert(const std::string& title,
                                        const std::optional<std::string>& subTitle,
                                        const std::optional<std::string>& cancleButton,
                                        const std::string& sureButtonTitle,
                                        std::int32_t COLORButtonType, double buttonHeight,
                                        ClickedBlock clickedBlock) {
    submit(AlertRequest{title, subTitle, cancleButton, sureButtonTitle, COLORButtonType,
                        buttonHeight, std::move(clickedBlock), true});
}

void ZXHUDAlertUtils::submit(AlertRequest request) {
    // A queued alert waits for any open alert and for those already waiting; an ordinary one
    // only for an open queued one (it replaces an ordinary one, as it always did).
    const bool wait = handingOver_ || (request.queued ? alertOpen_ || !waiting_.empty()
                                                      : alertOpen_ && alertIsQueued_);
    // Worked cases: an ordinary alert is open and an ordinary request arrives, so wait is false
    // and present replaces it; a queued alert is open and an ordinary one arrives, so alertOpen_
    // && alertIsQueued_ holds and it waits; during a hand-over every request waits.
    if (wait) {
        waiting_.push_back(std::move(request));
        return;
    }
    present(std::move(request));
}

void ZXHUDAlertUtils::present(AlertRequest request) {
    std::vector<std::string> titles;
    // An empty cancel title counts as none, which shifts the indexes: with cancel "A" and sure "B"
    // the titles are [A, B] and sure is 1, with cancel "" they are [B] and sure is 0.
    if (request.cancleButton && !request.cancleButton->empty())
        titles.push_back(*request.cancleButton);
    titles.push_back(request.sureButtonTitle);

    // The alert being replaced is removed before the new one is built, so two never overlap on
    // screen.
    if (alert) {
        alert->removeFromSuperview();
        alert.reset();
    }

    auto next = std::make_shared<ZXColorAlert>(titles, request.title, request.subTitle,
                                               request.buttonHeight);
    // Any nonzero COLORButtonType selects the green images and only 0 selects red.
    const bool green = request.COLORButtonType != 0;
    auto normal = image_pres::resizedImage(green ? "btn_green_n" : "btn_red_n", 0.2, 0.2);
    auto pressed = image_pres::resizedImage(green ? "btn_green_p" : "btn_red_p", 0.2, 0.2);
    next->setButtonBackGroundImage(normal, plat::ControlState::Normal);
    next->setButtonBackGroundImage(pressed, plat::ControlState::Highlighted);
    plat::Window* window = plat::Window::keyWindow();
    if (window) next->showAlertInView(*window);
    next->alertSelectBlock(
        [clickedBlock = std::move(request.clickedBlock)](ZXColorAlert& a, std::int64_t index) {
            if (clickedBlock) clickedBlock(a, index);
        });
    // The raw pointer only serves as an identity: alertClosed compares it with alert to tell
    // whether this alert is still the current one.
    next->setDismissBlock([this, closed = next.get()] { alertClosed(closed); });
    alert = next;
    // Without a window nothing is on screen to wait for.
    alertOpen_ = window != nullptr;
    alertIsQueued_ = request.queued;
}

void ZXHUDAlertUtils::alertClosed(const ZXColorAlert* closed) {
    // A callback that showed another alert has replaced this one: that one is open now.
    if (alert.get() != closed) return;
    alertOpen_ = false;
    alertIsQueued_ = false;
    if (waiting_.empty()) return;
    // The next one comes once this one has faded out, so a hurried second press cannot close
    // it unseen; what arrives meanwhile queues up behind.
    handingOver_ = true;
    // handingOver_ makes submit queue every request until the delay ends, including ordinary ones
    // that would otherwise replace the alert.
    plat::RunLoop::main().schedule(ZXColorAlert::kFadeSeconds, [this] {
        handingOver_ = false;
        // If something opened an alert during the delay, such as hideAlert showing the next one,
        // the waiting request stays queued rather than covering it.
        if (!alertOpen_) showNextWaiting();
    });
}

void ZXHUDAlertUtils::showNextWaiting() {
    if (waiting_.empty()) return;
    // Requests leave in arrival order, oldest first.
    AlertRequest next = std::move(waiting_.front());
    waiting_.pop_front();
    present(std::move(next));
}

void ZXHUDAlertUtils::resumeHUDWhenAppBecomeActive() {
    plat::LoadingOverlay::shared().relayoutAll();
}

void ZXHUDAlertUtils::dismissAllHUDWhenEnterVC() {
    plat::LoadingOverlay::shared().hideAll();
}

void ZXHUDAlertUtils::hideAlert() {
    if (!alert) return;
    // The local copy keeps the alert alive while it is hidden and removed after the member is
    // cleared; if hiding fires the dismiss block, alertClosed no longer finds a match and returns,
    // so only the call below advances the queue.
    auto a = alert;
    alert.reset();
    alertOpen_ = false;
    alertIsQueued_ = false;
    a->hideAlert();
    a->removeFromSuperview();
    // The alerts that waited for it come up in turn.
    showNextWaiting();
}

void ZXHUDAlertUtils::reset() {
    // The queue is emptied first, so a dismiss block fired by hideAlert below finds nothing
    // waiting and starts no hand-over.
    waiting_.clear();
    if (alert) {
        alert->hideAlert();
        alert->removeFromSuperview();
    }
    alert.reset();
    alertOpen_ = false;
    alertIsQueued_ = false;
    handingOver_ = false;
    if (msgHUD) msgHUD->removeFromSuperview();
    msgHUD.reset();
    isShowTip = false;
    keyboardOffsetY = 0;
}

void ZXHUDAlertUtils::alertView(plat::AlertView& alertView, std::int64_t buttonIndex) {
    // Only BlockAlertView instances carry a block; button presses on any other alert view are
    // ignored.
    auto* blockAlert = dynamic_cast<BlockAlertView*>(&alertView);
    if (blockAlert && blockAlert->block()) {
        // The block is copied before the call, so it keeps running even if it replaces the view's
        // block.
        auto block = blockAlert->block();
        block(*blockAlert, buttonIndex);
    }
}

void ZXHUDAlertUtils::alertViewClickedButtonAtIndex(plat::AlertView& alertView,
                                                    std::int64_t buttonIndex) {
    this->alertView(alertView, buttonIndex);
}

void ZXHUDAlertUtils::hudWasHidden(plat::View*) {
    // The hidden view passed in is not consulted; whatever msgHUD holds is removed and released.
    if (msgHUD) msgHUD->removeFromSuperview();
    msgHUD.reset();
}

void ZXHUDAlertUtils::keyboardWillShow(const plat::Notification& notification) {
    // The height of the keyboard's final frame is stored, for example 216 when a 216-point
    // keyboard slides in, and keyboardWillHide sets it back to 0.
    keyboardOffsetY = plat::keyboardFrameEnd(notification).height();
}

void ZXHUDAlertUtils::keyboardWillHide(const plat::Notification&) {
    keyboardOffsetY = 0;
}
