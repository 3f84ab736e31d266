#pragma once
// The application delegate: brings the app up in a fixed order, offers a newer build when the
// query server announces one (at launch and on every return to the foreground), and answers a
// medication-reminder notification that reaches the running app. It owns the one window, whose
// root is the navigation controller over the four-tab controller.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

class JK_AppDelegate : public plat::ApplicationDelegate {
  public:
    // The user default set once the first launch has run.
    static constexpr const char* kIsNotFirstSetupKey = "UserDefaultKey_IsNotFirstSetup";
    static constexpr const char* kStoreName = "MyDatabase.sqlite";
    static constexpr const char* kDrugAlertEndDateKey = "drugAlertEndDate";
    static constexpr const char* kDrugAlertIdKey = "drugAlertId";

    bool applicationDidFinishLaunchingWithOptions(plat::Application& application,
                                                  const nlohmann::json& launchOptions) override;
    void applicationWillResignActive(plat::Application& application) override;
    void applicationDidEnterBackground(plat::Application& application) override;
    void applicationWillEnterForeground(plat::Application& application) override;
    void applicationDidBecomeActive(plat::Application& application) override;
    void applicationWillTerminate(plat::Application& application) override;
    void applicationDidReceiveLocalNotification(
        plat::Application& application, const plat::LocalNotification& notification) override;

    // Asks the server for the newest build and offers it when it is newer than this one.
    void checkApplicatioinUpdate();
    // First launch only: no scheduled notifications, no badge.
    void doFirstSetupAction();

    std::shared_ptr<plat::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<plat::Window> window) { window_ = std::move(window); }

    // The leading decimal integer of a build number text ("3.1" -> 3; 0 without digits).
    static std::int64_t leadingBuildNumber(const std::string& text);
    // "itms-apps://" + store host + "/app/id" + store identifier.
    static std::string storePageURL();
    // Whether a reminder counts as expired at `now`: only once its end day is over. The stored
    // end date is the first moment of the end day, and the reminder is still due on that day.
    static bool isReminderExpired(const plat::LocalNotification& notification, double now);
    // Whether `now` falls on the reminder's end day or later: a delivery then is its last, as
    // the next daily repeat would come after the reminder has ended.
    static bool isReminderOnItsLastDay(const plat::LocalNotification& notification, double now);
    // Cancels the reminder notifications that the store does not back and schedules the ones a
    // running stored reminder lacks (see ReminderStartupCheck); nothing when the store cannot be
    // read, so an unreadable file never costs a reminder.
    void reconcileReminderNotifications();

  private:
    std::shared_ptr<plat::Window> window_;
};
