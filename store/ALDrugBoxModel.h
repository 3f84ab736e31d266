#pragma once
// One medicine-box entry of the record store.
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ManagedObjectContext.h"

class ALDrugBoxModel : public plat::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ALDrugBoxModel";

    // A new entry in the default context, stored at the next save.
    static std::shared_ptr<ALDrugBoxModel> createEntity() {
        return plat::ManagedObjectContext::defaultContext()->create<ALDrugBoxModel>();
    }

    std::optional<std::string> drugName() const { return stringForKey("drugName"); }
    void setDrugName(std::optional<std::string> v) { setStringForKey("drugName", std::move(v)); }
    std::optional<std::string> drugFactory() const { return stringForKey("drugFactory"); }
    void setDrugFactory(std::optional<std::string> v) {
        setStringForKey("drugFactory", std::move(v));
    }
    // Production date (start of the day).
    std::optional<plat::Date> makeDate() const { return dateForKey("makeDate"); }
    void setMakeDate(std::optional<plat::Date> v) { setDateForKey("makeDate", v); }
    // Expiry date (start of the day).
    std::optional<plat::Date> useDate() const { return dateForKey("useDate"); }
    void setUseDate(std::optional<plat::Date> v) { setDateForKey("useDate", v); }
    std::optional<std::string> remark() const { return stringForKey("remark"); }
    void setRemark(std::optional<std::string> v) { setStringForKey("remark", std::move(v)); }
};
