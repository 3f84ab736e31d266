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

    // The request pipeline (net/NetHttpClientPipeline.cpp). The completion gets success or
    // failure; the holder is held weakly, its owner is the request manager's queue.
    using Completion = std::function<void(bool)>;
    void requestByType(std::int32_t type, std::shared_ptr<RequestDTO> object,
                       const std::shared_ptr<NetRequestHelper>& requestHelper,
                       Completion completion);
    // Form POST of the record's parameters to the entry's path.
    std::shared_ptr<plat::HTTPTask> post(const NetMappingModel& model,
                                         std::shared_ptr<RequestDTO> object,
                                         const std::shared_ptr<NetRequestHelper>& requestHelper,
                                         Completion completion);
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
