#include "app/ReminderStartupCheck.h"

#include "app/JK_AppDelegate.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/services/LocalNotificationCenter.h"

namespace reminder_startup {

std::size_t reconcile(const std::set<std::string>& storedIds) {
    auto& center = plat::LocalNotificationCenter::shared();
    std::size_t cancelled = 0;
    for (const auto& notification : center.scheduledLocalNotifications()) {
        // Only reminder notifications carry an occurrence identifier.
        auto id = notification.userInfoText(JK_AppDelegate::kDrugAlertIdKey);
        if (!id) continue;
        const plat::Date next = notification.nextFireDate().value_or(notification.fireDate);
        const bool orphan = storedIds.count(*id) == 0;
        const bool ended =
            JK_AppDelegate::isReminderExpired(notification, next.timeIntervalSince1970());
        if ((orphan || ended) && center.cancelLocalNotification(notification)) ++cancelled;
    }
    if (cancelled > 0) {
        plat::log::info(plat::strformat(
            "Reminders: %zu scheduled notifications without a running reminder cancelled",
            cancelled));
    }
    return cancelled;
}

}  // namespace reminder_startup
