// The network side of the data-access object: the drug-code query, feedback, the update check
// and the two health-tip lists. Each call takes its adapter entry from the shared client, sends
// one POST through a client of its own and answers on the main run loop.
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "net/ALDrugInfoDTO.h"
#include "net/ALFeedbackRequestDTO.h"
#include "net/ALLittleResponseDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "net/DataManager.h"
#include "net/NetAdapterIndex.h"
#include "net/NetHttpClient.h"
#include "net/ResponseDTO.h"
#include "net/UpdateInfoRequestDTO.h"
#include "net/UpdateInfoResponseDTO.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/data/ManagedObjectContext.h"
#include "platform/net/HTTPClient.h"
#include "store/ALDrugInfoModel.h"
#include "store/ALModuleDataHelper.h"
#include "util/ALMapHelper.h"
#include "util/TLHelper.h"

namespace {

struct Prepared {
    NetMappingModel entry;
    std::string url;
    std::shared_ptr<plat::HTTPClient> client;
};

// The client for requests whose answers must be of exactly these types, sending the app's user
// agent. Made once per set of types and kept (again when the user agent changes): a client keeps
// nothing of a request once it has answered, and making one costs about as much as enciphering
// a query, on the way from a tap to the request leaving.
// The clients live as long as the process and are never destroyed: a request still on the
// network when the program ends holds its client, and its client holds it, so destroying the
// table at exit would only cut them loose.
std::shared_ptr<plat::HTTPClient> clientAccepting(const std::set<std::string>& acceptedTypes) {
    static std::mutex mutex;
    static auto& clients = *new std::map<std::set<std::string>, std::shared_ptr<plat::HTTPClient>>;
    const std::string agent = TLHelper::sharedTLHelper().customUserAgent();
    std::lock_guard<std::mutex> lock(mutex);
    auto& client = clients[acceptedTypes];
    if (!client || client->requestSerializer()->valueForHTTPHeaderField("User-Agent") != agent) {
        client = std::make_shared<plat::HTTPClient>();
        client->responseSerializer()->setAcceptableContentTypes(acceptedTypes);
        client->requestSerializer()->setValueForHTTPHeaderField(agent, "User-Agent");
    }
    // A kept client waits as long as the setting says now, not as it said when it was made.
    client->requestSerializer()->setTimeoutInterval(
        plat::HTTPRequestSerializer::defaultTimeoutInterval());
    return client;
}

// The steps every request shares: its adapter entry, its address, and its client.
Prepared prepare(NetAdapterIndex index, const std::set<std::string>& acceptedTypes) {
    NetHttpClient& shared = DataManager::sharedManager().httpClient();
    Prepared p;
    p.entry = shared.mappingModelAtIndex(static_cast<std::size_t>(index));
    p.url = shared.absoluteURL(p.entry.pathPattern);
    p.client = clientAccepting(acceptedTypes);
    return p;
}

// The answer as a record of the entry's class, or nullptr (the reason in *error).
std::shared_ptr<plat::MappedRecord> mapAnswer(const NetMappingModel& entry,
                                              const nlohmann::json& answer,
                                              std::string* error = nullptr) {
    return plat::RecordRegistry::shared().map(entry.responseDTO, answer, error);
}

// The answer's result as the server states it: an object whose "retCode" reads as an integer
// (and whose message, if any, as text). Nothing for anything else (null, an array, a text, an
// object without a result code): such an answer says nothing, and is never taken for success.
std::shared_ptr<ResponseDTO> statedResult(const nlohmann::json& answer) {
    return plat::MappedRecord::fromDictionary<ResponseDTO>(answer);
}

// Whether the answer reads as the entry's class with its required fields left out: every field
// it does carry has the kind the record takes. A drug answer that says there is no such drug
// carries no drug fields; one whose name is a list or whose items are a text is unreadable.
bool hasShapeOf(const NetMappingModel& entry, const nlohmann::json& answer, std::string* error) {
    auto& registry = plat::RecordRegistry::shared();
    // An adapter entry naming no known class (a short adapter list) has no shape to hold the
    // answer to; its stated result alone decides, as before.
    if (!registry.isRegistered(entry.responseDTO)) return true;
    return registry.map(entry.responseDTO, answer, error, plat::MissingKeys::Allowed) != nullptr;
}

// A missing record reads as result code 0.
std::int64_t resultCodeOf(const std::shared_ptr<plat::MappedRecord>& record) {
    auto response = std::dynamic_pointer_cast<ResponseDTO>(record);
    return response ? response->retCode : 0;
}

// The answer of a request that never got a usable answer.
std::shared_ptr<ResponseDTO> networkFailure() {
    auto failure = std::make_shared<ResponseDTO>();
    failure->retMessage = ResponseDTO::kNetworkFailureText;
    return failure;
}

void tipList(
    NetAdapterIndex index,
    std::function<void(std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>>, bool)> block) {
    Prepared p = prepare(index, {"text/html"});
    p.client->POST(
        p.url, nlohmann::json(),
        [entry = p.entry, block](const std::shared_ptr<plat::HTTPTask>&,
                                 const nlohmann::json& answer) {
            auto record = std::dynamic_pointer_cast<ALLittleResponseDTO>(mapAnswer(entry, answer));
            if (block) {
                block(record ? record->xiaotieshi
                             : std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>>(),
                      true);
            }
            plat::log::debug([&] { return "JSON: " + answer.dump(); });
        },
        [block](const std::shared_ptr<plat::HTTPTask>&, const plat::HTTPError& error) {
            plat::log::debug("Error: " + error.description());
            if (block) block(std::nullopt, false);
        });
}

}  // namespace

void ALModuleDataHelper::getDrugInfo(
    std::shared_ptr<CodeQueryRequestDTO> info, const std::string& operType,
    RequestArray* /*requestArr*/,
    std::function<void(std::shared_ptr<ResponseDTO> record, bool success)> block,
    MessageBlock historyBlock) {
    if (!info) info = std::make_shared<CodeQueryRequestDTO>();
    plat::log::debug(
        [&] { return std::string("扫码参数：") + "\n" + info->toDictionary().dump(); });
    Prepared p = prepare(NetAdapterDrugInfo, {"application/json"});
    info->imei = TLHelper::sharedTLHelper().getDeviceId();
    // The province lookup answers only after the request has gone; the address goes empty.
    ALMapHelper::sharedALMapHelper().getUserLocationProvince([](const std::string&) {});
    info->address = std::string();
    const nlohmann::json parameters = info->paramter();
    const bool newQuery = std::strtol(operType.c_str(), nullptr, 10) == 1;

    p.client->POST(
        p.url, parameters,
        [this, entry = p.entry, newQuery, block, historyBlock](
            const std::shared_ptr<plat::HTTPTask>&, const nlohmann::json& answer) {
            std::string why;
            auto record = mapAnswer(entry, answer, &why);
            if (!record) plat::log::debug("Json Convert Error: " + why);
            // An answer that cannot be read as a result is no answer: the user hears that the
            // query failed, never "no such drug", which a medicine checker's user reads as "this
            // drug is not registered".
            std::string shapeError;
            auto stated = record ? nullptr : statedResult(answer);
            if (!record && (!stated || !hasShapeOf(entry, answer, &shapeError))) {
                plat::log::debug("unreadable answer: " +
                                 (shapeError.empty() ? std::string("no result code") : shapeError));
                if (block) block(networkFailure(), false);
                return;
            }
            // A result code other than 0 with only its message is the server saying it could
            // not answer ("服务器维护中", "请求数据无法解析"), not that there is no such drug: the
            // caller gets its word, and failure.
            if (!record && stated->retCode != 0) {
                plat::log::debug(plat::strformat("refused: retCode %lld",
                                                 static_cast<long long>(stated->retCode)));
                if (block) block(stated, false);
                plat::log::debug([&] { return "JSON: " + answer.dump(); });
                return;
            }
            plat::log::debug(
                [&] { return record ? record->toDictionary().dump() : std::string("(null)"); });
            auto drug = std::dynamic_pointer_cast<ALDrugInfoDTO>(record);
            if (drug) drug->queryDate = plat::strformat("%f", plat::Clock::nowSince2001());
            bool success = false;
            if (resultCodeOf(record) == 0) {
                success = true;
                if (newQuery && drug && drug->code && !drug->code->empty()) {
                    // Its outcome goes to whoever asked for the query; a failed save must not
                    // pass unsaid.
                    saveDrugHistoryData(drug, historyBlock);
                }
            }
            if (block) block(std::dynamic_pointer_cast<ResponseDTO>(record), success);
            plat::log::debug([&] { return "JSON: " + answer.dump(); });
        },
        [block](const std::shared_ptr<plat::HTTPTask>&, const plat::HTTPError& error) {
            plat::log::debug("Error: " + error.description());
            if (block) block(networkFailure(), false);
        });
    // While the request is on the network, the store reads this code's history row, which the
    // save of the answer replaces; asked for once the request has gone, so it never holds the
    // request up.
    if (newQuery) {
        plat::ManagedObjectContext::defaultContext()->readAheadByAttribute(
            ALDrugInfoModel::kEntityName, "code", plat::attributeValue(info->code));
    }
}

void ALModuleDataHelper::feedback(
    std::shared_ptr<ALFeedbackRequestDTO> info, RequestArray* /*requestArray*/,
    std::function<void(std::shared_ptr<ResponseDTO> record, bool success)> block) {
    if (!info) info = std::make_shared<ALFeedbackRequestDTO>();
    Prepared p = prepare(NetAdapterFeedback, {"application/json"});
    p.client->POST(
        p.url, info->paramter(),
        [entry = p.entry, block](const std::shared_ptr<plat::HTTPTask>&,
                                 const nlohmann::json& answer) {
            // A refusal comes back too, with the server's own message, so the screen can say
            // why nothing was sent rather than leave the user retrying blindly. Only an answer
            // that states success is one: null, a list or an object without a result code is
            // a failure, or the form would be emptied of feedback that was never taken.
            auto record = std::dynamic_pointer_cast<ResponseDTO>(mapAnswer(entry, answer));
            auto stated = statedResult(answer);
            const bool success = stated && stated->retCode == 0;
            if (block) block(record || success ? record : stated, success);
        },
        [block](const std::shared_ptr<plat::HTTPTask>&, const plat::HTTPError& error) {
            plat::log::debug("Error: " + error.description());
            if (block) block(networkFailure(), false);
        });
}

void ALModuleDataHelper::getUpdateInfo(
    std::shared_ptr<UpdateInfoRequestDTO> info,
    std::function<void(std::shared_ptr<UpdateInfoResponseDTO> record, bool success)> block) {
    if (!info) info = std::make_shared<UpdateInfoRequestDTO>();
    Prepared p = prepare(NetAdapterUpdateInfo, {"application/json"});
    p.client->POST(
        p.url, info->paramter(),
        [entry = p.entry, block](const std::shared_ptr<plat::HTTPTask>&,
                                 const nlohmann::json& answer) {
            auto record = mapAnswer(entry, answer);
            if (resultCodeOf(record) == 0 && block) {
                block(std::dynamic_pointer_cast<UpdateInfoResponseDTO>(record), true);
            }
        },
        nullptr);
}

void ALModuleDataHelper::getHomeData(
    std::shared_ptr<void> /*unused*/,
    std::function<void(std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> list,
                       bool success)>
        block) {
    tipList(NetAdapterHomeData, std::move(block));
}

void ALModuleDataHelper::getMoreTipsData(
    std::shared_ptr<void> /*unused*/,
    std::function<void(std::optional<std::vector<std::shared_ptr<ALLittleDataDTO>>> list,
                       bool success)>
        block) {
    tipList(NetAdapterMoreTips, std::move(block));
}
