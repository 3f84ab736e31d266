/*
 * Base request record: maps no fields, posts its own dictionary and adds no multipart body.
 */
#include "net/RequestDTO.h"

void RequestDTO::mapFields(plat::RecordFields&) {}

nlohmann::json RequestDTO::paramter() const {
    return toDictionary();
}

std::optional<std::string> RequestDTO::formData(plat::MultipartFormBuilder*) const {
    return std::nullopt;
}
