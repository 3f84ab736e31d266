/*
 * Maps the update answer's five fields after ResponseDTO's result fields, so one record carries
 * both.
 */
#include "net/UpdateInfoResponseDTO.h"

void UpdateInfoResponseDTO::mapFields(plat::RecordFields& fields) {
    ResponseDTO::mapFields(fields);
    fields.text("updateInfo", updateInfo);
    fields.integer("updateFlag", updateFlag);
    fields.text("versionNo", versionNo);
    fields.integer("versionId", versionId);
    fields.text("downUrl", downUrl);
}
