#pragma once
// The reminder notifications: one daily notification per reminder time, found again by the
// occurrence identifier it carries under "drugAlertId".
#include <string>
#include <vector>

namespace reminder_notifications {

inline constexpr const char* kAlertIdKey = "drugAlertId";
inline constexpr const char* kEndDateKey = "drugAlertEndDate";

// Cancels the first scheduled notification whose "drugAlertId" is the identifier; false when
// none carries it.
bool removeAlertNotification(const std::string& alertId);
// The text split at ","; an empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator = ',');

}  // namespace reminder_notifications
