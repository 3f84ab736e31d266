/*
 * Wraps one medication reminder of the managed store: three text attributes and two dates. Each is
 * read and written through the ManagedObject base under a key named as a constant. alertId and
 * alertTimesStr are parallel comma-joined lists, so the nth identifier belongs to the nth time. A
 * change to one needs the same change at the same place in the other.
 */
#pragma once
// One medication reminder of the record store.
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ManagedObjectContext.h"

class ALDrugAlertModel : public plat::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ALDrugAlertModel";
    // The stored keys, as the data model lists them (resources/DataModel.json).
    static constexpr const char* kAlertIdKey = "alertId";
    static constexpr const char* kAlertTimesStrKey = "alertTimesStr";
    static constexpr const char* kMessageKey = "message";
    static constexpr const char* kStartDateKey = "startDate";
    static constexpr const char* kEndDateKey = "endDate";

    // The object is made in the default context with no attribute set.
    static std::shared_ptr<ALDrugAlertModel> createEntity() {
        return plat::ManagedObjectContext::defaultContext()->create<ALDrugAlertModel>();
    }

    // Occurrence identifiers joined by ",".
    std::optional<std::string> alertId() const { return stringForKey(kAlertIdKey); }
    // For example alertId "a,b" with alertTimesStr "08:00,20:00" pairs b with 20:00, so removing a
    // time means removing the identifier at the same place.
    void setAlertId(std::optional<std::string> v) { setStringForKey(kAlertIdKey, std::move(v)); }
    // Times "HH:mm" joined by ",", in the order of alertId.
    std::optional<std::string> alertTimesStr() const { return stringForKey(kAlertTimesStrKey); }
    void setAlertTimesStr(std::optional<std::string> v) {
        setStringForKey(kAlertTimesStrKey, std::move(v));
    }
    std::optional<std::string> message() const { return stringForKey(kMessageKey); }
    void setMessage(std::optional<std::string> v) { setStringForKey(kMessageKey, std::move(v)); }
    // Dates go through dateForKey and setDateForKey rather than text, so they come back as
    // plat::Date values.
    std::optional<plat::Date> startDate() const { return dateForKey(kStartDateKey); }
    void setStartDate(std::optional<plat::Date> v) { setDateForKey(kStartDateKey, v); }
    std::optional<plat::Date> endDate() const { return dateForKey(kEndDateKey); }
    void setEndDate(std::optional<plat::Date> v) { setDateForKey(kEndDateKey, v); }
};
