/*
 * Adds the code and phone texts after the base record's fields.
 */
#include "net/pipeline/ACodeQueryRequestDTO.h"

void ACodeQueryRequestDTO::mapFields(plat::RecordFields& fields) {
    RequestDTO::mapFields(fields);
    fields.text("code", code);
    fields.text("phone", phone);
}
