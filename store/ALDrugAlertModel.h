#pragma once
// One medication reminder of the record store.
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ManagedObjectContext.h"

class ALDrugAlertModel : public plat::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ALDrugAlertModel";

    static std::shared_ptr<ALDrugAlertModel> createEntity() {
        return plat::ManagedObjectContext::defaultContext()->create<ALDrugAlertModel>();
    }

    // Occurrence identifiers joined by ",".
    std::optional<std::string> alertId() const { return stringForKey("alertId"); }
    void setAlertId(std::optional<std::string> v) { setStringForKey("alertId", std::move(v)); }
    // Times "HH:mm" joined by ",", in the order of alertId.
    std::optional<std::string> alertTimesStr() const { return stringForKey("alertTimesStr"); }
    void setAlertTimesStr(std::optional<std::string> v) {
        setStringForKey("alertTimesStr", std::move(v));
    }
    std::optional<std::string> message() const { return stringForKey("message"); }
    void setMessage(std::optional<std::string> v) { setStringForKey("message", std::move(v)); }
    std::optional<plat::Date> startDate() const { return dateForKey("startDate"); }
    void setStartDate(std::optional<plat::Date> v) { setDateForKey("startDate", v); }
    std::optional<plat::Date> endDate() const { return dateForKey("endDate"); }
    void setEndDate(std::optional<plat::Date> v) { setDateForKey("endDate", v); }
};
