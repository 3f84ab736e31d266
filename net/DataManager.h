#pragma once
// The request manager: its creation creates the shared HTTP client, which it hands out as
// httpClient. It also carries the queue of requests in flight of the request pipeline, keyed
// by their tags (empty until that pipeline sends).
#include <map>
#include <memory>

class NetHttpClient;
class NetRequestHelper;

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

  private:
    DataManager();

    std::shared_ptr<NetHttpClient> httpClient_;
    RequestQueue requestQueue_;
};
