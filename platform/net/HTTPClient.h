#pragma once
// The HTTP client the app talks through: a session with a base address, whose GET and POST
// send parameters (query or form body), read the JSON answer and report on the main run loop:
// success only for a status of 200-299, an accepted content type and a body that parses.
// Create clients with std::make_shared; a client may be dropped while its requests run.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/MultipartFormBuilder.h"
#include "platform/net/URLSessionManager.h"

namespace plat {

class HTTPClient : public URLSessionManager {
  public:
    using Success =
        std::function<void(const std::shared_ptr<HTTPTask>& task, const nlohmann::json& answer)>;
    using Failure =
        std::function<void(const std::shared_ptr<HTTPTask>& task, const HTTPError& error)>;

    // Relative addresses of the requests resolve against the base; an empty base takes every
    // address as it is.
    explicit HTTPClient(std::string baseURL = {},
                        URLSessionConfiguration configuration = URLSessionConfiguration{});

    const std::string& baseURL() const { return baseURL_; }

    // Appends the parts of a multipart form.
    using ConstructingBody = std::function<void(MultipartFormBuilder& formData)>;

    // Each starts at once and returns the running task.
    std::shared_ptr<HTTPTask> POST(const std::string& address, const nlohmann::json& parameters,
                                   Success success, Failure failure);
    // A multipart form POST ("multipart/form-data"): the parameters become the first parts,
    // then the block appends its own. A form without any part is sent without a body (and
    // keeps the request writer's content type), as there is nothing to send.
    std::shared_ptr<HTTPTask> POST(const std::string& address, const nlohmann::json& parameters,
                                   const ConstructingBody& block, Success success, Failure failure);
    std::shared_ptr<HTTPTask> GET(const std::string& address, const nlohmann::json& parameters,
                                  Success success, Failure failure);

    // The absolute address a request to `address` goes to (empty when it cannot be made).
    // A client whose base joins paths otherwise says so here.
    virtual std::string absoluteURL(const std::string& address) const;

  private:
    std::shared_ptr<HTTPTask> send(const std::string& method, const std::string& address,
                                   const nlohmann::json& parameters, Success success,
                                   Failure failure);
    std::shared_ptr<HTTPTask> start(HTTPRequest request, Success success, Failure failure);
    std::string baseURL_;
};

}  // namespace plat
