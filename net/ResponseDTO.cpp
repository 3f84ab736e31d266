/*
 * Maps the five result fields every answer shares; retCode is read without Presence::Optional,
 * while the four texts are marked optional.
 */
#include "net/ResponseDTO.h"

using plat::Presence;

void ResponseDTO::mapFields(plat::RecordFields& fields) {
    fields.integer("retCode", retCode);
    fields.text("retMessage", retMessage, Presence::Optional);
    fields.text("resultType", resultType, Presence::Optional);
    fields.text("resultCode", resultCode, Presence::Optional);
    fields.text("resultDesc", resultDesc, Presence::Optional);
}
