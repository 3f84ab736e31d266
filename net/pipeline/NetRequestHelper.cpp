/*
 * Turns one request's outcome into exactly one call of the caller's success or failure block.
 * requestSucceed reads the answer's "retCode": any nonzero value builds a failure record from the
 * answer's result fields, while zero maps the answer into a record of the class named by
 * responseDTO_, so setResponseDTO must come before it. requestFailed sorts a transfer error by the
 * status of the answer it carries, and also posts the kick-off notification for 630 and 631.
 */
#include "net/pipeline/NetRequestHelper.h"

#include <cstdlib>

#include "net/ResponseDTO.h"
#include "net/pipeline/NetLocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HTTPTask.h"

namespace {

// The integer value of "retCode", read as a number or as a text with leading digits.
long long retCodeOf(const std::optional<nlohmann::json>& answer) {
    if (!answer || !answer->is_object()) return 0;
    auto it = answer->find("retCode");
    if (it == answer->end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    // A fractional number is cut toward zero: 2.7 gives 2, and -0.5 gives 0, which counts as
    // success.
    if (it->is_number()) return static_cast<long long>(it->get<double>());
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    // strtoll stops at the first non-digit: "12abc" gives 12, and "abc" gives 0, which counts as
    // success.
    if (it->is_string()) return std::strtoll(it->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

// A value of the answer as it is: texts unchanged, other scalars as their JSON text.
std::optional<std::string> entryOf(const nlohmann::json& answer, const char* key) {
    auto it = answer.find(key);
    if (it == answer.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // A number 5 becomes the text "5" and true becomes "true"; arrays and objects become their
    // JSON text.
    return it->dump();
}

}  // namespace

NetRequestHelper::NetRequestHelper(double resuestTag, SucceedBlock succeedBlock,
                                   FailedBlock failedBlock)
    : resuestTag_(resuestTag),
      succeedBlock_(std::move(succeedBlock)),
      failedBlock_(std::move(failedBlock)) {}

bool NetRequestHelper::requestSucceed(const std::optional<nlohmann::json>& answer) {
    // retCodeOf is nonzero only for an answer that is an object, so the answer exists on this
    // path.
    if (retCodeOf(answer) != 0) {
        auto failure = std::make_shared<ResponseDTO>();
        failure->resultCode = entryOf(*answer, "resultCode");
        failure->resultDesc = entryOf(*answer, "resultDesc");
        failure->resultType = entryOf(*answer, "resultType");
        if (failedBlock_) failedBlock_(failure);
        return false;
    }
    std::shared_ptr<plat::MappedRecord> record;
    if (answer) {
        record = plat::RecordRegistry::shared().create(responseDTO_);
        // An answer that cannot fill the record drops it, so the success block can get null; with
        // no answer it always gets null.
        if (record && !record->fillFromDictionary(*answer)) record.reset();
    }
    if (succeedBlock_) succeedBlock_(record);
    return true;
}

void NetRequestHelper::requestFailed(const plat::HTTPError* error) {
    if (!error) return;
    auto failure = std::make_shared<ResponseDTO>();
    // An error without an answer has status 0 and takes the default branch, which gives the error
    // code and the unknown-error text.
    long status = error->response ? error->response->statusCode : 0;
    std::string code = std::to_string(error->code);
    bool kickedOff = false;
    switch (status) {
        case 630:
            failure->resultCode = "630";
            failure->resultDesc = net_localized::string("netLoginTimeOut");
            kickedOff = true;
            break;
        case 631:
            failure->resultCode = "631";
            failure->resultDesc = net_localized::string("netErrBeKickoff");
            kickedOff = true;
            break;
        // 998 and 999 are the statuses the pipeline puts on its own timeout and no-network errors;
        // only 998 leaves the description empty.
        case 998:
            failure->resultCode = code;
            failure->resultDesc = "";
            break;
        case 999:
            failure->resultCode = code;
            failure->resultDesc = net_localized::string("netConnectErr");
            break;
        default:
            failure->resultCode = code;
            failure->resultDesc = net_localized::string("netErrUnknowError");
            break;
    }
    // Observers get the notification before the failure block runs, and its object is the same
    // record the block then receives.
    if (kickedOff)
        plat::NotificationCenter::defaultCenter().post(kNotifyToBeKickOff, failure.get());
    if (failedBlock_) failedBlock_(failure);
}
