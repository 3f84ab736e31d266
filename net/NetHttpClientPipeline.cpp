/*
 * Sends a request chosen by its position in the adapter mapping list. requestByType checks the
 * position, gives the helper the entry's response class name and, for request type 0 only, hands
 * off to post(). Other types and bad positions end at once with a false completion. post() POSTs
 * the request's parameters to the entry's path. On an answer or an error, the callbacks report to
 * the helper first and then to the completion, holding the helper only weakly.
 */
#include "net/NetHttpClient.h"
#include "net/NetLocalizedString.h"
#include "net/NetRequestHelper.h"
#include "net/NetToast.h"
#include "net/RequestDTO.h"
#include "platform/core/Log.h"
#include "platform/net/HTTPTask.h"

void NetHttpClient::requestByType(std::int32_t type, std::shared_ptr<RequestDTO> object,
                                  const std::shared_ptr<NetRequestHelper>& requestHelper,
                                  Completion completion) {
    // Captures completion by reference, so it is called only on paths that have not moved
    // completion away; a null completion is skipped.
    auto finish = [&completion](bool ok) {
        if (completion) completion(ok);
    };
    // Nothing watches reachability, so its status stays "unknown" and requests go on.
    if (type < 0 || static_cast<std::size_t>(type) >= adapterMappingList_.size()) {
        // A position past the list's end would read outside it: treat it as a negative one.
        return finish(false);
    }
    const NetMappingModel& model = adapterMappingList_[static_cast<std::size_t>(type)];
    // Set before the request is sent, so the helper already has the class name by the time either
    // callback runs.
    if (requestHelper) requestHelper->setResponseDTO(model.responseDTO);
    switch (model.requestType) {
        case 0:
            post(model, std::move(object), requestHelper, std::move(completion));
            return;
        default:
            // Multipart, upload-queue and XML ways are not built in this client yet: report a
            // failure rather than leave the caller's queue entry waiting forever.
            plat::log::error("request type not supported: " + std::to_string(model.requestType));
            return finish(false);
    }
}

std::shared_ptr<plat::HTTPTask> NetHttpClient::post(
    const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
    const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion) {
    // Held weakly so a pending request does not keep the helper alive.
    std::weak_ptr<NetRequestHelper> weakHelper = requestHelper;
    // A null request sends JSON null as its parameters.
    nlohmann::json parameters = object ? object->paramter() : nlohmann::json(nullptr);
    auto task = POST(
        model.pathPattern, parameters,
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const nlohmann::json& answer) {
            bool ok = false;
            // ok stays false when the helper is already gone, so the completion then reports
            // failure even though an answer arrived.
            if (auto helper = weakHelper.lock()) ok = helper->requestSucceed(answer);
            if (completion) completion(ok);
        },
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const plat::HTTPError& error) {
            auto helper = weakHelper.lock();
            // A timeout shows a toast and is passed on as a new error with domain
            // netConnectTimeOut, the same code and a response with a fixed status code; other
            // errors go to the helper unchanged.
            if (error.code == plat::http_error::kTimedOut) {
                net_toast::show(net_localized::string("netConnectTimeOut"));
                plat::HTTPError timedOut;
                timedOut.domain = "netConnectTimeOut";
                timedOut.code = error.code;
                plat::HTTPResponse response;
                response.statusCode = 998;
                timedOut.response = response;
                if (helper) helper->requestFailed(&timedOut);
            } else if (helper) {
                helper->requestFailed(&error);
            }
            // Every failure ends with a false completion, after the helper has been told.
            if (completion) completion(false);
        });
    if (requestHelper) requestHelper->setTask(task);
    return task;
}

void NetHttpClient::cancelTask(const std::shared_ptr<plat::HTTPTask>& task) {
    // A null task is ignored.
    if (task) task->cancel();
}
