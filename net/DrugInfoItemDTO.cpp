/*
 * Maps one information item's keys onto its fields, keeping children as a plain JSON array. It
 * also builds an item by hand from a value text and a children array.
 */
#include "net/DrugInfoItemDTO.h"

using plat::Presence;

void DrugInfoItemDTO::mapFields(plat::RecordFields& fields) {
    fields.text("itemId", itemId, Presence::Optional);
    fields.text("name", name);
    fields.text("value", value);
    fields.text("showType", showType);
    fields.plainArray("children", children, Presence::Optional);
}

std::shared_ptr<DrugInfoItemDTO> DrugInfoItemDTO::dataObjectWithName(
    const std::string& value, const nlohmann::json& children) {
    auto item = std::make_shared<DrugInfoItemDTO>();
    // Only value and children are filled; itemId, name and showType stay unset.
    item->initWithName(value, children);
    return item;
}

// Returns *this so dataObjectWithName can fill the fresh item and hand it back in one step.
DrugInfoItemDTO& DrugInfoItemDTO::initWithName(const std::string& text,
                                               const nlohmann::json& childItems) {
    value = text;
    children = childItems;  // a copy: later changes to the caller's array do not reach the item
    return *this;
}
