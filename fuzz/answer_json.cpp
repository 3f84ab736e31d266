// Answer JSON as the app reads it: the reading entry with its limits, every answer record the
// adapter list names, the records written back (the debug text of an answer), and the object
// model base.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzModel.h"
#include "net/NetRecords.h"
#include "platform/foundation/JsonInput.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/net/JsonMapper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        registerNetRecords();
        return true;
    }();
    (void)registered;
    const std::string body = fuzz::text(data, size);

    plat::HTTPResponse response;
    response.statusCode = 200;
    response.headers["Content-Type"] = "application/json";
    response.body = body;
    plat::JSONResponseSerializer reader;
    plat::HTTPError error;
    auto answer = reader.responseObjectForResponse(response, &error);
    if (!answer) return 0;
    // The debug text of the answer.
    (void)answer->dump();
    for (const char* name : {"ALDrugInfoDTO", "ResponseDTO", "UpdateInfoResponseDTO",
                             "ALLittleResponseDTO", "DrugInfoItemDTO"}) {
        std::string why;
        if (auto record = plat::RecordRegistry::shared().map(name, *answer, &why)) {
            (void)record->toDictionary().dump();
        }
        // The shape check that tells a well-formed "no record" answer from an unreadable one.
        if (auto shape = plat::RecordRegistry::shared().map(name, *answer, &why,
                                                            plat::MissingKeys::Allowed)) {
            (void)shape->toDictionary().dump();
        }
    }
    fuzz::fillNodeModel(body, false);
    return 0;
}
