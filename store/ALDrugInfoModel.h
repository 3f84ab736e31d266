#pragma once
// One query-history row of the record store; rows are found by code. queryDate is the query
// time as text: seconds since 1 January 2001 written with "%f". queryTime holds the same time
// as a date (absent when the text is not a number), kept in step by setQueryDate, so that the
// history can be read newest first through the file's index on it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/ManagedObjectContext.h"
#include "store/DrugInfoItemModel.h"

class ALDrugInfoModel : public plat::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ALDrugInfoModel";

    static std::shared_ptr<ALDrugInfoModel> createEntity() {
        return plat::ManagedObjectContext::defaultContext()->create<ALDrugInfoModel>();
    }

    std::optional<std::string> drugId() const { return stringForKey("drugId"); }
    void setDrugId(std::optional<std::string> v) { setStringForKey("drugId", std::move(v)); }
    std::optional<std::string> code() const { return stringForKey("code"); }
    void setCode(std::optional<std::string> v) { setStringForKey("code", std::move(v)); }
    std::optional<std::string> prodName() const { return stringForKey("prodName"); }
    void setProdName(std::optional<std::string> v) { setStringForKey("prodName", std::move(v)); }
    std::optional<std::string> produceEntName() const { return stringForKey("produceEntName"); }
    void setProduceEntName(std::optional<std::string> v) {
        setStringForKey("produceEntName", std::move(v));
    }
    std::optional<std::string> prodImgUrl() const { return stringForKey("prodImgUrl"); }
    void setProdImgUrl(std::optional<std::string> v) {
        setStringForKey("prodImgUrl", std::move(v));
    }
    std::optional<std::string> queryInfo() const { return stringForKey("queryInfo"); }
    void setQueryInfo(std::optional<std::string> v) { setStringForKey("queryInfo", std::move(v)); }
    std::optional<std::string> queryDate() const { return stringForKey("queryDate"); }
    void setQueryDate(std::optional<std::string> v) {
        setDateForKey("queryTime", timeOfQueryDate(v));
        setStringForKey("queryDate", std::move(v));
    }
    std::optional<plat::Date> queryTime() const { return dateForKey("queryTime"); }

    // The time a queryDate text stands for; nothing when the text is not a finite number.
    static std::optional<plat::Date> timeOfQueryDate(const std::optional<std::string>& text);

    // The row's items, in no particular order; deleting the row deletes them.
    std::vector<std::shared_ptr<DrugInfoItemModel>> items() {
        std::vector<std::shared_ptr<DrugInfoItemModel>> out;
        for (auto& o : objectsForRelationship("items")) {
            if (auto item = std::dynamic_pointer_cast<DrugInfoItemModel>(o)) out.push_back(item);
        }
        return out;
    }
    void addItemsObject(const std::shared_ptr<DrugInfoItemModel>& item) {
        addObjectToRelationship("items", item);
    }
    void removeItemsObject(const std::shared_ptr<DrugInfoItemModel>& item) {
        removeObjectFromRelationship("items", item);
    }
};
