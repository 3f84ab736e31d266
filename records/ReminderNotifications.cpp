#include "records/ReminderNotifications.h"

#include <cctype>

#include "platform/foundation/Calendar.h"
#include "platform/services/LocalNotificationCenter.h"

namespace reminder_notifications {
namespace {

// Hour and minute of "HH:mm" (two digits each); nothing for any other text.
std::optional<std::pair<int, int>> hourAndMinute(const std::string& time) {
    if (time.size() != 5 || time[2] != ':') return std::nullopt;
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (!std::isdigit(static_cast<unsigned char>(time[i]))) return std::nullopt;
    const int hour = (time[0] - '0') * 10 + (time[1] - '0');
    const int minute = (time[3] - '0') * 10 + (time[4] - '0');
    if (hour > 23 || minute > 59) return std::nullopt;
    return std::make_pair(hour, minute);
}

}  // namespace

bool removeAlertNotification(const std::string& alertId) {
    auto& center = plat::LocalNotificationCenter::shared();
    for (const auto& notification : center.scheduledLocalNotifications()) {
        auto id = notification.userInfoText(kAlertIdKey);
        if (id && *id == alertId) return center.cancelLocalNotification(notification);
    }
    return false;
}

std::optional<plat::Date> nextOccurrence(const plat::Date& startDay, const plat::Date& endDay,
                                         const std::string& time, const plat::Date& now) {
    const auto hm = hourAndMinute(time);
    if (!hm) return std::nullopt;
    const plat::Calendar calendar;
    const plat::Date last = calendar.startOfDay(endDay);
    plat::Date day = calendar.startOfDay(startDay);
    const plat::Date today = calendar.startOfDay(now);
    if (day < today) day = today;
    // Today's time may have passed already; tomorrow's has not (nor, should tomorrow skip it,
    // the day after's).
    for (int i = 0; i < 3 && day <= last; ++i, day = calendar.addingDays(day, 1)) {
        const plat::DateComponents c = calendar.components(day);
        auto at = calendar.dateFromComponents(c.year, c.month, c.day, hm->first, hm->second);
        if (!at || *at < now) continue;
        // A daily repeat keeps the wall-clock time of its first moment, so it must not start at
        // a time the clocks skip that night: it starts the next day instead.
        const plat::DateComponents fire = calendar.components(*at);
        if (fire.hour == hm->first && fire.minute == hm->second) return at;
    }
    return std::nullopt;
}

}  // namespace reminder_notifications
