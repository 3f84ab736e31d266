#include "records/ReminderNotifications.h"

#include "platform/services/LocalNotificationCenter.h"

namespace reminder_notifications {

bool removeAlertNotification(const std::string& alertId) {
    auto& center = plat::LocalNotificationCenter::shared();
    for (const auto& notification : center.scheduledLocalNotifications()) {
        auto id = notification.userInfoText(kAlertIdKey);
        if (id && *id == alertId) return center.cancelLocalNotification(notification);
    }
    return false;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    while (true) {
        std::size_t pos = text.find(separator, start);
        parts.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

}  // namespace reminder_notifications
