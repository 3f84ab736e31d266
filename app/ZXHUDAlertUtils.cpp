#include "app/ZXHUDAlertUtils.h"

#include "app/BlockAlertView.h"
#include "app/UIImagePres.h"
#include "platform/ui/BannerPresenter.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"

ZXHUDAlertUtils& ZXHUDAlertUtils::shareInstance() {
    static ZXHUDAlertUtils instance;  // created once, safely, on first use
    return instance;
}

ZXHUDAlertUtils::ZXHUDAlertUtils() {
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
    if (!view) return;
    plat::LoadingOverlay::shared().show(*view);
}

void ZXHUDAlertUtils::hideLoadingInView(plat::View* view) {
    if (!view) return;
    plat::LoadingOverlay::shared().hide(*view);
}

void ZXHUDAlertUtils::toggleMessage(const std::optional<std::string>& message) {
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
    if (!message || isShowTip) return;
    isShowTip = true;
    plat::BannerOptions options;
    options.text = *message;
    options.font = plat::Font::systemFont(16);
    options.textColor = plat::Color::white();
    options.backgroundColor = plat::Color::rgb(227, 68, 40);
    options.alpha = 0.9;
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
    std::vector<std::string> titles;
    if (cancleButton && !cancleButton->empty()) titles.push_back(*cancleButton);
    titles.push_back(sureButtonTitle);

    if (alert) {
        alert->removeFromSuperview();
        alert.reset();
    }

    auto next = std::make_shared<ZXColorAlert>(titles, title, subTitle, buttonHeight);
    const bool green = COLORButtonType != 0;
    auto normal = image_pres::resizedImage(green ? "btn_green_n" : "btn_red_n", 0.2, 0.2);
    auto pressed = image_pres::resizedImage(green ? "btn_green_p" : "btn_red_p", 0.2, 0.2);
    next->setButtonBackGroundImage(normal, plat::ControlState::Normal);
    next->setButtonBackGroundImage(pressed, plat::ControlState::Highlighted);
    if (plat::Window* window = plat::Window::keyWindow()) next->showAlertInView(*window);
    next->alertSelectBlock([clickedBlock](ZXColorAlert& a, std::int64_t index) {
        if (clickedBlock) clickedBlock(a, index);
    });
    alert = next;
}

void ZXHUDAlertUtils::resumeHUDWhenAppBecomeActive() {
    plat::LoadingOverlay::shared().relayoutAll();
}

void ZXHUDAlertUtils::dismissAllHUDWhenEnterVC() {
    plat::LoadingOverlay::shared().hideAll();
}

void ZXHUDAlertUtils::hideAlert() {
    if (!alert) return;
    auto a = alert;
    alert.reset();
    a->hideAlert();
    a->removeFromSuperview();
}

void ZXHUDAlertUtils::alertView(plat::AlertView& alertView, std::int64_t buttonIndex) {
    auto* blockAlert = dynamic_cast<BlockAlertView*>(&alertView);
    if (blockAlert && blockAlert->block()) {
        auto block = blockAlert->block();
        block(*blockAlert, buttonIndex);
    }
}

void ZXHUDAlertUtils::alertViewClickedButtonAtIndex(plat::AlertView& alertView,
                                                    std::int64_t buttonIndex) {
    this->alertView(alertView, buttonIndex);
}

void ZXHUDAlertUtils::hudWasHidden(plat::View*) {
    if (msgHUD) msgHUD->removeFromSuperview();
    msgHUD.reset();
}

void ZXHUDAlertUtils::keyboardWillShow(const plat::Notification& notification) {
    keyboardOffsetY = plat::keyboardFrameEnd(notification).height();
}

void ZXHUDAlertUtils::keyboardWillHide(const plat::Notification&) {
    keyboardOffsetY = 0;
}
