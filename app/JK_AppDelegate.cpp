#include "app/JK_AppDelegate.h"

#include <cctype>
#include <limits>

#include "app/FirstQueryWarmUp.h"
#include "app/JK_HomeTabBarController.h"
#include "app/JK_NavigationController.h"
#include "app/NetMessages.h"
#include "app/OutsideAddress.h"
#include "app/ReminderStartupCheck.h"
#include "app/StoreConditionAlerts.h"
#include "app/ZXHUDAlertUtils.h"
#include "net/UpdateInfoRequestDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/MapServices.h"
#include "platform/ui/Screen.h"
#include "store/ALModuleDataHelper.h"

bool JK_AppDelegate::applicationDidFinishLaunchingWithOptions(plat::Application& application,
                                                              const nlohmann::json&) {
    // The request pipeline's messages reach the screen as toasts.
    routeNetMessagesToHUD();
    // A reminder the desktop shows while the window is behind has the title of the app's alert.
    plat::LocalNotificationCenter::shared().setDesktopTitle("服药提醒");

    // 1. The status bar is shown.
    application.setStatusBarHidden(false);

    // 2. The first launch of an installation starts without old notifications or badge.
    auto& defaults = plat::UserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(kIsNotFirstSetupKey)) {
        // A defaults file that is there but unreadable belongs to an installation that has run
        // before: its flag is unknown, not absent, and clearing every scheduled reminder on
        // that guess would lose them.
        const bool ranBefore = defaults.fileWasUnreadable();
        // The set hands the file to the background writer; waiting here for the disk (a
        // synchronize) would hold the first frame. A clean end of the process waits for the
        // write. A crash in the few milliseconds before it lands loses only the flag: the next
        // launch then runs the first-setup action again, which clears the scheduled reminder
        // notifications and the badge, and the start-up reconcile below schedules the
        // reminders again from the record store. Nothing the user made is lost.
        defaults.setBool(kIsNotFirstSetupKey, true);
        if (!ranBefore) doFirstSetupAction();
    }

    // 3. The record store, and the reminder notifications it backs. Whatever keeps the store
    // from being read or written is said once the window is up, and whatever it meets later as
    // soon as it does.
    StoreConditionAlerts::shared().install();
    plat::RecordStore::setupWithStoreNamed(kStoreName);
    reconcileReminderNotifications();

    // 4. Usage analytics, started off the main thread; the launch does not wait for it.
    plat::DispatchQueue::global(plat::DispatchQueue::Priority::Low).async([] {
        auto& settings = plat::Settings::shared();
        const std::string version = plat::Bundle::main().infoValue("CFBundleShortVersionString");
        auto& reporter = plat::AnalyticsReporter::shared();
        reporter.startWithAppkey(settings.value(plat::setting::kAnalyticsAppKey), 5,
                                 plat::strformat("%s-%s", "AppStore", version.c_str()));
        reporter.setAppVersion(version);
        reporter.event("um_event_applaunch");
    });

    // 5. The map services key, once per process.
    plat::MapServices::sharedServices().setApiKey(
        plat::Settings::shared().value(plat::setting::kMapServicesKey));

    // 6. The window: navigation stack over the four tabs.
    auto tabs = std::make_shared<JK_HomeTabBarController>();
    auto navigation = std::make_shared<JK_NavigationController>(tabs);
    window_ = std::make_shared<plat::Window>(plat::Screen::mainScreen().bounds());
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
    StoreConditionAlerts::shared().showLaunchCondition();

    // 7. Is there a newer build?
    checkApplicatioinUpdate();

    // 8. What the first code query would otherwise pay on the main thread (the cipher's set-up,
    // the detail screen's pictures), paid on a low-priority worker once the first frame is up
    // (the frame needs none of it, and the worker would only compete with it).
    application.runAfterFirstFrame([] { first_query_warm_up::start(); });
    return true;
}

void JK_AppDelegate::applicationWillResignActive(plat::Application&) {}

void JK_AppDelegate::applicationDidEnterBackground(plat::Application&) {}

void JK_AppDelegate::applicationWillEnterForeground(plat::Application&) {
    checkApplicatioinUpdate();
}

void JK_AppDelegate::applicationDidBecomeActive(plat::Application&) {}

void JK_AppDelegate::applicationWillTerminate(plat::Application&) {
    // The process ends after this: the warm-up must not be left decoding into a cache that is
    // being torn down.
    first_query_warm_up::waitUntilFinished();
    plat::RecordStore::cleanUp();
}

void JK_AppDelegate::doFirstSetupAction() {
    if (auto* app = plat::Application::sharedApplication()) {
        app->cancelAllLocalNotifications();
        app->setApplicationIconBadgeNumber(0);
    }
}

std::int64_t JK_AppDelegate::leadingBuildNumber(const std::string& text) {
    std::int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        const int digit = c - '0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::numeric_limits<std::int64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

std::string JK_AppDelegate::storePageURL() {
    auto& settings = plat::Settings::shared();
    return "itms-apps://" + settings.value(plat::setting::kStoreHost) + "/app/id" +
           settings.value(plat::setting::kStoreAppId);
}

void JK_AppDelegate::checkApplicatioinUpdate() {
    const std::int64_t local =
        leadingBuildNumber(plat::Bundle::main().infoValue("CFBundleVersion"));
    auto request = std::make_shared<UpdateInfoRequestDTO>();
    request->type = 2;
    request->versionId = local;
    ALModuleDataHelper::sharedALModuleDataHelper().getUpdateInfo(
        request, [local](std::shared_ptr<UpdateInfoResponseDTO> record, bool success) {
            const std::int64_t announced = record ? record->versionId : 0;
            if (!success || local >= announced) return;
            ZXHUDAlertUtils::shareInstance().showZXColorAlert(
                "有新版本需要升级", std::nullopt, std::string("取消"), "确定", 0, 40,
                [](ZXColorAlert&, std::int64_t index) {
                    if (index != 1) return;
                    outside_address::openOrSay(storePageURL());
                });
        });
}

bool JK_AppDelegate::isReminderExpired(const plat::LocalNotification& notification, double now) {
    auto end = notification.userInfoDate(kDrugAlertEndDateKey);
    if (!end) return false;  // nothing says when it ends
    plat::Calendar calendar;
    const plat::Date dayAfterEnd = calendar.addingDays(calendar.startOfDay(*end), 1);
    return plat::Date(now) >= dayAfterEnd;
}

bool JK_AppDelegate::isReminderOnItsLastDay(const plat::LocalNotification& notification,
                                            double now) {
    auto end = notification.userInfoDate(kDrugAlertEndDateKey);
    if (!end) return false;
    plat::Calendar calendar;
    return calendar.startOfDay(plat::Date(now)) >= calendar.startOfDay(*end);
}

void JK_AppDelegate::reconcileReminderNotifications() {
    reminder_startup::reconcileWithStore();
}

void JK_AppDelegate::applicationDidReceiveLocalNotification(
    plat::Application& application, const plat::LocalNotification& notification) {
    plat::AnalyticsReporter::shared().event("um_event_txfsh");
    if (!notification.userInfo) return;

    std::string subTitle = notification.alertBody;
    const double now = plat::Clock::now();
    if (isReminderExpired(notification, now)) {
        // Its daily repeat ends with it.
        application.cancelLocalNotification(notification);
        subTitle = plat::strformat("【%s】此提醒已经过期，如需继续提醒请重新设置日期",
                                   notification.alertBody.c_str());
    } else if (isReminderOnItsLastDay(notification, now)) {
        // Shown as usual; its next repeat would come after the end day, so there is none.
        application.cancelLocalNotification(notification);
    }
    // Queued: a second reminder due at the same moment, or an update offer, waits its turn
    // instead of replacing this one.
    ZXHUDAlertUtils::shareInstance().queueZXColorAlert("服药提醒", subTitle, std::nullopt, "确定",
                                                       1, 40, [](ZXColorAlert&, std::int64_t) {});
}
