#pragma once
// One request through plat::HTTPClient in a test: what came back, filled in by the callbacks.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/net/HTTPClient.h"

namespace clienttest {

struct Result {
    bool done = false;
    std::optional<nlohmann::json> answer;
    std::optional<plat::HTTPError> error;
    std::shared_ptr<plat::HTTPTask> task;
};

// Starts a GET or POST whose outcome lands in r; run the main loop until r.done.
inline void send(const std::shared_ptr<plat::HTTPClient>& client, const std::string& method,
                 const std::string& path, const nlohmann::json& parameters, Result& r) {
    auto ok = [&r](const std::shared_ptr<plat::HTTPTask>& t, const nlohmann::json& a) {
        r.done = true;
        r.answer = a;
        r.task = t;
    };
    auto fail = [&r](const std::shared_ptr<plat::HTTPTask>& t, const plat::HTTPError& e) {
        r.done = true;
        r.error = e;
        r.task = t;
    };
    if (method == "GET") {
        client->GET(path, parameters, ok, fail);
    } else {
        client->POST(path, parameters, ok, fail);
    }
}

}  // namespace clienttest
