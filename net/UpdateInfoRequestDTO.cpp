/*
 * Maps type and versionId after the base fields, and sends the record's JSON text as one
 * requestdata parameter, or "" if it cannot be written.
 */
#include "net/UpdateInfoRequestDTO.h"

#include "util/JsonText.h"

void UpdateInfoRequestDTO::mapFields(plat::RecordFields& fields) {
    RequestDTO::mapFields(fields);
    fields.integer("type", type);
    fields.integer("versionId", versionId);
}

nlohmann::json UpdateInfoRequestDTO::paramter() const {
    return nlohmann::json{
        {"requestdata", json_text::jsonStringWithDictionary(toDictionary()).value_or("")}};
}
