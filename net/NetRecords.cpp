/*
 * Fills the shared record registry with eleven request and response record classes, each under the
 * name of its class. Names taken from the adapter list, such as a mapping entry's responseDTO, can
 * then be turned into records. Request records are registered first, then response records and the
 * records nested in them.
 */
#include "net/NetRecords.h"

#include "net/ALDrugInfoDTO.h"
#include "net/ALFeedbackRequestDTO.h"
#include "net/ALLittleDataDTO.h"
#include "net/ALLittleResponseDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "net/DrugInfoItemDTO.h"
#include "net/RequestDTO.h"
#include "net/ResponseDTO.h"
#include "net/UpdateInfoRequestDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "net/pipeline/ACodeQueryRequestDTO.h"

void registerNetRecords() {
    auto& registry = plat::RecordRegistry::shared();
    registry.registerClass<RequestDTO>("RequestDTO");
    registry.registerClass<CodeQueryRequestDTO>("CodeQueryRequestDTO");
    registry.registerClass<ALFeedbackRequestDTO>("ALFeedbackRequestDTO");
    registry.registerClass<UpdateInfoRequestDTO>("UpdateInfoRequestDTO");
    registry.registerClass<ACodeQueryRequestDTO>("ACodeQueryRequestDTO");
    registry.registerClass<ResponseDTO>("ResponseDTO");
    registry.registerClass<ALDrugInfoDTO>("ALDrugInfoDTO");
    registry.registerClass<DrugInfoItemDTO>("DrugInfoItemDTO");
    registry.registerClass<UpdateInfoResponseDTO>("UpdateInfoResponseDTO");
    registry.registerClass<ALLittleResponseDTO>("ALLittleResponseDTO");
    registry.registerClass<ALLittleDataDTO>("ALLittleDataDTO");
}
