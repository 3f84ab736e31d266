#pragma once
// One local notification: when it fires, how it repeats, what it shows and the small dictionary
// of values the app hangs on it. The app builds one, hands it to the LocalNotificationCenter
// (which keeps its own copy) and later gets copies back: from the list of scheduled ones and on
// delivery. Each copy carries the schedule's internal identifier, so a delivered copy finds its
// scheduled original when it is cancelled.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/Date.h"

namespace plat {

// A user-info value: a text or a date. Dates stay dates through the saved schedule.
using UserInfoValue = std::variant<std::string, Date>;
using UserInfo = std::map<std::string, UserInfoValue>;

class LocalNotification {
  public:
    enum class RepeatInterval { None, Day };

    // The platform's default notification sound; an empty sound name plays none.
    static constexpr const char* kDefaultSoundName = "default";

    // First moment it fires (seconds since 1970 inside the date).
    Date fireDate;
    // An Olson zone name: the fire date is a wall-clock time there and a daily repeat keeps that
    // wall-clock time across daylight-saving changes. Empty: the fire date is an absolute moment
    // and a daily repeat fires every 86400 seconds.
    std::string timeZone;
    RepeatInterval repeatInterval = RepeatInterval::None;
    std::string soundName;
    std::string alertBody;
    // Absent when the notification carries no user info at all (not the same as an empty one).
    std::optional<UserInfo> userInfo;

    // The text or date under a user-info key; nothing when absent or of the other kind.
    std::optional<std::string> userInfoText(const std::string& key) const;
    std::optional<Date> userInfoDate(const std::string& key) const;

    // Set by the center on the copies it hands out: the schedule's identifier (empty on a
    // notification that was never scheduled) and the moment it fires next.
    const std::string& scheduleId() const { return scheduleId_; }
    std::optional<Date> nextFireDate() const { return nextFireDate_; }

    // Same fire date, zone, repeat, sound, body and user info (identifiers are not compared).
    bool sameContent(const LocalNotification& other) const;

    nlohmann::json toJson() const;
    // Nothing when the object lacks a fire date, holds values of the wrong kind, or a date
    // (fire date, next fire date, a user-info date) outside the years 1 to 9999.
    static std::optional<LocalNotification> fromJson(const nlohmann::json& j);

    // Whether a date read from outside can stand in a schedule: a finite moment in the years 1
    // to 9999 (UTC). Far outside them a day added changes nothing, and timers cannot be set.
    static bool isSchedulableDate(double secondsSince1970);
    static constexpr double kEarliestDate = -62135596800.0;  // 0001-01-01 00:00:00 UTC
    static constexpr double kLatestDate = 253402300799.0;    // 9999-12-31 23:59:59 UTC

  private:
    friend class LocalNotificationCenter;
    std::string scheduleId_;
    std::optional<Date> nextFireDate_;
};

}  // namespace plat
