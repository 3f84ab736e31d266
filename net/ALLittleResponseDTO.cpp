/*
 * Maps the single "xiaotieshi" key onto a list of ALLittleDataDTO records.
 */
#include "net/ALLittleResponseDTO.h"

void ALLittleResponseDTO::mapFields(plat::RecordFields& fields) {
    fields.records("xiaotieshi", xiaotieshi);
}
