/*
 * Maps the feedback request's own keys after RequestDTO's, and builds its parameters as the
 * record's dictionary written out as JSON text under one key.
 */
#include "net/ALFeedbackRequestDTO.h"

#include "util/JsonText.h"

void ALFeedbackRequestDTO::mapFields(plat::RecordFields& fields) {
    RequestDTO::mapFields(fields);
    fields.text("phone", phone);
    fields.text("imei", imei);
    fields.text("type", type);
    fields.text("detail", detail);
    fields.text("address", address);
    fields.text("email", email);
    fields.text("memo", memo);
    fields.text("comeis", comeis);
    fields.text("model", model);
    fields.text("sdk", sdk);
    fields.text("releaseVersion", releaseVersion);
}

// If the dictionary cannot be written as text, "requestdata" is sent as an empty string instead of
// the call failing.
nlohmann::json ALFeedbackRequestDTO::paramter() const {
    return nlohmann::json{
        {"requestdata", json_text::jsonStringWithDictionary(toDictionary()).value_or("")}};
}
