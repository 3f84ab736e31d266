/*
 * Cancels a reminder's scheduled notification, found by the identifier in its user info.
 * Next-occurrence questions are passed on to the start-up check, so both schedule alike.
 */
#include "records/ReminderNotifications.h"

#include "app/ReminderStartupCheck.h"
#include "platform/services/LocalNotificationCenter.h"

namespace reminder_notifications {

bool removeAlertNotification(const std::string& alertId) {
    auto& center = plat::LocalNotificationCenter::shared();
    for (const auto& notification : center.scheduledLocalNotifications()) {
        auto id = notification.userInfoText(kAlertIdKey);
        // The first notification whose identifier matches is cancelled and that result returned;
        // notifications without the key, or with another identifier, are skipped.
        if (id && *id == alertId) return center.cancelLocalNotification(notification);
    }
    return false;
}

std::optional<plat::Date> nextOccurrence(const plat::Date& startDay, const plat::Date& endDay,
                                         const std::string& time, const plat::Date& now) {
    return reminder_startup::nextOccurrence(startDay, endDay, time, now);
}

}  // namespace reminder_notifications
