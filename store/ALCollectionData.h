/*
 * Wraps one favourite record of the managed store, reading and writing its four text attributes by
 * key through the ManagedObject base.
 */
#pragma once
// One favourite health tip of the record store; favourites are found by title.
#include <memory>
#include <optional>
#include <string>

#include "platform/data/ManagedObjectContext.h"

class ALCollectionData : public plat::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ALCollectionData";

    // The object is made in the default context; no attribute is given a value here.
    static std::shared_ptr<ALCollectionData> createEntity() {
        return plat::ManagedObjectContext::defaultContext()->create<ALCollectionData>();
    }

    // Each literal key must stay the same as the attribute name stored in the file, or reads and
    // writes miss it.
    std::optional<std::string> cid() const { return stringForKey("cid"); }
    // Setters take an optional, so an absent value can be handed to setStringForKey as well as a
    // text.
    void setCid(std::optional<std::string> v) { setStringForKey("cid", std::move(v)); }
    std::optional<std::string> type() const { return stringForKey("type"); }
    void setType(std::optional<std::string> v) { setStringForKey("type", std::move(v)); }
    std::optional<std::string> title() const { return stringForKey("title"); }
    void setTitle(std::optional<std::string> v) { setStringForKey("title", std::move(v)); }
    std::optional<std::string> url() const { return stringForKey("url"); }
    void setUrl(std::optional<std::string> v) { setStringForKey("url", std::move(v)); }
};
