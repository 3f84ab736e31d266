/*
 * Maps the drug-code answer's keys onto its fields, after the inherited ResponseDTO fields. Keys
 * passed Presence::Optional are marked optional; the rest take the mapper's default presence.
 */
#include "net/ALDrugInfoDTO.h"

using plat::Presence;

void ALDrugInfoDTO::mapFields(plat::RecordFields& fields) {
    ResponseDTO::mapFields(fields);
    fields.text("Id", Id, Presence::Optional);
    fields.text("code", code);
    fields.text("prodName", prodName);
    fields.text("produceEntName", produceEntName);
    fields.text("prodImgUrl", prodImgUrl);
    fields.text("queryInfo", queryInfo, Presence::Optional);
    fields.text("liuxiangUrl", liuxiangUrl, Presence::Optional);
    fields.text("queryDate", queryDate, Presence::Optional);
    // items is mapped as a list of nested DrugInfoItemDTO records, not as plain text.
    fields.records("items", items);
    fields.text("isSelected", isSelected, Presence::Optional);
}
