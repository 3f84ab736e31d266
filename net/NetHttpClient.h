#pragma once
// The app's shared HTTP client: the query server's base address, the adapter list read once
// from the bundle, and the request and answer settings of its own pipeline and upload queue.
// The live requests read only the base address and the adapter list from it and send through
// fresh clients of their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/NetMappingModel.h"
#include "platform/net/HTTPClient.h"

class NetUploader;
class NetRequestHelper;
class RequestDTO;

class NetHttpClient : public plat::HTTPClient {
  public:
    // The one shared client, made on first use with the base address of the settings.
    static NetHttpClient& sharedHTTPClient();

    // Reads the adapter list, deletes the base address's cookies, and sets up the answer reader,
    // the request writer and the upload queue. A "/" at the end of the base address is dropped
    // (paths are joined to it with "/"). Create with std::make_shared.
    explicit NetHttpClient(const std::string& baseURL);

    // Reads "NetAdapterList" from the main bundle into adapterMappingList, in order; a missing or
    // unreadable list leaves it empty.
    void initMappingList();
    // Deletes every cookie that the shared cookie store holds for the base address.
    void deleteCookies();

    const std::string& rootUrl() const { return baseURL(); }
    // A path of the adapter list joined to the base address as every request of the app joins
    // it (net_address::join): the pipeline's requests go where the live requests go.
    std::string absoluteURL(const std::string& address) const override;

    const std::vector<NetMappingModel>& adapterMappingList() const { return adapterMappingList_; }
    void setAdapterMappingList(std::vector<NetMappingModel> list) {
        adapterMappingList_ = std::move(list);
    }
    // Entry `index` when the list has one, else an entry with every field empty.
    NetMappingModel mappingModelAtIndex(std::size_t index) const;

    const std::shared_ptr<NetUploader>& netUploader() const { return netUploader_; }
    void setNetUploader(std::shared_ptr<NetUploader> uploader) {
        netUploader_ = std::move(uploader);
    }

    // The request pipeline (net/pipeline/NetHttpClientPipeline.cpp). The completion gets success or
    // failure; the holder is held weakly, its owner is the request manager's queue.
    using Completion = std::function<void(bool)>;
    void requestByType(std::int32_t type, std::shared_ptr<RequestDTO> object,
                       const std::shared_ptr<NetRequestHelper>& requestHelper,
                       Completion completion);
    // The request of adapter entry `type`, sent in the way the entry's requestType names:
    // 0 post, 1 postWithFormData, 2 uploadFile2, 3 postForXML. A network reported as not
    // reachable shows "netConnectErr" and fails (status 999); a position outside the list
    // completes with failure only; an unknown request type fails through the holder too.
    //
    // Each sender returns the task it started and keeps it in the holder's task (for
    // cancelTask); the holder's callback runs before the completion.
    //
    // Form POST of the record's parameters to the entry's path. A time-out shows
    // "netConnectTimeOut" and fails with status 998.
    std::shared_ptr<plat::HTTPTask> post(const NetMappingModel& model,
                                         std::shared_ptr<RequestDTO> object,
                                         const std::shared_ptr<NetRequestHelper>& requestHelper,
                                         Completion completion);
    // Multipart POST to the entry's path; the record appends the parts (ours append none, and
    // an empty form is sent without a body). Any answer completes with success.
    std::shared_ptr<plat::HTTPTask> postWithFormData(
        const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
        const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion);
    // Upload of the record's body (formData without a builder) through the upload queue.
    std::shared_ptr<plat::HTTPTask> uploadFile2(
        const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
        const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion);
    // The same upload sent by this client itself, at once (no request type selects it).
    std::shared_ptr<plat::HTTPTask> uploadFile(
        const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
        const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion);
    // GET of the barcode-query service (an ACodeQueryRequestDTO's code and phone) by a client of
    // its own; the XML answer's "info" goes to the holder with "retCode" taken from "retcode".
    std::shared_ptr<plat::HTTPTask> postForXML(
        const NetMappingModel& model, std::shared_ptr<RequestDTO> object,
        const std::shared_ptr<NetRequestHelper>& requestHelper, Completion completion);
    // The barcode-query service's address for a record: the settings' host and word,
    // "/services/code/<word>?code=..&phone=..&imei=&tdId=", code and phone percent-encoded.
    static std::string barcodeQueryURL(const RequestDTO* object);
    // Ends the task; its failure path then runs as for any failed transfer.
    void cancelTask(const std::shared_ptr<plat::HTTPTask>& task);

    // The shared client's request writer gives up after this long.
    static constexpr double kTimeoutSeconds = 120;
    // At most this many of the shared client's own requests run at once.
    static constexpr int kMaxConcurrentOperations = 10;

  private:
    std::vector<NetMappingModel> adapterMappingList_;
    std::shared_ptr<NetUploader> netUploader_;
};
