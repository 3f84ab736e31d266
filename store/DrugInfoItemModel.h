/*
 * A record-store object for one item of a query-history row. Its four optional text attributes are
 * read and written by key through plat::ManagedObject. HistoryCache finds these objects under a
 * row's "items" and copies each into a DrugInfoItemDTO.
 */
#pragma once
// One information item of a query-history row.
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ManagedObjectContext.h"

class DrugInfoItemModel : public plat::ManagedObject {
  public:
    // The entity the store files these objects under, the same name createEntity asks the default
    // context for.
    static constexpr const char* kEntityName = "DrugInfoItemModel";

    static std::shared_ptr<DrugInfoItemModel> createEntity() {
        return plat::ManagedObjectContext::defaultContext()->create<DrugInfoItemModel>();
    }

    std::optional<std::string> itemId() const { return stringForKey("itemId"); }
    void setItemId(std::optional<std::string> v) { setStringForKey("itemId", std::move(v)); }
    std::optional<std::string> name() const { return stringForKey("name"); }
    void setName(std::optional<std::string> v) { setStringForKey("name", std::move(v)); }
    std::optional<std::string> value() const { return stringForKey("value"); }
    void setValue(std::optional<std::string> v) { setStringForKey("value", std::move(v)); }
    std::optional<std::string> showType() const { return stringForKey("showType"); }
    void setShowType(std::optional<std::string> v) { setStringForKey("showType", std::move(v)); }
};
