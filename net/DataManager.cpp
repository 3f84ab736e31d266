/*
 * Keeps one request manager as a function-local static, which co-owns the shared HTTP client from
 * the moment it is made.
 */
#include "net/DataManager.h"

#include "net/NetHttpClient.h"

DataManager& DataManager::sharedManager() {
    static DataManager manager;
    return manager;
}

DataManager::DataManager() {
    NetHttpClient& shared = NetHttpClient::sharedHTTPClient();
    // shared_from_this works here because sharedHTTPClient makes the client with make_shared.
    httpClient_ = std::static_pointer_cast<NetHttpClient>(shared.shared_from_this());
}

void DataManager::setHttpClient(std::shared_ptr<NetHttpClient> client) {
    // A null client is ignored, so httpClient() always has an object to return.
    if (client) httpClient_ = std::move(client);
}
