#pragma once
// Points the app's request manager at a running sample server. The shared client reads the
// server's address once per process, so each case that starts a server of its own gives the
// manager a new client of that server.
#include <memory>
#include <string>

#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "tests/support/QueryServerFixture.h"

namespace testing_support {

// Returns the client, for a case that changes its settings (a shorter time-out). The address
// may be any, for cases about an address that answers badly or not at all.
inline std::shared_ptr<NetHttpClient> useServerAt(const std::string& baseURL) {
    auto client = std::make_shared<NetHttpClient>(baseURL);
    DataManager::sharedManager().setHttpClient(client);
    return client;
}
inline std::shared_ptr<NetHttpClient> useServer(const QueryServerFixture& server) {
    return useServerAt(server.baseURL());
}

}  // namespace testing_support
