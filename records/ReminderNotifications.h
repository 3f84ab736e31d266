#pragma once
// The reminder notifications: one daily notification per reminder time, found again by the
// occurrence identifier it carries under "drugAlertId".
#include <optional>
#include <string>
#include <vector>

#include "app/JK_AppDelegate.h"
#include "platform/foundation/Date.h"
#include "util/TextSplit.h"

namespace reminder_notifications {

inline constexpr const char* kAlertIdKey = JK_AppDelegate::kDrugAlertIdKey;
inline constexpr const char* kEndDateKey = JK_AppDelegate::kDrugAlertEndDateKey;

// Cancels the first scheduled notification whose "drugAlertId" is the identifier; false when
// none carries it.
bool removeAlertNotification(const std::string& alertId);
// The text split at ","; an empty text gives no parts.
using text_split::split;

// When a daily time "HH:mm" of a reminder running from startDay to endDay (both included) comes
// next (reminder_startup::nextOccurrence: the start-up check schedules the same way).
std::optional<plat::Date> nextOccurrence(const plat::Date& startDay, const plat::Date& endDay,
                                         const std::string& time, const plat::Date& now);

}  // namespace reminder_notifications
