#pragma once
// The one object through which every screen tells the user something: a loading indicator over a
// view, a toast at the bottom of the window and the centred colour alert.
//
// Colour alerts: a new one replaces the one on screen, except a queued one (a reminder), which
// stays until its button closes it; whatever comes meanwhile waits its turn in order.
//
// Loading indicators are kept per view: hideLoadingInView removes the indicator of that view,
// whichever view asked last, so one screen can never leave another's spinner on for good.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ZXColorAlert.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"

class ZXHUDAlertUtils : public plat::AlertViewDelegate {
  public:
    using ClickedBlock = std::function<void(ZXColorAlert& alert, std::int64_t index)>;

    static constexpr double kToastSeconds = 1.5;

    static ZXHUDAlertUtils& shareInstance();
    ~ZXHUDAlertUtils() override;
    ZXHUDAlertUtils(const ZXHUDAlertUtils&) = delete;
    ZXHUDAlertUtils& operator=(const ZXHUDAlertUtils&) = delete;

    // A spinner over the view, at once. Null does nothing.
    void toggleLoadingInView(plat::View* view);
    // Removes the view's spinner. Null does nothing.
    void hideLoadingInView(plat::View* view);
    // A toast for 1.5 seconds at the bottom of the key window; none or the empty text shows
    // nothing. Toasts are not queued.
    void toggleMessage(const std::optional<std::string>& message);
    void toastMessage2(const std::string& message);
    // A banner at the top: position 1 a 40-point strip below the status bar, 0 the navigation
    // bar's size over the status bar. Dropped while a banner shows.
    void toggleMessageAt(const std::optional<std::string>& message, std::int64_t position);
    // A new colour alert in the key window, replacing the one shown before at once. The
    // callback gets the alert and the pressed button's index ([cancel, sure] or [sure]).
    // While a queued alert is open it is never replaced: the new one waits behind it.
    void showZXColorAlert(const std::string& title, const std::optional<std::string>& subTitle,
                          const std::optional<std::string>& cancleButton,
                          const std::string& sureButtonTitle, std::int32_t COLORButtonType,
                          double buttonHeight, ClickedBlock clickedBlock);
    // A colour alert the user must see (a reminder): shown at once when no alert is open,
    // otherwise after the open one and those already waiting, each when the one before it has
    // been closed by a button. Nothing replaces it while it is open.
    void queueZXColorAlert(const std::string& title, const std::optional<std::string>& subTitle,
                           const std::optional<std::string>& cancleButton,
                           const std::string& sureButtonTitle, std::int32_t COLORButtonType,
                           double buttonHeight, ClickedBlock clickedBlock);
    // Alerts waiting for the open one to close.
    std::size_t queuedAlertCount() const { return waiting_.size(); }
    void resumeHUDWhenAppBecomeActive();
    void dismissAllHUDWhenEnterVC();
    // Hides the remembered alert, removes it at once and forgets it.
    void hideAlert();
    // Forgets every alert, open or waiting, the toast and the banner, without showing the next
    // one: the state a new process starts with (tests, before each case).
    void reset();
    // A BlockAlertView's button: its block hears the index.
    void alertView(plat::AlertView& alertView, std::int64_t buttonIndex);
    void alertViewClickedButtonAtIndex(plat::AlertView& alertView,
                                       std::int64_t buttonIndex) override;
    void hudWasHidden(plat::View* hud);
    void keyboardWillShow(const plat::Notification& notification);
    void keyboardWillHide(const plat::Notification& notification);

    bool isShowTip = false;
    std::shared_ptr<plat::View> msgHUD;
    std::shared_ptr<ZXColorAlert> alert;
    double keyboardOffsetY = 0;

  private:
    struct AlertRequest {
        std::string title;
        std::optional<std::string> subTitle;
        std::optional<std::string> cancleButton;
        std::string sureButtonTitle;
        std::int32_t COLORButtonType = 0;
        double buttonHeight = 0;
        ClickedBlock clickedBlock;
        bool queued = false;  // must be seen: nothing replaces it while open
    };

    ZXHUDAlertUtils();
    // Shows the request now, or lets it wait its turn.
    void submit(AlertRequest request);
    // Shows the request now, replacing the remembered alert at once.
    void present(AlertRequest request);
    // The open alert was closed: the next waiting one, if any, comes up.
    void alertClosed(const ZXColorAlert* closed);
    void showNextWaiting();

    std::deque<AlertRequest> waiting_;
    bool alertOpen_ = false;      // the remembered alert is on screen and not yet closed
    bool alertIsQueued_ = false;  // ... and was a queued one
    bool handingOver_ = false;    // the next waiting one comes once the closed one has faded
};
