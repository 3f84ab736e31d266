// The shared client's request pipeline: one entry point that checks the network and sends a
// request of the adapter list in the way its entry names (form POST, multipart POST, upload
// through the upload queue, XML query of the barcode service). The holder's callbacks run
// before the completion; the holder is held weakly, its owner is the request manager's queue.
#include "net/NetHttpClient.h"
#include "net/RequestDTO.h"
#include "net/pipeline/ACodeQueryRequestDTO.h"
#include "net/pipeline/MMXMLReader.h"
#include "net/pipeline/NetLocalizedString.h"
#include "net/pipeline/NetRequestHelper.h"
#include "net/pipeline/NetToast.h"
#include "net/pipeline/NetUploader.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPTask.h"
#include "platform/net/NetworkReachability.h"
#include "platform/net/URLUtils.h"
#include "platform/net/XMLParserResponseSerializer.h"

namespace {

using WeakHelper = std::weak_ptr<NetRequestHelper>;
using Completion = NetHttpClient::Completion;

void complete(const Completion& completion, bool ok) {
    if (completion) completion(ok);
}

// The holder's failure path (when it still exists), then the completion with failure.
void fail(const WeakHelper& weakHelper, const plat::HTTPError& error,
          const Completion& completion) {
    if (auto helper = weakHelper.lock()) helper->requestFailed(&error);
    complete(completion, false);
}

// An error the pipeline makes itself, carrying an answer with only a status (998, 999), as a
// failed transfer carries the answer that failed.
plat::HTTPError pipelineError(std::string domain, long code, long status) {
    plat::HTTPError error;
    error.domain = std::move(domain);
    error.code = code;
    plat::HTTPResponse response;
    response.statusCode = status;
    error.response = std::move(response);
    return error;
}

// The body an upload sends: what the record gives without a builder (nothing, for ours).
std::string uploadBody(const std::shared_ptr<RequestDTO>& object) {
    if (!object) return {};
    return object->formData(nullptr).value_or(std::string());
}

// The end of an upload (queued or direct): failure path on an error, else the answer to the
// holder and success to the completion, whatever the answer's result code.
plat::URLSessionManager::CompletionHandler uploadEnd(WeakHelper weakHelper, Completion completion) {
    return [weakHelper, completion](const std::optional<plat::HTTPResponse>&,
                                    const std::optional<nlohmann::json>& answer,
                                    const std::optional<plat::HTTPError>& error) {
        if (error) return fail(weakHelper, *error, completion);
        if (auto helper = weakHelper.lock()) helper->requestSucceed(answer);
        complete(completion, true);
    };
}

// The barcode-query service's host from the settings, as an address with a scheme.
std::string barcodeServiceRoot() {
    std::string host = plat::Settings::shared().value(plat::setting::kBarcodeServiceHost);
    if (host.find("://") == std::string::npos) host = "http://" + host;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

}  // namespace

void NetHttpClient::requestByType(std::int32_t type, std::shared_ptr<RequestDTO> object,
                                  const std::shared_ptr<NetRequestHelper>& requestHelper,
                                  Completion completion) {
    // Only a network reported as gone stops a request; an unknown status lets it go on.
    if (plat::NetworkReachability::shared().status() == plat::ReachabilityStatus::NotReachable) {
        net_toast::show(net_localized::string("netConnectErr"));
        return fail(requestHelper, pipelineError("netContentFailed", 10, 999), completion);
    }
    if (type < 0 || static_cast<std::size_t>(type) >= adapterMappingList_.size()) {
        // A position past the list's end would read outside it: treat it as a negative one.
        return complete(completion, false);
    }
    const NetMappingModel& model = adapterMappingList_[static_cast<std::size_t>(type)];
    if (requestHelper) requestHelper->setResponseDTO(model.responseDTO);
    switch (model.requestType) {
        case 0:
            post(model, std::move(object), requestHelper, std::move(completion));
            return;
        case 1:
            postWithFormData(model, std::move(object), requestHelper, std::move(completion));
            return;
        case 2:
            uploadFile2(model, std::move(object), requestHelper, std::move(completion));
            return;
        case 3:
            postForXML(model, std::move(object), requestHelper, std::move(completion));
            return;
        default: {
            // No way to send it: the caller hears a failure rather than waiting for ever.
            plat::log::error("request type not supported: " + std::to_string(model.requestType));
            plat::HTTPError error;
            error.code = plat::http_error::kUnsupportedURL;
            error.message = "request type " + std::to_string(model.requestType) + " is unknown";
            return fail(requestHelper, error, completion);
        }
    }
}

std::shared_ptr<plat::HTTPTask> NetHttpClient::post(
    const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
    const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion) {
    WeakHelper weakHelper = requestHelper;
    nlohmann::json parameters = object ? object->paramter() : nlohmann::json(nullptr);
    auto task = POST(
        model.pathPattern, parameters,
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const nlohmann::json& answer) {
            bool ok = false;
            if (auto helper = weakHelper.lock()) ok = helper->requestSucceed(answer);
            complete(completion, ok);
        },
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const plat::HTTPError& error) {
            if (error.code != plat::http_error::kTimedOut)
                return fail(weakHelper, error, completion);
            net_toast::show(net_localized::string("netConnectTimeOut"));
            fail(weakHelper, pipelineError("netConnectTimeOut", error.code, 998), completion);
        });
    if (requestHelper) requestHelper->setTask(task);
    return task;
}

std::shared_ptr<plat::HTTPTask> NetHttpClient::postWithFormData(
    const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
    const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion) {
    WeakHelper weakHelper = requestHelper;
    auto task = POST(
        model.pathPattern, nlohmann::json(),
        [object](plat::MultipartFormBuilder& form) {
            if (object) object->formData(&form);
        },
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const nlohmann::json& answer) {
            // The completion hears success whatever the answer's result code.
            if (auto helper = weakHelper.lock()) helper->requestSucceed(answer);
            complete(completion, true);
        },
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const plat::HTTPError& error) {
            fail(weakHelper, error, completion);
        });
    if (requestHelper) requestHelper->setTask(task);
    return task;
}

std::shared_ptr<plat::HTTPTask> NetHttpClient::uploadFile2(
    const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
    const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion) {
    auto task = netUploader_->upload(model.pathPattern, uploadBody(object), nullptr,
                                     uploadEnd(requestHelper, std::move(completion)));
    if (requestHelper) requestHelper->setTask(task);
    return task;
}

std::shared_ptr<plat::HTTPTask> NetHttpClient::uploadFile(
    const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
    const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion) {
    plat::HTTPRequest request = requestSerializer()->requestWithMethod(
        "POST", absoluteURL(model.pathPattern), nlohmann::json());
    auto task = uploadTaskWithRequest(std::move(request), uploadBody(object), nullptr,
                                      uploadEnd(requestHelper, std::move(completion)));
    task->resume();
    if (requestHelper) requestHelper->setTask(task);
    return task;
}

std::string NetHttpClient::barcodeQueryURL(const RequestDTO* object) {
    const auto* query = dynamic_cast<const ACodeQueryRequestDTO*>(object);
    const std::string code = query && query->code ? *query->code : std::string();
    const std::string phone = query && query->phone ? *query->phone : std::string();
    const std::string word = plat::Settings::shared().value(plat::setting::kBarcodeServicePathWord);
    // The code and phone are encoded: written as they are, an "&" in a phone text would add a
    // query key of its own and a "#" or a space would cut the address short.
    return plat::strformat(
        "%s/services/code/%s?code=%s&phone=%s&imei=&tdId=", barcodeServiceRoot().c_str(),
        plat::url::percentEncode(word).c_str(), plat::url::percentEncode(code).c_str(),
        plat::url::percentEncode(phone).c_str());
}

std::shared_ptr<plat::HTTPTask> NetHttpClient::postForXML(
    const NetMappingModel&, std::shared_ptr<RequestDTO> object,
    const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion) {
    // A client of its own, with the component's default settings, whose answer reader hands
    // over the XML document instead of parsed JSON.
    auto client = std::make_shared<plat::HTTPClient>();
    client->setResponseSerializer(std::make_shared<plat::XMLParserResponseSerializer>());
    WeakHelper weakHelper = requestHelper;
    auto task = client->GET(
        barcodeQueryURL(object.get()), nlohmann::json(),
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const nlohmann::json& document) {
            auto reader = MMXMLReader::initWithXMLParser(
                plat::XMLParserResponseSerializer::parserForResponseObject(document));
            auto dictionary = reader ? reader->convertToDictionary() : std::nullopt;
            std::optional<nlohmann::json> info;
            if (dictionary && dictionary->contains("info")) info = (*dictionary)["info"];
            // A document the parser rejects, or an "info" that holds only text, is no answer
            // of the service: reported as a failure, never as a success without a record.
            if (!dictionary || (info && !info->is_object())) {
                plat::HTTPError error;
                error.domain = plat::http_error::kSerializationDomain;
                error.code = plat::http_error::kCannotParseResponse;
                error.message = "the answer is no barcode-query document";
                return fail(weakHelper, error, completion);
            }
            if (info) {
                if (auto code = info->find("retcode"); code != info->end())
                    (*info)["retCode"] = *code;
                (*info)["retMessage"] = "";
            }
            bool ok = false;
            if (auto helper = weakHelper.lock()) ok = helper->requestSucceed(info);
            complete(completion, ok);
        },
        [weakHelper, completion](const std::shared_ptr<plat::HTTPTask>&,
                                 const plat::HTTPError& error) {
            fail(weakHelper, error, completion);
        });
    if (requestHelper) requestHelper->setTask(task);
    return task;
}

void NetHttpClient::cancelTask(const std::shared_ptr<plat::HTTPTask>& task) {
    if (task) task->cancel();
}
