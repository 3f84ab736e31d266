#pragma once
// One medicine-box entry of the record store.
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ManagedObjectContext.h"

class ALDrugBoxModel : public plat::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ALDrugBoxModel";
    // The stored keys, as the data model lists them (resources/DataModel.json).
    static constexpr const char* kDrugNameKey = "drugName";
    static constexpr const char* kDrugFactoryKey = "drugFactory";
    static constexpr const char* kMakeDateKey = "makeDate";
    static constexpr const char* kUseDateKey = "useDate";
    static constexpr const char* kRemarkKey = "remark";

    // A new entry in the default context, stored at the next save.
    static std::shared_ptr<ALDrugBoxModel> createEntity() {
        return plat::ManagedObjectContext::defaultContext()->create<ALDrugBoxModel>();
    }

    std::optional<std::string> drugName() const { return stringForKey(kDrugNameKey); }
    void setDrugName(std::optional<std::string> v) { setStringForKey(kDrugNameKey, std::move(v)); }
    std::optional<std::string> drugFactory() const { return stringForKey(kDrugFactoryKey); }
    void setDrugFactory(std::optional<std::string> v) {
        setStringForKey(kDrugFactoryKey, std::move(v));
    }
    // Production date (start of the day).
    std::optional<plat::Date> makeDate() const { return dateForKey(kMakeDateKey); }
    void setMakeDate(std::optional<plat::Date> v) { setDateForKey(kMakeDateKey, v); }
    // Expiry date (start of the day).
    std::optional<plat::Date> useDate() const { return dateForKey(kUseDateKey); }
    void setUseDate(std::optional<plat::Date> v) { setDateForKey(kUseDateKey, v); }
    std::optional<std::string> remark() const { return stringForKey(kRemarkKey); }
    void setRemark(std::optional<std::string> v) { setStringForKey(kRemarkKey, std::move(v)); }
};
