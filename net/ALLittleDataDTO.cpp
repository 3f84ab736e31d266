/*
 * Maps a tip's url, title and optional selection flag onto its fields.
 */
#include "net/ALLittleDataDTO.h"

using plat::Presence;

void ALLittleDataDTO::mapFields(plat::RecordFields& fields) {
    fields.text("url", url);
    fields.text("title", title);
    fields.text("isSelected", isSelected, Presence::Optional);
}
