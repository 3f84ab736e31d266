/*
 * Checks user-info values of a scheduled notification and converts notifications to and from JSON.
 * Each user-info value is written as a one-key object naming its kind, and fromJson rejects a
 * record as a whole if any field has the wrong type, an unknown repeat text or a date outside the
 * schedulable range. Missing or null text fields read back as empty strings.
 */
#include "platform/services/LocalNotification.h"

namespace plat {
namespace {

// Each user-info value is saved with its kind, so a date reads back as a date and not as a
// number or a text that happens to look like one.
nlohmann::json valueToJson(const UserInfoValue& v) {
    // A text gives {"text": value}; any other alternative is read as a Date and gives {"date":
    // seconds}.
    if (const auto* text = std::get_if<std::string>(&v)) return {{"text", *text}};
    return {{"date", std::get<Date>(v).timeIntervalSince1970()}};
}

std::optional<UserInfoValue> valueFromJson(const nlohmann::json& j) {
    // Objects with no key or several keys, such as {"text": "a", "date": 0}, are rejected.
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    if (auto it = j.find("text"); it != j.end() && it->is_string())
        return UserInfoValue(it->get<std::string>());
    if (auto it = j.find("date"); it != j.end() && it->is_number()) {
        const double seconds = it->get<double>();
        if (!LocalNotification::isSchedulableDate(seconds)) return std::nullopt;
        return UserInfoValue(Date(seconds));
    }
    return std::nullopt;
}

std::optional<std::string> optionalText(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    // A missing or null field reads as an empty string; only a value of the wrong type yields
    // nullopt, which the caller treats as a bad record.
    if (it == j.end() || it->is_null()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

bool LocalNotification::isSchedulableDate(double secondsSince1970) {
    // Also false for NaN.
    return secondsSince1970 >= kEarliestDate && secondsSince1970 <= kLatestDate;
}

std::optional<std::string> LocalNotification::userInfoText(const std::string& key) const {
    // No user info, no such key, or a key holding a date all give nullopt.
    if (!userInfo) return std::nullopt;
    auto it = userInfo->find(key);
    if (it == userInfo->end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

std::optional<Date> LocalNotification::userInfoDate(const std::string& key) const {
    if (!userInfo) return std::nullopt;
    auto it = userInfo->find(key);
    if (it == userInfo->end()) return std::nullopt;
    if (const auto* date = std::get_if<Date>(&it->second)) return *date;
    return std::nullopt;
}

bool LocalNotification::sameContent(const LocalNotification& o) const {
    // Compares everything a user sees or schedules and leaves out scheduleId_ and nextFireDate_.
    return fireDate == o.fireDate && timeZone == o.timeZone && repeatInterval == o.repeatInterval &&
           soundName == o.soundName && alertBody == o.alertBody && userInfo == o.userInfo;
}

nlohmann::json LocalNotification::toJson() const {
    nlohmann::json j;
    j["id"] = scheduleId_;
    j["fireDate"] = fireDate.timeIntervalSince1970();
    if (nextFireDate_) j["nextFireDate"] = nextFireDate_->timeIntervalSince1970();
    j["timeZone"] = timeZone;
    // Every value other than Day is written as "none".
    j["repeatInterval"] = repeatInterval == RepeatInterval::Day ? "day" : "none";
    j["soundName"] = soundName;
    j["alertBody"] = alertBody;
    if (userInfo) {
        nlohmann::json info = nlohmann::json::object();
        for (const auto& [key, value] : *userInfo) info[key] = valueToJson(value);
        j["userInfo"] = std::move(info);
    } else {
        // Absent user info is written as null, so it reads back as absent rather than as an empty
        // map.
        j["userInfo"] = nullptr;
    }
    return j;
}

std::optional<LocalNotification> LocalNotification::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    LocalNotification n;
    auto fire = j.find("fireDate");
    if (fire == j.end() || !fire->is_number()) return std::nullopt;
    if (!isSchedulableDate(fire->get<double>())) return std::nullopt;
    n.fireDate = Date(fire->get<double>());
    if (auto next = j.find("nextFireDate"); next != j.end()) {
        if (!next->is_number() || !isSchedulableDate(next->get<double>())) return std::nullopt;
        n.nextFireDate_ = Date(next->get<double>());
    }
    auto id = optionalText(j, "id");
    auto zone = optionalText(j, "timeZone");
    auto repeat = optionalText(j, "repeatInterval");
    auto sound = optionalText(j, "soundName");
    auto body = optionalText(j, "alertBody");
    if (!id || !zone || !repeat || !sound || !body) return std::nullopt;
    // An empty or missing repeat text reads as None; any other text than "day" or "none" rejects
    // the record.
    if (*repeat != "day" && *repeat != "none" && !repeat->empty()) return std::nullopt;
    n.scheduleId_ = *id;
    n.timeZone = *zone;
    n.repeatInterval = *repeat == "day" ? RepeatInterval::Day : RepeatInterval::None;
    n.soundName = *sound;
    n.alertBody = *body;
    if (auto info = j.find("userInfo"); info != j.end() && !info->is_null()) {
        if (!info->is_object()) return std::nullopt;
        UserInfo values;
        for (const auto& [key, value] : info->items()) {
            auto v = valueFromJson(value);
            // One bad value, such as {"date": "soon"}, rejects the whole notification rather than
            // dropping the key.
            if (!v) return std::nullopt;
            values.emplace(key, std::move(*v));
        }
        n.userInfo = std::move(values);
    }
    return n;
}

}  // namespace plat
