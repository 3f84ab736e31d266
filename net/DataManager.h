#pragma once
// The request manager: its creation creates the shared HTTP client, which it hands out as
// httpClient. It also carries the queue of requests in flight of the request pipeline, keyed
// by their tags (empty until that pipeline sends).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class NetHttpClient;
class NetRequestHelper;
class RequestDTO;
class ResponseDTO;
namespace plat {
class MappedRecord;
}

class DataManager {
  public:
    // The one request manager, made on first use (safely against concurrent first use).
    static DataManager& sharedManager();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    NetHttpClient& httpClient() const { return *httpClient_; }
    void setHttpClient(std::shared_ptr<NetHttpClient> client);

    using RequestQueue = std::map<double, std::shared_ptr<NetRequestHelper>>;
    RequestQueue& requestQueue() { return requestQueue_; }
    void setRequestQueue(RequestQueue queue) { requestQueue_ = std::move(queue); }

    // The request queue (net/pipeline/DataManagerQueue.cpp); main thread only.
    using SuccessBlock = std::function<void(std::shared_ptr<plat::MappedRecord>)>;
    using FailureBlock = std::function<void(std::shared_ptr<ResponseDTO>)>;
    // Seconds since 1970 now; never equal to a tag still in the queue.
    double generateRequestTag() const;
    // Sends the request of adapter entry `type`; its holder stays queued under the returned tag
    // until the request ends.
    double asyncRequestByType(std::int32_t type, std::shared_ptr<RequestDTO> object,
                              SuccessBlock success, FailureBlock failure);
    // Whether a request with that tag was in flight (and was asked to cancel).
    bool cancelAsyncRequestByTag(double tag);
    // Queues an empty job on a background queue.
    void preloadInfoWhenLogin();

  private:
    DataManager();

    std::shared_ptr<NetHttpClient> httpClient_;
    RequestQueue requestQueue_;
};
